/*
 * Checks Wr2DArr, which writes a float grid to a text file in a Fortran-style format, and
 * arr2d_format, which builds the same text in an Arr2DText without touching any file. Most tests
 * do one write into a fresh ScratchDir and capture the console with gtest's stdout capture. They
 * then compare the file with a fixture after masked hides the path and date of the creation line.
 * Death tests cover a missing file to append to and a failing write, and two loops over OpenMP
 * thread counts check that the output does not depend on the number of threads; each loop restores
 * the previous count.
 */
#include "support/arr2d_write.hpp"

#include "support/bad_values.hpp"
#include "scratch_dir.hpp"

#include <gtest/gtest.h>
#include <omp.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// The single-precision bad value; cases put it in cells and expect it back in the same cells.
const float B = badr4();

// The file with its creation line's name and date replaced by the markers
// of the expected files.
std::string masked(const ScratchDir& d, const std::string& name) {
    std::string text = d.read(name);
    // The creation line starts with the full path from ScratchDir::file and then the date; a file
    // that does not start this way is returned unchanged.
    const std::string head = "; " + d.file(name) + " created on ";
    if (text.compare(0, head.size(), head) == 0) {
        // The date is taken as exactly 19 characters: a four-digit year, then month, day, hours,
        // minutes and seconds, 4+1+2+1+2+1+2+1+2+1+2 = 19.
        const std::string date = text.substr(head.size(), 19);
        EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}/\d\d/\d\d \d\d:\d\d:\d\d)"))) << date;
        // The fixtures' marker line replaces path and date; everything after the 19 date
        // characters, newline included, is kept.
        text = "; <FILE> created on YYYY/MN/DD hh:mm:ss" + text.substr(head.size() + 19);
    }
    return text;
}

// The fixture path is relative, so it is looked up under fixtures/arr2d/ of the working directory.
std::string expected(const std::string& name) { return ScratchDir::read_file("fixtures/arr2d/" + name); }

// Writes a to out.txt in d and returns everything printed meanwhile. The comment count passed is
// the vector's size, and a is passed by reference because the writer may replace values with the
// bad value.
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
    // Each case is written with mode 3 into a new file; transpose true writes columns instead of
    // rows, and the lower-case format letter in that case is accepted as well.
    const std::vector<Case> cases = {
        {2, 2, {1.5f, B, 2.25f, 3.0f}, "(F8.3)", false, "rows_f8.3.txt"},
        {2, 2, {1.5f, B, 2.25f, 3.0f}, "(f8.3)", true, "columns_f8.3.txt"},
        {5, 2, {1, 2, 3, 4, 5, -1, -2, -3, -4, -5}, "(2F8.3)", false, "rows_2f8.3.txt"},
        {3, 1, {2.5f, -2.5f, B}, "(I5)", false, "rows_i5.txt"},
        {2, 1, {7.0f, B}, "(I12)", false, "rows_i12.txt"},
        {2, 1, {1.5f, B}, "(E12.4)", false, "rows_e12.4.txt"},
        {2, 1, {B, 1234.5f}, "(F10.4)", false, "rows_f10.4.txt"},
    };
    // A fresh ScratchDir per case keeps each out.txt separate.
    for (const auto& c : cases) {
        ScratchDir d;
        std::vector<float> a = c.values;
        EXPECT_EQ(write(d, 3, c.nx, c.ny, a, c.format, c.transpose), "") << c.expected;  // silent, no warning
        EXPECT_EQ(masked(d, "out.txt"), expected(c.expected)) << c.expected;
        EXPECT_EQ(a, c.values) << c.expected;  // fitting values and bad cells come back unchanged
    }
}

TEST(Arr2DWrite, NewFileReplacesAndAppendAdds) {
    ScratchDir d;
    d.write("out.txt", std::string(2000, 'x'));  // a longer file is replaced
    std::vector<float> a = {1.5f, B, 2.25f, 3.0f};
    // Mode 1 prints information: a writing line with the full path and one Info line per comment.
    // Trailing blanks are dropped from "First   ", and the all-blank comment prints nothing, hence
    // the count of 1 below.
    const std::string info = write(d, 1, 2, 2, a, "(F8.3)", false, {"First   ", "        "});
    EXPECT_NE(info.find("%Wr2DArr-I-writing, to " + d.file("out.txt")), std::string::npos) << info;
    EXPECT_NE(info.find("%Wr2DArr-I-Info, First\n"), std::string::npos) << info;
    std::size_t count = 0;
    // Counts every "-Info," occurrence, restarting the search one past the last match.
    for (std::size_t p = info.find("-Info,"); p != std::string::npos; p = info.find("-Info,", p + 1)) ++count;
    EXPECT_EQ(count, 1u);
    // Mode 2 appends to the existing file and prints nothing, so appended.txt must hold the mode-1
    // block followed by the mode-2 block.
    EXPECT_EQ(write(d, 2, 2, 2, a, "(F8.3)", false, {"Second", "", "Third"}), "");
    EXPECT_EQ(masked(d, "out.txt"), expected("appended.txt"));
}

