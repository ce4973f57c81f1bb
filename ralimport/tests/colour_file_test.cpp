// The colour file reader against files made by the writer (tools/palwrite).
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>
#include "ColourFile.h"
#include "PalWriter.h"

namespace {

struct Colour {
    std::string code;
    int red, green, blue;
    bool operator==(const Colour& o) const {
        return code == o.code && red == o.red && green == o.green && blue == o.blue;
    }
};

// Lets the test framework print a Colour in a failed comparison instead of its raw bytes. It is
// found through the namespace of Colour, so the two must stay together.
std::ostream& operator<<(std::ostream& os, const Colour& c) {
    return os << '"' << c.code << "\" (" << c.red << ", " << c.green << ", " << c.blue << ')';
}

// RecordAlert is handed over as a plain function pointer and can't carry a target, hence the
// global. It holds the alerts of the latest Read only.
std::vector<std::string> g_alerts;
void RecordAlert(const char* number) { g_alerts.push_back(number); }

struct ReadOutcome {
    ColourFile::ReadResult result;
    std::vector<Colour> colours;
    std::string copyright;
    std::vector<std::string> alerts;
};

// Reads `file` from a block of exactly its size, so that a read past the end would show
// under a memory checker, and checks that the copyright buffer was not overrun.
ReadOutcome Read(const std::string& file) {
    // Without this, the alerts of an earlier read would count towards this one.
    g_alerts.clear();
    ColourArray colours(sizeof(RalData), 50);
    // For the empty file the vector has no elements, so data() may be null while the size passed
    // is 0.
    std::vector<char> data(file.begin(), file.end());
    // The 16 extra bytes are a guard zone that the reader is not told about.
    char copyright[ColourFile::kCopyrightBufferSize + 16];
    // Zeros make the buffer a valid empty string even if the reader writes nothing to it. The
    // guard zone is left out of this on purpose.
    std::memset(copyright, 0, ColourFile::kCopyrightBufferSize);
    // 0x5A is 90, below 128, so a plain char holding it equals the int constant in the later check
    // whether char is signed or not.
    std::memset(copyright + ColourFile::kCopyrightBufferSize, 0x5A, 16);
    ReadOutcome out;
    out.result = ColourFile::ReadColourFile(data.data(), Ny::UInt32(data.size()), colours, copyright, RecordAlert);
    // The array counts from 1, so the last element is at GetCount(), and an empty array skips the
    // loop.
    for (int i = 1; i <= colours.GetCount(); ++i)
        out.colours.push_back({colours[i].code, colours[i].red, colours[i].green, colours[i].blue});
    out.copyright = copyright;
    out.alerts = g_alerts;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(copyright[ColourFile::kCopyrightBufferSize + i], 0x5A) << "copyright overrun";
    return out;
}

// Raw mode lets the writer encode lines that it refuses otherwise, such as a 40-character code or
// a line with two numbers, which the reader tests need. A refusal is recorded as a test failure,
// but the function still returns whatever file it has.
std::string Write(const std::vector<std::string>& lines, const char* lineEnd = "\r\n", bool finalLineEnd = true) {
    PalWriter::Options options;
    options.raw = true;
    options.lineEnd = lineEnd;
    options.finalLineEnd = finalLineEnd;
    std::string file, error;
    EXPECT_TRUE(PalWriter::EncodeLines(lines, options, file, error)) << error;
    return file;
}

// The reader drops the '#' and ends the text with CR LF, so the first line comes back as "Sample
// text\r\n" whatever line end the file uses.
const std::vector<std::string> kSample = {"#Sample text", "RAL 1000\t205\t186\t136", "RAL 2000\t226\t83\t3"};
const std::vector<Colour> kSampleColours = {{"RAL 1000", 205, 186, 136}, {"RAL 2000", 226, 83, 3}};

// The expected colours also matter when the result is an error: those read before the bad line
// stay in the array.
struct ReaderCase {
    const char* name;
    std::string file;
    ColourFile::ReadResult result;
    std::vector<Colour> colours;
    std::string copyright;
    std::vector<std::string> alerts;
};

// The table is built inside the running test, so a failed check in Write is reported against that
// test.
std::vector<ReaderCase> ReaderCases() {
    // 26 letters, 10 digits and 4 letters make 40 characters. The 31 that are kept end with the
    // digit 4.
    const std::string code40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    // Each line adds 99 characters and a CR LF, so twenty lines would come to 2020 bytes, well
    // over the 1023 that are kept.
    std::vector<std::string> longText(20, "#" + std::string(99, 'x'));
    // The alert number counts colour lines, not file lines: "RAL 3000 7 8 9" is the fifth line of
    // its file but reports 3. In the case with line feeds only, the second colour is lost because
    // the whole file is one line and everything after the third number is ignored. The long text
    // line ends in a lone CR, since 1022 characters and the CR already fill 1023 bytes.
    return {
        {"copyright text and two colours", Write(kSample), ColourFile::kReadOk, kSampleColours, "Sample text\r\n", {}},
        {"lines ended by CR alone", Write(kSample, "\r"), ColourFile::kReadOk, kSampleColours, "Sample text\r\n", {}},
        {"last line without a line end", Write(kSample, "\r\n", false), ColourFile::kReadOk, kSampleColours,
         "Sample text\r\n", {}},
        {"line feeds only make one line", Write({"RAL 1000\t1\t2\t3", "RAL 2000\t4\t5\t6"}, "\n", false), ColourFile::kReadOk,
         {{"RAL 1000", 1, 2, 3}}, "", {}},
        {"blanks between the numbers", Write({"RAL 1000\t205 186  136"}), ColourFile::kReadOk,
         {{"RAL 1000", 205, 186, 136}}, "", {}},
        {"blanks and tabs before each number, text after the third ignored",
         Write({"RAL 1000\t \t205\t 186\t136 matt"}), ColourFile::kReadOk, {{"RAL 1000", 205, 186, 136}}, "", {}},
        {"code of 40 characters cut to 31", Write({code40 + "\t1\t2\t3"}), ColourFile::kReadOk,
         {{code40.substr(0, 31), 1, 2, 3}}, "", {}},
        {"third colour line without a TAB", Write({"#(c) Maker", "#All rights reserved.", "RAL 1000\t1\t2\t3",
                                                   "RAL 2000\t4\t5\t6", "RAL 3000 7 8 9"}),
         ColourFile::kReadSyntaxError, {{"RAL 1000", 1, 2, 3}, {"RAL 2000", 4, 5, 6}},
         "(c) Maker\r\nAll rights reserved.\r\n", {"3"}},
        {"two numbers only end silently", Write({"RAL 1000\t1\t2\t3", "RAL 2000\t4\t5"}), ColourFile::kReadBadNumbers,
         {{"RAL 1000", 1, 2, 3}}, "", {}},
        {"numbers outside 0-255 taken as written", Write({"RAL 9999\t-5\t300\t70000"}), ColourFile::kReadOk,
         {{"RAL 9999", -5, 300, 70000}}, "", {}},
        {"empty lines and lone markers add a line end", Write({"", "#", "#b"}), ColourFile::kReadOk, {},
         "\r\n\r\nb\r\n", {}},
        {"last byte of 0x80 or above dropped from a text line", Write({"#Tintport\xBB"}), ColourFile::kReadOk, {},
         "Tintport\r\n", {}},
        {"colour line longer than 1023 bytes unscrambled whole",
         Write({"RAL 1000\t1\t2\t3" + std::string(1500, ' ') + "Q"}), ColourFile::kReadOk, {{"RAL 1000", 1, 2, 3}}, "", {}},
        {"text line longer than 1023 bytes cut", Write({"#" + std::string(1500, 'y')}), ColourFile::kReadOk, {},
         std::string(1022, 'y') + "\r", {}},
        {"copyright text stops growing at 1023 bytes", Write(longText), ColourFile::kReadOk, {},
         [] {
             std::string s;
             for (int i = 0; i < 20; ++i) s += std::string(99, 'x') + "\r\n";
             // The cut falls inside a line: ten whole lines take 1010 bytes, and 13 characters of
             // the eleventh fill the rest.
             return s.substr(0, 1023);
         }(),
         {}},
        {"empty file", "", ColourFile::kReadOk, {}, "", {}},
    };
}

TEST(ColourFileReader, Cases) {
    for (const ReaderCase& c : ReaderCases()) {
        // Names the table row in each failure, since the checks below are the same for every row.
        SCOPED_TRACE(c.name);
        const ReadOutcome out = Read(c.file);
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.colours, c.colours);
        EXPECT_EQ(out.copyright, c.copyright);
        // For rows with an empty list this proves that the reader stayed silent, even where it
        // returned an error.
        EXPECT_EQ(out.alerts, c.alerts);
    }
}

