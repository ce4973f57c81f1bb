// The colour import command through the real module, loaded and served by the host stand-in,
// with its file dialog and colour dialog answered by scripts and its alerts recorded.
#include <gtest/gtest.h>
#include <cstdio>
#include <functional>
#include "AddOnBoundary.h"
#include "PalWriter.h"
#include "UIAlert.h"
#include "UIDialogTesting.h"
#include "addon/AddOnSession.h"

namespace {

using Script = std::function<void(UI::ModalDialog&)>;
using host::AddOnSession;
using host::Project;

// Drives the import command from file choice to finished materials and compares the alerts and
// material records with what each test expects. Tintport owns a project and a session with the
// loaded module. Its Run sets the file answer, the dialog script and the alert answers, runs the
// menu command, checks for leaked blocks and returns the recorded alerts. Scripts run while the
// colour dialog is open and must end it by a click, item 1 to confirm or item 2 to cancel. Tests
// seed the project through AddAttribute and usually do so before Start.
struct Alert {
    int id;
    std::string message;
    bool operator==(const Alert& o) const { return id == o.id && message == o.message; }
};
std::ostream& operator<<(std::ostream& os, const Alert& a) { return os << a.id << " \"" << a.message << '"'; }

// GetTempPathA returns a path that ends in a backslash, so the name can be appended directly.
std::string TempPath(const char* name) {
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    return std::string(dir) + name;
}

// Raw mode allows the faulty lines that some tests need. Calls without a name overwrite the same
// file, so a test that needs two files at once must name them.
std::string WritePal(const std::vector<std::string>& lines, const char* name = "tintport_test.pal") {
    std::string file, error;
    PalWriter::Options raw;
    raw.raw = true;
    EXPECT_TRUE(PalWriter::EncodeLines(lines, raw, file, error)) << error;
    const std::string path = TempPath(name);
    // Binary mode keeps the bytes as encoded; text mode would put a CR before each LF byte.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(file.data(), 1, file.size(), f);
    std::fclose(f);
    return path;
}

// Numbers are written without a range check, which the brightness test uses for a value above
// 65535.
std::string Colour(const char* code, int r, int g, int b) {
    return std::string(code) + "\t" + std::to_string(r) + "\t" + std::to_string(g) + "\t" + std::to_string(b);
}

// The dialog hook takes a plain function and a context pointer. The context is the address of the
// Script held by Run, so it is valid only until Run returns.
void RunScript(UI::ModalDialog& dialog, void* context) { (*static_cast<Script*>(context))(dialog); }

// Rows count from 1, and the code is in column 2, since column 1 is the swatch.
std::vector<std::string> RowCodes(UI::ListBox& list) {
    std::vector<std::string> codes;
    for (Ny::Int16 row = 1; row <= list.GetItemCount(); ++row) codes.push_back(list.GetTabFieldText(row, 2));
    return codes;
}

// The dialog opens with its first row selected, so the selection is cleared first. A last row
// below the first selects nothing: (1, 0) is how a test confirms an empty selection.
void SelectRows(UI::ListBox& list, int first, int last) {
    list.DeselectAll();
    for (int row = first; row <= last; ++row) list.SelectItem(Ny::Int16(row));
}

Script SelectAndConfirm(int first, int last) {
    // Captures by value, because the script runs after SelectAndConfirm has returned.
    return [=](UI::ModalDialog& d) {
        SelectRows(*UI::Testing::FindListBox(d), first, last);
        UI::Testing::ClickItem(d, 1);
    };
}

// One loaded module serving one project; Run chooses `pal` in the file dialog (null: cancel).
class Tintport {
public:
    Tintport() : session(project) {}
    // Kept apart from the constructor because ASSERT returns from its function, which a
    // constructor does not allow, and so that tests can add attributes or set a failing slot
    // before the module loads.
    void Start() {
        std::string error;
        char module[MAX_PATH];
        // The path is resolved against the current directory, so the tests must run where the DLL
        // is.
        GetFullPathNameA("Tintport.dll", MAX_PATH, module, nullptr);
        ASSERT_TRUE(session.Load(module, error)) << error;
        ASSERT_TRUE(session.Start(error)) << error;
    }
    std::vector<Alert> Run(const char* pal, Script script, const std::vector<int32_t>& answers = {}) {
        // Clears answers left from an earlier run, so that this command gets the one set next.
        UI::Testing::ClearFileDialogAnswers();
        UI::Testing::AnswerFileDialog(pal);
        UI::Testing::SetModalScript(RunScript, &script);
        UI::AlertTestDriver::Start(answers, 1);
        // Counted just before the command and compared just after it, so blocks that the module
        // holds since Start don't count as leaks.
        const Ny::Int32 live = bmManager::LiveBlockCount();
        std::string error;
        EXPECT_TRUE(session.RunMenuCommand(error)) << error;
        EXPECT_EQ(bmManager::LiveBlockCount(), live) << "host blocks left behind";
        UI::AlertTestDriver::Stop();
        // The hook points at the script parameter, which dies when this function returns, so it
        // has to be removed here.
        UI::Testing::SetModalScript(nullptr, nullptr);
        std::vector<Alert> alerts;
        for (const UI::RecordedAlert& a : UI::AlertTestDriver::Alerts()) alerts.push_back({a.id, a.message});
        return alerts;
    }
    // Returns the project's own list, so a test sees what the command changed, and a reference
    // taken after Run needs no refresh.
    std::vector<AttributeRecord>& Materials() { return project.attributes[kAttributeMaterial]; }
    void AddAttribute(int32_t type, const char* name, int32_t fillKind = 0, double grey = 0.5) {
        AttributeRecord r = {};
        r.type = type;
        // Indexes count from 1 and follow the position in the list: with two entries present, the
        // next one gets 3. The size has to be read before the push.
        r.index = int16_t(project.attributes[type].size() + 1);
        std::snprintf(r.name, sizeof r.name, "%s", name);
        r.fillKind = fillKind;
        for (double& c : r.colour) c = grey;
        project.attributes[type].push_back(r);
    }

