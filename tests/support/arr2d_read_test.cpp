/*
 * Tests iFltArr, the reader of two-dimensional float arrays, on files written by Wr2DArr and on
 * hand-made text and binary record files. Each test goes through read(), which passes the
 * dimensions and pads in and gets them back as iFltArr leaves them. It also returns the call's
 * result, the array cut to nx * ny cells and the console text, which the tests search for
 * iFltArr's messages. The cell() values encode each cell's position, so flips, transposes and pads
 * show up as moved numbers.
 */
#include "support/arr2d_read.hpp"

#include "support/arr2d_write.hpp"
#include "support/bad_values.hpp"
#include "scratch_dir.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Expected bad value: bad cells, padding and unreadable input are compared against it.
const float B = badr4();

// Outputs of one iFltArr call; nx, ny and pads hold what the call wrote back into its in-out
// arguments.
struct Read {
    int result = 0;
    int nx = 0, ny = 0;
    std::array<int, 4> pads{};
    std::vector<float> a;
    std::string out;
};

// Defaults give a plain read: no old content kept (wold 0, wnew 1), the bad value as mask and no
// combining function.
Read read(const std::string& file, int type, int nx, int ny, std::array<int, 4> pads = {0, 0, 0, 0},
          std::vector<float> start = {}, float wold = 0, float wnew = 1, float mask = badr4(),
          float (*combine)(float, float) = nullptr) {
    Read r;
    r.nx = nx;
    r.ny = ny;
    r.pads = pads;
    // 4096 zeros are more than any array here needs; a non-empty start gives the prior content for
    // the combining tests.
    r.a = start.empty() ? std::vector<float>(4096, 0.0f) : start;
    // iFltArr reports on standard output, so the text is captured for the message checks.
    testing::internal::CaptureStdout();
    r.result = iFltArr(file, type, wold, wnew, combine, mask, 0, r.nx, r.ny, r.pads, r.a.data());
    r.out = testing::internal::GetCapturedStdout();
    // Only the nx * ny cells iFltArr stored are compared; the max keeps the resize size from going
    // negative.
    r.a.resize(static_cast<std::size_t>(std::max(r.nx * r.ny, 0)));
    return r;
}

// Value i + 100 j, e.g. cell(55, 1) = 155, so a cell's value shows where it came from.
float cell(int i, int j) { return static_cast<float>(i) + 100.0f * static_cast<float>(j); }

// A 55 x 10 array with a few bad cells, written by Wr2DArr.
std::vector<float> sample(const ScratchDir& d, const std::string& name, bool transpose) {
    // 55 x 10 cells with i varying fastest, one row of 55 per j.
    std::vector<float> a(550);
    for (int j = 1; j <= 10; ++j)
        for (int i = 1; i <= 55; ++i) a[static_cast<std::size_t>((j - 1) * 55 + i - 1)] = cell(i, j);
    // Index 3 is cell (4, 1) and index 200 is cell (36, 4).
    a[3] = B;
    a[200] = B;
    // The writer gets a copy; a is returned unchanged as the expected contents.
    std::vector<float> copy = a;
    testing::internal::CaptureStdout();
    Wr2DArr(3, 55, 10, copy.data(), d.file(name), "(F10.4)", transpose, 1, std::vector<std::string>{"sample"});
    testing::internal::GetCapturedStdout();
    return a;
}

// A ';' comment line followed by one line of space-separated values per row.
std::string text_of(const std::vector<std::vector<float>>& rows) {
    std::string s = "; comment\n";
    for (const auto& r : rows) {
        for (float v : r) s += " " + std::to_string(v);
        s += "\n";
    }
    return s;
}

// Each record is framed by its byte count as a 4-byte integer in native order, once before and
// once after the data.
void write_records(const std::string& path, const std::vector<std::vector<unsigned char>>& records) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (const auto& r : records) {
        const std::int32_t n = static_cast<std::int32_t>(r.size());
        std::fwrite(&n, 4, 1, f);
        std::fwrite(r.data(), 1, r.size(), f);
        std::fwrite(&n, 4, 1, f);
    }
    std::fclose(f);
}