TEST(ColourFileReader, CrAndCrLfFilesReadAlike) {
    const std::vector<std::string> lines = {"#one", "", "#two", "RAL 5000\t49\t79\t111"};
    const ReadOutcome crlf = Read(Write(lines, "\r\n")), cr = Read(Write(lines, "\r"));
    EXPECT_EQ(crlf.colours, cr.colours);
    EXPECT_EQ(crlf.copyright, cr.copyright);
    // Comparing the two results with each other would also pass if both were wrong in the same
    // way, so one is checked against the literal text.
    EXPECT_EQ(crlf.copyright, "one\r\n\r\ntwo\r\n");
}

TEST(Scrambling, RoundTripAndByteZeroFromTheLastByte) {
    // A byte before the line whose mask bits differ from the last byte's: reading it would show.
    const std::string plain = "RAL 1000\t205\t186\t136 \x80\xFF";
    // One spare byte in front: the line itself starts at index 1.
    std::vector<unsigned char> stored(plain.size() + 1, 0);
    stored[0] = 0xFF;
    ColourFile::ScrambleLine(reinterpret_cast<const unsigned char*>(plain.data()), Ny::UInt32(plain.size()), &stored[1]);
    std::string back(plain.size(), '\0');
    ColourFile::UnscrambleLine(&stored[1], Ny::UInt32(plain.size()), reinterpret_cast<unsigned char*>(&back[0]),
                               Ny::UInt32(back.size()));
    EXPECT_EQ(back, plain);

    for (int b = 1; b < 256; ++b) {  // a line of one byte takes its mask bits from itself
        const unsigned char in = static_cast<unsigned char>(b);
        unsigned char s = 0, out = 0;
        ColourFile::ScrambleLine(&in, 1, &s);
        ColourFile::UnscrambleLine(&s, 1, &out, 1);
        EXPECT_EQ(out, in) << "byte " << b;
    }
}