TEST(Arr2DWrite, ValuesThatDoNotFit) {
    ScratchDir d;
    // With F8.3 (width 8, three decimals), 123456.000 needs 10 characters and -2000.000 needs 9,
    // so both are flagged. 1.0 fits, and -999.999 fills exactly 8 but equals the flag printed for
    // bad cells.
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
    // A third warning reports that an input value already equals the flag, so in the file it looks
    // like a flagged cell.
    EXPECT_NE(out.find("%" + id + "Bad value flag -999.999 already present in file"), std::string::npos) << out;
    // The array is changed in place: both out-of-range cells and the cell holding the flag value
    // end up as B.
    EXPECT_EQ(a, (std::vector<float>{B, 1.0f, B, B}));
    const std::string text = d.read("out.txt");
    // The block ends with a "; Bad value flag" line naming the flag, then the row, in which every
    // bad cell is printed as that flag.
    EXPECT_EQ(text.substr(text.rfind("; Bad value flag")), "; Bad value flag: -999.999\n-999.999   1.000-999.999-999.999\n");
}

TEST(Arr2DWrite, MissingFileToAppendStops) {
    ScratchDir d;
    const std::string out = d.file("log.txt");
    // The block runs in a child process. Stdout goes to a log file so the stop message can be read
    // after the child exits, and a failed redirect aborts so that the exit-code check fails.
    EXPECT_EXIT(
        {
            if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::abort();
            std::vector<float> a = {1.0f};
            Wr2DArr(2, 1, 1, a.data(), d.file("missing.txt"), "(F8.3)", false, 0, {});
        },
        testing::ExitedWithCode(2), "");
    // Appending to a file that does not exist ends the process with code 2 and a StopPlay line in
    // the log.
    EXPECT_NE(d.read("log.txt").find("StopPlay, Exit"), std::string::npos) << d.read("log.txt");
}

TEST(Arr2DWrite, FailedWriteStops) {
    // /dev/full opens but fails every write for lack of space, so the writer's error path runs;
    // systems without it skip the test.
    if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full";
    ScratchDir d;
    const std::string out = d.file("log.txt");
    EXPECT_EXIT(
        {
            if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::abort();
            std::vector<float> a = {1.0f};
            Wr2DArr(3, 1, 1, a.data(), "/dev/full", "(F8.3)", false, 0, {});
        },
        testing::ExitedWithCode(2), "");
    EXPECT_NE(d.read("log.txt").find("%Wr2DArr-E-/dev/full, write failed"), std::string::npos) << d.read("log.txt");
}

// Rows are formatted by several threads at once: the file, row order
// included, must not depend on their number (rows fewer than threads too).
TEST(Arr2DWrite, SameFileForAnyThreadCount) {
    // With 3 rows there are fewer rows than the 8 threads tried; with 97 there are many more.
    for (const int ny : {3, 97}) {
        const int nx = 41;
        std::vector<float> a(static_cast<std::size_t>(nx) * ny);
        // Values rise from -150 in steps of 0.37 and repeat every 1000 elements, so the rows
        // differ from each other.
        for (std::size_t i = 0; i < a.size(); ++i) a[i] = static_cast<float>(i % 1000) * 0.37f - 150.0f;
        std::vector<std::string> files;
        const int before = omp_get_max_threads();
        for (const int threads : {1, 2, 8}) {
            omp_set_num_threads(threads);
            ScratchDir d;
            std::vector<float> copy = a;
            write(d, 3, nx, ny, copy, "(10F10.4)");
            files.push_back(masked(d, "out.txt"));
        }
        // Restores the thread count so that later tests run as before.
        omp_set_num_threads(before);
        EXPECT_EQ(files[0], files[1]);
        EXPECT_EQ(files[0], files[2]);
        // In (10F10.4) the first two values print as -150.0000 and -149.6300, right-aligned in
        // 10-character fields, and the data starts on a new line.
        EXPECT_NE(files[0].find("\n -150.0000 -149.6300"), std::string::npos);
    }
}

