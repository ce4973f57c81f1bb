// Attribute slots of the add-on table (count 90, get 91, create 93, modify 94, search 96) and
// the project's "attributes", for fill types (4) and materials (6). Format (UTF-8):
//
//   "attributes": {
//     "fills":     [{"name": "Solid", "kind": 3}, ...],
//     "materials": [{"name": "Brick", "colour": [r, g, b], "colour2": [r, g, b], "fill": 1,
//                    "surface": [n52, n56, n58, n60, n62, n64, n66, n68]}, ...]}
//
// Colours are reals 0..1; "colour2", "fill" and "surface" may be left out. An attribute's
// index is its position + 1. Names are unique within a type, compared case-insensitively.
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
enum : size_t { kMaxAttributes = 0x7FFF };

#define ENTER(slot) \
    if (int32_t failed = AddOnSession::Enter(token, slot)) return failed; \
    Project& project = AddOnSession::Current()->project

bool HasName(const AttributeRecord& a) { return std::memchr(a.name, 0, sizeof a.name) && a.name[0]; }

int32_t FindByName(const std::vector<AttributeRecord>& list, const char* name, size_t except = 0) {
    for (size_t i = 0; i < list.size(); ++i)
        if (i + 1 != except && ch03Manager::CompareStrings(list[i].name, name, ch03Manager::kIgnoreCase) == 0)
            return int32_t(i + 1);
    return 0;
}

int32_t AttributeCount(int32_t token, int32_t type, int16_t* count) {
    ENTER(kSlotAttributeCount);
    if (!count) return int32_t(kHostErrBadParameters);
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
    if (FindByName(list, attribute->name)) return int32_t(kHostErrAttributeExists);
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
    if (FindByName(it->second, attribute->name, size_t(attribute->index))) return int32_t(kHostErrAttributeExists);
    it->second[attribute->index - 1] = *attribute;
    return 0;
}

// Names the attribute of that name in the record (its index); nothing else is changed.
int32_t SearchAttribute(int32_t token, AttributeRecord* attribute) {
    ENTER(kSlotSearchAttribute);
    if (!attribute || !HasName(*attribute)) return int32_t(kHostErrBadParameters);
    auto it = project.attributes.find(attribute->type);
    const int32_t found = it == project.attributes.end() ? 0 : FindByName(it->second, attribute->name);
    if (!found) return int32_t(kHostErrBadName);
    attribute->index = int16_t(found);
    return 0;
}

AttributeRecord ReadNamed(const json& text, int32_t type, size_t position) {
    AttributeRecord record;
    std::memset(&record, 0, sizeof record);
    record.type = type;
    record.index = int16_t(position + 1);
    const std::string name = Utf8ToCp1251(text.at("name").get<std::string>());
    if (name.empty() || name.size() >= sizeof record.name)
        throw std::invalid_argument("attribute name \"" + text.at("name").get<std::string>() + "\" is empty or longer than 39 bytes");
    std::memcpy(record.name, name.c_str(), name.size());
    return record;
}

void ReadTriple(const json& text, double* out) {
    const std::vector<double> values = text.get<std::vector<double>>();
    if (values.size() != 3) throw std::invalid_argument("a colour has three components");
    for (int i = 0; i < 3; ++i) out[i] = values[i];
}

AttributeRecord ReadMaterial(const json& text, size_t position) {
    AttributeRecord record = ReadNamed(text, kAttributeMaterial, position);
    if (text.contains("colour")) ReadTriple(text.at("colour"), record.colour);
    if (text.contains("colour2")) ReadTriple(text.at("colour2"), record.colour2);
    else std::memcpy(record.colour2, record.colour, sizeof record.colour);
    record.fillIndex = text.value("fill", int16_t(0));
    if (text.contains("surface")) {
        const std::vector<int32_t> s = text.at("surface").get<std::vector<int32_t>>();
        if (s.size() != 8) throw std::invalid_argument("a material's surface has eight numbers");
        record.material52 = s[0];
        for (int i = 0; i < 3; ++i) record.material56[i] = int16_t(s[1 + i]);
        record.material62 = int16_t(s[4]);
        record.material64 = int16_t(s[5]);
        record.material66[0] = int16_t(s[6]);
        record.material66[1] = int16_t(s[7]);
    }
    return record;
}

std::vector<AttributeRecord> ReadList(const json& list, int32_t type) {
    std::vector<AttributeRecord> records;
    for (const json& item : list) {
        if (records.size() >= kMaxAttributes) throw std::invalid_argument("too many attributes");
        AttributeRecord record = type == kAttributeMaterial ? ReadMaterial(item, records.size())
                                                            : ReadNamed(item, type, records.size());
        if (type == kAttributeFill) record.fillKind = item.value("kind", 0);
        if (FindByName(records, record.name)) throw std::invalid_argument(std::string("attribute name twice: ") + item.at("name").dump());
        records.push_back(record);
    }
    return records;
}

json WriteMaterial(const AttributeRecord& r) {
    return {{"name", Cp1251ToUtf8(r.name)},
            {"colour", {r.colour[0], r.colour[1], r.colour[2]}},
            {"colour2", {r.colour2[0], r.colour2[1], r.colour2[2]}},
            {"fill", r.fillIndex},
            {"surface", {r.material52, r.material56[0], r.material56[1], r.material56[2], r.material62, r.material64,
                         r.material66[0], r.material66[1]}}};
}

}  // namespace

void InstallAttributeSlots(AddOnSlotTable& table) {
    table.Set(kSlotAttributeCount, &AttributeCount);
    table.Set(kSlotGetAttribute, &GetAttribute);
    table.Set(kSlotCreateAttribute, &CreateAttribute);
    table.Set(kSlotModifyAttribute, &ModifyAttribute);
    table.Set(kSlotSearchAttribute, &SearchAttribute);
}

bool ReadProjectAttributes(const json& text, Project& project, std::string& error) {
    if (!text.contains("attributes")) return true;
    const json& attributes = text.at("attributes");
    if (!attributes.is_object()) {
        error = "not a project: \"attributes\" is an object";
        return false;
    }
    if (attributes.contains("fills")) project.attributes[kAttributeFill] = ReadList(attributes.at("fills"), kAttributeFill);
    if (attributes.contains("materials"))
        project.attributes[kAttributeMaterial] = ReadList(attributes.at("materials"), kAttributeMaterial);
    return true;
}

void WriteProjectAttributes(const Project& project, json& text) {
    json fills = json::array(), materials = json::array();
    auto it = project.attributes.find(kAttributeFill);
    if (it != project.attributes.end())
        for (const AttributeRecord& r : it->second) fills.push_back({{"name", Cp1251ToUtf8(r.name)}, {"kind", r.fillKind}});
    it = project.attributes.find(kAttributeMaterial);
    if (it != project.attributes.end())
        for (const AttributeRecord& r : it->second) materials.push_back(WriteMaterial(r));
    text["attributes"] = {{"fills", fills}, {"materials", materials}};
}

}  // namespace host
