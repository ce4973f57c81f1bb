// The host stand-in's attributes: the project's "attributes" and the slots 90-96 over them.
#include <gtest/gtest.h>
#include <cstring>
#include "addon/AddOnAttributesFile.h"
#include "addon/AddOnSession.h"

namespace {

using nlohmann::json;

// Each inner pair begins with a string, so the JSON library builds an object from these braces and
// not an array of arrays.
json ProjectWith(const json& attributes) { return {{"elements", json::array()}, {"attributes", attributes}}; }

// Checks chosen fields after the first read, then writes the project, reads that back and compares
// whole records. The byte comparison covers fields that no line here names, so a value lost in
// writing shows up even when it has no check of its own.
TEST(ProjectAttributes, ReadWriteRoundTrip) {
    const json text = ProjectWith({{"fills", {{{"name", "Solid"}, {"kind", 3}}}},
                                   {"materials",
                                    {{{"name", "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xBF\xD0\xB8\xD1\x87"}, {"colour", {0.5, 0.25, 1.0}}},
                                     {{"name", "RAL 1000"}, {"colour", {1, 0, 0}}, {"colour2", {0, 1, 0}}, {"fill", 1},
                                      {"surface", {1, 50, 50, 50, 0, 300, 0, 0}}}}}});
    host::Project first, second;
    std::string error;
    ASSERT_TRUE(host::ReadProject(text, first, error)) << error;
    const auto& materials = first.attributes[kAttributeMaterial];
    ASSERT_EQ(materials.size(), 2u);
    // Six Cyrillic letters take twelve bytes as UTF-8 in the JSON and six in the record.
    EXPECT_STREQ(materials[0].name, "\xCA\xE8\xF0\xEF\xE8\xF7");  // Кирпич in Windows-1251
    // Indexes start at 1 and follow the order of the list, while the vector itself counts from 0.
    EXPECT_EQ(materials[0].index, 1);
    EXPECT_DOUBLE_EQ(materials[0].colour2[1], 0.25) << "the second triple defaults to the first";
    // The value 300 is the sixth number of the second material's surface list and occurs nowhere
    // else in the input, so a shifted field would be noticed.
    EXPECT_EQ(materials[1].material64, 300);
    EXPECT_EQ(first.attributes[kAttributeFill][0].fillKind, 3);
    ASSERT_TRUE(host::ReadProject(host::WriteProject(first), second, error)) << error;
    for (int32_t type : {kAttributeFill, kAttributeMaterial}) {
        ASSERT_EQ(first.attributes[type].size(), second.attributes[type].size());
        for (size_t i = 0; i < first.attributes[type].size(); ++i)
            EXPECT_EQ(std::memcmp(&first.attributes[type][i], &second.attributes[type][i], sizeof(AttributeRecord)), 0)
                << type << " " << i;
    }
}

TEST(ProjectAttributes, RefusesWhatNoRecordHolds) {
    // Each case breaks one rule, and errorPart is the piece of the message that shows the refusal
    // came from that rule. The first pair differs only in case, which still counts as the same
    // name; the 40-byte name is one byte over the limit.
    const struct { const char* name; json attributes; const char* errorPart; } cases[] = {
        {"same name twice", {{"materials", {{{"name", "Brick"}}, {{"name", "BRICK"}}}}}, "twice"},
        {"name of 40 bytes", {{"materials", {{{"name", std::string(40, 'n')}}}}}, "39 bytes"},
        {"name beyond Windows-1251", {{"fills", {{{"name", "\xE2\x9C\x93"}}}}}, "Windows-1251"},
        {"colour of two components", {{"materials", {{{"name", "A"}, {"colour", {1, 0}}}}}}, "three"},
        {"attributes not an object", json::array(), "object"},
    };
    for (const auto& c : cases) {
        host::Project project;
        std::string error;
        EXPECT_FALSE(host::ReadProject(ProjectWith(c.attributes), project, error)) << c.name;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    }
}

class AttributeSlots : public ::testing::Test {
protected:
    // The session is tied to the project before the body fills it, so the slots see the two
    // materials read here. EXPECT is used because a constructor can't contain ASSERT, which
    // returns from the function.
    AttributeSlots() : session(project) {
        std::string error;
        EXPECT_TRUE(host::ReadProject(ProjectWith({{"materials", {{{"name", "Brick"}, {"colour", {0.5, 0.5, 0.5}}},
                                                                  {{"name", "Glass"}}}}}),
                                      project, error))
            << error;
    }
    // The cast is unchecked: Proc must be the function type that belongs to the slot.
    template <class Proc> Proc Slot(HostSlot slot) { return reinterpret_cast<Proc>(session.Table().slots[slot]); }
    // Starts from a zeroed record, so only the fields set here differ from 0. The 0.75 is unlike
    // Brick's stored 0.5, which lets a test tell the caller's colour from the project's.
    static AttributeRecord Material(const char* name, int16_t index = 0) {
        AttributeRecord r = {};
        r.type = kAttributeMaterial;
        r.index = index;
        std::strcpy(r.name, name);
        r.colour[0] = 0.75;
        return r;
    }
    // Takes the record by value, so whatever the slot writes through the pointer stays in this
    // copy.
    int32_t Create(AttributeRecord r) { return Slot<HostCreateAttributeFn>(kSlotCreateAttribute)(session.Token(), &r, nullptr); }
    int32_t Modify(AttributeRecord r) { return Slot<HostModifyAttributeFn>(kSlotModifyAttribute)(session.Token(), &r, nullptr); }

