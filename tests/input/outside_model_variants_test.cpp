// Coupling files of outside 3D MHD models: the reader on two hand-made files
// (fixtures/outside_model/, written by make_fixtures.py), and the writer's
// series read back by the reader.
#include "input/outside_model_variants.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/array_view.hpp"
#include "support/bad_values.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// The four '?' are replaced by the zero-padded file number, giving model_0007.txt and
// model_0012.txt.
const std::string kTemplate = "fixtures/outside_model/model_????.txt";

// The field arrays of one grid, preset to a marker.
struct Grid {
    // These are the grid extents. Level storage runs to nLevels + 1, while R holds one radius per
    // level.
    int nValues, nRows, nLevels, nSlots;
    std::vector<float> D, T, V, B, R;
    // Every array starts at the marker, so a test can tell which cells a read left untouched. V
    // and B are three times the size of D and T, one copy per component.
    Grid(int nv, int nr, int nl, int ns, float marker = -7.0f)
        : nValues(nv), nRows(nr), nLevels(nl), nSlots(ns),
          D(static_cast<std::size_t>(nv * nr * (nl + 1) * ns), marker), T(D.size(), marker),
          V(D.size() * 3, marker), B(D.size() * 3, marker), R(static_cast<std::size_t>(nl), marker) {}

    // Value i of row `row` of level L of slot LL of field k (1..8).
    float& at(int k, int i, int row, int L, int LL) {
        // The views are rebuilt over the vectors on each call, using the same extents the reader
        // is given.
        Array4<float> d(D.data(), nValues, nRows, nLevels + 1, nSlots), t(T.data(), nValues, nRows, nLevels + 1, nSlots);
        Array5<float> v(V.data(), nValues, nRows, nLevels + 1, nSlots, 3), b(B.data(), nValues, nRows, nLevels + 1, nSlots, 3);
        if (k == 1) return d(i, row, L, LL);
        if (k == 2) return t(i, row, L, LL);
        // Field k = 1 is density and k = 2 temperature. k = 3 to 5 are velocity components 1 to 3,
        // and k = 6 to 8 are B components 1 to 3.
        if (k <= 5) return v(i, row, L, LL, k - 2);
        return b(i, row, L, LL, k - 5);
    }
};

// The fixture values (make_fixtures.py): file f = 0 (number 7) or 1 (12).
float fixture_value(int f, int k, int L, int row, int i) {
    // File 0 has six cells set at or next to the fill limits: two density, two tangential velocity
    // and two radial field values.
    if (f == 0) {
        if (k == 1 && L == 3 && row == 1 && i == 1) return 999.99f;
        if (k == 1 && L == 3 && row == 1 && i == 2) return 999.97f;
        if (k == 4 && L == 2 && row == 1 && i == 1) return -999.9f;
        if (k == 4 && L == 2 && row == 1 && i == 2) return -999.7f;
        if (k == 6 && L == 2 && row == 2 && i == 1) return -99.99f;
        if (k == 6 && L == 2 && row == 2 && i == 2) return -99.7f;
    }
    // Ordinary cells hold k x 100 + L x 10 + row + i / 4 + f / 2. For example, f = 0, k = 1, L =
    // 2, row = 2, i = 3 gives 122.75.
    return static_cast<float>(k * 100 + L * 10 + row) + static_cast<float>(i) / 4.0f + static_cast<float>(f) / 2.0f;
}

// These are the radius powers divided out of the fields: density R^2, temperature R^1, radial
// field R^2, and the other field components R^1.
constexpr float kPD = 2.0f, kPT = 1.0f, kPBr = 2.0f, kPBt = 1.0f;
constexpr float kR1 = 0.25f;
// These are the Carrington times expected for the slots, one per file.
const float kXCtimes[] = {300.25f, 300.5f, 300.75f};

// Velocity fields (k = 3 to 5) also map to kPBt here, but the callers never divide them.
float power_of(int k) { return k == 1 ? kPD : k == 2 ? kPT : k == 6 ? kPBr : kPBt; }

struct ReadResult {
    int iYes;
    std::string console;
};