// Native bytes of each value, reversed value by value when swap is set, to give the other byte
// order.
template <class T>
std::vector<unsigned char> bytes_of(std::initializer_list<T> values, bool swap = false) {
    std::vector<unsigned char> b(values.size() * sizeof(T));
    std::size_t at = 0;
    for (T v : values) {
        std::memcpy(b.data() + at, &v, sizeof(T));
        if (swap) std::reverse(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + sizeof(T)));
        at += sizeof(T);
    }
    return b;
}

bool has(const std::string& out, const std::string& piece) { return out.find(piece) != std::string::npos; }

}  // namespace

TEST(Arr2DRead, RoundTripWithDimensionsFromTheFile) {
    ScratchDir d;
    const std::vector<float> a = sample(d, "v.txt", false);
    const Read r = read(d.file("v.txt"), 0, 0, 0);
    // Dimensions 0 x 0 let the file set them; the result equals the file's size.
    EXPECT_EQ(r.result, static_cast<int>(d.file("v.txt").size()));
    EXPECT_EQ(r.nx, 55);
    EXPECT_EQ(r.ny, 10);
    EXPECT_EQ(r.a, a);  // the flag, the file's minimum, comes back as the bad value
    EXPECT_TRUE(has(r.out, "%iFltArr-I-Format, (55F10.4)\n")) << r.out;
    EXPECT_TRUE(has(r.out, "%iFltArr-I-PreRead, to determine number of records\n")) << r.out;
    EXPECT_TRUE(has(r.out, "%iFltArr-I-Reading, ASCII array from " + d.file("v.txt"))) << r.out;
    EXPECT_TRUE(has(r.out, "%iFltArr-W-Stored, 55x10 file in 55x10 array\n")) << r.out;
}

TEST(Arr2DRead, RoundTripTransposed) {
    ScratchDir d;
    const std::vector<float> a = sample(d, "t.txt", true);  // 55 records of 10 values
    // Type 40 transposes on reading: the 55 records of 10 written transposed come back as the
    // original 55 x 10 array.
    const Read r = read(d.file("t.txt"), 40, 0, 0);
    EXPECT_EQ(r.nx, 55);
    EXPECT_EQ(r.ny, 10);
    EXPECT_EQ(r.a, a);
    EXPECT_TRUE(has(r.out, "Stored, 10x55 file in 55x10 array")) << r.out;
}

TEST(Arr2DRead, TransposedReadTurnsRecordsIntoColumns) {
    ScratchDir d;
    const std::vector<float> a = sample(d, "v.txt", false);  // 10 records of 55 values
    const Read r = read(d.file("v.txt"), 40, 0, 0);
    ASSERT_EQ(r.nx, 10);
    ASSERT_EQ(r.ny, 55);
    // File cell (i, j) lands at (i - 1) * 10 + j - 1, so record j becomes column j of a 10-wide
    // array.
    for (int j = 1; j <= 10; ++j)
        for (int i = 1; i <= 55; ++i)
            ASSERT_EQ(r.a[static_cast<std::size_t>((i - 1) * 10 + j - 1)], a[static_cast<std::size_t>((j - 1) * 55 + i - 1)]);
    EXPECT_TRUE(has(r.out, "Stored, 55x10 file in 10x55 array")) << r.out;
}

