/*
 * Tests `say`, which writes `%facility-severity-ident, text` lines to standard output. Empty parts
 * are dropped, `#` splits the text into more lines, each line goes out in records of 80 characters
 * and is cut at 256, and some severities and idents end the process with a set exit status. `said`
 * and `said_too_small` capture what one call prints. `SayStops` gives each stopping test a scratch
 * directory and an output file. `EXPECT_SAY_EXIT` runs the call in a death-test child whose
 * standard output goes to that file, and the parent reads the file after the child exits.
 */
#include "support/say.hpp"

#include "support/text.hpp"
#include "support/units.hpp"

#include "scratch_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

// Set before any test runs, so that the cache of directory-valued names holds it.
const bool environment_ready = [] {
    // The `LineForms` path cases expect this value, when it leads an ident, to be printed as
    // `$HT_SAY_TOP`.
    setenv("HT_SAY_TOP", "/ht_saytest", 1);
    return true;
}();

// Capture cannot be nested, so each call prints and is collected before the next one starts.
std::string said(std::string_view f, std::string_view s, std::string_view i, std::string_view t) {
    testing::internal::CaptureStdout();
    say(f, s, i, t);
    return testing::internal::GetCapturedStdout();
}

// Severity "W" with an ident that does not start with "stop" lets the call return, so it can run
// in the test process itself.
std::string said_too_small(std::string_view name, int value) {
    testing::internal::CaptureStdout();
    saytoosmall("fac", "W", name, value);
    return testing::internal::GetCapturedStdout();
}

// `scratch_` is declared before `dir_` and `out_`, so it is built first; their initialisers call
// it, and moving it below them would read an unbuilt object.
class SayStops : public ::testing::Test {
protected:
    ScratchDir scratch_;
    std::string dir_ = scratch_.path(), out_ = scratch_.file("stdout.txt");
};

// Runs a message in a child process with standard output in out_; expects
// the exit status and returns the bytes written.
#define EXPECT_SAY_EXIT(code, ...)                                                    \
    EXPECT_EXIT(                                                                      \
        {                                                                             \
            if (std::freopen(out_.c_str(), "w", stdout) == nullptr) std::_Exit(99); \
            __VA_ARGS__;                                                              \
            std::fflush(stdout);                                                      \
            std::_Exit(98);                                                           \
        },                                                                            \
        ::testing::ExitedWithCode(code), "")

}  // namespace

TEST(Say, LineForms) {
    struct Case {
        const char* facility;
        const char* severity;
        const char* ident;
        std::string_view text;
        const char* out;
    };
    using namespace std::string_view_literals;
    // Trailing blanks, tabs and NULs are trimmed from every field. An ident is followed by ", "
    // and otherwise a blank. Pieces after a `#` begin with `-` instead of `%`: "#one" prints
    // "-fac-I-Info, one" even though the empty first piece prints nothing. An all-blank text
    // prints nothing at all.
    const Case cases[] = {
        {"fac", "W", "Ident", "hello", "%fac-W-Ident, hello\n"},
        {"fac", "W", "", "hello", "%fac-W- hello\n"},
        {"fac", "", "", "hello", "%fac- hello\n"},
        {"", "", "Ident", "hello", "%Ident, hello\n"},
        {"", "I", "", "hello", "%I- hello\n"},
        {"fac", "", "Ident", "hello", "%fac-Ident, hello\n"},
        {"fac   ", "info  ", "Id   ", "text  \t\0"sv, "%fac-info-Id, text\n"},  // trimmed; whole severity shown
        {"fac", "w", "Ident", "lower case", "%fac-w-Ident, lower case\n"},
        {"", "", "", "no prefix", "no prefix\n"},
        {"", "", "", "one#two", "one\ntwo\n"},
        {"", "", "", "#one", "one\n"},
        {"fac", "I", "Info", "one#two", "%fac-I-Info, one\n-fac-I-Info, two\n"},
        {"fac", "I", "Info", "#one", "-fac-I-Info, one\n"},
        {"fac", "I", "Info", "one##two", "%fac-I-Info, one\n-fac-I-Info, two\n"},
        {"fac", "I", "Info", "one#", "%fac-I-Info, one\n"},
        {"fac", "I", "Info", "#", ""},
        {"fac", "I", "Info", "    ", ""},
        {"fac", "I", "Info", "", ""},
        {"fac", "W", "STO", "no stop", "%fac-W-STO, no stop\n"},
        {"fac", "I", "#/ht_saytest/ips/x.dat", "path", "%fac-I-$HT_SAY_TOP/ips/x.dat, path\n"},
        {"fac", "I", "#relative/x.dat", "path", "%fac-I-relative/x.dat, path\n"},
    };
    // The `setenv` already ran during static initialisation before main; reading the flag ties
    // this test to it.
    ASSERT_TRUE(environment_ready);
    for (const auto& c : cases) {
        EXPECT_EQ(said(c.facility, c.severity, c.ident, c.text), c.out) << c.facility << "|" << c.ident << "|" << c.text;
    }
}