// The text made without the file is what Wr2DArr writes into it, call by call
// (a new file, then an appended block), with the same warnings and the arrays
// left the same; at 1 and 8 threads. Written by write_to it is the file.
TEST(Arr2DWrite, TextWithoutTheFileIsWhatTheFileGets) {
    const float nan = std::nanf("");
    struct Case {
        const char* title;
        int nx, ny;
        std::vector<float> values;
        const char* format;
        bool transpose;
        int fresh_mode, append_mode;
        bool warns;  // values flagged, or the flag present
    };
    // Each case writes a fresh block and then appends one. A NaN as the first value turns off
    // every range check, while a NaN further in is skipped and the too-wide 1.0e6 values still
    // warn. The exponent format flags nothing, even 1.0e20.
    const std::vector<Case> cases = {
        {"reals in rows, values too wide and the flag present", 4, 3,
         {123456.0f, 1.0f, -2000.0f, -999.999f, B, 2.5f, 0.125f, -0.0f, 7.0f, 8.0f, 9.0f, 10.0f}, "(F8.3)", false, 3, 4, true},
        {"columns", 3, 2, {1.5f, B, 2.25f, 3.0f, -4.0f, 5.0f}, "(2F8.3)", true, 3, 2, false},
        {"integers", 3, 2, {2.5f, -2.5f, B, 100000.0f, 1.0f, -3.0f}, "(I5)", false, 3, 4, true},
        {"exponent format: no flag", 2, 2, {1.5f, B, 1.0e20f, -3.0f}, "(E12.4)", false, 3, 4, false},
        {"a NaN first hides every range check", 3, 1, {nan, 1.0e6f, -1.0e6f}, "(F10.4)", false, 3, 4, false},
        {"a NaN later is passed over", 3, 1, {1.0e6f, nan, -1.0e6f}, "(F10.4)", false, 3, 4, true},
        {"information messages of the file writer", 2, 1, {1.0f, 2.0f}, "(F10.4)", false, 1, 2, false},
    };
    // The fresh call passes all three comments and the appended call only the first, through the
    // count argument.
    const std::vector<std::string> comments = {"first comment  ", "", "third"};
    // The console without information lines.
    const auto warnings = [](const std::string& console) {
        std::string w;
        for (std::size_t at = 0; at < console.size();) {
            // The last line may lack a newline: min turns npos into the end, and each kept line
            // gets a newline either way.
            const std::size_t nl = std::min(console.find('\n', at), console.size());
            const std::string line = console.substr(at, nl - at);
            if (line.find("-I-") == std::string::npos) w += line + "\n";
            at = nl + 1;
        }
        return w;
    };
    // Compares bit patterns, so a NaN cell matches only the same NaN and -0.0 differs from 0.0; ==
    // on floats does neither.
    const auto bits = [](const std::vector<float>& a) {
        std::vector<std::uint32_t> b;
        for (const float v : a) b.push_back(std::bit_cast<std::uint32_t>(v));
        return b;
    };
    const int before = omp_get_max_threads();
    for (const int threads : {1, 8}) {
        omp_set_num_threads(threads);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.title << ", " << threads << " threads");
            ScratchDir d;
            // Makes the scratch directory current, so that both paths use the relative name
            // out.txt.
            InDirectory here(d.path());
            // Separate copies for each call and each path, since every call may overwrite flagged
            // cells.
            std::vector<float> filed[2] = {c.values, c.values}, texted[2] = {c.values, c.values};
            testing::internal::CaptureStdout();
            Wr2DArr(c.fresh_mode, c.nx, c.ny, filed[0].data(), "out.txt", c.format, c.transpose, 3, comments);
            Wr2DArr(c.append_mode, c.nx, c.ny, filed[1].data(), "out.txt", c.format, c.transpose, 1, comments);
            const std::string file_console = testing::internal::GetCapturedStdout();
            const std::string file = masked(d, "out.txt");
            // Removed so that the check below shows arr2d_format creates no file.
            std::filesystem::remove("out.txt");

            // Both calls add to one Arr2DText, in the same order as the two file writes.
            Arr2DText text;
            testing::internal::CaptureStdout();
            arr2d_format(text, c.fresh_mode, c.nx, c.ny, texted[0].data(), "out.txt", c.format, c.transpose, 3,
                         comments);
            arr2d_format(text, c.append_mode, c.nx, c.ny, texted[1].data(), "out.txt", c.format, c.transpose, 1,
                         comments);
            const std::string text_console = testing::internal::GetCapturedStdout();
            EXPECT_FALSE(std::filesystem::exists("out.txt"));
            std::FILE* f = std::fopen("out.txt", "w");
            ASSERT_NE(f, nullptr);
            // write_to must report success and write exactly the concatenation of pieces().
            EXPECT_TRUE(text.write_to(f));
            std::fclose(f);
            std::string joined;
            for (const std::string& piece : text.pieces()) joined += piece;
            EXPECT_EQ(d.read("out.txt"), joined);
            EXPECT_TRUE(file.starts_with("; <FILE> created on YYYY/MN/DD hh:mm:ss\n")) << file;
            // Masked the same way, the written text equals the file Wr2DArr made.
            EXPECT_EQ(masked(d, "out.txt"), file);

            // Warnings must always match; the -I- lines may differ only when the fresh call uses
            // mode 1, so for any other fresh mode the whole consoles must match.
            EXPECT_EQ(warnings(text_console), warnings(file_console));
            EXPECT_EQ(text_console.find("-W-") != std::string::npos, c.warns) << text_console;
            if (c.fresh_mode >= 2) {
                EXPECT_EQ(text_console, file_console);
            }
            // Both paths must leave the arrays changed identically, bit for bit.
            EXPECT_EQ(bits(texted[0]), bits(filed[0]));
            EXPECT_EQ(bits(texted[1]), bits(filed[1]));
        }
    }
    omp_set_num_threads(before);
}
