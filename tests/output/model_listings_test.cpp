/*
 * Checks the model listings and the line-of-sight point listings by running their writers in a
 * scratch directory and comparing the written lines with expected text. Kind fills one velocity
 * kind's source lists and traced points in a block store, with a four-step time grid. LosCase
 * fills per-source point steps, with one source rejected. Each test first changes into its own
 * directory, because the writers make their files by relative name. Tests where the run must end
 * go through stdout_of_exit with status 2 and search the printed error.
 */
#include "output/model_listings.hpp"
#include "output/model_listings_variants.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "output_test_support.hpp"
#include "support/block_storage.hpp"
#include "tests/support/exit_capture.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

using namespace output_test;

// Rotation offset added to every Carrington longitude in the listings: CDOY 2055.500 in the layout
// test is 1757 + XCE 298.5.
constexpr std::int32_t kNCoff = 1757;
// Room of each list; the listing reports it as NLmax=40 when the entries it is given exceed it.
constexpr int kCapacity = 40;

// A velocity kind of a few sources with their traced positions.
struct Kind {
    Kind() {
        lists = SourceLists::allocate(store, kCapacity);
        pts = LosPoints::allocate(store, kCapacity);
        // Four steps, so the ending time reads edge 5: 1757 + 299.75 = 2056.75 in the headers.
        grid.NT = 4;
        grid.XCint(1) = 298.25f;  // rotation 2055.25
        grid.XCint(5) = 299.75f;
    }
    // Entry j: name, day, Earth's XC, observed, model, traced XC, latitude,
    // time, ratio, deviation, use flag.
    void set(int j, const std::string& name, double doy, float xce, float obs, float mod, float xc, float lat,
             double time, float fix, float sig, int used) {
        set_text(lists.velocity.CSRC, j, name);
        lists.velocity.DOYS(j) = doy;
        lists.velocity.XCE(j) = xce;
        lists.velocity.VOBS(j) = obs;
        lists.VMOD(j) = mod;
        lists.FIX(j) = fix;
        lists.VSSIG(j) = sig;
        // NBSV 0 marks the entry rejected: the listing prints its VOBS as -9999.999 and writes
        // that value back into the list.
        lists.NBSV(j) = used;
        // Index cap::nLosPnt holds the closest-approach point; the listing's PROPCL, PROPLT and
        // PROPTM come from it, e.g. 1757 + 298.25 = 2055.250.
        pts.XLON(cap::nLosPnt, j) = xc;
        pts.XLPROJ(cap::nLosPnt, j) = lat;
        pts.XCTPR(cap::nLosPnt, j) = time;
    }
    BlockStorage store;
    SourceLists lists;
    LosPoints pts;
    TimeGrid grid;
};

TEST(ModelListing, NameCarriesTheRotationAfterTheFirstEdgeAndThePass) {
    struct Case {
        float XCint1;
        int pass;
        const char* name;
    };
    // Even at exactly 298.0 the name says 2056, so it takes the integer part of 1757 + XCint(1)
    // plus one; a pass of 100 overflows the two digits and prints as **.
    for (const Case& c : {Case{298.25f, 18, "vts2056_18.txt"}, Case{298.0f, 3, "vts2056_03.txt"},
                          Case{298.99f, 100, "vts2056_**.txt"}}) {
        SCOPED_TRACE(c.name);
        ScratchDir d;
        InDirectory here(d.path());
        Kind k;
        k.grid.XCint(1) = c.XCint1;
        std::string name = "vts1941_00.txt";
        // The name argument is overwritten with the name of the file actually written.
        writem_scomp8(1, kNCoff, k.grid, c.pass, name, 0, 0, 0.35f, 1.0f, velocity_model_listing(k.lists), k.pts);
        EXPECT_EQ(name, c.name);
        EXPECT_TRUE(std::filesystem::exists(c.name));
    }
}