    // Declared before the session, which is constructed from it: members are built in this order
    // and destroyed in reverse, so the project outlives the session.
    Project project;
    AddOnSession session;
};

// The codes are out of order on purpose (3000, 1000, 2000), so that a list left in file order
// fails the sorting checks.
const std::vector<std::string> kThreeColours = {"#Test colours", Colour("RAL 3000", 167, 41, 32),
                                                Colour("RAL 1000", 205, 186, 136), Colour("RAL 2000", 218, 110, 0)};

TEST(ColourDialog, OpensSortedByCodeWithTheFirstRowSelectedAndTheWholeCopyright) {
    // Together with the first text line this gives 14 + 602 = 616 bytes, below the reader's limit
    // of 1023, so nothing may be cut on the way to the dialog.
    const std::string longText(600, 'c');
    std::vector<std::string> lines = kThreeColours;
    // This text line follows the colours, which shows that text lines are collected from the whole
    // file and not just from its head.
    lines.push_back("#" + longText);
    const std::string pal = WritePal(lines);
    Tintport t;
    t.Start();
    std::vector<std::string> codes;
    std::vector<bool> selected;
    std::string copyright, title;
    // The script only collects values and the checks follow after the run. Capturing by reference
    // is fine here, since the dialog is over when Run returns.
    t.Run(pal.c_str(), [&](UI::ModalDialog& d) {
        UI::ListBox& list = *UI::Testing::FindListBox(d);
        codes = RowCodes(list);
        for (Ny::Int16 row = 1; row <= list.GetItemCount(); ++row) selected.push_back(list.IsSelected(row));
        copyright = d.FindItem(7)->GetText();
        title = d.GetTitle();
        UI::Testing::ClickItem(d, 2);
    });
    EXPECT_EQ(codes, (std::vector<std::string>{"RAL 1000", "RAL 2000", "RAL 3000"}));
    EXPECT_EQ(selected, (std::vector<bool>{true, false, false}));
    EXPECT_EQ(copyright, "Test colours\r\n" + longText + "\r\n");
    EXPECT_EQ(title, "\xC8\xEC\xEF\xEE\xF0\xF2 \xF6\xE2\xE5\xF2\xEE\xE2 RAL");
    EXPECT_TRUE(t.Materials().empty()) << "cancelled";
}

// The swatch at the centre of column 1 of `row`, drawn the way the window paints it.
COLORREF SwatchPixel(UI::ListBox& list, Ny::Int16 row, COLORREF* edge) {
    // Drawing into memory makes the pixels independent of whatever covers the window on screen.
    UI::Testing::MemoryCanvas canvas(240, 20);
    const RECT bounds = {0, 0, 240, 20};
    list.DrawRow(canvas.DC(), bounds, row, false, false);
    // The frame pixel is read only on request, so other rows pass null.
    if (edge) *edge = canvas.Pixel(11, 2);  // the sunken frame's outer line
    const COLORREF centre = canvas.Pixel(26, 10);
    return centre;
}

TEST(ColourDialog, BrightnessOrderKeepsCodesAndSwatchesTogether) {
    struct Row { const char* code; int r, g, b; };
    // 65541 keeps 5 in its low 16 bits, so RAL 06 must come out darkest, before RAL 02. RAL 05
    // stands before RAL 04 in the file, so the expected 04, 05 shows that equal brightness falls
    // back on code order.
    const Row colours[] = {
        {"RAL 01", 255, 0, 0}, {"RAL 02", 10, 10, 10}, {"RAL 03", 0, 0, 128},
        {"RAL 05", 200, 0, 0}, {"RAL 04", 0, 200, 0},  // equal brightness: no weighting of green
        {"RAL 06", 65536 + 5, 0, 0},                    // the low 16 bits count: brightness 5
    };
    std::vector<std::string> lines;
    for (const Row& c : colours) lines.push_back(Colour(c.code, c.r, c.g, c.b));
    const std::string pal = WritePal(lines);
    Tintport t;
    t.Start();
    std::vector<std::string> byBrightness, byCode;
    std::vector<std::pair<std::string, COLORREF>> swatches;
    COLORREF edge = 0;
    t.Run(pal.c_str(), [&](UI::ModalDialog& d) {
        UI::ListBox& list = *UI::Testing::FindListBox(d);
        UI::Testing::ClickItem(d, 4);
        byBrightness = RowCodes(list);
        // The swatches are sampled while the list is in brightness order: a sort that moved the
        // codes but not the colours would pair them wrongly here.
        for (Ny::Int16 row = 1; row <= list.GetItemCount(); ++row)
            swatches.push_back({list.GetTabFieldText(row, 2), SwatchPixel(list, row, row == 1 ? &edge : nullptr)});
        UI::Testing::ClickItem(d, 5);
        byCode = RowCodes(list);
        UI::Testing::ClickItem(d, 2);
    });
    EXPECT_EQ(byBrightness, (std::vector<std::string>{"RAL 06", "RAL 02", "RAL 03", "RAL 04", "RAL 05", "RAL 01"}));
    EXPECT_EQ(byCode, (std::vector<std::string>{"RAL 01", "RAL 02", "RAL 03", "RAL 04", "RAL 05", "RAL 06"}));
    // Each pixel is looked up by its code and not by its position, so this check holds whatever
    // the order of the rows.
    for (const auto& [code, pixel] : swatches) {
        for (const Row& c : colours) {
            if (code != c.code) continue;
            // The mask reduces 65541 to 5, the value that the swatch is expected to show.
            EXPECT_EQ(pixel, RGB(c.r & 0xFF, c.g & 0xFF, c.b & 0xFF)) << code;
        }
    }
    // The edge was taken from row 1, which in brightness order is RAL 06. Without a frame that
    // pixel would have the swatch's own colour, RGB(5, 0, 0).
    EXPECT_NE(edge, RGB(5, 0, 0)) << "the swatch has a sunken frame";
}

// The first `selected` rows are confirmed, and `created` is the number of materials expected
// afterwards.
struct SelectionCase {
    const char* name;
    int selected;
    std::vector<int32_t> answers;
    std::vector<Alert> alerts;
    size_t created;
};

TEST(ColourImport, MoreThanFiftyAsksFirst) {
    std::vector<std::string> lines;
    // Sixty different codes, RAL 1001 to RAL 1060, so each imported row makes a new material and
    // the count equals the selection.
    for (int i = 1; i <= 60; ++i) lines.push_back(Colour(("RAL " + std::to_string(1000 + i)).c_str(), i, i, i));
    const std::string pal = WritePal(lines);
    // The number in the question is that of the selected rows, 51, and not the 60 in the file.
    const char* question = "Are you sure to import 51 Tintport as materials?";
    // 50 and 51 lie on the two sides of the limit. Answer 1 stands for Yes and 2 for No; after No
    // nothing may be imported, not even the first 50.
    const SelectionCase cases[] = {
        {"50 without a question", 50, {}, {}, 50},
        {"51 answered No", 51, {2}, {{32559, question}}, 0},
        {"51 answered Yes", 51, {1}, {{32559, question}}, 51},
        {"none selected", 0, {}, {{32558, "\xCD\xE8\xF7\xE5\xE3\xEE \xED\xE5 \xE2\xFB\xE1\xF0\xE0\xED\xEE."}}, 0},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new project for each case; materials from the case before would turn new entries into
        // updates.
        Tintport t;
        t.Start();
        EXPECT_EQ(t.Run(pal.c_str(), SelectAndConfirm(1, c.selected), c.answers), c.alerts);
        EXPECT_EQ(t.Materials().size(), c.created);
    }
}

TEST(ColourImport, ModifiesByNameAndAppendsNewMaterials) {
    const std::string pal = WritePal(kThreeColours);
    Tintport t;
    // The match is put between two other names, so an update that hit the first or the last
    // material would show.
    t.AddAttribute(kAttributeMaterial, "Brick");
    t.AddAttribute(kAttributeMaterial, "ral 2000");  // names compare without case
    t.AddAttribute(kAttributeMaterial, "Glass");
    t.Start();
    EXPECT_TRUE(t.Run(pal.c_str(), SelectAndConfirm(1, 3)).empty());
    const std::vector<AttributeRecord>& m = t.Materials();
    // Three materials were there and one of the three colours matches by name, so two are added.
    ASSERT_EQ(m.size(), 5u);
    // The update also replaces the name with the file's spelling.
    EXPECT_STREQ(m[1].name, "RAL 2000");
    EXPECT_DOUBLE_EQ(m[1].colour[0], 218 / 255.0);
    EXPECT_EQ(m[1].index, 2) << "modified in place";
    // New materials follow the order of the dialog, by code, and not that of the file, where RAL
    // 3000 comes first.
    EXPECT_STREQ(m[3].name, "RAL 1000");
    EXPECT_EQ(m[3].index, 4);
    EXPECT_STREQ(m[4].name, "RAL 3000");
    EXPECT_EQ(m[4].index, 5);
}

TEST(ColourImport, MaterialRecordOfAColour) {
    const std::string pal = WritePal({Colour("RAL 2011", 255, 128, 0)});
    Tintport t;
    // A fill of another kind takes index 1, so the expected fillIndex of 2 proves that the module
    // looked at the kind and didn't just take the first fill.
    t.AddAttribute(kAttributeFill, "Empty", 0);
    t.AddAttribute(kAttributeFill, "Solid", 3);
    t.Start();
    t.Run(pal.c_str(), SelectAndConfirm(1, 1));
    ASSERT_EQ(t.Materials().size(), 1u);
    const AttributeRecord& m = t.Materials()[0];
    EXPECT_EQ(m.type, kAttributeMaterial);
    EXPECT_STREQ(m.name, "RAL 2011");
    // Each channel is divided by 255: 128 gives 0.50196…, where a division by 256 would give
    // exactly 0.5.
    const double expected[3] = {1.0, 0.50196078431372548, 0.0};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(m.colour[i], expected[i]) << i;
        EXPECT_DOUBLE_EQ(m.colour2[i], expected[i]) << i;
    }
    // The colour line holds only a code and three numbers, so the values checked from here to
    // material66 don't come from the file.
    EXPECT_EQ(m.material52, 1);
    EXPECT_EQ(m.material56[0], 50);
    EXPECT_EQ(m.material56[1], 50);
    EXPECT_EQ(m.material56[2], 50);
    EXPECT_EQ(m.material62, 0);
    EXPECT_EQ(m.material64, 300);
    EXPECT_EQ(m.material66[0], 0);
    EXPECT_EQ(m.material66[1], 0);
    EXPECT_EQ(m.fillIndex, 2) << "the first fill of kind 3";
}