TEST(Say, RecordsOfEightyAndCutAtTwoFiftySix) {
    std::string body;
    // The letters cycle a..z, so each slice of the expected output can be told apart.
    for (int i = 0; i < 300; ++i) body += static_cast<char>('a' + i % 26);
    // Prefix "%f- " of 4 characters: a 200-character line gives 80, 80, 40.
    const std::string line200 = "%f- " + body.substr(0, 196);
    // 4 prefix + 196 = 200 characters, written as records of 80, 80 and 40.
    EXPECT_EQ(said("f", "", "", body.substr(0, 196)),
              line200.substr(0, 80) + "\n" + line200.substr(80, 80) + "\n" + line200.substr(160) + "\n");
    // 304 characters are cut to 256: 80, 80, 80, 16.
    const std::string line256 = ("%f- " + body).substr(0, 256);
    // 4 + 300 = 304 characters, cut to 256, give records of 80, 80, 80 and 16.
    EXPECT_EQ(said("f", "", "", body), line256.substr(0, 80) + "\n" + line256.substr(80, 80) + "\n" +
                                           line256.substr(160, 80) + "\n" + line256.substr(240) + "\n");
    // Each piece is a line of its own, with its own records.
    const std::string second = "-f- " + body.substr(0, 90);
    // Line one is "%f- x". Line two is "-f- " + 90 = 94 characters, written as 80 and then 14.
    EXPECT_EQ(said("f", "", "", "x#" + body.substr(0, 90)),
              "%f- x\n" + second.substr(0, 80) + "\n" + second.substr(80) + "\n");
    // An over-long ident fills the prefix: the line is cut at 256.
    const std::string ident(300, 'i');
    // "%f-W-" (5) + 300 ident characters pass 256 before ", text" is reached, so the text never
    // appears.
    EXPECT_EQ(said("f", "W", ident, "text"),
              ("%f-W-" + ident).substr(0, 80) + "\n" + ("%f-W-" + ident).substr(80, 80) + "\n" +
                  ("%f-W-" + ident).substr(160, 80) + "\n" + ("%f-W-" + ident).substr(240, 16) + "\n");
}

TEST(Say, TimeIdents) {
    // The exact bytes, against the clock read around the call (retried when
    // the second turns over meanwhile).
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Reading the clock before and after the calls and retrying on a change keeps the exact
        // comparison valid. If all three attempts see the second turn over, the exact bytes are
        // not checked.
        const std::time_t before = std::time(nullptr);
        const std::string out = said("fac", "I", "<time>", "text");
        const std::string six = said("", "", "<hhmmss>", "text");
        if (std::time(nullptr) != before) continue;
        std::tm t{};
        localtime_r(&before, &t);
        char expect[64];
        // `<time>` prints the local date and time as YYYY/MM/DD HH:MM:SS; `%%` gives the leading
        // `%`.
        std::strftime(expect, sizeof expect, "%%fac-I-%Y/%m/%d %H:%M:%S, text\n", &t);
        EXPECT_EQ(out, expect);
        // With no facility or severity, `<hhmmss>` follows the `%` directly.
        std::strftime(expect, sizeof expect, "%%%H%M%S, text\n", &t);
        EXPECT_EQ(six, expect);
        break;
    }
    // Another template: the "," follows as many characters as the template has.
    const std::string day = said("fac", "I", "<YYYY/MN/DD>   ", "text");
    // Only the shape is matched, so no clock reading is needed here.
    EXPECT_TRUE(std::regex_match(day, std::regex(R"(%fac-I-\d{4}/\d\d/\d\d, text\n)"))) << day;
}

TEST_F(SayStops, ExitStatusesTable) {
    struct Case {
        const char* severity;
        const char* ident;
        int status;
        const char* out;
    };
    // Severities E and F stop with 2 and 4 whatever the ident, and only their first letter counts,
    // in either case. An ident starting with "stop", in any case, stops with 1 after S, X or no
    // severity, 0 after W, and 3 after I. "STOPPER" stops, but "xSTOP" does not.
    const Case cases[] = {
        {"E", "", 2, "%fac-E- text\n"},
        {"F", "Code", 4, "%fac-F-Code, text\n"},
        {"error", "x", 2, "%fac-error-x, text\n"},
        {"f", "x", 4, "%fac-f-x, text\n"},
        {"S", "Stop", 1, "%fac-S-Stop, text\n"},
        {"", "Stop", 1, "%fac-Stop, text\n"},
        {"X", "Stop", 1, "%fac-X-Stop, text\n"},
        {"S", "StopPlay", 1, "%fac-S-StopPlay, text\n"},
        {"E", "StopPlay", 2, "%fac-E-StopPlay, text\n"},
        {"W", "STOPPER", 0, "%fac-W-STOPPER, text\n"},
        {"I", "stop", 3, "%fac-I-stop, text\n"},
        {"w", "sToP", 0, "%fac-w-sToP, text\n"},
    };
    for (const auto& c : cases) {
        // Each case runs in its own child. The "w" reopen empties `out_` first, and status 98
        // would show that `say` returned.
        EXPECT_SAY_EXIT(c.status, say("fac", c.severity, c.ident, "text"));
        // Read in the parent after the child has ended, so the file is complete.
        EXPECT_EQ(ScratchDir::read_file(out_), c.out) << c.severity << " " << c.ident;
    }
}