// kind 1 is ENLIL, 2 MSFLUKSS and 3 HAF3DMHD, as the success messages show. Files NF0 to NF1 are
// read in steps of NFstep into slots from LL0 on. iYes goes in as the check mode and comes out as
// the status. h0 is the height compared with each file's height, and h1 the one compared in the
// first-file check. Capture is turned off where stdout_of_exit does its own capturing.
ReadResult read_series(Grid& g, const std::string& tmpl, int kind, int NF0, int NF1, int NFstep, int LL0, int iYes,
                       float h0 = 0.5f, float h1 = 0.5f, int II0 = 1, const float* XCtimes = kXCtimes,
                       bool capture = true) {
    if (capture) testing::internal::CaptureStdout();
    externalread(tmpl, kind, g.nValues, g.nRows, g.nLevels, g.nSlots, II0, NF0, NF1, LL0, 0, 0, NFstep, 1, 0, 0,
                 XCtimes, h0, kR1, h1, 0, g.R.data(), kPD, kPT, kPBr, kPBt, 0, g.D.data(), g.T.data(), g.V.data(),
                 g.B.data(), iYes);
    return {iYes, capture ? testing::internal::GetCapturedStdout() : std::string()};
}

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Every value of slot LL as read from fixture file f.
void expect_fixture_slot(Grid& g, int f, int LL) {
    // Only levels 2 and 3 are stored in the files. Their radii are 0.5 and 1.0, and the velocity
    // components are compared undivided.
    for (int k = 1; k <= 8; ++k)
        for (int L = 2; L <= 3; ++L)
            for (int row = 1; row <= 2; ++row)
                for (int i = 1; i <= 3; ++i) {
                    const float v = fixture_value(f, k, L, row, i);
                    const float r = L == 2 ? 0.5f : 1.0f;
                    const bool divided = k <= 2 || k >= 6;
                    const float expected = divided ? v / std::pow(r, power_of(k)) : v;
                    EXPECT_FLOAT_EQ(g.at(k, i, row, L, LL), expected) << "f" << f << " k" << k << " L" << L
                                                                      << " row" << row << " i" << i;
                }
}

TEST(ExternalRead, SeriesOfTwoFilesWithFillValues) {
    Grid g(3, 2, 3, 2);
    // The read covers files 7 and 12 (step 5) into slots 1 and 2, with iYes 5 as input.
    const ReadResult r = read_series(g, kTemplate, 2, 7, 12, 5, 1, 5);
    EXPECT_EQ(r.iYes, 5);  // unchanged for MSFLUKSS
    // R[0] is set to kR1, and the other radii come from the files.
    EXPECT_FLOAT_EQ(g.R[0], kR1);
    EXPECT_FLOAT_EQ(g.R[1], 0.5f);
    EXPECT_FLOAT_EQ(g.R[2], 1.0f);

    // The values at the fill limits of file 7 (density divided by 0.5^2 at
    // level 2 and by 1 at level 3; velocities as read).
    EXPECT_EQ(g.at(1, 1, 1, 3, 1), badr4());                 // 999.99
    EXPECT_FLOAT_EQ(g.at(1, 2, 1, 3, 1), 999.97f);           // 999.97 / 1
    // The tangential-velocity limit lies between -999.9, which becomes bad, and -999.7, which is
    // kept.
    EXPECT_EQ(g.at(4, 1, 1, 2, 1), badr4());                 // -999.9
    EXPECT_FLOAT_EQ(g.at(4, 2, 1, 2, 1), -999.7f);           // -999.7 stays
    EXPECT_EQ(g.at(6, 1, 2, 2, 1), badr4());                 // -99.99
    // -99.7 / 0.5^2 = -398.8.
    EXPECT_FLOAT_EQ(g.at(6, 2, 2, 2, 1), -99.7f / 0.25f);    // -398.8
    EXPECT_FLOAT_EQ(g.at(1, 3, 2, 2, 1), 122.75f / 0.25f);   // an ordinary density
    // 200 + 20 + 1 + 0.25 = 221.25, divided by the level-2 radius to the first power.
    EXPECT_FLOAT_EQ(g.at(2, 1, 1, 2, 1), 221.25f / 0.5f);    // temperature / R^1

    // A fresh grid checks every ordinary value of file 7, skipping the three that become fill
    // values.
    Grid clean(3, 2, 3, 2);
    read_series(clean, kTemplate, 2, 7, 12, 5, 1, 5);
    for (int k = 1; k <= 8; ++k)
        for (int L = 2; L <= 3; ++L)
            for (int row = 1; row <= 2; ++row)
                for (int i = 1; i <= 3; ++i) {
                    const float v = fixture_value(0, k, L, row, i);
                    if (v >= 999.98f || v == -999.9f || v == -99.99f) continue;
                    const float radius = L == 2 ? 0.5f : 1.0f;
                    const bool divided = k <= 2 || k >= 6;
                    EXPECT_FLOAT_EQ(clean.at(k, i, row, L, 1), divided ? v / std::pow(radius, power_of(k)) : v);
                }
    // File 12 (f = 1) lands in slot 2, the slot after LL0.
    expect_fixture_slot(clean, 1, 2);
    // Level 1 is not stored in the files: it keeps what it held.
    EXPECT_EQ(clean.at(1, 1, 1, 1, 1), -7.0f);

    // Each file's open line gives the file number, the slot and the time index.
    EXPECT_TRUE(has(r.console, "Open ccfile, LL, II, LBG fixtures/outside_model/model_0007.txt  "
                                     "    7    1    1\n"))
        << r.console;
    EXPECT_TRUE(has(r.console, "fixtures/outside_model/model_0012.txt  "
                                     "   12    2    2\n"));
    // Bad points are counted per field and per slot; file 12 has none, so no count for slot 2
    // appears.
    EXPECT_TRUE(has(r.console, "There were   1 bad points in this   1 density read\n"));
    EXPECT_TRUE(has(r.console, "There were   1 bad points in this   1 tangential velocity read\n"));
    EXPECT_TRUE(has(r.console, "There were   1 bad points in this   1 radial field read\n"));
    EXPECT_FALSE(has(r.console, "bad points in this   2"));
    EXPECT_TRUE(has(r.console, " The external read for MSFLUKSS inputs was successful.\n"));
    // The header echoed in its own layout.
    EXPECT_TRUE(has(r.console, "model_0007.txt     3    2    2 0.5000000 0.5000000300.250000 2007  3 17  3\n"));
}