TEST(ModelListing, LayoutGroupedByNameWithRejectedEntriesMarked) {
    ScratchDir d;
    InDirectory here(d.path());
    Kind k;
    //     j  name      DOY    XCE      obs     mod    traced XC lat    time   FIX    sig   used
    k.set(1, "3C273", 35.25, 298.5f, 450.0f, 430.5f, 298.25f, 12.5f, 34.75, 1.125f, -0.5f, 1);
    k.set(2, "0531+21", 35.5, 298.75f, 380.0f, 400.0f, 297.5f, -8.0f, 33.5, 0.875f, 2.25f, 1);
    k.set(3, "3C273", 36.25, 299.0f, 610.0f, 420.0f, 298.5f, 13.0f, 35.0, 1.5f, 3.5f, 0);
    // An in-situ sample: its traced position comes from the in-situ twins.
    k.set(4, "ACE L0", 36.5, 299.25f, 455.0f, 440.0f, 0.0f, 0.0f, 0.0, 1.0f, 0.125f, 1);
    k.pts.XLON_IN(1) = 299.0f;
    k.pts.XLPROJ_IN(1) = -3.25f;
    k.pts.XCTPR_IN(1) = 32.5;
    // A stale write flag beyond the entries, which the listing must clear, as the loop at the end
    // checks.
    k.lists.NSRV(7) = 5;
    std::string name = "vts1941_00.txt";
    // 3 IPS entries plus 1 in-situ gives the 4 lines of sight in the header; 0.35 and 1.125 print
    // as PWV and VRATIO.
    writem_scomp8(1, kNCoff, k.grid, 18, name, 3, 1, 0.35f, 1.125f, velocity_model_listing(k.lists), k.pts);

    // Entries are grouped by name in the order each name first occurs (3C273 as 1, then 3); the
    // in-situ line takes XLON_IN 299.0 as PROPCL 2056.000.
    const std::vector<std::string> expected = {
        " Velocity (Observed and Modeled) Time Series",
        " Iteration =    18 # of L.O.S. =     4 PWV =   0.350 VRATIO =   1.125",
        " Beginning Time =  2055.250 Ending Time =  2056.750",
        " Seq #  Source        DOY     CDOY     VOBS     VMOD    PROPCL   PROPLT   PROPTM   FIX  Vd/VsigM Good?",
        "    1  3C273         35.250 2055.500  450.000  430.500 2055.250   12.500   34.750  1.125 -0.500   1",
        "    3  3C273         36.250 2056.000-9999.999  420.000 2055.500   13.000   35.000  1.500  3.500   0",
        "    2  0531+21       35.500 2055.750  380.000  400.000 2054.500   -8.000   33.500  0.875  2.250   1",
        "    4  ACE L0        36.500 2056.250  455.000  440.000 2056.000   -3.250   32.500  1.000  0.125   1",
    };
    EXPECT_EQ(file_lines("vts2056_18.txt"), expected);
    // The rejected entry's observed value stays marked in the list; every
    // entry is flagged written, the rest of the work flags cleared.
    EXPECT_EQ(k.lists.velocity.VOBS(3), -9999.999f);
    EXPECT_EQ(k.lists.velocity.VOBS(1), 450.0f);
    // Entry 7 started at 5 and must end at 0.
    for (int j = 1; j <= kCapacity; ++j) EXPECT_EQ(k.lists.NSRV(j), j <= 4 ? 1 : 0) << j;
}

TEST(ModelListing, GlevelHeaderHasItsTitleAndWiderTimes) {
    ScratchDir d;
    InDirectory here(d.path());
    Kind k;
    // The name is set in gread while day and Earth longitude go in gwork, which is where the
    // expected line shows the G-level listing reads them.
    set_text(k.lists.gread.CSRC, 1, "3C48");
    k.lists.gwork.DOYS(1) = 40.0;
    k.lists.gwork.XCE(1) = 298.5f;
    k.lists.GOBSS(1) = 1.25f;
    k.lists.GMOD2(1) = 1.0f;
    k.lists.FIX(1) = 1.25f;
    k.lists.NBSG(1) = 1;
    std::string name = "gts1941_00.txt";
    // No traced point is set, so PROPCL is 1757 + 0 = 1757.000; the header times use a wider field
    // than the velocity header.
    writem_scomp8(2, kNCoff, k.grid, 7, name, 1, 0, 0.5f, 0.75f, glevel_model_listing(k.lists), k.pts);
    const std::vector<std::string> expected = {
        " G-level (Observed and Modeled) Time Series",
        " Iteration =     7 # of L.O.S. =     1 PWG =   0.500 GRATIO =   0.750",
        " Beginning Time =     2055.250 Ending Time =     2056.750",
        " Seq #  Source        DOY     CDOY     GOBS     GMOD    PROPCL   PROPLT   PROPTM   FIX  Gd/GsigM Good?",
        "    1  3C48          40.000 2055.500    1.250    1.000 1757.000    0.000    0.000  1.250  0.000   1",
    };
    EXPECT_EQ(file_lines("gts2056_07.txt"), expected);
}

