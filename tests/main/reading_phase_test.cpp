// The reading phase: which readers run with which templates, the screening of
// the values, the working g-level list, the step counts, the time grids and
// the stops when too few sources remain.
#include "main/reading_phase.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "support/bad_values.hpp"
#include "tests/main/run_fixtures.hpp"
#include "tests/support/exit_capture.hpp"

namespace {

void set_name(const SrcList& l, int i, const char* name) {
    std::memset(&l.CSRC(1, i), ' ', kCSRCLength);
    std::memcpy(&l.CSRC(1, i), name, std::strlen(name));
}

std::string name_of(const SrcList& l, int i) { return std::string(srclist_view(l.CSRC, i)); }

// One source of a hand-made list.
void put(const SrcList& l, int i, const char* name, std::int32_t year, double doy, float v, float g) {
    set_name(l, i, name);
    l.IYRS(i) = year;
    l.DOYS(i) = doy;
    l.VOBS(i) = v;
    l.GOBS(i) = g;
}

}  // namespace

// The general format is read only for systems with a template: slot 4 is
// flagged by its own word alone and has none (reading it would end the run),
// slots 5 and 6 are read with their minimum elongations; the MEXART sources
// are listed; the list comes back sorted in time; the g-level read applies
// each system's excursion factor and leaves the velocity list alone.
TEST(ReadSources, GeneralFormatSystemsWithTemplates) {
    auto mp = started_model();
    RunModel& m = *mp;
    set_rotation(m, 2100.0f);
    m.run.iVSystem = system_number(IpsSystem::Gen);
    m.run.iGSystem = system_number(IpsSystem::Gen);
    m.settings.ISYS(4) = 4;
    m.settings.ISYS(5) = 5;
    m.settings.ISYS(6) = 6;
    m.texts.CWILDGENS(5) = fixture_path("dat/KSWC/KSWC.????");
    m.texts.CWILDGENS(6) = fixture_path("dat/MEXART/MEXART.????");
    m.settings.XELOWKV = 12.0f;
    m.settings.XELOWMV = 21.0f;
    m.settings.XELOWMG = 22.0f;
    m.settings.GLIMKF = 1.0f;
    m.settings.GLIMMF = 0.2f;

    testing::internal::CaptureStdout();
    read_sources(m);
    const std::string out = testing::internal::GetCapturedStdout();

    const int n = fixture_count("kswc") + fixture_count("mexart");
    const SrcList& V = m.lists.velocity;
    const SrcList& G = m.lists.gread;
    ASSERT_EQ(m.run.NLV, n);
    ASSERT_EQ(m.run.NLG, n);
    EXPECT_EQ(m.run.N_INV, 0);
    EXPECT_FLOAT_EQ(m.settings.XELOWV, 21.0f);  // the last system read
    EXPECT_FLOAT_EQ(m.settings.XELOWG, 22.0f);
    EXPECT_EQ(count_of(out, "\n\n MEXART speed data are input\n"), 1) << out;
    EXPECT_EQ(count_of(out, " MEXART g-level data are input\n"), 1);
    EXPECT_EQ(count_of(out, " There were  " + std::to_string(fixture_count("mexart")) +
                                "  MEXART IPS V sources found\n"),
              1);
    EXPECT_EQ(count_of(out, " FREQ = 140  Size = 0.2  VOBS ="), fixture_count("mexart"));
    int mexart = 0;
    for (int i = 1; i <= n; ++i) {
        SCOPED_TRACE(i);
        if (i > 1) {
            EXPECT_LE(V.IYRS(i - 1) + V.DOYS(i - 1) / 400.0, V.IYRS(i) + V.DOYS(i) / 400.0);
        }
        // Both kinds read the same records in the same order.
        ASSERT_EQ(name_of(V, i), name_of(G, i));
        EXPECT_FLOAT_EQ(G.VOBS(i), V.VOBS(i));
        EXPECT_EQ(m.lists.NBSV(i), 1);
        EXPECT_EQ(m.lists.VSSIG(i), 0.0f);
        if (name_of(V, i)[0] == 'M') {
            ++mexart;
            EXPECT_FLOAT_EQ(G.GOBS(i), 1.0f + 0.2f * (V.GOBS(i) - 1.0f));
            EXPECT_FLOAT_EQ(G.DGOBS(i), 0.2f * V.DGOBS(i));
        } else {
            EXPECT_FLOAT_EQ(G.GOBS(i), V.GOBS(i));
            EXPECT_FLOAT_EQ(G.DGOBS(i), V.DGOBS(i));
        }
    }
    EXPECT_EQ(mexart, fixture_count("mexart"));
}