// This is not a death test: a stop here would end the test program, so reaching `SUCCEED` is the
// check.
TEST_F(SayStops, OtherMessagesDoNotStop) {
    for (const char* severity : {"W", "S", "I", "", "X", "information"}) {
        for (const char* ident : {"", "STO", "Sto", "Info", "xSTOP"}) {
            testing::internal::CaptureStdout();
            say("fac", severity, ident, "goes on");
            // The output is dropped, but the capture must be ended before the next one begins.
            testing::internal::GetCapturedStdout();
        }
    }
    SUCCEED();
}

// Blank text prints nothing, yet severity E still stops with 2.
TEST_F(SayStops, BlankTextStillStops) {
    EXPECT_SAY_EXIT(2, say("fac", "E", "Ident", "   "));
    EXPECT_EQ(ScratchDir::read_file(out_), "");
}

TEST_F(SayStops, StopClosesEveryUnitAndDeletesScratchFiles) {
    const std::string kept = dir_ + "/kept.txt", scratch = dir_ + "/scratch.txt";
    // The kept line is not flushed before `say`, so finding it in the file shows the stop closed
    // the unit. The unit passed through `iscratchlun` is expected to be deleted.
    EXPECT_SAY_EXIT(4, {
        const int a = iGetLun(kept);
        lun_attach(a, std::fopen(kept.c_str(), "w"), kept);
        std::fputs("buffered line\n", lun_file(a));  // written only when the unit is closed
        const int b = iscratchlun(iGetLun(scratch));
        lun_attach(b, std::fopen(scratch.c_str(), "w"), scratch);
        say("fac", "F", "Fatal", "closing down");
    });
    EXPECT_EQ(ScratchDir::read_file(out_), "%fac-F-Fatal, closing down\n");
    EXPECT_EQ(ScratchDir::read_file(kept), "buffered line\n");
    EXPECT_FALSE(fs::exists(scratch));
}

// The name's trailing blanks are trimmed before "=55". E stops with 2, while W at the end returns
// after printing.
TEST_F(SayStops, TooSmall) {
    EXPECT_SAY_EXIT(2, saytoosmall("fac", "E", "NMAX  ", 55));
    EXPECT_EQ(ScratchDir::read_file(out_), "%fac-E-NMAX=55, parameter too small\n");
    testing::internal::CaptureStdout();
    saytoosmall("fac", "W", "NMAX", -3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "%fac-W-NMAX=-3, parameter too small\n");
}

TEST(Say, TooSmallBuildsItsIdentInTheCurrentFillModes) {
    // str2str mode 2 counts the name's trailing blanks.
    const int old_str = str2strset(2);
    EXPECT_EQ(said_too_small("NMAX  ", 55), "%fac-W-NMAX  =55, parameter too small\n");
    // int2str mode 5 zero-fills the rest of the 256-character ident; the line
    // is cut at 256 characters and written in records of 80.
    str2strset(1);
    // The ident is 256 characters: "NMAX=" plus 251 zero-filled digits. With the 7-character
    // prefix, the cut at 256 leaves 244 zeros, and the "55" falls past it.
    const int old_int = int2strset(5);
    const std::string line = "%fac-W-NMAX=" + std::string(244, '0');
    EXPECT_EQ(said_too_small("NMAX", 55), line.substr(0, 80) + "\n" + line.substr(80, 80) + "\n" +
                                              line.substr(160, 80) + "\n" + line.substr(240) + "\n");
    // The modes are left as they were found.
    EXPECT_EQ(int2strset(old_int), 5);
    EXPECT_EQ(str2strset(old_str), 1);
    EXPECT_EQ(said_too_small("NMAX", 55), "%fac-W-NMAX=55, parameter too small\n");
}

TEST_F(SayStops, StopHereClosesNoUnits) {
    const std::string scratch = dir_ + "/scratch.txt";
    EXPECT_SAY_EXIT(0, {
        const int unit = iscratchlun(iGetLun(scratch));
        lun_attach(unit, std::fopen(scratch.c_str(), "w"), scratch);
        stop_here("end of loop  ");
    });
    // `stop_here` prints its text untrimmed, after " STOP: ", and exits with 0.
    EXPECT_EQ(ScratchDir::read_file(out_), " STOP: end of loop  \n");
    EXPECT_TRUE(fs::exists(scratch));  // a released scratch unit would have deleted it
}