TEST(ModelListing, ManyEntriesGroupAsByComparingEveryPair) {
    ScratchDir d;
    InDirectory here(d.path());
    Kind k0;
    // A list of 2000 entries over 37 names in a scrambled order.
    BlockStorage store;
    SourceLists lists = SourceLists::allocate(store, 2000);
    LosPoints pts = LosPoints::allocate(store, 2000);
    const int N = 2000;
    for (int j = 1; j <= N; ++j) {
        // 7919 is not a multiple of 37, so j*7919 % 37 runs through all 37 residues, scattering
        // each name across the list.
        set_text(lists.velocity.CSRC, j, "S" + std::to_string((j * 7919) % 37));
        lists.NBSV(j) = 1;
    }
    std::string name = "vts1941_00.txt";
    writem_scomp8(1, kNCoff, k0.grid, 1, name, N, 0, 0.35f, 1.0f, velocity_model_listing(lists), pts);
    // The expected order the plain way: for each unwritten entry, all later
    // entries of its name.
    std::vector<int> expected;
    std::vector<bool> done(N + 1, false);
    // Reference grouping: for each unwritten entry, take it and every later entry of its name, in
    // index order.
    for (int i = 1; i <= N; ++i) {
        if (done[i]) continue;
        for (int j = i; j <= N; ++j)
            if (!done[j] && srclist_view(lists.velocity.CSRC, j) == srclist_view(lists.velocity.CSRC, i)) {
                expected.push_back(j);
                done[j] = true;
            }
    }
    const std::vector<std::string> lines = file_lines("vts2056_01.txt");
    // Four header lines precede one line per entry.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(N + 4));
    std::vector<int> got;
    // The sequence number fills the first five columns of each entry line.
    for (std::size_t l = 4; l < lines.size(); ++l) got.push_back(std::stoi(lines[l].substr(0, 5)));
    EXPECT_EQ(got, expected);
}

TEST(ModelListing, AnExistingListingEndsTheRun) {
    ScratchDir d;
    InDirectory here(d.path());
    // An earlier listing of the same name must survive untouched.
    d.write("vts2056_18.txt", "old\n");
    Kind k;
    std::string name = "vts1941_00.txt";
    const std::string out = stdout_of_exit(
        [&] {
            writem_scomp8(1, kNCoff, k.grid, 18, name, 0, 0, 0.35f, 1.0f, velocity_model_listing(k.lists), k.pts);
        },
        2);
    EXPECT_NE(out.find("%writem_scomp8-E-Exists, vts2056_18.txt exists already; not overwritten"), std::string::npos)
        << out;
    EXPECT_EQ(d.read("vts2056_18.txt"), "old\n");
}

TEST(ModelListing, MoreEntriesThanTheListHoldsEndTheRun) {
    ScratchDir d;
    InDirectory here(d.path());
    Kind k;
    std::string name = "vts1941_00.txt";
    const std::string out = stdout_of_exit(
        [&] {
            // kCapacity IPS entries plus one in-situ entry exceed the 40 the listing holds, so it
            // ends before creating any file.
            writem_scomp8(1, kNCoff, k.grid, 1, name, kCapacity, 1, 0.35f, 1.0f, velocity_model_listing(k.lists),
                          k.pts);
        },
        2);
    EXPECT_NE(out.find("%writem_scomp8-E-NLmax=40, parameter too small"), std::string::npos) << out;
    EXPECT_TRUE(std::filesystem::is_empty(d.path()));
}

// ---- Line-of-sight listing -------------------------------------------------

