#include "support/arr2d_write.hpp"

#include "support/bad_values.hpp"
#include "scratch_dir.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

const float B = badr4();

// The file with its creation line's name and date replaced by the markers
// of the expected files.
std::string masked(const ScratchDir& d, const std::string& name) {
    std::string text = d.read(name);
    const std::string head = "; " + d.file(name) + " created on ";
    if (text.compare(0, head.size(), head) == 0) {
        const std::string date = text.substr(head.size(), 19);
        EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)"))) << date;
        text = "; <FILE> created on YYYY/MN/DD hh:mm:ss" + text.substr(head.size() + 19);
    }
    return text;
}

std::string expected(const std::string& name) { return ScratchDir::read_file("fixtures/arr2d/" + name); }

std::string write(const ScratchDir& d, int mode, int nx, int ny, std::vector<float>& a, const std::string& format,
                  bool transpose = false, const std::vector<std::string>& comments = {}) {
    testing::internal::CaptureStdout();
    Wr2DArr(mode, nx, ny, a.data(), d.file("out.txt"), format, transpose, static_cast<int>(comments.size()), comments);
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(Arr2DWrite, FilesByteForByte) {
    struct Case {
        int nx, ny;
        std::vector<float> values;
        const char* format;
        bool transpose;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {2, 2, {1.5f, B, 2.25f, 3.0f}, "(F8.3)", false, "rows_f8.3.txt"},
        {2, 2, {1.5f, B, 2.25f, 3.0f}, "(f8.3)", true, "columns_f8.3.txt"},
        {5, 2, {1, 2, 3, 4, 5, -1, -2, -3, -4, -5}, "(2F8.3)", false, "rows_2f8.3.txt"},
        {2, 1, {2.5f, -2.5f}, "(I5)", false, "rows_i5.txt"},
        {2, 1, {1.5f, B}, "(E12.4)", false, "rows_e12.4.txt"},
        {2, 1, {B, 1234.5f}, "(F10.4)", false, "rows_f10.4.txt"},
    };
    for (const auto& c : cases) {
        ScratchDir d;
        std::vector<float> a = c.values;
        write(d, 3, c.nx, c.ny, a, c.format, c.transpose);
        EXPECT_EQ(masked(d, "out.txt"), expected(c.expected)) << c.expected;
        EXPECT_EQ(a, c.values) << c.expected;  // fitting values and bad cells come back unchanged
    }
}

TEST(Arr2DWrite, NewFileReplacesAndAppendAdds) {
    ScratchDir d;
    d.write("out.txt", std::string(2000, 'x'));  // a longer file is replaced
    std::vector<float> a = {1.5f, B, 2.25f, 3.0f};
    const std::string info = write(d, 1, 2, 2, a, "(F8.3)", false, {"First   ", "        "});
    EXPECT_NE(info.find("%Wr2DArr-I-writing, to " + d.file("out.txt")), std::string::npos) << info;
    EXPECT_NE(info.find("%Wr2DArr-I-Info, First\n"), std::string::npos) << info;
    std::size_t count = 0;
    for (std::size_t p = info.find("-Info,"); p != std::string::npos; p = info.find("-Info,", p + 1)) ++count;
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(write(d, 2, 2, 2, a, "(F8.3)", false, {"Second", "", "Third"}), "");
    EXPECT_EQ(masked(d, "out.txt"), expected("appended.txt"));
}

TEST(Arr2DWrite, ValuesThatDoNotFit) {
    ScratchDir d;
    std::vector<float> a = {123456.0f, 1.0f, -2000.0f, -999.999f};
    std::string out = write(d, 3, 4, 1, a, "(F8.3)");
    std::erase(out, '\n');  // messages are cut into 80-character records
    const std::string id = "Wr2DArr-W-" + d.file("out.txt") + ", ";
    EXPECT_NE(out.find("%" + id + "Input modified ! Small values not fitting format flagged as bad-" + id +
                       "Smallest value is -2000%"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("%" + id + "Input modified ! Large values not fitting format flagged as bad-" + id +
                       "Largest values is 123456%"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("%" + id + "Bad value flag -999.999 already present in file"), std::string::npos) << out;
    EXPECT_EQ(a, (std::vector<float>{B, 1.0f, B, B}));
    const std::string text = d.read("out.txt");
    EXPECT_EQ(text.substr(text.rfind("; Bad value flag")), "; Bad value flag: -999.999\n-999.999   1.000-999.999-999.999\n");
}

TEST(Arr2DWrite, MissingFileToAppendStops) {
    ScratchDir d;
    const std::string out = d.file("log.txt");
    EXPECT_EXIT(
        {
            if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::abort();
            std::vector<float> a = {1.0f};
            Wr2DArr(2, 1, 1, a.data(), d.file("missing.txt"), "(F8.3)", false, 0, {});
        },
        testing::ExitedWithCode(2), "");
    EXPECT_NE(d.read("log.txt").find("StopPlay, Exit"), std::string::npos) << d.read("log.txt");
}
