/*
 * Tests the operating-system wrappers. These cover running a program without a shell, joining the
 * program's arguments, writing an exit command before exiting, checking and changing directories,
 * deleting and renaming files, and formatting the date and time. Paths are passed as blank-padded
 * text whose trailing blanks are ignored. Results are 1 for success and 0 for failure. Each
 * fixture test works inside its own scratch directory, held in dir_.
 */
#include "support/os_services.hpp"

#include "scratch_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class OsServices : public ::testing::Test {
protected:
    ScratchDir scratch_;
    // dir_ is built from scratch_, which works only because members are built in declaration
    // order. Swapping the two would read a ScratchDir not yet built.
    std::string dir_ = scratch_.path();
};

}  // namespace

// iosspawncmd returns 1 only when the program runs and exits with success. Blank text, an unknown
// program and false all give 0. No shell reads the text, so ";", "&&", "$( )" and backquotes reach
// true as plain arguments. The scratch directory staying empty proves that no touch ran.
TEST_F(OsServices, SpawnRunsProgramsWithoutShell) {
    EXPECT_EQ(iosspawncmd("", 0), 0);
    EXPECT_EQ(iosspawncmd("    ", 0), 0);
    EXPECT_EQ(iosspawncmd("true", 0), 1);
    EXPECT_EQ(iosspawncmd("false", 0), 0);
    EXPECT_EQ(iosspawncmd("ht_no_such_program_here", 0), 0);
    EXPECT_EQ(iosspawncmd("test -d " + dir_ + "   ", 0), 1);
    // Shell syntax is only text: "true" gets the rest as arguments.
    EXPECT_EQ(iosspawncmd("true ; touch " + dir_ + "/X && touch " + dir_ + "/Y", 0), 1);
    EXPECT_EQ(iosspawncmd("true $(touch " + dir_ + "/Z) `touch " + dir_ + "/W`", 0), 1);
    EXPECT_TRUE(fs::is_empty(dir_));
}

// os_set_arguments stores argv, and iosgetforeign joins argv[1] onwards with single blanks and
// pads the buffer with blanks. length is 13 for "a b c key=val". In a 4-byte buffer the text is
// cut to "a b " and length is 3, so the trailing blank is not counted. With only the program name,
// the result is 0, length 0 and an all-blank buffer.
TEST_F(OsServices, CommandLineJoinedWithBlanks) {
    char arg0[] = "prog", arg1[] = "a", arg2[] = "b c", arg3[] = "key=val";
    char* argv[] = {arg0, arg1, arg2, arg3, nullptr};
    os_set_arguments(4, argv);
    char text[500];
    int length = -1;
    EXPECT_EQ(iosgetforeign(length, text), 1);
    EXPECT_EQ(length, 13);
    EXPECT_EQ(std::string(text, 14), "a b c key=val ");
    char small[4];
    EXPECT_EQ(iosgetforeign(length, small), 1);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(std::string(small, 4), "a b ");
    os_set_arguments(1, argv);
    EXPECT_EQ(iosgetforeign(length, text), 0);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(std::string(text, 500), std::string(500, ' '));
}