// Points of two IPS sources and one in-situ sample: source 1 has points 1-4
// in steps 2, 1, 2, 1 and its closest approach (point 41) in step 1; source 2
// is rejected; every other point lies outside the steps (index 0).
struct LosCase {
    LosCase() {
        pts = LosPoints::allocate(store, 10);
        // Steps of source 1's points 1-4; the listing puts the step-1 points (2 and 4) first.
        const int steps[] = {2, 1, 2, 1};
        for (int k = 1; k <= 4; ++k) {
            pts.ITIM(k, 1) = steps[k - 1];
            pts.XLON(k, 1) = 298.0f + 0.25f * static_cast<float>(k);
            pts.XLAT(k, 1) = 10.0f + static_cast<float>(k);
            pts.ITIM(k, 2) = 1;
        }
        // Closest-approach point in step 1, yet absent from every expected listing.
        pts.ITIM(cap::nLosPnt, 1) = 1;
        pts.ITIM_IN(1) = 3;
        pts.XLON_IN(1) = 299.5f;
        pts.XLAT_IN(1) = -2.5f;
        // Source 2 is rejected, so its four step-1 points are not listed.
        flags(2) = 0;
    }
    BlockStorage store;
    LosPoints pts;
    Flags flags{10};
};

TEST(LineOfSightListing, UsedPointsByStepThenPointAndInsituOnce) {
    ScratchDir d;
    InDirectory here(d.path());
    LosCase c;
    // Kind 0 writes v_los.txt with 2 IPS sources and 1 in-situ sample; its columns are source,
    // point, step, 1757 + longitude and latitude, and the sample is entry 2 + 1 = 3 at 1757 +
    // 299.5.
    writelosmapvg_in(0, cap::nLosPnt, 2, 1, 4, c.flags.view, kNCoff, c.pts);
    const std::vector<std::string> expected = {
        "         1         2         1   2055.5000000     12.0000000",
        "         1         4         1   2056.0000000     14.0000000",
        "         1         1         2   2055.2500000     11.0000000",
        "         1         3         2   2055.7500000     13.0000000",
        "         3         1         3   2056.5000000     -2.5000000",
    };
    EXPECT_EQ(file_lines("v_los.txt"), expected);
}

TEST(LineOfSightListing, InsituOnlyAndEmptyLists) {
    ScratchDir d;
    InDirectory here(d.path());
    LosCase c;
    // No IPS source: the sample is entry 1; its flag is that entry's.
    c.pts.ITIM_IN(1) = 2;
    Flags used(10);
    // With no IPS source the sample becomes entry 1, and its use flag is used(1).
    writelosmapvg_in(1, cap::nLosPnt, 0, 1, 4, used.view, kNCoff, c.pts);
    EXPECT_EQ(file_lines("g_los.txt"),
              std::vector<std::string>{"         1         1         2   2056.5000000     -2.5000000"});
    std::filesystem::remove("g_los.txt");
    // With no entries at all, kind 1 still creates g_los.txt, empty.
    writelosmapvg_in(1, cap::nLosPnt, 0, 0, 4, used.view, kNCoff, c.pts);
    EXPECT_TRUE(std::filesystem::exists("g_los.txt"));
    EXPECT_EQ(d.read("g_los.txt"), "");
}

TEST(LineOfSightListing, OlderFormSortsByStepFirst) {
    ScratchDir d;
    InDirectory here(d.path());
    LosCase c;
    // Source 3 counts as used because Flags starts with every entry at 1.
    c.pts.ITIM(1, 3) = 1;  // a third source with one point in step 1
    c.pts.XLON(1, 3) = 297.0f;
    c.pts.XLAT(1, 3) = 0.5f;
    // The older writer takes no in-situ count and lists no sample; all step-1 points of sources 1
    // and 3 come before any step-2 point.
    writelosmapvg(0, cap::nLosPnt, 3, 4, c.flags.view, kNCoff, c.pts);
    const std::vector<std::string> expected = {
        "         1         2         1   2055.5000000     12.0000000",
        "         1         4         1   2056.0000000     14.0000000",
        "         3         1         1   2054.0000000      0.5000000",
        "         1         1         2   2055.2500000     11.0000000",
        "         1         3         2   2055.7500000     13.0000000",
    };
    EXPECT_EQ(file_lines("v_los.txt"), expected);
}

}  // namespace
