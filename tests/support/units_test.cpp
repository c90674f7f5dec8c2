/*
 * Checks a process-wide table of unit numbers 30 to 40, eleven in all. Each entry keeps a name, an
 * assigned status, a scratch mark, and optionally an attached FILE* and path. iGetLun and bGetLun
 * hand out the lowest free unit. lun_attach and lun_open_write give a unit its file. ifreelun,
 * iscratchlun and ifreealllun release a unit or mark it for deletion. The fixture frees every unit
 * before and after each test because the table outlives the test. The listing test runs in a
 * re-executed child so that it sees only the names the child itself gives.
 */
#include "support/units.hpp"

#include "scratch_dir.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class Units : public ::testing::Test {
protected:
    void SetUp() override { ifreealllun(); }
    void TearDown() override { ifreealllun(); }
    // A unit with a freshly written file of that name attached.
    int open_file(const std::string& leaf) {
        const std::string path = dir_ + "/" + leaf;
        const int unit = iGetLun(path);
        std::FILE* f = std::fopen(path.c_str(), "w");
        EXPECT_NE(f, nullptr);
        std::fputs("data\n", f);
        EXPECT_TRUE(lun_attach(unit, f, path));
        return unit;
    }
    ScratchDir scratch_;
    // dir_ is built from scratch_, which works only because scratch_ is declared first and so
    // constructed first.
    std::string dir_ = scratch_.path();
};

// Names come back blank-padded to 256 cells.
std::string padded(const std::string& s) { return s + std::string(256 - s.size(), ' '); }

}  // namespace

// The eleven units go out in order 30..40. The twelfth request gets 0, and bGetLun reports false
// and sets the unit to 0. A full table does not disturb the names it holds.
TEST_F(Units, HandsOutThirtyToFortyLowestFirstThenZero) {
    for (int expect = 30; expect <= 40; ++expect) EXPECT_EQ(iGetLun("f" + std::to_string(expect)), expect);
    EXPECT_EQ(iGetLun("one too many"), 0);
    int unit = -1;
    EXPECT_FALSE(bGetLun(unit, "again"));
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(lun_name(40), padded("f40"));  // the full table kept its names
}

// Six requests take 30..35. After 33 is freed (ifreelun returns 0), the lowest free unit is 33, so
// it is reused before the next new unit, 36.
TEST_F(Units, FreedMiddleUnitIsReusedFirst) {
    for (int k = 0; k < 6; ++k) iGetLun("x");
    EXPECT_EQ(ifreelun(33), 0);
    EXPECT_EQ(lun_status(33), 0);
    int unit = 0;
    EXPECT_TRUE(bGetLun(unit, "y"));
    EXPECT_EQ(unit, 33);
    EXPECT_EQ(iGetLun("z"), 36);
}

// A negated unit number releases the unit and deletes its file even without a scratch mark. It
// also clears the attached FILE*.
TEST_F(Units, NegativeReleaseDeletesFileEvenWhenNotScratch) {
    const int unit = open_file("keep_or_not.txt");
    ASSERT_TRUE(fs::exists(dir_ + "/keep_or_not.txt"));
    EXPECT_EQ(lun_scratch(unit), 0);
    EXPECT_EQ(ifreelun(-unit), 0);
    EXPECT_FALSE(fs::exists(dir_ + "/keep_or_not.txt"));
    EXPECT_EQ(lun_status(unit), 0);
    EXPECT_EQ(lun_file(unit), nullptr);
}

// iscratchlun returns its argument. A normal release keeps a plain file, deletes a scratch-marked
// one, and clears the mark.
TEST_F(Units, PositiveReleaseKeepsPlainFileAndDeletesScratchFile) {
    const int plain = open_file("plain.txt");
    const int scratch = open_file("scratch.txt");
    EXPECT_EQ(iscratchlun(scratch), scratch);
    EXPECT_EQ(lun_scratch(scratch), 1);
    ifreelun(plain);
    ifreelun(scratch);
    EXPECT_TRUE(fs::exists(dir_ + "/plain.txt"));
    EXPECT_FALSE(fs::exists(dir_ + "/scratch.txt"));
    EXPECT_EQ(lun_scratch(scratch), 0);
}

TEST_F(Units, ReleasesOutsideTheTableChangeNothing) {
    const int unit = open_file("a.txt");  // 30
    // Numbers outside 30..40 or −40..−30, zero, and the unassigned 35 and −35 all return 0 and
    // leave unit 30, its file and its stream as they were.
    for (int bad : {29, 41, -29, -41, 0, 35, -35}) EXPECT_EQ(ifreelun(bad), 0) << bad;
    EXPECT_EQ(lun_status(unit), 1);
    EXPECT_NE(lun_file(unit), nullptr);
    EXPECT_TRUE(fs::exists(dir_ + "/a.txt"));
}

TEST_F(Units, ScratchMarkIgnoresFreeAndNegativeUnits) {
    // A free unit is not marked. A negated unit is not marked either, so the later plain release
    // keeps b.txt.
    EXPECT_EQ(iscratchlun(34), 34);  // not assigned
    EXPECT_EQ(lun_scratch(34), 0);
    const int unit = open_file("b.txt");
    EXPECT_EQ(iscratchlun(-unit), -unit);
    EXPECT_EQ(lun_scratch(unit), 0);
    ifreelun(unit);
    EXPECT_TRUE(fs::exists(dir_ + "/b.txt"));
}