TEST(ExternalRead, FileNumbersAndTheirStep) {
    Grid g(3, 2, 3, 2);
    // With NF1 11 only file 7 is read, since 12 would pass the end.
    const ReadResult r = read_series(g, kTemplate, 3, 7, 11, 5, 1, 5);
    EXPECT_TRUE(has(r.console, "model_0007.txt"));
    EXPECT_FALSE(has(r.console, "model_0012.txt"));
    EXPECT_EQ(g.at(1, 1, 1, 2, 2), -7.0f);  // slot 2 not read
    EXPECT_TRUE(has(r.console, " The external read for HAF3DMHD inputs was successful.\n"));
}

TEST(ExternalRead, MismatchedTimeAndHeightAreNotedAndReadAllTheSame) {
    Grid g(3, 2, 3, 1);
    const float times[] = {300.3f};
    // The slot time is 300.3 against the file's 300.25, and h0 is 0.6 against the file's 0.5. Both
    // are reported, but the values are still read.
    const ReadResult r = read_series(g, kTemplate, 2, 7, 7, 1, 1, 5, 0.6f, 0.5f, 1, times);
    EXPECT_TRUE(has(r.console, " Error! Carrington times do not match 300.25 300.3 1\n")) << r.console;
    EXPECT_TRUE(has(r.console, " Warning! The deconvolution height is not the read height of the 3DMHD model 0.5 0.6\n"));
    EXPECT_FLOAT_EQ(g.at(1, 3, 2, 2, 1), 122.75f / 0.25f);
}

// The same series tests run for each model kind, 1 to 3.
class ExternalReadKinds : public testing::TestWithParam<int> {};

TEST_P(ExternalReadKinds, MissingFileCutsTheSeriesShortWithItsOwnStatus) {
    const int kind = GetParam();
    Grid g(3, 2, 3, 3);
    // Files 7, 12 and 17 are asked for; 17 is missing, so the series ends early after slots 1 and
    // 2 are filled.
    const ReadResult r = read_series(g, kTemplate, kind, 7, 17, 5, 1, 5);
    EXPECT_EQ(r.iYes, kExternalSeriesCutShort);
    EXPECT_TRUE(has(r.console, " You have reached the last file to read\n"));
    EXPECT_FALSE(has(r.console, "successful"));
    expect_fixture_slot(g, 1, 2);  // the second file was read

    // A complete series: ENLIL reports 2, the others leave the word alone;
    // neither equals the status of a series cut short.
    Grid h(3, 2, 3, 3);
    const ReadResult full = read_series(h, kTemplate, kind, 7, 12, 5, 1, 5);
    // ENLIL sets iYes to 2 on a full series, while the other kinds return the 5 they were given.
    EXPECT_EQ(full.iYes, kind == 1 ? 2 : 5);
    EXPECT_NE(full.iYes, kExternalSeriesCutShort);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, ExternalReadKinds, testing::Values(1, 2, 3));

