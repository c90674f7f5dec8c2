// dialog_period.cpp - the run dialog: the bounds of the rotation prompt and
// the period prompt (a Carrington rotation, or in forecast mode a Modified
// Julian Day), which fix the data window and re-base the Carrington table.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "main/ips_systems.hpp"
#include "main/run_dialog.hpp"
#include "output/t3d_record.hpp"
#include "science/carrington.hpp"
#include "support/calendar.hpp"
#include "support/fixed_format.hpp"
#include "support/prompts.hpp"
#include "support/say.hpp"

namespace {

// This is the default answer of the rotation prompt. Cambridge g-level runs use the next constant
// instead.
constexpr float kDefaultRotation = 2056.0f;
constexpr float kDefaultCambridgeRotation = 1884.0f;  // within the Cambridge maps
// CSTR is reset to this many blanks before each range suffix is written into it.
constexpr std::size_t kCSTRLength = 80;

// Julian date at a Carrington variable XC: linear in JDCar between the
// rotation starts int(XC) and int(XC) + 1.
double jd_at(const RunModel& m, double xc) {
    // The clamp keeps i and i + 1 inside the table, so a variable outside it is extrapolated along
    // the end segment. For example, xc = 10.25 gives JDCar(10) + 0.25 * (JDCar(11) - JDCar(10)).
    const int i = std::clamp(static_cast<int>(xc), 1, cap::nCar - 1);
    return m.JDCar(i) + (xc - i) * (m.JDCar(i + 1) - m.JDCar(i));
}

[[noreturn]] void stop_play() {
    say("VORN2020", "I", "StopPlay", "StopPlay");
    // say ends the run, so exit is never reached. It only satisfies [[noreturn]].
    std::exit(3);  // not reached: say ends the run
}

// Forecast mode: the Modified Julian Day of the forecast.
void ask_forecast_day(RunModel& m, const PeriodBounds& bounds) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    std::int32_t year = bounds.now_year;
    float doy = bounds.now_doy;
    double now = 0.0, epoch = 0.0;
    // Mode 10 turns the current year and day of year into the MJD that is shown as "Current MJD"
    // and used as the default answer.
    julian(10, year, doy, now, epoch);

    static const RecordFormat limits("(10X,A,I6,A,I6,A,F11.3)");
    std::fputc('\n', stdout);
    write_records(stdout, limits, {std::string_view("First MJD ="), s.MJDFRST, std::string_view("   Last MJD ="),
                                   s.MJDLAST, std::string_view("   Current MJD ="), now});
    static const RecordFormat range("(A,I5,A,F7.1,A)");
    m.texts.CSTR.assign(kCSTRLength, ' ');
    // The suffix "$first$now$0$" gives the prompt its range: from MJDFRST to now.
    write_record(range, m.texts.CSTR,
                 {std::string_view("$"), s.MJDFRST, std::string_view("$"), now, std::string_view("$0$")});
    double answer = now;
    askr8("Modified Julian Day (0 = STOP)" + m.texts.CSTR, answer);
    // An answer of zero or less stops the run.
    if (answer <= 0.0) stop_play();

    julian(11, year, doy, answer, epoch);
    // Hour and minute come from the fraction of the day of year. For example, doy 100.75 gives
    // 18:00.
    const float hours = 24.0f * (doy - std::floor(doy));
    const int hour = static_cast<int>(hours);
    const int minute = static_cast<int>(std::lround(60.0f * (hours - hour)));
    char month[3];
    std::int32_t imon = 0, iday = 0, idoy = static_cast<std::int32_t>(doy);
    date_doy(1, year, month, imon, iday, idoy);
    static const RecordFormat when("(A,I2.2,A,I2.2,A,I2.2,A,A3,I5,A,F8.3,A)");
    write_records(stdout, when,
                  {std::string_view("      (This MJD is "), hour, std::string_view(":"), minute,
                   std::string_view(" UT "), iday, std::string_view(" "), std::string_view(month, 3), year,
                   std::string_view(" -- DOY"), doy, std::string_view(")")});

    // The Earth's Carrington position is moved back half a rotation before the table is re-based.
    // forecast_xc adds the half back before it is handed to t3d_set.
    float xc = xmap_sc_pos(earth, year, doy, cap::nCar, m.JDCar.data()) - 0.5f;
    adjustjdcar(xc, cap::nCar, m.JDCar.data(), r.NCoff);
    const float forecast_xc = xc + 0.5f;
    t3d_set(11, 1, &forecast_xc);

    r.iYrWork = year;
    r.DoyWork = doy;
    r.XCstrt = xc;
    r.XCbeg = xc - XCMARGIN;
    // XCend uses NC before NC is set to zero below, so this line must stay above that one.
    r.XCend = xc + static_cast<float>(s.NC) + XCMARGIN;
    r.MJDcntr = answer;
    r.MJDend = answer;
    s.NC = 0;
}