TEST_F(Units, FreeAllClearsStatusAndScratchKeepsNames) {
    const int a = open_file("a.txt");
    const int b = open_file("b.txt");
    // The units are a = 30 and b = 31, and the entry with no file is 32. Freeing everything
    // deletes only the scratch-marked file and keeps all names.
    iscratchlun(b);
    iGetLun("no file attached");
    EXPECT_EQ(ifreealllun(), 0);
    for (int u = 30; u <= 40; ++u) {
        EXPECT_EQ(lun_status(u), 0) << u;
        EXPECT_EQ(lun_scratch(u), 0) << u;
    }
    EXPECT_TRUE(fs::exists(dir_ + "/a.txt"));
    EXPECT_FALSE(fs::exists(dir_ + "/b.txt"));
    EXPECT_EQ(lun_name(a), padded(dir_ + "/a.txt"));
    EXPECT_EQ(lun_name(32), padded("no file attached"));
}

TEST_F(Units, AttachAndReadLines) {
    const std::string path = dir_ + "/lines.txt";
    {
        std::FILE* f = std::fopen(path.c_str(), "w");
        std::fputs("first\nsecond\r\n\nlast without end", f);
        std::fclose(f);
    }
    const int unit = iGetLun(path);
    std::FILE* f = std::fopen(path.c_str(), "r");
    // unit + 1 has not been assigned, so attaching there fails, as does attaching a null file.
    EXPECT_FALSE(lun_attach(unit + 1, f, path));  // not assigned
    EXPECT_FALSE(lun_attach(unit, nullptr, path));
    ASSERT_TRUE(lun_attach(unit, f, path));
    EXPECT_EQ(lun_file(unit), f);
    EXPECT_EQ(lun_path(unit), path);
    std::string line;
    const char* expect[] = {"first", "second", "", "last without end"};
    // The line reader drops "\n" and "\r\n", returns an empty line as "", and returns a last line
    // that has no newline. It then reports false, as it also does for the unassigned unit 39.
    for (const char* e : expect) {
        ASSERT_TRUE(lun_read_line(unit, line));
        EXPECT_EQ(line, e);
    }
    EXPECT_FALSE(lun_read_line(unit, line));
    EXPECT_FALSE(lun_read_line(39, line));
}

TEST_F(Units, OpenForWritingReplacesOrAppendsOwnerOnly) {
    const std::string path = dir_ + "/log.txt";
    // The last pass replaces the file, so only "fresh\n" is left. The blanks added after the path
    // are trimmed before it is stored and opened.
    for (bool append : {false, true, true, false}) {
        const int unit = iGetLun(path);
        std::FILE* f = lun_open_write(unit, path + "   ", append);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(lun_file(unit), f);
        EXPECT_EQ(lun_path(unit), path);
        std::fputs(append ? "more\n" : "fresh\n", f);
        ifreelun(unit);
    }
    EXPECT_EQ(ScratchDir::read_file(path), "fresh\n");
    EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    // Never through a symbolic link, and only on an assigned unit.
    const std::string target = dir_ + "/target.txt", link = dir_ + "/link.txt";
    std::FILE* t = std::fopen(target.c_str(), "w");
    std::fputs("kept\n", t);
    std::fclose(t);
    fs::create_symlink(target, link);
    const int unit = iGetLun(link);
    // Opening through the symbolic link fails in both modes. The unit stays assigned with no
    // stream, and the 5-byte target is untouched. After a release, or for unit 41, no file is
    // opened.
    EXPECT_EQ(lun_open_write(unit, link, false), nullptr);
    EXPECT_EQ(lun_open_write(unit, link, true), nullptr);
    EXPECT_EQ(lun_status(unit), 1);
    EXPECT_EQ(lun_file(unit), nullptr);
    EXPECT_EQ(fs::file_size(target), 5u);
    ifreelun(unit);
    EXPECT_EQ(lun_open_write(unit, path, false), nullptr);
    EXPECT_EQ(lun_open_write(41, path, false), nullptr);
}

TEST(UnitsListing, ShowsUsedAndReleasedNamedUnits) {
    // The listing covers every unit ever named in the process, so it runs in a
    // freshly started child (the threadsafe style re-executes the program);
    // the child finds the output file through the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SharedScratchDir dir("HT_UNITS_LISTING_DIR");
    const std::string file = dir.path() + "/listing.txt";
    // The child names three units and frees 31, leaving 2 of 11 assigned. ilistalllun returns the
    // 9 free units, and that number becomes the exit code. The listing shows each named unit with
    // its status; beta is listed with status 0 after its release. Exit code 99 marks a failed
    // stdout redirect.
    EXPECT_EXIT(
        {
            iGetLun("alpha");
            iGetLun("beta");
            iGetLun("gamma");
            ifreelun(31);
            if (std::freopen(file.c_str(), "w", stdout) == nullptr) std::exit(99);
            const int free_units = ilistalllun();
            std::fflush(stdout);
            std::exit(free_units);
        },
        ::testing::ExitedWithCode(9), "");
    ASSERT_TRUE(fs::exists(file));
    EXPECT_EQ(ScratchDir::read_file(file), " # open units:  2 / 11\n 1   alpha\n 0   beta\n 1   gamma\n");
}