TEST_F(OsServices, ExitCommandFileAndStatus) {
    const std::string file = dir_ + "/OSExitCmd.tmp";
    EXPECT_EXIT(
        {
            setenv("TEMP", dir_.c_str(), 1);
            OSExitCmd("  ", 5);
        },
        ::testing::ExitedWithCode(5), "");
    EXPECT_FALSE(fs::exists(file));
    {
        std::ofstream old(file);
        old << "older command\nsecond line\n";
    }
    EXPECT_EXIT(
        {
            setenv("TEMP", dir_.c_str(), 1);
            OSExitCmd("echo done   ", 3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(ScratchDir::read_file(file), "echo done\n");
}

// An existing directory gives 1, and a "/" is put into its first trailing blank. Nothing is added
// when the text already ends in "/" or has no blank left. A missing path, a plain file or blank
// text gives 0 and leaves the text as it was. The working directory must not move.
TEST_F(OsServices, CheckDirectoryDoesNotMove) {
    const std::string cwd = fs::current_path();
    std::string buf = dir_ + std::string(10, ' ');
    EXPECT_EQ(ioscheckdirectory(buf), 1);
    EXPECT_EQ(buf, dir_ + "/" + std::string(9, ' '));
    EXPECT_EQ(ioscheckdirectory(buf), 1);  // already ends in "/"
    EXPECT_EQ(buf, dir_ + "/" + std::string(9, ' '));
    std::string full = dir_;  // no room for the "/"
    EXPECT_EQ(ioscheckdirectory(full), 1);
    EXPECT_EQ(full, dir_);
    std::string missing = dir_ + "/missing" + std::string(5, ' ');
    EXPECT_EQ(ioscheckdirectory(missing), 0);
    EXPECT_EQ(missing, dir_ + "/missing" + std::string(5, ' '));
    std::ofstream(dir_ + "/file") << "x";
    std::string file = dir_ + "/file  ";
    EXPECT_EQ(ioscheckdirectory(file), 0);
    std::string blank(8, ' ');
    EXPECT_EQ(ioscheckdirectory(blank), 0);
    EXPECT_EQ(fs::current_path(), cwd);
}

// iosgetdirectory writes the current directory followed by "/" and blank padding, and
// iossetdirectory ignores trailing blanks. Moving back to cwd at the end keeps later tests in
// their starting directory.
TEST_F(OsServices, WorkingDirectory) {
    const std::string cwd = fs::current_path();
    char buf[512];
    ASSERT_EQ(iosgetdirectory(buf), 1);
    EXPECT_EQ(std::string(buf, cwd.size() + 2), cwd + "/ ");
    EXPECT_EQ(iossetdirectory(dir_ + "  "), 1);
    EXPECT_EQ(fs::current_path(), fs::path(dir_));
    EXPECT_EQ(iossetdirectory(dir_ + "/missing"), 0);
    EXPECT_EQ(iossetdirectory(cwd), 1);
    EXPECT_EQ(fs::current_path(), fs::path(cwd));
}

TEST_F(OsServices, DeleteRenameProtect) {
    const std::string a = dir_ + "/a.txt", b = dir_ + "/b.txt";
    std::ofstream(a) << "x";
    EXPECT_EQ(iosrenamefile(a + " ", b + "  "), 1);
    EXPECT_FALSE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    EXPECT_EQ(iosrenamefile(a, b), 0);
    EXPECT_EQ(iosdeletefile(b + " "), 1);
    EXPECT_FALSE(fs::exists(b));
    EXPECT_EQ(iosdeletefile(b), 0);
    EXPECT_EQ(iosprotect(), 1);
}

// format_date_and_time fills exactly 23 characters with two-digit day and time fields and
// three-letter month names, and the hundredths are always "00". The year 7 is printed as 2007.
TEST(OsDateAndTime, Layout) {
    struct Case {
        int y, mo, d, h, mi, s;
        const char* text;
    };
    const Case cases[] = {
        {2007, 3, 5, 9, 4, 7, "05-MAR-2007 09:04:07.00"},
        {2026, 12, 31, 23, 59, 59, "31-DEC-2026 23:59:59.00"},
        {7, 1, 1, 0, 0, 0, "01-JAN-2007 00:00:00.00"},
        {1999, 6, 15, 12, 30, 40, "15-JUN-1999 12:30:40.00"},
    };
    for (const auto& c : cases) {
        char text[23];
        format_date_and_time(c.y, c.mo, c.d, c.h, c.mi, c.s, text);
        EXPECT_EQ(std::string(text, 23), c.text);
    }
}

// Checks OSGetDateAndTime against local time formatted the same way, followed by two trailing
// blanks in the 25-character buffer. A try is skipped when the second changes around the call, so
// after three such tries the test ends without a check.
TEST(OsDateAndTime, Now) {
    static const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                   "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    for (int attempt = 0; attempt < 3; ++attempt) {
        const std::time_t before = std::time(nullptr);
        char text[25];
        OSGetDateAndTime(text);
        const std::time_t after = std::time(nullptr);
        if (before != after) continue;  // the second turned over meanwhile
        std::tm t{};
        localtime_r(&before, &t);
        char expect[32];
        std::snprintf(expect, sizeof expect, "%02d-%s-%04d %02d:%02d:%02d.00  ", t.tm_mday, months[t.tm_mon],
                      t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
        EXPECT_EQ(std::string(text, 25), expect);
        return;
    }
}