TEST(Arr2DRead, PadsFlipsAndDerivedPads) {
    ScratchDir d;
    const std::vector<float> a = sample(d, "v.txt", false);
    // The pads hold bad cells, so the file's flag is not the minimum and stays.
    Read r = read(d.file("v.txt"), 0, 57, 10, {1, 1, 0, 0});
    // The file's own bad cells come back as this value, not as B, because the pads' B is smaller.
    const float flag = -9999.999f;
    for (int j = 1; j <= 10; ++j) {
        const std::size_t row = static_cast<std::size_t>((j - 1) * 57);
        EXPECT_EQ(r.a[row], B);
        EXPECT_EQ(r.a[row + 56], B);
        for (int i = 1; i <= 55; ++i) {
            const float v = a[static_cast<std::size_t>((j - 1) * 55 + i - 1)];
            ASSERT_EQ(r.a[row + static_cast<std::size_t>(i)], v == B ? flag : v);
        }
    }
    // Pad -1 is derived: 60 - 55 = 5 columns, so pads becomes {5, 0, 0, 0} and cell(1, 1) sits at
    // index 5.
    r = read(d.file("v.txt"), 0, 60, 10, {-1, 0, 0, 0});
    EXPECT_EQ(r.pads, (std::array<int, 4>{5, 0, 0, 0}));
    EXPECT_EQ(r.a[5], cell(1, 1));
    EXPECT_TRUE(has(r.out, "Stored, 55x10 file in 60x10 array")) << r.out;

    r = read(d.file("v.txt"), 10, 55, 10);  // left-right flip
    EXPECT_EQ(r.a[54], cell(1, 1));
    EXPECT_EQ(r.a[0], cell(55, 1));
    r = read(d.file("v.txt"), 20, 55, 10);  // up-down flip
    EXPECT_EQ(r.a[0], cell(1, 10));
    // The flip comes first and the pads apply afterwards: two bad cells, then the reversed row,
    // cell(55, 1) at index 2 and cell(1, 1) at index 56.
    r = read(d.file("v.txt"), 10, 57, 10, {2, 0, 0, 0});  // pads in the final orientation
    EXPECT_EQ(r.a[0], B);
    EXPECT_EQ(r.a[1], B);
    EXPECT_EQ(r.a[2], cell(55, 1));
    EXPECT_EQ(r.a[56], cell(1, 1));
}

