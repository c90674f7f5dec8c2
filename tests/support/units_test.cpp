#include "support/units.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class Units : public ::testing::Test {
protected:
    void SetUp() override {
        ifreealllun();
        char templ[] = "/tmp/ht_units_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir_ = templ;
    }
    void TearDown() override {
        ifreealllun();
        fs::remove_all(dir_);
    }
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
    std::string dir_;
};

std::string padded(const std::string& s) { return s + std::string(256 - s.size(), ' '); }

}  // namespace

TEST_F(Units, HandsOutThirtyToFortyLowestFirstThenZero) {
    for (int expect = 30; expect <= 40; ++expect) EXPECT_EQ(iGetLun("f" + std::to_string(expect)), expect);
    EXPECT_EQ(iGetLun("one too many"), 0);
    int unit = -1;
    EXPECT_FALSE(bGetLun(unit, "again"));
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(lun_name(40), padded("f40"));  // the full table kept its names
}

TEST_F(Units, FreedMiddleUnitIsReusedFirst) {
    for (int k = 0; k < 6; ++k) iGetLun("x");
    EXPECT_EQ(ifreelun(33), 0);
    EXPECT_EQ(lun_status(33), 0);
    int unit = 0;
    EXPECT_TRUE(bGetLun(unit, "y"));
    EXPECT_EQ(unit, 33);
    EXPECT_EQ(iGetLun("z"), 36);
}

TEST_F(Units, NegativeReleaseDeletesFileEvenWhenNotScratch) {
    const int unit = open_file("keep_or_not.txt");
    ASSERT_TRUE(fs::exists(dir_ + "/keep_or_not.txt"));
    EXPECT_EQ(lun_scratch(unit), 0);
    EXPECT_EQ(ifreelun(-unit), 0);
    EXPECT_FALSE(fs::exists(dir_ + "/keep_or_not.txt"));
    EXPECT_EQ(lun_status(unit), 0);
    EXPECT_EQ(lun_file(unit), nullptr);
}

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
    for (int bad : {29, 41, -29, -41, 0, 35, -35}) EXPECT_EQ(ifreelun(bad), 0) << bad;
    EXPECT_EQ(lun_status(unit), 1);
    EXPECT_NE(lun_file(unit), nullptr);
    EXPECT_TRUE(fs::exists(dir_ + "/a.txt"));
}

TEST_F(Units, ScratchMarkIgnoresFreeAndNegativeUnits) {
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
    EXPECT_FALSE(lun_attach(unit + 1, f, path));  // not assigned
    EXPECT_FALSE(lun_attach(unit, nullptr, path));
    ASSERT_TRUE(lun_attach(unit, f, path));
    EXPECT_EQ(lun_file(unit), f);
    EXPECT_EQ(lun_path(unit), path);
    std::string line;
    const char* expect[] = {"first", "second", "", "last without end"};
    for (const char* e : expect) {
        ASSERT_TRUE(lun_read_line(unit, line));
        EXPECT_EQ(line, e);
    }
    EXPECT_FALSE(lun_read_line(unit, line));
    EXPECT_FALSE(lun_read_line(39, line));
}

TEST(UnitsListing, ShowsUsedAndReleasedNamedUnits) {
    // The listing covers every unit ever named in the process, so it runs in a
    // freshly started child (the threadsafe style re-executes the program);
    // the child finds the output file through the environment.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string dir;
    if (const char* inherited = std::getenv("HT_UNITS_LISTING_DIR")) {
        dir = inherited;
    } else {
        char templ[] = "/tmp/ht_units_XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        dir = templ;
        setenv("HT_UNITS_LISTING_DIR", templ, 1);
    }
    const std::string file = dir + "/listing.txt";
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
    unsetenv("HT_UNITS_LISTING_DIR");
    std::FILE* f = std::fopen(file.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char buf[512] = {};
    const std::size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    fs::remove_all(dir);
    EXPECT_EQ(std::string(buf, n), " # open units:  2 / 11\n 1   alpha\n 0   beta\n 1   gamma\n");
}
