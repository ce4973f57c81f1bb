// Attribute slots of the add-on table (count 90, get 91, create 93, modify 94, search 96) for
// fill types (4) and materials (6); the project's "attributes" are AddOnAttributesFile.cpp.
// An attribute's index is its position + 1. Names are unique within a type, compared
// case-insensitively.
#include <cstring>
#include "TextCodec.h"
#include "module/ModuleImage.h"
#include "NyRoot.h"
#include "addon/AddOnSession.h"

namespace host {

using nlohmann::json;

namespace {

// Serves the add-on's attribute calls from the current project's record lists, one list per type,
// with a name index beside each for case-insensitive look-ups. The slot functions check their
// arguments first, then read or change the list, and tell the index about a change only after the
// list has it. The index compares its own count with the list's size and rebuilds itself when they
// differ, so a list filled by other means is taken in at the next look-up.
enum : uint32_t {
    kHostErrBadName = 0x81060003,          // no attribute of that name
    kHostErrAttributeExists = 0x8106000E,
};

// Leaves the calling function when Enter gives a code other than 0, so it must come before any use
// of project and names, which it declares. The cast to void keeps functions that need no names
// free of an unused variable warning.
#define ENTER(slot) \
    if (int32_t failed = AddOnSession::Enter(token, slot)) return failed; \
    Project& project = AddOnSession::Current()->project; \
    std::map<int32_t, AttributeNameIndex>& names = AddOnSession::Current()->attributeNames; \
    (void)names

// The terminator must lie within the field, because the name is later read as a C string.
bool HasName(const AttributeRecord& a) { return std::memchr(a.name, 0, sizeof a.name) && a.name[0]; }

int32_t AttributeCount(int32_t token, int32_t type, int16_t* count) {
    ENTER(kSlotAttributeCount);
    if (!count) return int32_t(kHostErrBadParameters);
    // Uses find, since operator[] would add an empty list for a type that was only asked about.
    auto it = project.attributes.find(type);
    *count = it == project.attributes.end() ? 0 : int16_t(it->second.size());
    return 0;
}

int32_t GetAttribute(int32_t token, AttributeRecord* attribute) {
    ENTER(kSlotGetAttribute);
    if (!attribute) return int32_t(kHostErrBadParameters);
    auto it = project.attributes.find(attribute->type);
    if (it == project.attributes.end() || attribute->index < 1 || size_t(attribute->index) > it->second.size())
        return int32_t(kHostErrBadIndex);
    *attribute = it->second[attribute->index - 1];
    return 0;
}

int32_t CreateAttribute(int32_t token, AttributeRecord* attribute, void*) {
    ENTER(kSlotCreateAttribute);
    if (!attribute || !HasName(*attribute)) return int32_t(kHostErrBadParameters);
    std::vector<AttributeRecord>& list = project.attributes[attribute->type];
    AttributeNameIndex& index = names[attribute->type];
    if (index.Find(list, attribute->name)) return int32_t(kHostErrAttributeExists);
    // The caller has to pass the next free index itself: with 3 records only 4 is accepted, so
    // positions keep matching indexes without gaps.
    if (attribute->index <= 0 || size_t(attribute->index) != list.size() + 1 || list.size() >= kMaxAttributes)
        return int32_t(kHostErrBadIndex);
    list.push_back(*attribute);
    index.Added(list);
    return 0;
}

int32_t ModifyAttribute(int32_t token, AttributeRecord* attribute, void*) {
    ENTER(kSlotModifyAttribute);
    if (!attribute || !HasName(*attribute)) return int32_t(kHostErrBadParameters);
    auto it = project.attributes.find(attribute->type);
    if (it == project.attributes.end() || attribute->index < 1 || size_t(attribute->index) > it->second.size())
        return int32_t(kHostErrBadIndex);
    AttributeNameIndex& index = names[attribute->type];
    // The record's own index is left out of the search, so a change that keeps the name, or alters
    // only its case, is not refused as a duplicate.
    if (index.Find(it->second, attribute->name, size_t(attribute->index))) return int32_t(kHostErrAttributeExists);
    // Copied before the record is overwritten, because Renamed needs the old name to find the
    // entry to remove.
    const std::string oldName = it->second[attribute->index - 1].name;
    it->second[attribute->index - 1] = *attribute;
    index.Renamed(it->second, attribute->index, oldName);
    return 0;
}

// Names the attribute of that name in the record (its index); nothing else is changed.
int32_t SearchAttribute(int32_t token, AttributeRecord* attribute) {
    ENTER(kSlotSearchAttribute);
    if (!attribute || !HasName(*attribute)) return int32_t(kHostErrBadParameters);
    auto it = project.attributes.find(attribute->type);
    const int32_t found = it == project.attributes.end() ? 0 : names[attribute->type].Find(it->second, attribute->name);
    if (!found) return int32_t(kHostErrBadName);
    attribute->index = int16_t(found);
    return 0;
}

}  // namespace

// Names that differ only in case are equivalent under this order, which puts them in one
// equal_range.
bool AttributeNameIndex::Less::operator()(const std::string& a, const std::string& b) const {
    return ch03Manager::CompareStrings(a.c_str(), b.c_str(), ch03Manager::kIgnoreCase) < 0;
}

void AttributeNameIndex::Rebuild(const std::vector<AttributeRecord>& list) {
    m_byName.clear();
    for (size_t i = 0; i < list.size(); ++i) m_byName.emplace(std::string(list[i].name), int32_t(i + 1));
    m_count = list.size();
}

int32_t AttributeNameIndex::Find(const std::vector<AttributeRecord>& list, const char* name, size_t except) {
    if (m_count != list.size()) Rebuild(list);
    // A hit whose record now has another name leads to a rebuild, and the second pass then works
    // on entries taken from the list as it stands.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto range = m_byName.equal_range(name);
        int32_t found = 0;
        for (auto at = range.first; at != range.second && !found; ++at)
            if (size_t(at->second) != except) found = at->second;
        // A record edited in place behind the slots' back shows as a wrong hit: build anew.
        if (!found || ch03Manager::CompareStrings(list[found - 1].name, name, ch03Manager::kIgnoreCase) == 0)
            return found;
        Rebuild(list);
    }
    return 0;
}

