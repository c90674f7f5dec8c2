// Tests of the magnetic-field writers over the slots of an output series
// that read and scale the source-surface maps themselves.
#include "output/write3d_slot_field_variants.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "magnetic_test_support.hpp"
#include "output/bfield_maps.hpp"
#include "output/t3d_record.hpp"
#include "support/bad_values.hpp"
#include "support/block_storage.hpp"
#include "tests/output/t3d_test_reader.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

using namespace magnetic_test;

namespace {

constexpr int L = 5, B = 4, R = 3, NT = 6;  // grid (rows at -90, -30, 30, 90) and slots
constexpr int NCoff = 1899;
const float RRS = 0.069786094f;  // the source surface of the WSO maps: 15 solar radii
constexpr float kV = 400.0f;     // slot speed, km/s
// Map file values (times the unit factor 1000 when read): CSSS radial,
// closed radial, tangential, normal.
constexpr double kFile[4] = {2.0, 3.0, 5.0, 7.0};
const std::array<float, 4> kFactors = {1.0f, 2.0f, 3.0f, 4.0f};

enum class Writer { Bbtm3, Bbtm, Bbtm4d };

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<double> numbers_of(const std::string& text) {
    std::istringstream in(text);
    std::vector<double> v;
    for (double x; in >> x;) v.push_back(x);
    return v;
}

// WSO text maps of rotations 1900 and 1901 (map times 1.5 and 2.5 with
// NCoff 1899), uniform, one directory per component; NSO maps of rotations
// 1901 and 1902 (times 1.848 and 2.848) with the radial value.
struct MapFiles {
    ScratchDir dir;
    MapFiles() {
        auto write = [&](const std::string& sub, const std::string& name, int rotation, double v) {
            std::filesystem::create_directories(dir.file(sub));
            dir.write(sub + "/" + name, text_map(rotation, 360, 73, 29, [v](int, int) { return v; }));
        };
        const char* subs[4] = {"rr", "rc", "tc", "nc"};
        for (int c = 0; c < 4; ++c) {
            write(subs[c], "wso1900.txt", 1900, kFile[c]);
            write(subs[c], "wso1901.txt", 1901, kFile[c]);
        }
        write("nso", "nso1901_360.txt", 1901, kFile[0]);
        write("nso", "nso1902_360.txt", 1902, kFile[0]);
    }
    std::string word(const std::string& key, const std::string& sub) const { return key + "=" + dir.file(sub) + "/*"; }
};

// One call of a slot writer on a 5 x 4 x 3 grid of six slots, with
// zero shifts, a uniform speed and the map types of the given words. The map
// files belong to the run (a process that ends inside a call removes no
// directory of another test).
struct SlotRun {
    MapFiles files;
    BlockStorage store;
    BField bf = BField::allocate(store);
    std::vector<float> shift = std::vector<float>(L * B * R * NT * 3, 0.0f);
    std::vector<float> speed = std::vector<float>(L * B * R * NT, kV);
    std::array<std::vector<float>, 4> maps, level2;
    std::vector<float> br = std::vector<float>(L * B * R), bt = br, bn = br;
    std::vector<float> daily = std::vector<float>(L * B * (R + 1) * 2 * 3, 9.0f);
    std::vector<float> TT3D = {badr4(), 1.9f, 2.0f, 2.1f, 2.2f, badr4()};
    int iT = 3;
    UnevenRadii radii;
    float RADMS = 0.07f, RAD1 = 0.1f, dRR = 0.25f;
    std::string console;