TEST(ColourImport, FillIndexZeroIsCachedWhileTheModuleStaysLoaded) {
    // Two file names, because both files are written before the first run.
    const std::string first = WritePal({Colour("RAL 1000", 1, 2, 3)}, "tintport_a.pal");
    const std::string second = WritePal({Colour("RAL 2000", 4, 5, 6)}, "tintport_b.pal");
    Tintport t;
    t.AddAttribute(kAttributeFill, "Empty", 0);
    t.AddAttribute(kAttributeFill, "Hatch", 1);
    t.Start();
    t.Run(first.c_str(), SelectAndConfirm(1, 1));
    const int32_t reads = t.session.CallCount(kSlotGetAttribute);
    // One read for each of the two fills: neither is of kind 3, so the search goes through the
    // whole list and ends with 0.
    EXPECT_EQ(reads, 2);
    t.AddAttribute(kAttributeFill, "Solid", 3);  // too late: the module remembers 0
    // The same session runs the command again, so the module isn't reloaded and keeps what it
    // remembers. The first run's 0 must count as a finished search, not as one still to be made.
    t.Run(second.c_str(), SelectAndConfirm(1, 1));
    EXPECT_EQ(t.session.CallCount(kSlotGetAttribute), reads) << "searched again";
    ASSERT_EQ(t.Materials().size(), 2u);
    EXPECT_EQ(t.Materials()[0].fillIndex, 0);
    EXPECT_EQ(t.Materials()[1].fillIndex, 0);
}

