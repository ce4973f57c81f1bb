// Attribute slots of the add-on table (count 90, get 91, create 93, modify 94, search 96) for
// fill types (4) and materials (6); the project's "attributes" are AddOnAttributesFile.cpp.
// An attribute's index is its position + 1. Names are unique within a type, compared
// case-insensitively.
#include <cstring>
#include "module/TextCodec.h"
#include "module/ModuleImage.h"
#include "NyRoot.h"
#include "addon/AddOnSession.h"

namespace host {

using nlohmann::json;

namespace {

enum : uint32_t {
    kHostErrBadName = 0x81060003,          // no attribute of that name
    kHostErrAttributeExists = 0x8106000E,
};

// Expands to two statements: it returns from the calling function when the entry fails and
// otherwise declares project. It needs a parameter named token and has to stand first, before
// project is used.
#define ENTER(slot) \
    if (int32_t failed = AddOnSession::Enter(token, slot)) return failed; \
    Project& project = AddOnSession::Current()->project

// The terminating zero has to lie within the field, so that comparing the name cannot read past
// it; an empty name is refused as well.
bool HasName(const AttributeRecord& a) { return std::memchr(a.name, 0, sizeof a.name) && a.name[0]; }

// Gives the 1-based index, or 0 for no match. The entry numbered except is skipped; the default 0
// skips none, as numbering starts at 1.
int32_t FindByName(const std::vector<AttributeRecord>& list, const char* name, size_t except = 0) {
    for (size_t i = 0; i < list.size(); ++i)
        if (i + 1 != except && ch03Manager::CompareStrings(list[i].name, name, ch03Manager::kIgnoreCase) == 0)
            return int32_t(i + 1);
    return 0;
}

int32_t AttributeCount(int32_t token, int32_t type, int16_t* count) {
    ENTER(kSlotAttributeCount);
    if (!count) return int32_t(kHostErrBadParameters);
    // Looked up with find, so asking about an unknown type gives 0 and adds no empty list.
    auto it = project.attributes.find(type);
    *count = it == project.attributes.end() ? 0 : int16_t(it->second.size());
    return 0;
}

int32_t GetAttribute(int32_t token, AttributeRecord* attribute) {
    ENTER(kSlotGetAttribute);
    if (!attribute) return int32_t(kHostErrBadParameters);
    auto it = project.attributes.find(attribute->type);
    // The lower bound is tested first: a negative index turned into size_t would be huge. With
    // three attributes, 1 to 3 pass.
    if (it == project.attributes.end() || attribute->index < 1 || size_t(attribute->index) > it->second.size())
        return int32_t(kHostErrBadIndex);
    *attribute = it->second[attribute->index - 1];
    return 0;
}

int32_t CreateAttribute(int32_t token, AttributeRecord* attribute, void*) {
    ENTER(kSlotCreateAttribute);
    if (!attribute || !HasName(*attribute)) return int32_t(kHostErrBadParameters);
    // The list of a type comes into being with the first create call that gets this far.
    std::vector<AttributeRecord>& list = project.attributes[attribute->type];
    if (FindByName(list, attribute->name)) return int32_t(kHostErrAttributeExists);
    // A new attribute may only go to the next free place: with three in the list, only index 4 is
    // accepted. The name is checked earlier, so a duplicate is reported as such whatever its
    // index.
    if (attribute->index <= 0 || size_t(attribute->index) != list.size() + 1 || list.size() >= kMaxAttributes)
        return int32_t(kHostErrBadIndex);
    list.push_back(*attribute);
    return 0;
}

int32_t ModifyAttribute(int32_t token, AttributeRecord* attribute, void*) {
    ENTER(kSlotModifyAttribute);
    if (!attribute || !HasName(*attribute)) return int32_t(kHostErrBadParameters);
    auto it = project.attributes.find(attribute->type);
    if (it == project.attributes.end() || attribute->index < 1 || size_t(attribute->index) > it->second.size())
        return int32_t(kHostErrBadIndex);
    // The attribute's own entry is left out, so it can keep its name or change only the case of
    // its letters; the name of another entry is refused.
    if (FindByName(it->second, attribute->name, size_t(attribute->index))) return int32_t(kHostErrAttributeExists);
    it->second[attribute->index - 1] = *attribute;
    return 0;
}

// Names the attribute of that name in the record (its index); nothing else is changed.
int32_t SearchAttribute(int32_t token, AttributeRecord* attribute) {
    ENTER(kSlotSearchAttribute);
    if (!attribute || !HasName(*attribute)) return int32_t(kHostErrBadParameters);
    auto it = project.attributes.find(attribute->type);
    // An unknown type and an unknown name both give 0, and so the same error.
    const int32_t found = it == project.attributes.end() ? 0 : FindByName(it->second, attribute->name);
    if (!found) return int32_t(kHostErrBadName);
    attribute->index = int16_t(found);
    return 0;
}

}  // namespace

// The functions are local to this file, so other code reaches them only through the table filled
// here.
void InstallAttributeSlots(AddOnSlotTable& table) {
    table.Set(kSlotAttributeCount, &AttributeCount);
    table.Set(kSlotGetAttribute, &GetAttribute);
    table.Set(kSlotCreateAttribute, &CreateAttribute);
    table.Set(kSlotModifyAttribute, &ModifyAttribute);
    table.Set(kSlotSearchAttribute, &SearchAttribute);
}

}  // namespace host