    explicit SlotRun(const std::vector<std::pair<std::string, std::string>>& given, bool old_chain = false) {
        for (auto& m : maps) m.assign(L * B * NT, 1.0f);
        for (auto& m : level2) m.assign(L * B * NT, 5.0f);
        std::vector<std::string> w;
        for (const auto& [key, sub] : given) w.push_back(files.word(key, sub));
        testing::internal::CaptureStdout();
        if (old_chain)
            BField_Choose(bf, 27, words_of(w));
        else
            BField_Choose_3(bf, 27, words_of(w));
        testing::internal::GetCapturedStdout();
        // The T3D record of the output series: grid, offset, count 18, first
        // distance RRS and step 0.1 AU, start time 100.0 every 0.25 day.
        const std::array<float, T3D_NWORDS> zero{};
        t3d_set(1, T3D_NWORDS, zero.data());
        set_t3d(L, B, 0, NCoff, RRS, true);
        const std::int32_t r = R, count = 18;
        t3d_iset(4, 1, &r);
        t3d_iset(8, 1, &count);
        const float step = 0.1f, start[2] = {100.0f, 0.25f};
        t3d_set(19, 1, &step);
        t3d_set(T3D_START, 2, start);
        t3d_set_radial_powers({0.0f, 0.0f, badr4()});  // no third power before the call
    }
    FieldMaps field_maps(std::array<std::vector<float>, 4>& m) {
        return {Array3<float>(m[0].data(), L, B, NT), Array3<float>(m[1].data(), L, B, NT),
                Array3<float>(m[2].data(), L, B, NT), Array3<float>(m[3].data(), L, B, NT)};
    }
    void run(Writer w, bool capture = true) {
        const FieldSlots slots{1.0f, 3.0f, iT, TT3D};
        const SlotFlow flow{Array5<float>(shift.data(), L, B, R, NT, 3), Array4<float>(speed.data(), L, B, R, NT)};
        const FieldMatrices out{br.data(), bt.data(), bn.data(), br.size()};
        if (capture) testing::internal::CaptureStdout();
        switch (w) {
            case Writer::Bbtm3:
                Write3D_bbtm_3(1, slots, kFactors, 1.34f, flow, bf, field_maps(maps), out);
                break;
            case Writer::Bbtm:
                write3d_bbtm(1, slots, 1.5f, flow, bf, Array3<float>(maps[0].data(), L, B, NT), out);
                break;
            case Writer::Bbtm4d:
                Write3D_bbtm4d_3(1, slots, kFactors, radii, RADMS, RAD1, dRR, flow,
                                 LevelTwoField{field_maps(level2), Array5<float>(daily.data(), L, B, R + 1, 2, 3)},
                                 bf, field_maps(maps), out);
                break;
        }
        if (capture) console = testing::internal::GetCapturedStdout();
    }
    float cell(const std::vector<float>& a, int m, int b, int k) const { return a[((k - 1) * B + b - 1) * L + m - 1]; }
};

const double cos30 = std::cos(30.0 * std::numbers::pi / 180.0);
const std::vector<std::pair<std::string, std::string>> kWso = {
    {"wso_rr", "rr"}, {"wso_rc", "rc"}, {"wso_tc", "tc"}, {"wso_nc", "nc"}};

// The field expected from the four uniform maps scaled by m (the closed
// values already scaled, the radial one too).
struct Field {
    double BR, BT, BN;
};
Field four_maps(double rr, double rc, double tc, double nc) {
    const double BR = rr + rc;
    return {BR, tc - BR * 428.5979 * cos30 / kV, nc};
}

TEST(SlotFieldWriters, UniformMapsGiveTheFieldOfTheirScaledValues) {
    const double p = 1.34, Rp = std::pow(static_cast<double>(RRS), p), r0 = RRS, r2 = r0 * r0;
    // Write3D_bbtm4d_3: multipliers r0^2 f1, r0^2 (1/RADMS)^0.66 f2, r0 (1/RADMS)^-0.34 f3, -r0 f4.
    const double a2 = std::pow(1.0 / 0.07, 0.66), a3 = std::pow(1.0 / 0.07, -0.34);
    struct Case {
        const char* title;
        Writer writer;
        std::vector<std::pair<std::string, std::string>> words;
        bool old_chain;
        const char* prefix;
        Field want;
        std::vector<double> powers;
        int blocks;  // field blocks in a file
    };
    const double BRold = 2000.0 * r2 * 1.5;
    const Case cases[] = {
        // The multipliers of the run's scaling: r0^2 f1, and r0^p f2, f3, -f4.
        {"Write3D_bbtm_3", Writer::Bbtm3, kWso, false, "wsoo",
         four_maps(2000.0 * r2 * 1, 3000.0 * Rp * 2, 5000.0 * Rp * 3, -7000.0 * Rp * 4), {2, 1, 1.34}, 3},
        {"write3d_bbtm, type 1", Writer::Bbtm, {{"wso", "rr"}}, true, "wsoo",
         {BRold, -(428.5979 * cos30 / kV) * BRold, 0.0}, {2, 1}, 2},
        {"write3d_bbtm, type 3", Writer::Bbtm, {{"nso_noaa", "nso"}}, true, "nson",
         {BRold, -(428.5979 * cos30 / kV) * BRold, 0.0}, {2, 1}, 2},
        {"Write3D_bbtm4d_3", Writer::Bbtm4d, kWso, false, "wsoo",
         four_maps(2000.0 * r2 * 1, 3000.0 * r2 * a2 * 2, 5000.0 * r0 * a3 * 3, -7000.0 * r0 * 4), {2, 1}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDir d;
        InDirectory here(d.path());
        SlotRun run(c.words, c.old_chain);
        run.run(c.writer);
        // The block of valid slots is 2..5; files for the slots 3..5 from the
        // slot of interest on.
        const std::vector<std::string> files = files_in(d.path());
        ASSERT_EQ(files.size(), 3u) << run.console;
        const char* rotation[3] = {"1901.0000", "1901.1000", "1901.2000"};
        for (int n = 0; n < 3; ++n) EXPECT_EQ(files[n].substr(0, 13), std::string(c.prefix) + rotation[n]);
        EXPECT_NE(run.console.find(" 2 3 5 6"), std::string::npos) << run.console;

        const T3DTestFile f = read_t3d_test_file(files[0], L);
        ASSERT_TRUE(f.ok);
        EXPECT_EQ(f.value_of("Dimensions (nLng,nLat,nRad,nTim):"), "5 4 3 4");
        EXPECT_EQ(f.value_of("Time index:"), "2/ 4");
        EXPECT_EQ(f.value_of("Iteration:"), "19 / 18");
        EXPECT_EQ(numbers_of(f.value_of("Carrington limits of array (start/end):")), (std::vector<double>{1, 3}));
        EXPECT_EQ(numbers_of(f.value_of("Carrington limits of region of interest (start/end):")),
                  (std::vector<double>{1.5, 2.5}));
        EXPECT_EQ(numbers_of(f.value_of("Linear scaling constants:")), (std::vector<double>{0, 0, 0, 0}));
        const std::vector<double> powers = numbers_of(f.value_of("Power for radial normalization:"));
        ASSERT_EQ(powers.size(), c.powers.size());
        for (std::size_t i = 0; i < powers.size(); ++i) EXPECT_NEAR(powers[i], c.powers[i], 1e-5);
        ASSERT_EQ(f.sections.size(), 1u);
        EXPECT_EQ(f.sections[0].size(), static_cast<std::size_t>(c.blocks * B * R));

        // The field of the last slot: rows -30 and 30 from the maps, the poles
        // (no map file holds them) bad.
        for (int k = 1; k <= R; ++k)
            for (int m = 1; m <= L; ++m) {
                for (int b : {2, 3}) {
                    EXPECT_NEAR(run.cell(run.br, m, b, k), c.want.BR, 1e-5 * std::fabs(c.want.BR) + 1e-6);
                    EXPECT_NEAR(run.cell(run.bt, m, b, k), c.want.BT, 1e-5 * std::fabs(c.want.BT) + 1e-6);
                    if (c.blocks == 3) {
                        EXPECT_NEAR(run.cell(run.bn, m, b, k), c.want.BN, 1e-5 * std::fabs(c.want.BN));
                    }
                }
                for (int b : {1, 4}) {
                    EXPECT_EQ(run.cell(run.br, m, b, k), badr4());
                    EXPECT_EQ(run.cell(run.bt, m, b, k), badr4());
                }
            }
    }
}

TEST(SlotFieldWriters, ABadShiftGivesABadCell) {
    for (const Writer w : {Writer::Bbtm3, Writer::Bbtm4d}) {
        ScratchDir d;
        InDirectory here(d.path());
        SlotRun run(kWso);
        // Cell (2, 2, 2) of slot 5, the last one written: a bad time shift.
        run.shift[(((3 - 1) * NT + 5 - 1) * R + 2 - 1) * B * L + (2 - 1) * L + 2 - 1] = badr4();
        run.run(w);
        EXPECT_EQ(run.cell(run.br, 2, 2, 2), badr4());
        EXPECT_EQ(run.cell(run.bt, 2, 2, 2), badr4());
        EXPECT_EQ(run.cell(run.bn, 2, 2, 2), badr4());
        EXPECT_NE(run.cell(run.br, 3, 2, 2), badr4());
    }
}

TEST(SlotFieldWriters, MissingSlotsAndSourcesWriteNothing) {
    struct Case {
        const char* title;
        Writer writer;
        std::vector<std::pair<std::string, std::string>> words;
        bool bad_slot;
        const char* message;
    };
    const Case cases[] = {
        {"Write3D_bbtm_3, bad slot", Writer::Bbtm3, kWso, true,
         "%Write3D_bbtm_3-W-time, at index iT3D is bad. No magnetic field calculated"},
        {"write3d_bbtm, bad slot", Writer::Bbtm, {{"wso", "rr"}}, true,
         "%Write3D_bbt-W-time, at index iT3D is bad. No magnetic field calculated"},
        {"Write3D_bbtm4d_3, bad slot", Writer::Bbtm4d, kWso, true,
         "%Write3D_bbtm4d_3-W-time, at index iT3D is bad. No magnetic field calculated"},
        // A source without its first component is skipped, whatever else it has.
        {"Write3D_bbtm_3, no CSSS maps", Writer::Bbtm3, {{"wso_rc", "rc"}, {"wso_tc", "tc"}}, false, " 2 3 5 6"},
        {"Write3D_bbtm4d_3, no CSSS maps", Writer::Bbtm4d, {{"wso_nc", "nc"}}, false, " 2 3 5 6"},
        {"write3d_bbtm, no map type", Writer::Bbtm, {}, false, " 2 3 5 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDir d;
        InDirectory here(d.path());
        SlotRun run(c.words, c.writer == Writer::Bbtm);
        if (c.bad_slot) run.TT3D[2] = badr4();
        run.run(c.writer);
        EXPECT_TRUE(files_in(d.path()).empty());
        EXPECT_NE(run.console.find(c.message), std::string::npos) << run.console;
        EXPECT_EQ(run.console.find("into 22 continue"), std::string::npos) << run.console;
    }
}

TEST(SlotFieldWriters, AComponentMissingAfterTheFirstIsScaledOnlyOnTheUnevenGrid) {
    // Only the CSSS maps: the closed arrays hold 1.0. Write3D_bbtm_3 uses them
    // as they are; Write3D_bbtm4d_3 scales them first.
    const double r0 = RRS, a2 = std::pow(1.0 / 0.07, 0.66), a3 = std::pow(1.0 / 0.07, -0.34);
    struct Case {
        Writer writer;
        double rc, tc, nc;
        const char* line;
    };
    const Case cases[] = {
        {Writer::Bbtm3, 1.0, 1.0, 1.0, " Out of BField_Get_3, into 22 continue =  1 1 1 0 0 0"},
        {Writer::Bbtm4d, r0 * r0 * a2 * 2, r0 * a3 * 3, -r0 * 4, " Out of BField_Get_3, into 22 continue =  1 4 1 0 0 0"},
    };
    for (const Case& c : cases) {
        ScratchDir d;
        InDirectory here(d.path());
        SlotRun run(std::vector<std::pair<std::string, std::string>>{{"wso_rr", "rr"}});
        run.run(c.writer);
        EXPECT_EQ(files_in(d.path()).size(), 3u);
        EXPECT_NE(run.console.find(c.line), std::string::npos) << run.console;
        const Field want = four_maps(2000.0 * r0 * r0, c.rc, c.tc, c.nc);
        EXPECT_NEAR(run.cell(run.br, 3, 2, 1), want.BR, 1e-5 * want.BR);
        EXPECT_NEAR(run.cell(run.bt, 3, 2, 1), want.BT, 1e-5 * std::fabs(want.BT));
        EXPECT_NEAR(run.cell(run.bn, 3, 2, 1), want.BN, 1e-5 * std::fabs(want.BN));
    }
}

TEST(SlotFieldWriters, UnevenGridKeepsTheFieldAtLevelTwoAndOnceADay) {
    ScratchDir d;
    InDirectory here(d.path());
    SlotRun run(kWso);
    run.run(Writer::Bbtm4d);
    EXPECT_NE(run.console.find("Inside write3d_bbtm4D_M RADMS,RAD1,dRR,nTim   0.07000   0.10000   0.25000   0"),
              std::string::npos)
        << run.console;
    EXPECT_NE(run.console.find("Test of internal functions RRhght(I) and RRindx(R)"), std::string::npos);
    // The shared grid holds the distances given; dRR returns the header's step.
    EXPECT_EQ(run.radii.RADMS, 0.07f);
    EXPECT_EQ(run.radii.RAD1, 0.1f);
    EXPECT_EQ(run.radii.dRR, 0.25f);
    EXPECT_EQ(run.dRR, 0.1f);

    // Level 2 lies at RAD1: its scaled map values per file slot (maps 1-3);
    // map 4 is never reached and is bad, not the 5.0 it held times the bad
    // value.
    const double r0 = RRS, a2 = std::pow(1.0 / 0.07, 0.66), a3 = std::pow(1.0 / 0.07, -0.34);
    const double scaled[4] = {2000.0 * r0 * r0, 3000.0 * r0 * r0 * a2 * 2, 5000.0 * r0 * a3 * 3, -7000.0 * r0 * 4};
    // Afterwards each component's maps are its level-2 maps brought back by
    // q = RADMS/RAD1: q^2, q^2, q, q^1.34.
    const double q = 0.07 / 0.1;
    const double back[4] = {q * q, q * q, q, std::pow(q, 1.34)};
    for (int c = 0; c < 4; ++c) {
        const Array3<float> l2(run.level2[c].data(), L, B, NT), m(run.maps[c].data(), L, B, NT);
        for (int n = 1; n <= 3; ++n) {
            EXPECT_NEAR(l2(3, 2, n), scaled[c], 1e-5 * std::fabs(scaled[c])) << c;
            EXPECT_EQ(l2(3, 1, n), badr4());
            EXPECT_NEAR(m(3, 2, n), scaled[c] * back[c], 1e-5 * std::fabs(scaled[c])) << c;
        }
        EXPECT_EQ(l2(3, 2, 4), badr4());
        EXPECT_EQ(m(3, 2, 4), badr4());
    }

    // Start 100.0, slots 0.25 day apart: of the file slots 3-5 only slot 5
    // (100.0 + 4 x 0.25 = 101.0) lies at the start's hour of day: day 1.
    const Array5<float> daily(run.daily.data(), L, B, R + 1, 2, 3);
    const Field want = four_maps(scaled[0], scaled[1], scaled[2], scaled[3]);
    for (int k = 1; k <= R; ++k) {
        EXPECT_NEAR(daily(3, 2, k + 1, 1, 1), want.BR, 1e-5 * want.BR);
        EXPECT_NEAR(daily(3, 2, k + 1, 1, 2), want.BT, 1e-5 * std::fabs(want.BT));
        EXPECT_NEAR(daily(3, 2, k + 1, 1, 3), want.BN, 1e-5 * std::fabs(want.BN));
        EXPECT_EQ(daily(3, 2, k + 1, 2, 1), 9.0f);  // no second day
    }
    EXPECT_EQ(daily(3, 2, 1, 1, 1), 9.0f);  // level position 0 is not used
}

TEST(SlotFieldWriters, BadSetUpsEndTheRunBeforeAnyFile) {
    struct Case {
        const char* title;
        Writer writer;
        int slots;      // valid slots around the slot of interest
        float RADMS;
        const char* message;
    };
    const Case cases[] = {
        {"601 map times", Writer::Bbtm3, 601, 0.07f, "%Write3D_bbtm_3-E-nMaxT, parameter too small"},
        {"level 1 at 0 AU", Writer::Bbtm4d, 4, 0.0f,
         "%Write3D_bbtm4d_3-E-Radii, the distances of levels 1 and 2 must be above 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        ScratchDir d;
        InDirectory here(d.path());
        SlotRun run(kWso);
        run.RADMS = c.RADMS;
        if (c.slots > 4) run.TT3D.assign(static_cast<std::size_t>(c.slots), 2.0f);
        const std::string out = stdout_of_exit([&] { run.run(c.writer, false); }, 2);
        EXPECT_NE(out.find(c.message), std::string::npos) << out;
        EXPECT_TRUE(files_in(d.path()).empty());
    }
}

TEST(SlotFieldWriters, AnEarlierFileIsNeverReplaced) {
    ScratchDir d;
    InDirectory here(d.path());
    {
        SlotRun run(kWso);
        run.run(Writer::Bbtm4d);
        ASSERT_EQ(files_in(d.path()).size(), 3u) << run.console;
    }
    const std::vector<std::string> files = files_in(d.path());
    const std::string before = ScratchDir::read_file(d.file(files[0]));
    // The same slots again in this process: the same names.
    SlotRun again(kWso);
    const std::string out = stdout_of_exit([&] { again.run(Writer::Bbtm4d, false); }, 2);
    EXPECT_NE(out.find("wsoo1901.0000_00001, file exists already"), std::string::npos) << out;
    EXPECT_EQ(files_in(d.path()), files);
    EXPECT_EQ(ScratchDir::read_file(d.file(files[0])), before);
}

}  // namespace
