// Proxy maps written to and read back from $HOME/dat/proxy of a scratch home.
#include "input/proxy_maps.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/bad_values.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// The grid is 55 longitudes by 10 latitudes, 550 cells in all, and cell (i, j) sits at index i +
// kLng * j in every map below.
constexpr int kLng = 55, kLat = 10;

// Each test gets a fresh scratch home with HOME pointed at it, and SetUp creates dat/proxy so the
// writer has a directory to put its file in.
class ProxyMaps : public testing::Test {
protected:
    ScratchDir home;
    // Members are built in declaration order, so home exists before HOME is set to its path.
    EnvVar env{"HOME", home.path().c_str()};
    void SetUp() override { std::filesystem::create_directories(home.file("dat/proxy")); }
    std::string proxy(const std::string& name) const { return home.file("dat/proxy/" + name); }
    bool exists(const std::string& name) const { return std::filesystem::exists(proxy(name)); }
};

// A map of values exactly representable in each kind's format, with bad cells.
std::vector<float> sample_map(int id) {
    std::vector<float> m(kLng * kLat);
    for (int j = 0; j < kLat; ++j)
        for (int i = 0; i < kLng; ++i) {
            // For cell i = 1, j = 0, v is 1, which gives 301.125 for kind 1, 1.5 for kind 2 and
            // 0.5625 for kind 3.
            const float v = static_cast<float>(i + 100 * j);
            m[static_cast<std::size_t>(i + kLng * j)] = id == 1 ? 300.0f + v + 0.125f
                                                        : id == 2 ? v + 0.5f
                                                                  : 0.5f + v / 16.0f;
        }
    // Three bad cells: the first, the last, and column 3 of row 4, which checks a bad cell inside
    // the grid and not only at its ends.
    m[0] = badr4();
    m[kLng * kLat - 1] = badr4();
    m[3 + kLng * 4] = badr4();
    return m;
}

TEST_F(ProxyMaps, WrittenMapReadsBackWithItsBadCells) {
    struct Case {
        int id;
        float rotation;
        const char* name;
        const char* fill;
        const char* comment;
    };
    // The last two cases show that the G-level name takes the rotation as a whole number, 1904.5
    // giving g1905 and 1904.4 giving g1904, while velocity and density names keep three decimals.
    for (const Case& c : {Case{1, 1904.5f, "v1904.500", "  -999.999", "; Velocity proxy array"},
                          Case{2, 1904.5f, "d1904.500", "   -999999.0", "; Density proxy array"},
                          Case{3, 1904.5f, "g1905.map", "  -99.9999", "; G-level proxy array"},
                          Case{3, 1904.4f, "g1904.map", "  -99.9999", "; G-level proxy array"}}) {
        SCOPED_TRACE(c.name);
        std::vector<float> map = sample_map(c.id);
        const std::vector<float> original = map;
        // Console output from the writer is captured and thrown away so it stays out of the test
        // log.
        testing::internal::CaptureStdout();
        EXPECT_EQ(iwriteproxymapn(c.id, c.rotation, kLng, kLat, map.data()), 0);
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(exists(c.name));
        // The caller's map keeps the fill values; the file holds them too.
        const float fill = c.id == 1 ? -999.999f : c.id == 2 ? -999999.0f : -99.9999f;
        // The writer puts the kind's fill value into the caller's own map in place of badr4, and
        // leaves good cells alone.
        EXPECT_EQ(map[0], fill);
        EXPECT_EQ(map[1], original[1]);
        const std::string text = ScratchDir::read_file(proxy(c.name));
        EXPECT_NE(text.find(c.comment), std::string::npos) << text;
        // The fill text, with its leading spaces, must start right after the newline that ends the
        // comment line, so cell 0 is the first number written.
        EXPECT_EQ(text.find(c.fill), text.find('\n', text.find(c.comment)) + 1) << text;  // first cell of row 1

        // Prefilling with 7.0 means that any cell the reader fails to set shows up as a mismatch.
        std::vector<float> back(kLng * kLat, 7.0f);
        testing::internal::CaptureStdout();
        const int n = ireadproxymapn(c.id, c.rotation, kLng, kLat, back.data());
        testing::internal::GetCapturedStdout();
        // The reader's return value is checked against the length of the full file path.
        EXPECT_EQ(n, static_cast<int>(proxy(c.name).size()));
        // Every cell must come back exactly, and the three fill cells must come back as badr4.
        for (std::size_t i = 0; i < back.size(); ++i) ASSERT_EQ(back[i], original[i]) << "cell " << i;
    }
}

// Cell 5 holds exactly kind 1's fill and reads back as bad. Cell 6 is off by 0.001 and keeps its
// value, and cell 7 shows that its neighbours are unaffected.
TEST_F(ProxyMaps, OnlyTheExactFillValueBecomesBad) {
    std::vector<float> map(kLng * kLat, 450.0f);
    map[5] = -999.999f;
    map[6] = -999.998f;
    testing::internal::CaptureStdout();
    iwriteproxymapn(1, 1904.5f, kLng, kLat, map.data());
    std::vector<float> back(kLng * kLat);
    ireadproxymapn(1, 1904.5f, kLng, kLat, back.data());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(back[5], badr4());
    EXPECT_EQ(back[6], -999.998f);
    EXPECT_EQ(back[7], 450.0f);
}

// A rotation of 10000 overflows the name's number field, so it is written as asterisks: eight for
// the velocity form and four for the G-level form.
TEST_F(ProxyMaps, RotationTooLargeForItsFieldGivesAsterisks) {
    std::vector<float> map(kLng * kLat, 450.0f);
    testing::internal::CaptureStdout();
    iwriteproxymapn(1, 10000.0f, kLng, kLat, map.data());
    iwriteproxymapn(3, 10000.0f, kLng, kLat, map.data());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(exists("v********"));
    EXPECT_TRUE(exists("g****.map"));
}

// A rotation too large for any integer still gives the asterisk name rather than some wrapped
// number.
TEST_F(ProxyMaps, RotationBeyondAnyIntegerGivesAsterisks) {
    std::vector<float> map(kLng * kLat, 450.0f);
    testing::internal::CaptureStdout();
    iwriteproxymapn(3, 1e30f, kLng, kLat, map.data());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(exists("g****.map"));
}

// Reading a missing file returns 0 and does not create the file.
TEST_F(ProxyMaps, MissingFileReadsAsZero) {
    std::vector<float> back(kLng * kLat);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ireadproxymapn(2, 2000.25f, kLng, kLat, back.data()), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(exists("d2000.250"));
}

// Kinds 4 and 0 are both rejected with a warning. No file is written and the map is left as it
// was.
TEST_F(ProxyMaps, UnknownKindReadsAndWritesNothing) {
    std::vector<float> map(kLng * kLat, 1.0f);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ireadproxymapn(4, 1904.5f, kLng, kLat, map.data()), 0);
    EXPECT_EQ(iwriteproxymapn(0, 1904.5f, kLng, kLat, map.data()), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("%ireadproxymapn-W-INVID, invalid proxy map kind: must be 1, 2 or 3"), std::string::npos) << out;
    EXPECT_NE(out.find("%iwriteproxymapn-W-INVID"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::is_empty(home.file("dat/proxy")));
    EXPECT_EQ(map[0], 1.0f);
}

// 1.5 + 2.25 is exact in float, so an exact comparison holds.
TEST(ProxyMapsCombine, AddsItsArguments) { EXPECT_EQ(fncwz(1.5f, 2.25f), 3.75f); }

}  // namespace