// Nagoya-format files for both kinds and Wind samples for both: the IPS
// sources first, the in-situ samples after them in each list.
TEST(ReadSources, NagoyaBothKindsWithInsitu) {
    auto mp = started_model();
    RunModel& m = *mp;
    set_rotation(m, 2100.0f);
    m.run.iVSystem = system_number(IpsSystem::Nagoya);
    m.run.iGSystem = system_number(IpsSystem::Nagoya);
    m.texts.CWILDNAGOYA = fixture_path("dat/nagoya/nagoya.????");
    m.texts.CWILDWIND = fixture_path("insitu/wind_????.dat");
    m.run.bVWind = true;
    m.run.bDWind = true;
    testing::internal::CaptureStdout();
    read_sources(m);
    const std::string out = testing::internal::GetCapturedStdout();

    const int nl = fixture_count("nagoya"), ni = fixture_count("wind");
    EXPECT_EQ(m.run.NLV, nl);
    EXPECT_EQ(m.run.NLG, nl);
    EXPECT_EQ(m.run.N_INV, ni);
    EXPECT_EQ(m.run.N_ING, ni);
    EXPECT_NE(out.find("\n\n Before the in-situ reads bVACE, bVACE2, bVWind, bVCELIAS F F T F\n"), std::string::npos)
        << out;
    EXPECT_NE(out.find(" Before the in-situ reads bDACE, bDACE2, bDWind, bDCELIAS F F T F\n\n"), std::string::npos);
    EXPECT_EQ(name_of(m.lists.velocity, nl), "S" + name_of(m.lists.velocity, nl).substr(1));
    EXPECT_EQ(name_of(m.lists.velocity, nl + 1), "Wind     ");
    EXPECT_EQ(name_of(m.lists.gread, nl + ni), "Wind     ");
    // The g-level read (speeds into the list as read) leaves the velocity
    // list's speeds as the velocity read gave them.
    for (int i = 1; i <= nl; ++i) EXPECT_EQ(m.lists.gread.VOBS(i), m.lists.velocity.VOBS(i)) << i;
    EXPECT_EQ(m.lists.velocity.IYRS(nl + ni + 1), 0);
}