TEST(Arr2DRead, DamagedAndEmptyFiles) {
    ScratchDir d;
    // The second row holds 4 values for a 3-wide array.
    d.write("long.txt", text_of({{1, 2, 3}, {4, 5, 6, 7}}));
    Read r = read(d.file("long.txt"), 0, 3, 2);
    EXPECT_GT(r.result, 0);
    EXPECT_TRUE(has(r.out, "%iFltArr-W-NotAsc, Probably not an ASCII file\n%iFltArr-W-Incmplt, Incomplete array read from file"))
        << r.out;
    EXPECT_EQ(r.a, (std::vector<float>{1, 2, 3, B, B, B}));  // the minimum is bad already

    d.write("short.txt", text_of({{1, 2, 3}}));
    // Even with mask 0, the cells the file lacks are filled with B.
    r = read(d.file("short.txt"), 0, 3, 2, {}, {}, 0, 1, 0.0f);
    EXPECT_TRUE(has(r.out, "Incmplt")) << r.out;
    EXPECT_EQ(r.a, (std::vector<float>{1, 2, 3, B, B, B}));

    d.write("comments.txt", "; only\n;comments\n");
    r = read(d.file("comments.txt"), 0, 0, 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(has(r.out, "%iFltArr-W-ReadError, on file " + d.file("comments.txt"))) << r.out;

    r = read(d.file("missing.txt"), 0, 3, 2);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(has(r.out, "error status")) << r.out;
}

TEST(Arr2DRead, CombiningWithThePreviousContent) {
    ScratchDir d;
    d.write("m.txt", text_of({{1, 2, 3}, {4, 5, 6}}));
    // Mask mode: cells bad before stay bad, values equal to the mask value are bad.
    Read r = read(d.file("m.txt"), 100, 3, 2, {}, {0, B, 0, 0, 0, B}, 0, 1, 5.0f);
    EXPECT_EQ(r.a, (std::vector<float>{1, B, 3, 4, B, B}));
    // wold 1 and wnew 1: the sum.
    r = read(d.file("m.txt"), 0, 3, 2, {}, {10, 20, 30, 40, 50, 60}, 1, 1, 0.0f);
    EXPECT_EQ(r.a, (std::vector<float>{11, 22, 33, 44, 55, 66}));
    // Both weights 0: the combining function.
    r = read(d.file("m.txt"), 0, 3, 2, {}, {10, 20, 30, 40, 50, 60}, 0, 0, 0.0f,
             [](float c, float v) { return c * v; });
    EXPECT_EQ(r.a, (std::vector<float>{10, 40, 90, 160, 250, 360}));
    // A plain read without flags: the smallest value becomes bad.
    r = read(d.file("m.txt"), 0, 3, 2);
    EXPECT_EQ(r.a, (std::vector<float>{B, 2, 3, 4, 5, 6}));
    // Hundreds digit 2: neither mask mode nor the minimum rule.
    r = read(d.file("m.txt"), 200, 3, 2);
    EXPECT_EQ(r.a, (std::vector<float>{1, 2, 3, 4, 5, 6}));
}

TEST(Arr2DRead, FixedLayoutOfTheFirstRecord) {
    ScratchDir d;
    d.write("f.txt", "; fixed\n  1.5 2.5\n  3.5 4.5\n  5.512.5\n");
    // 1000200 reads columns by the first record's layout, so "5.512.5" splits into 5.5 and 12.5.
    Read r = read(d.file("f.txt"), 1000200, 2, 3);
    EXPECT_EQ(r.a, (std::vector<float>{1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 12.5f}));
    r = read(d.file("f.txt"), 200, 2, 3);  // parsed freely, "5.512.5" reads as 5.512 and 0.5
    EXPECT_EQ(r.a[4], 5.512f);
    EXPECT_TRUE(has(r.out, "%iFltArr-I-Format, (F7.3,F2.1)")) << r.out;
}

TEST(Arr2DRead, BinaryRecords) {
    ScratchDir d;
    const float nan = std::nanf("");
    write_records(d.file("r.bin"), {bytes_of<float>({1.0f, 2.5f}), bytes_of<float>({nan, -4.0f})});
    // 204 reads float records; the NaN becomes B and is counted in the DirtNaN message.
    Read r = read(d.file("r.bin"), 204, 2, 2);
    EXPECT_EQ(r.a, (std::vector<float>{1.0f, 2.5f, B, -4.0f}));  // 1.0 stays 1.0
    EXPECT_TRUE(has(r.out, "%iFltArr-I-Reading, REAL array from")) << r.out;
    EXPECT_TRUE(has(r.out, "%iFltArr-W-DirtNaN, 0 dirty zeros and 1 NaN values to -1.7014E38")) << r.out;

    write_records(d.file("s.bin"), {bytes_of<std::int16_t>({-2, 300}, true)});
    // 10202 reads the byte-swapped 16-bit integers and recovers -2 and 300, with dimensions 2 x 1
    // taken from the file.
    r = read(d.file("s.bin"), 10202, 0, 0);
    EXPECT_EQ(r.a, (std::vector<float>{-2, 300}));
    EXPECT_TRUE(has(r.out, "Stored, 2x1 file in 2x1 array")) << r.out;

    write_records(d.file("b.bin"), {{255, 1, 7}});
    r = read(d.file("b.bin"), 201, 3, 1);
    EXPECT_EQ(r.a, (std::vector<float>{255, 1, 7}));

    write_records(d.file("l.bin"), {bytes_of<std::int32_t>({-70000, 5})});
    r = read(d.file("l.bin"), 203, 2, 1);
    EXPECT_EQ(r.a, (std::vector<float>{-70000, 5}));

    write_records(d.file("p.bin"), {{0xA0}});
    // 0xA0 is 10100000 in binary; with 100201 each bit becomes a value, most significant first.
    r = read(d.file("p.bin"), 100201, 8, 1);
    EXPECT_EQ(r.a, (std::vector<float>{1, 0, 1, 0, 0, 0, 0, 0}));

    write_records(d.file("big.bin"), {std::vector<unsigned char>(2052, 0)});
    // A 2052-byte record goes beyond the 512-value limit the message names, and the read returns
    // 0.
    r = read(d.file("big.bin"), 201, 0, 0);
    EXPECT_EQ(r.result, 0);
    EXPECT_TRUE(has(r.out, "%iFltArr-W-NMAXTooSmall, 2052 bytes/record =2052 values (max. allowed: 512)")) << r.out;
}