TEST(ColourImport, WithoutTheMaterialCountOnlyExistingNamesChange) {
    const std::string pal = WritePal(kThreeColours);
    Tintport t;
    t.AddAttribute(kAttributeMaterial, "RAL 2000");
    // Appending depends on the material count, while an update by name does not. RAL 1000 and RAL
    // 3000 are therefore dropped, and RAL 2000 still changes.
    t.session.FailSlot(kSlotAttributeCount, int32_t(0x81060004));
    t.Start();
    t.Run(pal.c_str(), SelectAndConfirm(1, 3));
    ASSERT_EQ(t.Materials().size(), 1u);
    // The seeded grey was 0.5, so 110 / 255 shows that the existing material was really updated.
    EXPECT_DOUBLE_EQ(t.Materials()[0].colour[1], 110 / 255.0);
}

// The alerts are compared in order, and dialogShown tells whether the command got as far as the
// colour dialog.
struct FileCase {
    const char* name;
    std::vector<std::string> lines;
    bool cancel;
    std::vector<Alert> alerts;
    bool dialogShown;
};

TEST(ColourImport, FileStagesAndTheirAlerts) {
    // A syntax error gives two alerts, first the colour line and then the file, named without its
    // folder. Too few numbers end the command without an alert or a dialog. A file with no colours
    // gets the same message whether it holds text or nothing at all.
    const FileCase cases[] = {
        {"third colour line without a TAB",
         {"#A", "#B", Colour("RAL 1000", 1, 2, 3), Colour("RAL 2000", 4, 5, 6), "RAL 3000 7 8 9"},
         false,
         {{32555, "Syntax error at line 3."}, {32556, "Unable to read from file \"tintport_test.pal\"."}},
         false},
        {"two numbers only", {Colour("RAL 1000", 1, 2, 3), "RAL 2000\t4\t5"}, false, {}, false},
        {"no colour lines", {"#only text"}, false, {{32557, "No Tintport have been found."}}, false},
        {"empty file", {}, false, {{32557, "No Tintport have been found."}}, false},
        {"file dialog cancelled", kThreeColours, true, {}, false},
        {"good file", kThreeColours, false, {}, true},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pal = WritePal(c.lines);
        Tintport t;
        t.Start();
        // Only the script sets this, so it stays false when the command stops before the dialog.
        bool shown = false;
        const std::vector<Alert> alerts = t.Run(c.cancel ? nullptr : pal.c_str(), [&](UI::ModalDialog& d) {
            shown = true;
            UI::Testing::ClickItem(d, 2);
        });
        EXPECT_EQ(alerts, c.alerts);
        EXPECT_EQ(shown, c.dialogShown);
        // Checked for the cancelled case too, since the file dialog comes before everything else.
        EXPECT_EQ(UI::Testing::LastFileDialogFilter(), std::string("Tintport File (*.pal)|*.pal|"));
    }
}