TEST(Scrambling, AsciiNeverScramblesToNulOrCr) {
    for (int a = 0; a < 128; ++a)
        for (int b = 0; b < 128; ++b) {
            // Every pair of ASCII bytes is tried, 128 × 128 = 16384 lines of two bytes.
            const unsigned char plain[2] = {static_cast<unsigned char>(a), static_cast<unsigned char>(b)};
            unsigned char stored[2];
            ColourFile::ScrambleLine(plain, 2, stored);
            // A set top bit means 0x80 or more, which excludes both NUL (0x00) and CR (0x0D).
            // ASSERT stops at the first bad pair instead of reporting thousands.
            ASSERT_TRUE(stored[0] & 0x80) << a << ' ' << b;
            ASSERT_TRUE(stored[1] & 0x80) << a << ' ' << b;
        }
}

// Only a fragment of the error text is compared, so the rest of the wording may change.
struct WriterRefusal {
    const char* name;
    std::vector<std::string> lines;
    bool raw;
    const char* errorPart;
};

TEST(PalWriter, RefusesWhatTheReaderWouldMisread) {
    // Some literals are split because a hex escape takes in every hex digit that follows: "\x88b"
    // would be read as one escape. The NUL cases give an explicit length, since a string built
    // from the pointer alone would end at the NUL. The raw rows show that raw mode still refuses
    // lines whose scrambled bytes would break the line structure, and the reported line number
    // counts from 1.
    const WriterRefusal cases[] = {
        {"would scramble to a CR", {"#x\x88" "b."}, true, "line 1: scrambles"},
        {"would scramble to a NUL", {"#ok", "#x\x81&."}, true, "line 2: scrambles"},
        {"would start with a LF taken for the line end before it", {"#ok", "\xA9" "design."}, true, "line 2: scrambles"},
        {"colour line without a TAB", {"RAL 1000 1 2 3"}, false, "TABs"},
        {"number above 255", {"RAL 1000\t1\t256\t3"}, false, "above 255"},
        {"two numbers", {"RAL 1000\t1\t2"}, false, "three numbers"},
        {"code longer than 31", {std::string(32, 'A') + "\t1\t2\t3"}, false, "31"},
        {"text line ending beyond ASCII", {"#\xC2\xF1\xE5 \xEF\xF0\xE0\xE2\xE0"}, false, "full stop"},
        {"line longer than 1023", {"#" + std::string(1023, 'z')}, false, "1023"},
        {"NUL inside a colour line", {std::string("RAL 10\0 00\t1\t2\t3", 17)}, false, "NUL"},
        {"NUL inside a text line", {std::string("#a\0b.", 5)}, false, "NUL"},
    };
    for (const WriterRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        PalWriter::Options options;
        options.raw = c.raw;
        std::string file, error;
        EXPECT_FALSE(PalWriter::EncodeLines(c.lines, options, file, error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(PalWriter, PrintsAFileBackAsWritten) {
    const std::vector<std::string> lines = {"\xA9 Sample maker.", "", "RAL 1000\t205\t186\t136"};
    EXPECT_EQ(PalWriter::DecodeLines(Write(lines)), lines);
    // The decoder must return the last line without a CR after it, and the file above, which does
    // end with a line end, must not gain an empty line.
    EXPECT_EQ(PalWriter::DecodeLines(Write(lines, "\r", false)), lines);
}

}  // namespace