TEST(ExternalRead, EnlilNotes) {
    Grid g(3, 2, 3, 2);
    const ReadResult r = read_series(g, kTemplate, 1, 7, 12, 5, 1, 5);
    // rfind at position 0 compared with 0 is a starts-with test on the console text.
    EXPECT_EQ(r.console.rfind("Into external read for ENLIL inputs, iYes =  5\n cWild3DMHD = " + kTemplate + "\n " +
                                  kTemplate + "\n",
                              0),
              0u)
        << r.console;
    EXPECT_TRUE(has(r.console, " The external read for ENLIL inputs was successful. iYes= 2\n \n"));
}

TEST(ExternalRead, FirstFileCheckFindsTheExpectedFile) {
    Grid g(3, 2, 3, 2);
    // With iYes 0, only the first file is checked against h1 and the first time. A match returns 1
    // without reading any field or setting the radii.
    const ReadResult r = read_series(g, kTemplate, 2, 7, 12, 5, 1, 0, 0.5f, 0.5f);
    EXPECT_EQ(r.iYes, 1);
    EXPECT_EQ(g.at(1, 1, 1, 2, 1), -7.0f);  // no field read
    EXPECT_FLOAT_EQ(g.R[1], -7.0f);
    EXPECT_TRUE(has(r.console, " cfile after GetfileSpec, cfile = fixtures/outside_model/model_0007.txt\n"));
    EXPECT_TRUE(has(r.console, " A file with the correct beginning height was found, iyes=1\n"));
    EXPECT_FALSE(has(r.console, "Something is wrong. The time is not 3 UT"));
}

TEST(ExternalRead, FirstFileCheckWithTheWrongTimeReadsTheSeries) {
    Grid g(3, 2, 3, 2);
    const float times[] = {301.0f, 300.5f};
    // When the first file's time is wrong, the read reports it, returns iYes 0 and still reads the
    // whole series.
    const ReadResult r = read_series(g, kTemplate, 2, 7, 12, 5, 1, 0, 0.5f, 0.5f, 1, times);
    EXPECT_EQ(r.iYes, 0);
    EXPECT_TRUE(has(r.console, " STOP! The file time is wrong. 300.25 301 1\n")) << r.console;
    expect_fixture_slot(g, 1, 2);
}

TEST(ExternalRead, FirstFileCheckWithTheWrongHeightReadsTheSeries) {
    Grid g(3, 2, 3, 2);
    // The height message prints h1 first, then the file's height.
    const ReadResult r = read_series(g, kTemplate, 2, 7, 12, 5, 1, 0, 0.5f, 0.7f);
    EXPECT_EQ(r.iYes, 0);
    EXPECT_TRUE(has(r.console, " A file with the wrong beginning height was found 0.7 0.5\n")) << r.console;
    expect_fixture_slot(g, 1, 2);
}

TEST(ExternalRead, MissingFirstFileEndsTheCheck) {
    Grid g(3, 2, 3, 2);
    // File 8 does not exist, so the check ends before any file is opened.
    const ReadResult r = read_series(g, kTemplate, 2, 8, 12, 5, 1, 0);
    EXPECT_EQ(r.iYes, 0);
    EXPECT_TRUE(has(r.console, " A file of this type could not be found in the specified directory\n"));
    EXPECT_FALSE(has(r.console, "Open ccfile"));
}

TEST(ExternalRead, CheckModeThreeWithAFailedCheckReturnsAfterTheRadii) {
    Grid g(3, 2, 3, 2);
    // With iYes 3 and a failed height check, the radii are set and 3 is returned. No field is read
    // and no other file is opened.
    const ReadResult r = read_series(g, kTemplate, 2, 7, 12, 5, 1, 3, 0.5f, 0.9f);
    EXPECT_EQ(r.iYes, 3);
    EXPECT_FLOAT_EQ(g.R[0], kR1);
    EXPECT_FLOAT_EQ(g.R[2], 1.0f);
    EXPECT_EQ(g.at(1, 1, 1, 2, 1), -7.0f);
    EXPECT_FALSE(has(r.console, "model_0012"));
}

