// String look-ups, message texts and the warning composed from a TCerror, over this
// program's own test lists (frame_testres.json).
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include "TextCodec.h"
#include "AddOnFrame.h"
#include "AddOnMessages.h"
#include "MessageBuilder.h"
#include "NyRoot.h"
#include "UIAlert.h"

namespace {

// Checks the text side of the frame from string look-up to the finished alert. Most tests build a
// TCerror with Error, pass it to ReportTCerror and read the recorded alert through Shown, so no
// window needs an answer. The others drive the look-ups or MessageBuilder directly. The fixture
// starts a fresh recording before each test and afterwards compares the number of live memory
// blocks, so a builder that keeps its block fails the test that used it. Expected Russian texts
// pass through Ansi before they are compared.
const std::string kPrefix = "Внутренныяя Add-On ошибка\r\nДетали: ";

// Texts of the modules are Windows-1251; the tests write them in UTF-8.
std::string Ansi(const std::string& utf8) { return TextCodec::Utf8ToCp1251(utf8); }

// Starts from a zeroed record, so parts not given stay out of the message. The name is cut to
// leave the last byte zero; a name without a terminator has to be written into the record by hand.
TCerror Error(int16_t code, int32_t host = 0, int32_t group = 0, int32_t item = 0, int32_t index = 0,
              const char* name = "") {
    TCerror e;
    std::memset(&e, 0, sizeof e);
    e.code = code;
    e.hostResult = host;
    e.group = group;
    e.item = item;
    e.index = index;
    std::strncpy(e.name, name, sizeof e.name - 1);
    return e;
}

struct Messages : ::testing::Test {
    static void SetUpTestSuite() {
        // Attaches only when no resource module is set, because another suite in the same process
        // may have done it already.
        if (!AddOnResourceModule()) AddOnModuleAttach(GetModuleHandleA(nullptr));
    }
    void SetUp() override {
        UI::AlertTestDriver::Start();
        blocks = bmManager::LiveBlockCount();
    }
    // Runs after the test's local objects are gone, so their blocks must be back by now. Pending
    // allocation failures are cleared here to keep them from hitting the next test.
    void TearDown() override {
        UI::AlertTestDriver::Stop();
        bmManager::ClearFailures();
        EXPECT_EQ(bmManager::LiveBlockCount(), blocks);
    }
    // The one alert the report showed.
    UI::RecordedAlert Shown() {
        // Expects exactly one alert. An empty record is returned when there is none, since back()
        // on an empty vector is undefined.
        const auto& alerts = UI::AlertTestDriver::Alerts();
        EXPECT_EQ(alerts.size(), 1u);
        return alerts.empty() ? UI::RecordedAlert{} : alerts.back();
    }
    int32_t blocks = 0;
};

TEST_F(Messages, LookupStringRingHoldsThirtyTexts) {
    const char* first = LookupString(32550, 1);
    EXPECT_STREQ(first, "first message");
    const char* previous = first;
    // These 29 look-ups and the first one fill the 30 places of the ring. The 31st then reuses the
    // first place, so a pointer from LookupString holds its text only for the next 29 calls.
    for (int i = 2; i <= 30; ++i) {
        const char* text = LookupString(32550, 3);
        EXPECT_NE(text, previous);
        previous = text;
    }
    EXPECT_STREQ(first, "first message");  // untouched by 29 further look-ups
    const char* thirtyFirst = LookupString(32550, 3);
    EXPECT_EQ(thirtyFirst, first);
    EXPECT_STREQ(first, "third message");
    EXPECT_STREQ(LookupString(32550, 40), "");   // missing item
    EXPECT_STREQ(LookupString(31999, 1), "");    // missing list
}

// One number selects both list and item: codes 1 and 3 lie in the first list, 51 in a later one.
// Codes without a text give an empty string, never null.
TEST_F(Messages, MessageTextAddressesListsByCode) {
    EXPECT_STREQ(MessageText(1), "first message");
    EXPECT_STREQ(MessageText(3), "third message");
    EXPECT_STREQ(MessageText(51), "message fifty-one");
    EXPECT_STREQ(MessageText(2002), Ansi("Не могу использовать память: Память полна!").c_str());
    EXPECT_STREQ(MessageText(0), "");
    EXPECT_STREQ(MessageText(INT32_MAX), "");  // no list that far: no overflow either
}

TEST_F(Messages, WarningHasTitleTextAndOneButton) {
    ReportTCerror(Error(1));
    UI::RecordedAlert shown = Shown();
    EXPECT_EQ(shown.kind, -2);
    EXPECT_EQ(shown.title, Ansi("Предупреждение!"));
    EXPECT_EQ(shown.message, "first message");
    ASSERT_EQ(shown.buttons.size(), 1u);
    EXPECT_EQ(shown.buttons[0], "OK");
}

// Each row sets only the fields it is about. Operation -1 reads text 1051, and -2 reads 1052,
// which the test lists lack, so the fallback label appears. Values outside 0..49 drop their part
// without a label; a value in range with no text gets one.
TEST_F(Messages, HostFailureTexts) {
    struct Case {
        const char* what;
        TCerror error;
        std::string expected;  // UTF-8, after the prefix
    } cases[] = {
        {"operation alone", Error(-1), "Host operation one"},
        {"missing operation text", Error(-2), "Неизвестная проблема"},
        {"host result text", Error(-3, 1), "Host operation three: Result one"},
        {"missing host result text", Error(-3, 2), "Host operation three: Неизвестная ошибка"},
        {"no internal code", Error(-1, int32_t(0x810603E9)), "Host operation one: Внутренний код отсутствует"},
        {"host failure codes are out of range", Error(-1, int32_t(0x81060002)), "Host operation one"},
        {"group and item", Error(-1, 0, 1, 1), "Host operation one Group one: Item one of group one"},
        {"missing group and item texts", Error(-1, 0, 3, 7), "Host operation one Неизвестная группа: Неизвестный тип"},
        {"group without item", Error(-1, 0, 1, 0), "Host operation one"},
        {"item out of range", Error(-1, 0, 1, 50), "Host operation one"},
        {"negative group", Error(-1, 0, -1, 1), "Host operation one"},
        {"index", Error(-1, 0, 0, 0, 17), "Host operation one Индекс: 17"},
        {"negative index", Error(-1, 0, 0, 0, -3), "Host operation one Индекс: -3"},
        {"name", Error(-1, 0, 0, 0, 0, "Roof A"), "Host operation one Имя: Roof A"},
        {"name starting with ?", Error(-1, 0, 0, 0, 0, "?hidden"), "Host operation one"},
        {"everything", Error(-3, 1, 1, 1, 5, "N"),
         "Host operation three: Result one Group one: Item one of group one Индекс: 5 Имя: N"},
    };
    for (const Case& c : cases) {
        // Starting again empties the recording, so Shown finds one alert per row and not those of
        // earlier rows.
        UI::AlertTestDriver::Start();
        ReportTCerror(c.error);
        EXPECT_EQ(Shown().message, Ansi(kPrefix + c.expected)) << c.what;
    }
}

TEST_F(Messages, NameIsReadWithinItsField) {
    TCerror error = Error(-1);
    // All 32 bytes are filled, so the expected name has 32 characters and nothing from behind the
    // field.
    std::memset(error.name, 'x', sizeof error.name);  // no terminator in the record
    ReportTCerror(error);
    EXPECT_EQ(Shown().message, Ansi(kPrefix) + "Host operation one " + Ansi("Имя") + ": " + std::string(32, 'x'));
}

TEST_F(Messages, WarningLongerThanTheBufferArrivesWhole) {
    // Picks four long texts: operation 1101, result 1204, group 1008 and item (2 + 24) * 50 + 1 =
    // 1301. Four times 255 characters with 5 of separators make 1025 even before the prefix.
    ReportTCerror(Error(-51, 4, 2, 1));
    std::string expected = Ansi(kPrefix) + std::string(255, 'b') + ": " + std::string(255, 'h') + " " +
                           std::string(255, 'g') + ": " + std::string(255, 'd');
    // Guards the test itself: with shorter lists the text would fit the buffer and prove nothing
    // about growth.
    ASSERT_GT(expected.size(), 1000u);
    EXPECT_EQ(Shown().message, expected);
}

TEST_F(Messages, AlertCodes) {
    ReportTCerror(Error(30001));
    UI::RecordedAlert shown = Shown();
    EXPECT_EQ(shown.id, 30001);
    EXPECT_EQ(shown.title, "Alert title");
    // The trailing space remains because ReportTCerror passes no text to insert; the direct call
    // below adds "42" in that place.
    EXPECT_EQ(shown.message, "Alert message ");
    EXPECT_EQ(shown.buttons, (std::vector<std::string>{"Yes", "No"}));

    UI::AlertTestDriver::Start();
    {
        ModuleResourceScope scope;
        // The answer is 1, not 0, which is how ReportTCerror tells a shown alert from a missing
        // one.
        EXPECT_EQ(UI::DisplayAlert(30001, "42"), 1);
    }
    EXPECT_EQ(Shown().message, "Alert message 42");

    UI::AlertTestDriver::Start();
    ReportTCerror(Error(30002));  // no such alert: its number instead
    EXPECT_EQ(Shown().message, Ansi("Ошибка (30002)"));

    UI::AlertTestDriver::Start();
    ReportTCerror(Error(0));
    EXPECT_TRUE(UI::AlertTestDriver::Alerts().empty());
}

TEST_F(Messages, BuilderMovesIntoAHostBlockAndGrowsWithoutLimit) {
    MessageBuilder text;
    // The second argument is a minimum width: "abc" is padded with spaces on the right to five
    // characters.
    text.Append("abc", 5);
    EXPECT_STREQ(text.Text(), "abc  ");
    int32_t before = bmManager::LiveBlockCount();
    std::string expected = "abc  ";
    for (int i = 0; i < 40; ++i) {
        // Neighbouring pieces use different letters, so a piece lost, doubled or misplaced while
        // growing changes the text.
        std::string piece(100, char('a' + i % 26));
        text.Append(piece.c_str());
        expected += piece;
    }
    EXPECT_EQ(text.Length(), expected.size());
    EXPECT_EQ(std::string(text.Text()), expected);
    // The text now has 5 + 40 * 100 = 4005 characters, yet only one block is live, so each larger
    // block must have replaced the one before.
    EXPECT_EQ(bmManager::LiveBlockCount(), before + 1);
}

// Tests the step from the builder's own buffer to a block: 999 characters and the terminator take
// 1000 bytes, and one more character needs the block. The text already written must move with it.
TEST_F(Messages, BuilderAtTheBufferEdge) {
    MessageBuilder text;
    int32_t before = bmManager::LiveBlockCount();
    text.Append(std::string(999, 'x').c_str());
    EXPECT_EQ(bmManager::LiveBlockCount(), before);  // 999 characters still fit
    text.Append("y");
    EXPECT_EQ(bmManager::LiveBlockCount(), before + 1);
    EXPECT_EQ(std::string(text.Text()), std::string(999, 'x') + "y");
}

TEST_F(Messages, NoMemoryForTheWarningEndsTheReportQuietly) {
    MessageBuilder text;
    // Makes the next allocation fail. 1200 characters can't fit the builder's own buffer, so this
    // Append has to ask for a block.
    bmManager::FailNthAllocation(1);
    try {
        text.Append(std::string(1200, 'x').c_str());
        FAIL() << "no error";
    } catch (const TCerror& e) {
        // 2002 is the code whose message text says that memory is full.
        EXPECT_EQ(e.code, 2002);
    }
    // Armed again because the first failure has been used up. The same overlong message as above
    // now fails inside ReportTCerror, which swallows the error and shows no alert, not even a
    // shortened one.
    bmManager::FailNthAllocation(1);
    EXPECT_NO_THROW(ReportTCerror(Error(-51, 4, 2, 1)));
    EXPECT_TRUE(UI::AlertTestDriver::Alerts().empty());
}

}  // namespace