    // Must stay declared before the session, which refers to it: members are built in this order
    // and destroyed in reverse.
    host::Project project;
    host::AddOnSession session;
};

TEST_F(AttributeSlots, CountGetAndSearch) {
    // Starting at -1 shows that the slot really writes the count; the later call for fills has to
    // turn the 2 into 0.
    int16_t count = -1;
    EXPECT_EQ(Slot<HostAttributeCountFn>(kSlotAttributeCount)(session.Token(), kAttributeMaterial, &count), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Slot<HostAttributeCountFn>(kSlotAttributeCount)(session.Token(), kAttributeFill, &count), 0);
    EXPECT_EQ(count, 0);

    // Type and index in the record are the request, and the slot fills in the rest of the same
    // record.
    AttributeRecord got = {};
    got.type = kAttributeMaterial;
    got.index = 2;
    EXPECT_EQ(Slot<HostGetAttributeFn>(kSlotGetAttribute)(session.Token(), &got), 0);
    EXPECT_STREQ(got.name, "Glass");
    // One past the last of the two materials.
    got.index = 3;
    EXPECT_NE(Slot<HostGetAttributeFn>(kSlotGetAttribute)(session.Token(), &got), 0);

    AttributeRecord wanted = Material("brick");  // names compare without case
    EXPECT_EQ(Slot<HostSearchAttributeFn>(kSlotSearchAttribute)(session.Token(), &wanted), 0);
    EXPECT_EQ(wanted.index, 1);
    EXPECT_DOUBLE_EQ(wanted.colour[0], 0.75) << "the search only names the attribute";
    AttributeRecord missing = Material("Stone");
    EXPECT_NE(Slot<HostSearchAttributeFn>(kSlotSearchAttribute)(session.Token(), &missing), 0);
}

TEST_F(AttributeSlots, CreateAndModifyKeepNamesUniqueAndIndexesDense) {
    // Two materials exist, so 3 is the only index a new one may take. The refused calls come
    // first, while the list still has its starting state.
    EXPECT_NE(Create(Material("Stone", 4)), 0) << "index after a gap";
    EXPECT_NE(Create(Material("GLASS", 3)), 0) << "existing name";
    EXPECT_NE(Create(Material("", 3)), 0) << "no name";
    EXPECT_EQ(Create(Material("Stone", 3)), 0);
    EXPECT_NE(Modify(Material("Brick", 2)), 0) << "renamed onto another";
    EXPECT_NE(Modify(Material("Wood", 9)), 0) << "no such index";
    EXPECT_EQ(Modify(Material("BRICK", 1)), 0) << "its own name";
    const auto& materials = project.attributes[kAttributeMaterial];
    // Two from the fixture and one created: none of the refused calls left a record behind.
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_STREQ(materials[0].name, "BRICK");
    // Modify replaces more than the name: Brick was read with 0.5 here.
    EXPECT_DOUBLE_EQ(materials[0].colour[0], 0.75);
    EXPECT_STREQ(materials[2].name, "Stone");
}

}  // namespace