TEST(ColourImport, MissingFileCountsAsAFileWithoutColours) {
    Tintport t;
    t.Start();
    // The script is never expected to run: the command has to stop with the alert before it opens
    // a dialog.
    EXPECT_EQ(t.Run(TempPath("no_such_tintport.pal").c_str(), SelectAndConfirm(1, 1)),
              (std::vector<Alert>{{32557, "No Tintport have been found."}}));
}

const char kMemoryWarning[] = "\xCD\xE5 \xEC\xEE\xE3\xF3 \xE8\xF1\xEF\xEE\xEB\xFC\xE7\xEE\xE2\xE0\xF2\xFC "
                             "\xEF\xE0\xEC\xFF\xF2\xFC: \xCF\xE0\xEC\xFF\xF2\xFC \xEF\xEE\xEB\xED\xE0!";

// Nothing escapes into the host: a failure ends the command with a warning.
TEST(ColourImport, NothingEscapesTheCommand) {
    const std::string pal = WritePal(kThreeColours);
    Tintport t;
    t.Start();
    // Set after Start, so that loading the module isn't affected and the failure falls inside the
    // command.
    bmManager::FailAllocationsAbove(1000);  // the file fits, the colour array's storage doesn't
    const std::vector<Alert> alerts = t.Run(pal.c_str(), SelectAndConfirm(1, 1));
    // The limit is global, and the ASSERT below can leave the test early, so it is lifted first or
    // later tests would inherit it.
    bmManager::ClearFailures();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, kMemoryWarning);
    EXPECT_TRUE(t.Materials().empty());
}

// The selection can't grow in the OK handler: the dialog ends (it used to stay open, and a
// scripted run never ended), the command shows the memory warning and imports nothing.
TEST(ColourImport, AFailureInTheOkHandlerEndsTheDialogAndIsReported) {
    const std::string pal = WritePal(kThreeColours);
    Tintport t;
    t.Start();
    bool stillOpen = false;
    const std::vector<Alert> alerts = t.Run(pal.c_str(), [&](UI::ModalDialog& d) {
        // Rows are selected before the failure is armed, so blocks requested by the selecting
        // don't shift the count.
        SelectRows(*UI::Testing::FindListBox(d), 1, 3);
        bmManager::FailNthAllocation(2);  // the row block is had, the selection's storage isn't
        UI::Testing::ClickItem(d, 1);
        // Lifted as soon as the click returns, so the warning that follows can get its memory.
        bmManager::ClearFailures();
        // The click has already run the handler, so a dialog that is ending must be hidden by now.
        stillOpen = IsWindowVisible(d.GetWindow());
        if (stillOpen) d.PostCloseRequest(2);  // so that a failing build ends the test
    });
    EXPECT_FALSE(stillOpen);
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, kMemoryWarning);
    EXPECT_TRUE(t.Materials().empty());
}

}  // namespace