// The screening, group by group, with the limits strict and the forecast
// cut-off after the working time.
TEST(ScreenSources, LimitsAndForecastCutOff) {
    auto mp = started_model();
    RunModel& m = *mp;
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    const SrcList& V = m.lists.velocity;
    const SrcList& G = m.lists.gread;
    const float bad = badr4();
    s.VLIMM = 1200.0f;
    s.VLIML = 201.0f;
    s.GLIMP = 4.0f;
    s.GLIMM = 0.2f;
    s.GLIMF = 0.5f;
    s.DMAX = 200.0f;
    s.DMIN = 0.1f;
    r.bForecast = true;
    r.iYrWork = 2009;
    r.DoyWork = 360.0f;

    // Velocity list: 5 IPS sources, 2 in-situ samples.
    put(V, 1, "KEEP1", 2009, 300.0, 1200.0f, 0.0f);
    put(V, 2, "HIGH", 2009, 301.0, 1200.5f, 0.0f);
    put(V, 3, "LOW", 2009, 302.0, 200.0f, 0.0f);
    put(V, 4, "KEEP2", 2009, 359.5, 201.0f, 0.0f);
    put(V, 5, "LATE", 2009, 360.5, 400.0f, 0.0f);
    put(V, 6, "Wind", 2009, 359.0, 400.0f, 0.0f);
    put(V, 7, "Wind", 2010, 2.0, 400.0f, 0.0f);
    r.NLV = 5;
    r.N_INV = 2;
    // G-level list: 4 IPS sources, 3 in-situ samples.
    put(G, 1, "G02", 2009, 300.0, 0.0f, 0.2f);  // 0.6 after the factor
    put(G, 2, "G90", 2009, 301.0, 0.0f, 9.0f);  // 5.0: removed
    put(G, 3, "G50", 2009, 302.0, 0.0f, 5.0f);  // 3.0: kept
    put(G, 4, "G00", 0, 0.0, 0.0f, 1.0f);       // year 0 in forecast mode
    G.DGOBS(1) = 0.1f;
    G.DGOBS(2) = -1.0f;
    put(G, 5, "Wind", 2009, 300.0, 0.0f, 250.0f);  // above DMAX
    put(G, 6, "Wind", 2009, 359.0, 0.0f, 5.0f);
    put(G, 7, "Wind", 2010, 2.0, 0.0f, 5.0f);      // after the cut-off
    r.NLG = 4;
    r.N_ING = 3;
    for (int i = 1; i <= 7; ++i) m.lists.NBSV(i) = m.lists.NBSG(i) = 1;

    testing::internal::CaptureStdout();
    screen_sources(m);
    const std::string out = testing::internal::GetCapturedStdout();

    const float vexpect[] = {1200.0f, bad, bad, 201.0f, bad, 400.0f, bad};
    const float gexpect[] = {0.6f, bad, 3.0f, bad, bad, 5.0f, bad};
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FLOAT_EQ(V.VOBS(i), vexpect[i - 1]);
        EXPECT_EQ(m.lists.NBSV(i), vexpect[i - 1] == bad ? 0 : 1);
        EXPECT_FLOAT_EQ(G.GOBS(i), gexpect[i - 1]);
        EXPECT_EQ(m.lists.NBSG(i), gexpect[i - 1] == bad ? 0 : 1);
    }
    EXPECT_FLOAT_EQ(G.DGOBS(1), 0.05f);
    EXPECT_FLOAT_EQ(G.DGOBS(2), -1.0f);
    EXPECT_NE(out.find("The Forecast cut-off time is DOY  360.0000 of 2009\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" NLG, NLV, N_ING, N_INV 4 5 3 2\n"), std::string::npos);
    EXPECT_NE(out.find(" The last valid IPS velocity LOS was  KEEP2      on 359.5  of 2009\n"), std::string::npos);
    EXPECT_NE(out.find(" The last valid IPS g-level LOS was   G50        on 302  of 2009\n"), std::string::npos);
    EXPECT_NE(out.find(" The last valid in-situ velocity was  Wind       on 359  of 2009\n"), std::string::npos);
    EXPECT_NE(out.find(" The last valid in-situ density was  Wind       on 359  of 2009\n"), std::string::npos);
    EXPECT_NE(out.find(" The number of in-situ density points beyond the cut-off = 1\n"), std::string::npos);
    EXPECT_EQ(out.find("1 AU upper limit"), std::string::npos);  // no density fit asked
}

// Outside forecast mode only the limits act; GLIMF 1 leaves the g-levels as
// read; with the density fit the density limits are reported.
TEST(ScreenSources, NoForecastNoFactor) {
    auto mp = started_model();
    RunModel& m = *mp;
    m.settings.GLIMF = 1.0f;
    m.run.bFitD = true;
    const SrcList& G = m.lists.gread;
    put(G, 1, "G", 0, 0.0, 0.0f, 3.9f);
    put(G, 2, "Wind", 0, 0.0, 0.0f, 250.0f);
    m.run.NLG = 1;
    m.run.N_ING = 1;
    m.lists.NBSG(1) = m.lists.NBSG(2) = 1;
    testing::internal::CaptureStdout();
    screen_sources(m);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FLOAT_EQ(G.GOBS(1), 3.9f);
    EXPECT_EQ(G.GOBS(2), badr4());
    EXPECT_EQ(m.lists.NBSG(2), 0);
    EXPECT_EQ(out.find("cut-off"), std::string::npos);
    EXPECT_NE(out.find(" The 1 AU upper limit of the in-situ density is: 200\n"), std::string::npos) << out;
    EXPECT_NE(out.find(" The 1 AU lower limit of the in-situ density is: 0.1\n"), std::string::npos);
}

// The working list: a plain copy for IPS systems; the Cambridge list reversed
// into time order with its use flags and rebuilt names, the in-situ samples
// after it in their own order.
TEST(WorkingGList, CambridgeReversedInsituKeptInOrder) {
    for (const bool cambridge : {false, true}) {
        SCOPED_TRACE(cambridge);
        auto mp = started_model();
        RunModel& m = *mp;
        const SrcList& G = m.lists.gread;
        const SrcList& W = m.lists.gwork;
        m.run.iGSystem = system_number(cambridge ? IpsSystem::Cambridge : IpsSystem::Nagoya);
        const float xll[] = {12.4f, -2.5f, 7.4f, 0.0f, 0.0f};
        const float xdl[] = {-7.5f, 2.6f, 12.5f, 0.0f, 0.0f};
        for (int k = 1; k <= 5; ++k) {
            put(G, k, k <= 3 ? "CAM" : "Wind", 1991, 100.0 - k, 0.0f, static_cast<float>(k));
            G.XLL(k) = xll[k - 1];
            G.XDL(k) = xdl[k - 1];
            G.XCE(k) = 10.0f - static_cast<float>(k);
            G.FREQ(k) = 81.5f;
            m.lists.NBSG(k) = k == 1 ? 0 : 1;
        }
        m.run.NLG = 3;
        m.run.N_ING = 2;
        make_working_glist(m);
        const int order_cam[] = {3, 2, 1, 4, 5};
        for (int j = 1; j <= 5; ++j) {
            SCOPED_TRACE(j);
            const int k = cambridge ? order_cam[j - 1] : j;
            EXPECT_EQ(W.GOBS(j), G.GOBS(k));
            EXPECT_EQ(W.XCE(j), G.XCE(k));
            EXPECT_EQ(W.DOYS(j), G.DOYS(k));
            EXPECT_EQ(W.XLL(j), G.XLL(k));
            EXPECT_EQ(W.FREQ(j), 81.5f);
            EXPECT_EQ(m.lists.NBSG(j), k == 1 ? 0 : 1);
        }
        if (cambridge) {
            EXPECT_EQ(name_of(G, 3), "   10 -10");  // 12.4 and -7.5: halves away from zero
            EXPECT_EQ(name_of(G, 2), "   -5   5");
            EXPECT_EQ(name_of(G, 1), "    5  15");
            EXPECT_EQ(name_of(G, 4), "Wind     ");
        } else {
            EXPECT_EQ(name_of(G, 1), "CAM      ");
        }
    }
}

// Forecast mode shortens both grids: 44 steps become 31.
TEST(TimeGrids, ForecastStepCounts) {
    for (const bool forecast : {false, true}) {
        auto mp = started_model();
        RunModel& m = *mp;
        m.run.bForecast = forecast;
        m.gridV.NT = 44;
        m.gridG.NT = 20;
        m.run.NLV = 120;
        m.run.NLG = 7;
        testing::internal::CaptureStdout();
        forecast_step_counts(m);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(m.gridV.NT, forecast ? 31 : 44);
        EXPECT_EQ(m.gridG.NT, forecast ? 19 : 20);
        const std::string counts = forecast ? "31   19" : "44   20";
        EXPECT_EQ(out, "\n Before MkTimes NTV, NTG    " + counts + "\n NLV =      120  NLG =        7\n\n");
    }
}

// Only in-situ speeds and no IPS velocity source: the velocity kind is
// switched off at the grids although its usable count is above 0, and its grid
// is a whole copy of the g-level grid.
TEST(TimeGrids, NoIpsVelocitiesTakeTheGLevelGrid) {
    auto mp = started_model();
    RunModel& m = *mp;
    set_rotation(m, 2100.0f);
    m.run.bVcon = m.run.bGcon = true;
    m.run.NLV = 0;
    m.run.N_INV = 60;
    m.run.NLG = 80;
    m.gridV.NT = 20;
    m.gridG.NT = 44;
    m.settings.ANDAYG = 1.0f;
    m.lists.gwork.IYRS(1) = 2010;
    testing::internal::CaptureStdout();
    build_time_grids(m);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(m.run.bVcon);
    EXPECT_TRUE(m.run.bGcon);
    EXPECT_EQ(m.gridG.NT, 44);
    EXPECT_EQ(m.gridG.IYRB, 2010);
    EXPECT_EQ(m.gridG.Idaybeg, 365);
    EXPECT_EQ(std::memcmp(&m.gridV, &m.gridG, sizeof(TimeGrid)), 0);
    EXPECT_NE(out.find(" XCtbegV, XCtendV, NTV"), std::string::npos) << out;
    EXPECT_NE(out.find(" XCintDG = 1 "), std::string::npos);
}

// With one shift matrix both kinds share the g-level grid.
TEST(TimeGrids, OneShiftSharesTheGLevelGrid) {
    auto mp = started_model();
    RunModel& m = *mp;
    set_rotation(m, 2100.0f);
    m.run.bVcon = m.run.bGcon = true;
    m.run.bOneShift = true;
    m.run.NLV = m.run.NLG = 10;
    m.gridV.NT = 20;
    m.gridG.NT = 30;
    testing::internal::CaptureStdout();
    build_time_grids(m);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(m.gridG.NT, 30);
    EXPECT_EQ(std::memcmp(&m.gridV, &m.gridG, sizeof(TimeGrid)), 0);
}

// Usable sources: counted within the limits, in-situ samples included; a
// kind without any is switched off; neither kind usable stops the run.
TEST(Sufficiency, UsableCountsAndTheFirstStop) {
    auto mp = started_model();
    RunModel& m = *mp;
    const SrcList& V = m.lists.velocity;
    const SrcList& W = m.lists.gwork;
    m.run.bVcon = m.run.bGcon = true;
    put(V, 1, "A", 2010, 1.0, 150.0f, 0.0f);
    put(V, 2, "B", 2010, 1.0, 450.0f, 0.0f);
    put(V, 3, "Wind", 2010, 1.0, 1300.0f, 0.0f);
    m.run.NLV = 2;
    m.run.N_INV = 1;
    W.GOBS(1) = 0.1f;
    W.GOBS(2) = 250.0f;
    m.run.NLG = 1;
    m.run.N_ING = 1;
    testing::internal::CaptureStdout();
    const UsableSources u = usable_sources(m);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(u.nV, 1);
    EXPECT_EQ(u.nG, 0);
    EXPECT_TRUE(m.run.bVcon);
    EXPECT_FALSE(m.run.bGcon);
    EXPECT_EQ(out, " There are no valid g-level or in-situ density measurements. Set bGcon to false.\n");

    V.VOBS(2) = 100.0f;
    const std::string stop = stdout_of_exit([&] { usable_sources(m); }, 0);
    EXPECT_EQ(stop,
              " There are no valid IPS or in-situ velocity measurements. Set bVcon to false.\n"
              " There are no valid g-level or in-situ density measurements. Set bGcon to false.\n"
              "  STOP!!!!!!!\n"
              "  There are no sources for either a velocity\n"
              "  or a g-level deconvolution during this interval\n");
}

// Too few sources of one kind switch it off (its in-situ samples go with its
// IPS sources, its grid becomes the other kind's) and the other kind's maps
// are set bad; too few of both stop the run.
TEST(Sufficiency, TooFewSourcesOfOneOrBothKinds) {
    auto mp = started_model();
    RunModel& m = *mp;
    m.settings.NLVMIN = 50;
    m.settings.NLGMIN = 50;
    m.run.bVcon = m.run.bGcon = true;
    m.run.NLV = 30;
    m.run.N_INV = 12;
    m.run.NLG = 70;
    m.run.N_ING = 0;
    m.gridV.NT = 10;
    m.gridV.XCtbeg = 1.0;
    m.gridG.NT = 12;
    m.gridG.XCtbeg = 2.0;
    m.gridG.Idaybeg = 365;
    m.maps.DMAP(1, 1, 13) = 7.0f;
    testing::internal::CaptureStdout();
    check_sufficiency(m, UsableSources{40, 70});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, " There are too few ( 40 ) sources for a velocity deconvolution. NLV set to zero.\n");
    EXPECT_FALSE(m.run.bVcon);
    EXPECT_TRUE(m.run.bGcon);
    EXPECT_EQ(m.run.NLV, 0);
    EXPECT_EQ(m.run.N_INV, 0);
    EXPECT_EQ(std::memcmp(&m.gridV, &m.gridG, sizeof(TimeGrid)), 0);
    EXPECT_EQ(m.maps.DMAP(55, 10, 12), badr4());
    EXPECT_EQ(m.maps.DMAP(1, 1, 13), 7.0f);  // only the grid's steps
    EXPECT_EQ(m.maps.VMAP(1, 1, 1), 0.0f);

    // Enough in-situ samples keep a kind on.
    m.run.bVcon = true;
    m.run.NLV = 10;
    m.run.N_INV = 60;
    testing::internal::CaptureStdout();
    check_sufficiency(m, UsableSources{0, 70});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(m.run.bVcon);

    m.run.NLV = 30;
    m.run.N_INV = 0;
    m.run.NLG = 20;
    m.run.N_ING = 3;
    const std::string stop = stdout_of_exit([&] { check_sufficiency(m, UsableSources{30, 23}); }, 0);
    EXPECT_EQ(stop,
              " There are too few ( 30 ) sources for a velocity deconvolution. NLV set to zero.\n"
              " There are too few ( 23 ) sources for a g-level deconvolution. NLG set to zero.\n"
              "  STOP!!!!!!!\n"
              "NLV =        0 NLG =        0\n"
              "  There are too few sources for either a velocity\n"
              "  or a g-level deconvolution\n"
              "  You will need to set the lower limit of either the velocity\n"
              "  or g-level LOS (or both) to a smaller number.\n");
}