TEST(ExternalReadDeathTest, CheckModeThreeWithAMatchEndsTheRun) {
    Grid g(3, 2, 3, 2);
    // Here a match in check mode 3 ends the process. The read runs inside stdout_of_exit, which
    // captures the output, so read_series does not capture.
    const std::string out = stdout_of_exit([&] { read_series(g, kTemplate, 2, 7, 12, 5, 1, 3, 0.5f, 0.5f, 1, kXCtimes, false); }, 0);
    EXPECT_TRUE(has(out, " A file with the correct beginning height was found, iyes=1\n")) << out;
}

TEST(ExternalReadDeathTest, CapacitiesAreCheckedWithAMessage) {
    {
        // A level count above 100 ends the run with a message before any file is opened.
        Grid g(3, 2, 101, 1);
        const std::string out = stdout_of_exit([&] { read_series(g, kTemplate, 2, 7, 7, 1, 1, 5, 0.5f, 0.5f, 1, kXCtimes, false); }, 0);
        EXPECT_TRUE(has(out, " externalread: nLevels must lie in 2 to 100, not 101\n")) << out;
        EXPECT_FALSE(has(out, "Open ccfile"));
    }
    {
        // The value count is limited to 125.
        Grid g(126, 1, 3, 1);
        const std::string out = stdout_of_exit([&] { read_series(g, kTemplate, 2, 7, 7, 1, 1, 5, 0.5f, 0.5f, 1, kXCtimes, false); }, 0);
        EXPECT_TRUE(has(out, " externalread: nValues must lie in 1 to 125, not 126\n")) << out;
    }
    {
        // Two files need slots 1 and 2, but only one slot exists.
        Grid g(3, 2, 3, 1);  // two files, one slot
        const std::string out = stdout_of_exit([&] { read_series(g, kTemplate, 2, 7, 12, 5, 1, 5, 0.5f, 0.5f, 1, kXCtimes, false); }, 0);
        EXPECT_TRUE(has(out, " externalread: slots 1 to 2 do not lie in 1 to nSlots = 1\n")) << out;
    }
    {
        Grid g(3, 2, 3, 2);
        // II0 = 0 gives time indices 0 and 1, below the lowest allowed index of 1.
        const std::string out =
            stdout_of_exit([&] { read_series(g, kTemplate, 2, 7, 12, 5, 1, 5, 0.5f, 0.5f, 0, kXCtimes, false); }, 0);
        EXPECT_TRUE(has(out, " externalread: the time indices 0 to 1 must be at least 1\n")) << out;
    }
}

TEST(ExternalRead, DiagnosticsOnlyForPositionsTheGridHolds) {
    // Slot 22 and 24 exist, but rows 5, 6 and 10 and value 20 do not.
    Grid g(3, 2, 3, 24);
    testing::internal::CaptureStdout();
    int iYes = 5;
    std::vector<float> times(24, 300.25f);
    // One file, number 7, is read into slot 22 of 24, with the same time for every slot.
    externalread(kTemplate, 2, 3, 2, 3, 24, 1, 7, 7, 22, 0, 0, 1, 1, 0, 0, times.data(), 0.5f, kR1, 0.5f, 0,
                 g.R.data(), kPD, kPT, kPBr, kPBt, 0, g.D.data(), g.T.data(), g.V.data(), g.B.data(), iYes);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(has(out, "III, J, N, II, DDD1"));
    EXPECT_FALSE(has(out, " 321.250 321.500 321.750"));  // no velocity row echoed
    // 300 + 20 + 1 + 0.25 = 321.25, stored undivided because it is velocity component 1.
    EXPECT_FLOAT_EQ(g.at(3, 1, 1, 2, 22), 321.25f);
}

// ---- the writer, read back ------------------------------------------------