// Rotation mode: the Carrington rotation and the rotations averaged.
void ask_rotation(RunModel& m, const PeriodBounds& bounds) {
    RunSettings& s = m.settings;
    RunVariables& r = m.run;
    static const RecordFormat range("(A,F7.2,A,F7.2,A)");
    m.texts.CSTR.assign(kCSTRLength, ' ');
    write_record(range, m.texts.CSTR,
                 {std::string_view("$"), bounds.first, std::string_view("$"), bounds.last, std::string_view("$0$")});
    // The default rotation lies within the Cambridge maps when those are the g-level system.
    float rotation = glevel_system(r) == IpsSystem::Cambridge ? kDefaultCambridgeRotation : kDefaultRotation;
    askr4("Carrington rotation (0 = STOP)?" + m.texts.CSTR, rotation);
    if (rotation <= 0.0f) stop_play();
    r.NROTINT = 1;
    aski4("# Intermediate rotations interpolated", r.NROTINT);  // not used further
    // A negative count would end the data window before it begins.
    ask_integer_within("# Rotations averaged", s.NC, 0, std::numeric_limits<int>::max(), "rotations averaged");

    // The rotation is made relative to the table's offset NCoff. The printed rotation number adds
    // NCoff back.
    float xc = rotation - static_cast<float>(r.NCoff);
    // This caps NC so the window does not pass the last rotation offered. For example, with last
    // 2100.4 and rotation 2098, NC is at most int(2.4) + 1 = 3.
    s.NC = std::min(s.NC, static_cast<int>(bounds.last - rotation) + 1);
    adjustjdcar(xc, cap::nCar, m.JDCar.data(), r.NCoff);

    // The date of the rotation's start.
    std::int32_t year = 0;
    float doy = 0.0f;
    // The table entry at int(xc) is the Julian date at which the rotation starts.
    double jd = m.JDCar(static_cast<int>(xc)), epoch = 0.0;
    julian(1, year, doy, jd, epoch);
    char month[3];
    std::int32_t imon = 0, iday = 0, idoy = static_cast<std::int32_t>(doy);
    date_doy(1, year, month, imon, iday, idoy);
    static const RecordFormat start("(/,10X,A,I4,A,I2,A,A3,A,I4,A,I3,A,/)");
    write_records(stdout, start,
                  {std::string_view("Carrington rotation "), static_cast<int>(xc + static_cast<float>(r.NCoff)),
                   std::string_view(" starts on date "), iday, std::string_view("-"), std::string_view(month, 3),
                   std::string_view("-"), year, std::string_view(" ( Doy "), idoy, std::string_view(" )")});

    // The period's centre: the middle of the requested rotation.
    r.MJDcntr = jd_at(m, static_cast<double>(xc) + 0.5) - kMJDZero;
    // Mode 11 turns the centre MJD back into the working year and day of year.
    julian(11, r.iYrWork, r.DoyWork, r.MJDcntr, epoch);
    r.XCstrt = xc;
    r.XCbeg = xc - XCMARGIN;
    r.XCend = xc + static_cast<float>(s.NC) + XCMARGIN;
    // The window's end date is read from the table at XCend, which includes the margin.
    r.MJDend = jd_at(m, r.XCend) - kMJDZero;
}

}  // namespace

// The first rotation offered is the Earth's position at MJDFRST less half a rotation. The last is
// the current position less one rotation, never below the first. The deconvolution distance is
// also copied to both kinds' distances.
PeriodBounds period_bounds(RunModel& m, std::int32_t now_year, float now_doy) {
    PeriodBounds b;
    b.now_year = now_year;
    b.now_doy = now_doy;
    std::int32_t year = 0;
    float doy = 0.0f;
    double mjd = m.settings.MJDFRST, epoch = 0.0;
    julian(11, year, doy, mjd, epoch);
    const float offset = static_cast<float>(m.run.NCoff);
    b.first = xmap_sc_pos(earth, year, doy, cap::nCar, m.JDCar.data()) + offset - 0.5f;
    b.last = std::max(xmap_sc_pos(earth, now_year, now_doy, cap::nCar, m.JDCar.data()) + offset - 1.0f, b.first);
    m.run.RRSV = m.settings.RRS;
    m.run.RRSG = m.settings.RRS;
    return b;
}

void ask_period(RunModel& m, const PeriodBounds& bounds) {
    // Forecast mode asks for an MJD, and rotation mode for a Carrington rotation. Both fill the
    // same run variables.
    if (m.run.bForecast)
        ask_forecast_day(m, bounds);
    else
        ask_rotation(m, bounds);
}
