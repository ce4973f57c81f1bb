// The project's "attributes": fill types (4) and materials (6). Format (UTF-8):
//
//   "attributes": {
//     "fills":     [{"name": "Solid", "kind": 3}, ...],
//     "materials": [{"name": "Brick", "colour": [r, g, b], "colour2": [r, g, b], "fill": 1,
//                    "surface": [n52, n56, n58, n60, n62, n64, n66, n68]}, ...]}
//
// Colours are reals 0..1; "colour2", "fill" and "surface" may be left out. An attribute's
// index is its position + 1. Names are unique within a type, compared case-insensitively.
#include <cstring>
#include <set>
#include "NyRoot.h"
#include "addon/AddOnAttributesFile.h"
#include "files/JsonFile.h"
#include "files/JsonValues.h"
#include "TextCodec.h"

namespace host {

using nlohmann::json;

namespace {

// Converts fill types and materials between the project's JSON and fixed-size records.
// ReadProjectAttributes passes each list to ReadList, which takes an item's index from its
// position and has ReadNamed fill the common fields and ReadMaterial the others. Faults inside a
// list are thrown, while an "attributes" value of the wrong kind is reported through the error
// text and false, so a caller must handle both. Names change between UTF-8 in the file and
// Windows-1251 in the record. ReadNamed clears the record first, which terminates the name and
// leaves 0 in fields that have no key.
AttributeRecord ReadNamed(const json& text, int32_t type, size_t position) {
    AttributeRecord record;
    std::memset(&record, 0, sizeof record);
    record.type = type;
    record.index = int16_t(position + 1);
    const std::string name = TextCodec::Utf8ToCp1251(text.at("name").get<std::string>());
    if (name.empty() || name.size() >= sizeof record.name)
        throw std::invalid_argument("attribute name \"" + text.at("name").get<std::string>() + "\" is empty or longer than 39 bytes");
    std::memcpy(record.name, name.c_str(), name.size());
    return record;
}

// The count is checked before any component is read. A component outside 0..1 throws under its own
// item path, so the message can point to it.
void ReadTriple(const json& text, const std::string& path, double* out) {
    if (!text.is_array() || text.size() != 3) throw std::invalid_argument(path + ": a colour has three components");
    for (int i = 0; i < 3; ++i) out[i] = JsonRealInRange(text[i], JsonItemPath(path, i), 0, 1);
}

AttributeRecord ReadMaterial(const json& text, size_t position, const std::string& path) {
    AttributeRecord record = ReadNamed(text, kAttributeMaterial, position);
    if (text.contains("colour")) ReadTriple(text.at("colour"), JsonKeyPath(path, "colour"), record.colour);
    // Without "colour2" the second colour copies the first, so "colour" has to be read before this
    // step.
    if (text.contains("colour2")) ReadTriple(text.at("colour2"), JsonKeyPath(path, "colour2"), record.colour2);
    else std::memcpy(record.colour2, record.colour, sizeof record.colour);
    record.fillIndex = JsonIntegerAt<int16_t>(text, "fill", 0);
    if (text.contains("surface")) {
        const json& s = text.at("surface");
        if (!s.is_array() || s.size() != 8) throw std::invalid_argument("a material's surface has eight numbers");
        const std::string what = "a surface number";
        record.material52 = JsonInteger<int32_t>(s[0], what);
        // The eight numbers go in order to material52, the three of material56, material62,
        // material64 and the two of material66. WriteMaterial lists them in the same order, so the
        // two must change together.
        for (int i = 0; i < 3; ++i) record.material56[i] = JsonInteger<int16_t>(s[1 + i], what);
        record.material62 = JsonInteger<int16_t>(s[4], what);
        record.material64 = JsonInteger<int16_t>(s[5], what);
        record.material66[0] = JsonInteger<int16_t>(s[6], what);
        record.material66[1] = JsonInteger<int16_t>(s[7], what);
    }
    return record;
}

// Names in the host's order: case-insensitive over Windows-1251.
struct NameLess {
    bool operator()(const std::string& a, const std::string& b) const {
        return ch03Manager::CompareStrings(a.c_str(), b.c_str(), ch03Manager::kIgnoreCase) < 0;
    }
};

std::vector<AttributeRecord> ReadList(const json& list, int32_t type, const std::string& path) {
    std::vector<AttributeRecord> records;
    // "Brick" and "BRICK" count as one name in this set, so the second insertion fails and the
    // list is refused. ModifyAttribute and CreateAttribute keep the same rule while a command
    // runs.
    std::set<std::string, NameLess> names;
    for (const json& item : list) {
        // The number of records read so far is also the item's position, since each pass either
        // adds one record or throws.
        const std::string at = JsonItemPath(path, records.size());
        if (type == kAttributeMaterial) RefuseUnknownKeys(item, at, {"name", "colour", "colour2", "fill", "surface"});
        else RefuseUnknownKeys(item, at, {"name", "kind"});
        // Tested before the record is made, because ReadNamed narrows the position + 1 to int16_t.
        if (records.size() >= kMaxAttributes) throw std::invalid_argument("too many attributes");
        AttributeRecord record = type == kAttributeMaterial ? ReadMaterial(item, records.size(), at)
                                                            : ReadNamed(item, type, records.size());
        if (type == kAttributeFill) record.fillKind = JsonIntegerAt<int32_t>(item, "kind", 0);
        if (!names.insert(record.name).second)
            throw std::invalid_argument(std::string("attribute name twice: ") + item.at("name").dump());
        records.push_back(record);
    }
    return records;
}

// Writes the optional keys too, so a value that was filled in on reading, such as a copied second
// colour, stands in the file from then on.
json WriteMaterial(const AttributeRecord& r) {
    return {{"name", TextCodec::Cp1251ToUtf8(r.name)},
            {"colour", {r.colour[0], r.colour[1], r.colour[2]}},
            {"colour2", {r.colour2[0], r.colour2[1], r.colour2[2]}},
            {"fill", r.fillIndex},
            {"surface", {r.material52, r.material56[0], r.material56[1], r.material56[2], r.material62, r.material64,
                         r.material66[0], r.material66[1]}}};
}

}  // namespace

// A missing "attributes" key is no fault and leaves the project as it is. A missing list adds no
// entry for its type, whereas an empty list adds an empty one; the attribute count is 0 either
// way.
bool ReadProjectAttributes(const json& text, Project& project, std::string& error) {
    if (!text.contains("attributes")) return true;
    const json& attributes = text.at("attributes");
    if (!attributes.is_object()) {
        error = "not a project: \"attributes\" is an object";
        return false;
    }
    RefuseUnknownKeys(attributes, "attributes", {"fills", "materials"});
    if (attributes.contains("fills"))
        project.attributes[kAttributeFill] = ReadList(attributes.at("fills"), kAttributeFill, "attributes.fills");
    if (attributes.contains("materials"))
        project.attributes[kAttributeMaterial] =
            ReadList(attributes.at("materials"), kAttributeMaterial, "attributes.materials");
    return true;
}

// Both lists are written even when empty, and records of types other than these two are not
// written. The look-ups use find because operator[] cannot be used on a const map.
void WriteProjectAttributes(const Project& project, json& text) {
    json fills = json::array(), materials = json::array();
    auto it = project.attributes.find(kAttributeFill);
    if (it != project.attributes.end())
        for (const AttributeRecord& r : it->second) fills.push_back({{"name", TextCodec::Cp1251ToUtf8(r.name)}, {"kind", r.fillKind}});
    it = project.attributes.find(kAttributeMaterial);
    if (it != project.attributes.end())
        for (const AttributeRecord& r : it->second) materials.push_back(WriteMaterial(r));
    text["attributes"] = {{"fills", fills}, {"materials", materials}};
}

}  // namespace host