constexpr int kWV = 20, kWR = 6, kWL = 3, kWS = 24;
// Slots 22 to 24 are written. The grid is large enough (20 values, 6 rows) for the read-back
// diagnostics to fire.
constexpr int kFirstSlot = 22;
// Only slots 22 to 24 carry a day of year. 76.125 is day 76 of 2007 plus 0.125 day, which is March
// 17 at 3 UT.
const double kDoy[kWS] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 76.125, 77.125, 78.125};
const float kWriteTimes[] = {300.25f, 300.5f, 300.75f};

// A value that the F8.3 / F8.4 fields hold exactly.
float written_value(int k, int i, int row, int L, int LL) {
    // Whole numbers plus eighths and halves have few decimals and are exact in binary, so they
    // survive the text round trip. For example, k = 1, i = 1, row = 1, L = 2, LL = 22 gives
    // 12.625.
    return static_cast<float>(k * 10 + L + (LL - kFirstSlot)) + static_cast<float>(i) / 8.0f +
           static_cast<float>(row) / 2.0f;
}

// Temperatures are stored at 10000 times their value so that the writer's 0.0001 scaling gives the
// written value back.
void fill_for_writer(Grid& g) {
    for (int LL = kFirstSlot; LL <= kWS; ++LL)
        for (int k = 1; k <= 8; ++k)
            for (int L = 1; L <= kWL; ++L)
                for (int row = 1; row <= kWR; ++row)
                    for (int i = 1; i <= kWV; ++i)  // temperatures in K, written scaled by 0.0001
                        g.at(k, i, row, L, LL) = written_value(k, i, row, L, LL) * (k == 2 ? 10000.0f : 1.0f);
    // These cells push each field past its fill limit. The test expects the writer to report each
    // one and the reader to return badr4() for it.
    g.at(1, 1, 1, 2, 22) = 1500.0f;   // density over 1000: fill value
    g.at(2, 1, 1, 2, 22) = 1.5e6f;    // temperature: 150.0
    g.at(2, 2, 1, 2, 22) = 2.0e7f;    // temperature 2000 after scaling: fill
    g.at(4, 1, 1, 3, 23) = -2000.0f;  // tangential speed: fill
    g.at(6, 1, 1, 3, 24) = -150.0f;   // radial field below -100: fill
}