void AttributeNameIndex::Added(const std::vector<AttributeRecord>& list) {
    // The list must already hold the new record. If the index was not exactly one record behind,
    // one insertion would not bring it level.
    if (m_count + 1 != list.size()) return Rebuild(list);
    m_byName.emplace(std::string(list.back().name), int32_t(list.size()));
    m_count = list.size();
}

// Call this after the record is overwritten: the new name is read from the list, the old one from
// the argument.
void AttributeNameIndex::Renamed(const std::vector<AttributeRecord>& list, int32_t index, const std::string& oldName) {
    if (m_count != list.size()) return Rebuild(list);
    auto range = m_byName.equal_range(oldName);
    for (auto at = range.first; at != range.second; ++at)
        if (at->second == index) {
            // The loop must end here, as erasing makes the iterator invalid.
            m_byName.erase(at);
            break;
        }
    // Equal names stay in index order: insert before the first later index of the same name.
    auto same = m_byName.equal_range(std::string(list[index - 1].name));
    // With entries 2 and 7 under this name and index 5, the loop stops at 7 and the hint places 5
    // between them.
    auto before = same.first;
    while (before != same.second && before->second < index) ++before;
    m_byName.emplace_hint(before, std::string(list[index - 1].name), index);
}

void InstallAttributeSlots(AddOnSlotTable& table) {
    table.Set(kSlotAttributeCount, &AttributeCount);
    table.Set(kSlotGetAttribute, &GetAttribute);
    table.Set(kSlotCreateAttribute, &CreateAttribute);
    table.Set(kSlotModifyAttribute, &ModifyAttribute);
    table.Set(kSlotSearchAttribute, &SearchAttribute);
}

}  // namespace host