TEST(ExternalWriteDeathTest, SeriesReadBackWithTheSameValues) {
    ScratchDir dir;
    Grid src(kWV, kWR, kWL, kWS, 0.0f);
    fill_for_writer(src);
    const std::string written = stdout_of_exit(
        [&] {
            // The files are written into the current directory, so the child changes into the
            // scratch directory first. Status 97 keeps a failed chdir from matching the expected
            // exit.
            if (chdir(dir.path().c_str()) != 0) std::_Exit(97);
            externalwrite(1, kWV, kWR, kWL, kWS, 1, 1, 3, kFirstSlot, 0, 0, 1, 1, 2007, kDoy, kWriteTimes, 0.0f,
                          0.5f, 0.5f, 0.25f, 0, 0, 0, 0, 0, src.D.data(), src.T.data(), src.V.data(), src.B.data());
        },
        0);
    EXPECT_TRUE(has(written, "Into external write for ENLIL txt files cfile =  tim.****.nc.txt 1\n")) << written;
    EXPECT_TRUE(has(written, " The external test write for ENLIL inputs was successful.\n"));
    // Each fill value is reported with its value, value index, row, level and slot.
    EXPECT_TRUE(has(written, "Density greater than 1000.     !      1500.0000   1   1   2  22\n"));
    EXPECT_TRUE(has(written, "Temperature greater than 1000. !      2000.0000   2   1   2  22\n"));
    EXPECT_TRUE(has(written, "Vt less than -1000.            !     -2000.0000   1   1   3  23\n"));
    EXPECT_TRUE(has(written, " year, month, day, hour 2007 3 17 3\n"));  // day 76 of 2007, 0.125 day
    EXPECT_TRUE(has(written, " N, NN, RAD 3 3 0.75\n"));  // March 17: the level radii
    // Three slots give the files tim.0001 to tim.0003.nc.txt.
    ASSERT_TRUE(std::ifstream(dir.file("tim.0003.nc.txt")).good());
    const std::string header = dir.read("tim.0001.nc.txt").substr(0, 75);
    // The header gives 20 values, 6 rows, 2 stored levels, two heights, the Carrington time and
    // the date with the hour.
    EXPECT_EQ(header, "tim.0001.nc.txt   20    6    2 0.5000000 0.2500000300.250000 2007  3 17  3\n");

    Grid back(kWV, kWR, kWL, kWS);
    testing::internal::CaptureStdout();
    // The read is ENLIL (kind 1), so iYes goes in as 4 and comes back as 2.
    int iYes = 4;
    externalread(dir.file("tim.????.nc.txt"), 1, kWV, kWR, kWL, kWS, 1, 1, 3, kFirstSlot, 0, 0, 1, 1, 0, 0,
                 kWriteTimes, 0.5f, kR1, 0.5f, 0, back.R.data(), kPD, kPT, kPBr, kPBt, 0, back.D.data(),
                 back.T.data(), back.V.data(), back.B.data(), iYes);
    const std::string read = testing::internal::GetCapturedStdout();
    EXPECT_EQ(iYes, 2);
    EXPECT_FALSE(has(read, "Error!")) << read;
    EXPECT_FALSE(has(read, "Warning!"));
    EXPECT_FLOAT_EQ(back.R[1], 0.5f);
    // The level radii read back as 0.5 and 0.75.
    EXPECT_FLOAT_EQ(back.R[2], 0.75f);

    for (int LL = kFirstSlot; LL <= kWS; ++LL)
        for (int k = 1; k <= 8; ++k)
            for (int L = 2; L <= kWL; ++L) {
                const float r = back.R[L - 1];
                for (int row = 1; row <= kWR; ++row)
                    for (int i = 1; i <= kWV; ++i) {
                        float v = src.at(k, i, row, L, LL);  // the value before preparation
                        bool bad = false;
                        if (k == 1) bad = v > 1000.0f;
                        // The comma operator sets bad first: above 1e7 K, that is above 1000 once
                        // scaled. Otherwise v becomes the scaled value, exact through
                        // written_value for the ordinary cells.
                        if (k == 2) bad = v > 1.0e7f, v = v >= 1.0e6f ? v * 0.0001f : written_value(k, i, row, L, LL);
                        if (k == 4) bad = v < -1000.0f;
                        if (k == 6) bad = v < -100.0f;
                        // Field component 2 (k = 7) reads back as 0.
                        if (k == 7) v = 0.0f;
                        const bool divided = k <= 2 || k >= 6;
                        const float expected = bad ? badr4() : divided ? v / std::pow(r, power_of(k)) : v;
                        EXPECT_FLOAT_EQ(back.at(k, i, row, L, LL), expected)
                            << "k" << k << " i" << i << " row" << row << " L" << L << " LL" << LL;
                    }
            }
    // 1.5e6 x 0.0001 = 150, divided by radius 0.5 to the first power gives 300.
    EXPECT_FLOAT_EQ(back.at(2, 1, 1, 2, 22), 150.0f / 0.5f);  // 1.5e6 K written as 150.0
    // The grid holds value 20 of row 6 of slot 24: its diagnostic line for
    // each stored level; and row 5 of the radial speed of slot 22.
    EXPECT_TRUE(has(read, "III, J, N, II, DDD1  20   6   2  24"));
    EXPECT_TRUE(has(read, "III, J, N, II, DDD1  20   6   3  24"));
}

TEST(ExternalWriteDeathTest, AnExistingFileIsNotOverwritten) {
    ScratchDir dir;
    dir.write("tim.0001.nc.txt", "keep\n");
    Grid src(3, 2, 3, 1, 1.0f);
    const double doy[] = {76.125};
    const std::string out = stdout_of_exit(
        [&] {
            if (chdir(dir.path().c_str()) != 0) std::_Exit(97);
            // tim.0001.nc.txt already exists, so the writer reports that it cannot open the file
            // and ends the run.
            externalwrite(2, 3, 2, 3, 1, 1, 1, 1, 1, 0, 0, 1, 1, 2007, doy, kWriteTimes, 0.0f, 0.5f, 0.5f, 0.25f,
                          0, 0, 0, 0, 0, src.D.data(), src.T.data(), src.V.data(), src.B.data());
        },
        0);
    EXPECT_TRUE(has(out, " A file of this type could not be opened in the specified directory tim.0001.nc.txt\n"))
        << out;
    // The existing file keeps its content.
    EXPECT_EQ(dir.read("tim.0001.nc.txt"), "keep\n");
}

}  // namespace
