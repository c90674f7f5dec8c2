// make_example_data.cpp - the data of the example run, made from a known
// solar wind.
//
// Usage: make_example_data [lines of sight per kind]      (default 400)
//
// Run in an empty directory; writes, for the Carrington rotation of the
// example (example_wind.hpp) and its reading window (half a rotation on
// either side):
//   nagoya/nagoya.YYYY    velocity lines of sight, 66-column Nagoya records
//   ooty/ooty.YYYY        g-level lines of sight, the 166-column general
//                         format of Ooty
//   wind/wind_YYYY.dat    hourly speeds and densities at Earth (Wind layout)
//   wso/rr/wsoR.txt,      WSO source-surface maps of rotations R = 2097..2104
//   wso/tc/wsoR.txt       (radial and tangential closed field) whose neutral
//                         line is the wind's (example_magnetic_maps.hpp)
// The hourly in-situ samples of the window (1307 for the example's rotation)
// come after the lines of sight in each source list. The readers sort the
// lines of sight of a list in time with the list's second half as room, so a
// list of 30000 entries takes at most 15000 of them: the largest count.
//
// Sky positions and times: each IPS line of sight is observed in a daily
// session (Nagoya 0-7 UT, Ooty 3-11 UT) on a day of the window, at an
// elongation between 15 and 85 degrees and any position angle about the Sun
// (a fixed pseudo-random sequence, so the data are the same on every run).
//
// Values: the records are first written with placeholder values and read
// back with the program's own readers, so that every line of sight has the
// geometry the program will give it. The known wind is laid on the time grid
// the example's answers give (speed maps, densities n1AU (slow/V)^2 / RRS^2
// at the reference distance), its traceback shift matrix is built, and each
// source's observed speed and g-level are the model values of the
// reconstruction for those maps: line-of-sight weights, traced positions,
// flow factors, model speed and model g-level. An in-situ sample is the model
// speed and density at Earth. The g-levels are relative to the mean in-situ
// density, the 1-AU density the run refits to them. Then the files are
// written again with these values (lines the readers did not take are left
// out).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "examples/example_magnetic_maps.hpp"
#include "examples/example_setup.hpp"
#include "examples/example_wind.hpp"
#include "input/source_list.hpp"
#include "main/iteration_loop.hpp"
#include "main/map_fill_chain.hpp"
#include "main/reading_phase.hpp"
#include "main/run_dialog.hpp"
#include "main/run_model.hpp"
#include "main/start_up.hpp"
#include "output/new_file.hpp"
#include "reconstruction/glevel_relation.hpp"
#include "reconstruction/los_weights.hpp"
#include "reconstruction/model_values.hpp"
#include "reconstruction/traceback_shift.hpp"
#include "reconstruction/traced_positions.hpp"
#include "science/carrington.hpp"
#include "science/frames.hpp"
#include "science/sun_ephemeris.hpp"
#include "support/calendar.hpp"
#include "support/degree_trig.hpp"
#include "support/fixed_format.hpp"
#include "support/os_services.hpp"
#include "support/padded_text.hpp"

namespace {

constexpr const char* kFacility = "make_example_data";
constexpr int kDefaultCount = 400;
constexpr int kMostCount = cap::NLmax / 2;  // the readers' time sort needs half a list as room
constexpr double kMJDZero = 2400000.5;  // Julian date of MJD 0
constexpr float kElongationLow = 15.0f;   // degrees
constexpr float kElongationHigh = 85.0f;
constexpr float kInsituWeight = 10.0f;     // any non-zero weight: an in-situ model does not depend on it
constexpr float kPlaceholderSpeed = 400.0f;
constexpr float kPlaceholderGLevel = 1.0f;
constexpr float kPlaceholderDensity = 5.0f;
constexpr int kMapRotationsBefore = 3;     // magnetic maps from three rotations before the example's
constexpr int kMapRotationsAfter = 4;      // to four after it

// One daily observing session (UT hours) of an IPS system.
struct Session {
    float begin, end;
};
constexpr Session kNagoyaSession{0.0f, 7.0f};
constexpr Session kOotySession{3.0f, 11.0f};

// A fixed pseudo-random sequence (64-bit linear congruential, top bits):
// the same numbers on every platform.
class Sequence {
public:
    explicit Sequence(std::uint64_t seed) : state_(seed) {}
    // Uniform in [0, 1).
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    std::uint64_t state_;
};

// One line of sight: its time and its direction seen from Earth.
struct Sight {
    std::int32_t year = 0;
    double doy = 0.0;      // Doy (1.0 = January 1 0h UT)
    double mjd = 0.0;
    float elongation = 0;  // degrees
    float angle = 0;       // position angle about the Sun, from ecliptic north towards east
    std::string name;
    float speed = kPlaceholderSpeed;
    float glevel = kPlaceholderGLevel;
    bool read = false;     // taken by the program's reader

    bool taken() const { return read; }
};

// One hourly sample at Earth.
struct Hour {
    std::int32_t year = 0;
    int doy = 0;  // whole day of year
    int hour = 0;
    float speed = kPlaceholderSpeed;
    float density = kPlaceholderDensity;
    bool speedRead = false, densityRead = false;

    bool taken() const { return speedRead && densityRead; }
};

void year_doy_of_mjd(double mjd, std::int32_t& year, double& doy) {
    double epoch = 0.0;
    julian8(11, year, doy, mjd, epoch);
}

bool in_window(const RunModel& m, std::int32_t year, double doy) {
    const float xce = xmap_sc_pos8(earth8, year, doy, -cap::nCar, m.JDCar.data());
    return xce >= m.run.XCbeg && xce <= m.run.XCend;
}

// n lines of sight in daily sessions over the window, in time order.
std::vector<Sight> make_sights(const RunModel& m, int n, const Session& session, char letter, Sequence& random) {
    const double first = std::floor(example_jd_at(m, m.run.XCbeg) - kMJDZero);
    const double last = std::floor(example_jd_at(m, m.run.XCend) - kMJDZero);
    std::vector<Sight> sights;
    sights.reserve(static_cast<std::size_t>(n));
    while (static_cast<int>(sights.size()) < n) {
        Sight s;
        const double day = first + std::floor(random.next() * (last - first + 1.0));
        const double hours = session.begin + random.next() * (session.end - session.begin);
        s.mjd = day + std::round(hours * 100.0) / 2400.0;  // the records keep UT to 0.01 hour (36 s)
        s.elongation = static_cast<float>(kElongationLow + random.next() * (kElongationHigh - kElongationLow));
        s.angle = static_cast<float>(random.next() * 360.0);
        year_doy_of_mjd(s.mjd, s.year, s.doy);
        if (in_window(m, s.year, s.doy)) sights.push_back(s);
    }
    std::sort(sights.begin(), sights.end(), [](const Sight& a, const Sight& b) { return a.mjd < b.mjd; });
    for (std::size_t i = 0; i < sights.size(); ++i) {
        // Unique names (the readers keep them), by which the values find
        // their records again.
        char name[24];
        std::snprintf(name, sizeof name, "%c%05d", letter, static_cast<int>(i + 1));
        sights[i].name = name;
    }
    return sights;
}

// The hours of the window.
std::vector<Hour> make_hours(const RunModel& m) {
    const double first = std::floor(example_jd_at(m, m.run.XCbeg) - kMJDZero);
    const double last = std::floor(example_jd_at(m, m.run.XCend) - kMJDZero);
    std::vector<Hour> hours;
    for (double day = first; day <= last; day += 1.0) {
        for (int h = 0; h < 24; ++h) {
            Hour s;
            double doy = 0.0;
            year_doy_of_mjd(day + h / 24.0, s.year, doy);
            if (!in_window(m, s.year, doy)) continue;
            s.doy = static_cast<int>(doy);
            s.hour = h;
            hours.push_back(s);
        }
    }
    return hours;
}

// Direction of a line of sight in the ecliptic of date: the Sun's geocentric
// longitude, the sight's longitude and latitude, and the Sun's distance (AU).
struct Direction {
    float sunLng, lng, lat;
    double sunDist;
};
Direction direction(const Sight& s) {
    double sunLng = 0, sunLat = 0, sunDist = 0;
    sunnewcomb8(0, s.year, s.doy, sunLng, sunLat, sunDist);
    // Unit vector: x towards the Sun, y towards increasing ecliptic
    // longitude, z to ecliptic north.
    const double x = cosd(static_cast<double>(s.elongation));
    const double y = sind(static_cast<double>(s.elongation)) * sind(static_cast<double>(s.angle));
    const double z = sind(static_cast<double>(s.elongation)) * cosd(static_cast<double>(s.angle));
    Direction d;
    d.sunLng = static_cast<float>(sunLng);
    d.lng = static_cast<float>(sunLng + atan2d(y, x));
    d.lat = static_cast<float>(asind(z));
    d.sunDist = sunDist;
    return d;
}

// ---- records ---------------------------------------------------------------

const RecordFormat& nagoya_format() {
    static const RecordFormat f("(A9,3I2,F6.2,F5.2,I4,I5,I4,3I5,I4,F8.5)");
    return f;
}
const RecordFormat& general_format() {
    // The reader's layout with whole numbers where it reads reals (frequency,
    // speeds) and zero-filled dates, as the files of the observatories show.
    static const RecordFormat f(
        "(I4,2I2.2,1X,I2.2,':',I2.2,':',I2.2,6X,A5,I4,4X,A8,I5,1X,3I3,1X,3I3,32X,2I7,2F7.3,9X,2I7,2F7.3)");
    return f;
}
const RecordFormat& wind_format() {
    static const RecordFormat f("(I6,2I6,F10.1,20X,F10.2)");
    return f;
}
constexpr std::string_view kGeneralHeader =
    "Date     Time     Site Freq    Source  Size  RA (J2000)  Dec (J2000)                    V     dV";
constexpr int kSpeedError = 30;       // km/s, written, not used by the reconstruction
constexpr int kOotyFrequency = 327;   // MHz

// A name in a field of `width` columns, blank-padded on the right (a text
// field right-justifies a shorter text).
std::string left_justified(const std::string& name, std::size_t width) {
    std::string text = name;
    text.resize(width, ' ');
    return text;
}

// Calendar month and day and UT hours of a sight.
struct Calendar {
    std::int32_t month, day;
    float hours;
};
Calendar calendar(const Sight& s) {
    char name[3] = {' ', ' ', ' '};
    Calendar c{0, 0, 0.0f};
    std::int32_t doy = static_cast<std::int32_t>(s.doy);
    date_doy(1, s.year, name, c.month, c.day, doy);
    c.hours = static_cast<float>((s.doy - std::floor(s.doy)) * 24.0);
    return c;
}

// The Nagoya record: the point P of the line of sight closest to the Sun,
// its position relative to the Sun and Earth, and its heliographic place.
std::string nagoya_line(const RunModel& m, const Sight& s) {
    const Direction d = direction(s);
    const double e = static_cast<double>(s.elongation), a = static_cast<double>(s.angle);
    // P relative to the Sun, in the frame of direction(): Earth at (-D, 0, 0).
    const double D = d.sunDist;
    const double px = -D * sind(e) * sind(e);
    const double py = D * cosd(e) * sind(e) * sind(a);
    const double pz = D * cosd(e) * sind(e) * cosd(a);
    const double dist = D * sind(e);
    double plng = atan2d(py, px) - 180.0;  // P's longitude minus Earth's (positive: west of the Sun)
    if (plng < -180.0) plng += 360.0;
    const double plat = asind(pz / dist);
    // P's heliographic latitude and Carrington place.
    float lng = static_cast<float>(d.sunLng + 180.0 + plng), lat = static_cast<float>(plat);
    ecliptic_heliographic8(0, s.year, s.doy, lng, lat);
    const float xce = xmap_sc_pos8(earth8, s.year, s.doy, -cap::nCar, m.JDCar.data());
    const double xc = static_cast<double>(xmap_obs_pos(xce, lng)) + m.run.NCoff;
    int rotation = static_cast<int>(std::floor(xc));
    int clng = static_cast<int>(std::lround((1.0 - (xc - rotation)) * 360.0));
    if (clng >= 360) {
        clng -= 360;
        ++rotation;
    }
    const Calendar c = calendar(s);
    char text[67] = {};
    write_record(nagoya_format(), std::span<char>(text, 66),
                 {left_justified(s.name, 9), static_cast<int>(s.year % 100), c.month, c.day, c.hours,
                  static_cast<float>(dist), static_cast<int>(std::lround(plat)), static_cast<int>(std::lround(plng)),
                  static_cast<int>(std::lround(lat)), clng, rotation, static_cast<int>(std::lround(s.speed)),
                  kSpeedError, s.glevel});
    return std::string(text, 66);
}

// Right ascension (h, m, s) and declination (d, m, s; sign on the first
// non-zero part) of J2000 of a sight.
void j2000_position(const Sight& s, std::int32_t ra[3], std::int32_t dec[3]) {
    const Direction d = direction(s);
    float lng = d.lng, lat = d.lat;
    ecliptic_equator8(0, s.year, s.doy, lng, lat);  // equatorial of date
    if (lng < 0.0f) lng += 360.0f;
    const long rs = std::lround(lng / 15.0f * 3600.0f) % 86400;
    const long ds = std::lround(std::abs(lat) * 3600.0f);
    std::int32_t date_ra[3] = {static_cast<std::int32_t>(rs / 3600), static_cast<std::int32_t>(rs / 60 % 60),
                               static_cast<std::int32_t>(rs % 60)};
    std::int32_t date_dec[3] = {static_cast<std::int32_t>(ds / 3600), static_cast<std::int32_t>(ds / 60 % 60),
                                static_cast<std::int32_t>(ds % 60)};
    if (lat < 0.0f) {
        std::int32_t* first = date_dec[0] != 0 ? &date_dec[0] : date_dec[1] != 0 ? &date_dec[1] : &date_dec[2];
        *first = -*first;
    }
    char cra[9], cdec[9];
    // From the date of the observation back to the epoch the reader
    // precesses from.
    precession_drive(0, s.year, s.doy, 2000, 0.5, 0, 0, 0.0f, date_ra, date_dec, ra, dec, cra, cdec);
}

std::string general_line(const Sight& s) {
    std::int32_t ra[3], dec[3];
    j2000_position(s, ra, dec);
    const Calendar c = calendar(s);
    const int seconds = static_cast<int>(std::lround(c.hours * 3600.0f));
    const float pair[2] = {s.speed, static_cast<float>(kSpeedError)};
    const float glevel[2] = {s.glevel, 0.0f};
    std::string text(166, ' ');
    write_record(general_format(), text,
                 {s.year, c.month, c.day, seconds / 3600, seconds / 60 % 60, seconds % 60, std::string_view("ORT  "),
                  kOotyFrequency, left_justified(s.name, 8), -999, std::span<const std::int32_t>(ra, 3),
                  std::span<const std::int32_t>(dec, 3), std::span<const float>(pair), std::span<const float>(glevel),
                  std::span<const float>(pair), std::span<const float>(glevel)});
    return text;
}

std::string wind_line(const Hour& h) {
    char text[59] = {};
    write_record(wind_format(), std::span<char>(text, 58), {h.year, h.doy, h.hour, h.speed, h.density});
    return std::string(text, 58);
}

// Writes the lines of each year into the file dir/stem YYYY suffix (an
// earlier version is replaced: the first writing has placeholder values);
// with only_taken, the lines the program's reader did not take are left out.
template <typename Item, typename Line>
void write_yearly(const std::string& dir, const std::string& stem, const std::string& suffix,
                  std::string_view header, const std::vector<Item>& items, bool only_taken, Line line) {
    std::map<std::int32_t, std::vector<const Item*>> years;
    for (const Item& it : items) years[it.year].push_back(&it);
    std::filesystem::create_directories(dir);
    for (const auto& [year, list] : years) {
        const std::string name = dir + "/" + stem + std::to_string(year) + suffix;
        iosdeletefile(name);
        std::FILE* f = create_new_file(kFacility, name);
        if (!header.empty()) std::fprintf(f, "%.*s\n", static_cast<int>(header.size()), header.data());
        for (const Item* it : list) {
            if (only_taken && !it->taken()) continue;
            const std::string text = line(*it);
            std::fprintf(f, "%s\n", text.c_str());
        }
        close_new_file(kFacility, name, f);
    }
}

struct ExampleData {
    std::vector<Sight> nagoya, ooty;
    std::vector<Hour> hours;
};

void write_files(const RunModel& m, const ExampleData& d, bool only_taken) {
    write_yearly("nagoya", "nagoya.", "", "", d.nagoya, only_taken,
                 [&m](const Sight& s) { return nagoya_line(m, s); });
    write_yearly("ooty", "ooty.", "", kGeneralHeader, d.ooty, only_taken, general_line);
    write_yearly("wind", "wind_", ".dat", "Hourly averages near Earth", d.hours, only_taken, wind_line);
}

// ---- reading back ------------------------------------------------------------

// The sights of a list: for list entry i (1..NL) the index of its sight.
std::vector<int> sight_of_entry(const std::vector<Sight>& sights, const SrcList& list, int NL) {
    std::map<std::string, int, std::less<>> by_name;
    for (std::size_t k = 0; k < sights.size(); ++k) by_name[sights[k].name] = static_cast<int>(k);
    std::vector<int> index(static_cast<std::size_t>(NL) + 1, -1);
    for (int i = 1; i <= NL; ++i) {
        const auto it = by_name.find(stripped_text(srclist_view(list.CSRC, i)));
        if (it != by_name.end()) index[static_cast<std::size_t>(i)] = it->second;
    }
    return index;
}

// The hour of an in-situ entry of a list.
int hour_of_entry(const std::vector<Hour>& hours, const SrcList& list, int i) {
    const int doy = static_cast<int>(list.DOYS(i));
    const int hour = static_cast<int>(std::lround((list.DOYS(i) - doy) * 24.0));
    for (std::size_t k = 0; k < hours.size(); ++k)
        if (hours[k].year == list.IYRS(i) && hours[k].doy == doy && hours[k].hour == hour) return static_cast<int>(k);
    return -1;
}

// ---- the known wind through the reconstruction's forward model -------------

// The known wind's maps on the time grid: speeds in VMAP and VMAPD, the
// density at the reference distance (n at 1 AU over RRS^2) in DMAP and DMAPV.
void lay_wind(RunModel& m, const ExampleWind& wind) {
    const TimeGrid& g = m.velocity.grid;
    MapSet& M = m.maps;
    const float rrs2 = m.settings.RRS * m.settings.RRS;
    for (int t = 1; t <= g.NT; ++t)
        for (int j = 1; j <= cap::nLat; ++j) {
            const float lat = -90.0f + static_cast<float>(j - 1) * 180.0f / (cap::nLat - 1);
            for (int i = 1; i <= cap::nLng; ++i) {
                const float xc = g.XCbe(1, t) + static_cast<float>(cap::nLng - i) / (cap::nLng - 1) *
                                                     (g.XCbe(2, t) - g.XCbe(1, t));
                const float v = wind.speed(lat, example_longitude(xc));
                M.VMAP(i, j, t) = v;
                M.VMAPD(i, j, t) = v;
                M.DMAP(i, j, t) = wind.density_1au(v) / rrs2;
                M.DMAPV(i, j, t) = M.DMAP(i, j, t);
            }
        }
}

// Model speed and model g-level (for a 1-AU density of 1) of every entry
// 1..NL + N_IN of a list, as a reconstruction pass forms them from the maps
// and the shift matrix.
struct ModelValues {
    std::vector<float> V, G;  // index i - 1
};
ModelValues forward_model(RunModel& m, const SrcList& list, int NL, int N_IN) {
    const RunSettings& s = m.settings;
    const TimeGrid& g = m.velocity.grid;
    LosWeights& W = m.weights;
    LosPoints& P = m.points;
    LosFactors& F = m.factors;
    SourceLists& L = m.lists;
    mklosweightsx(example::kNLOSW, cap::dLos, cap::nLosSeg, list, 1, NL, W.WTSV, example::kPWR);
    std::copy_n(W.WTSV.data(), static_cast<std::size_t>(cap::nLosSeg) * NL, W.WTSG.data());
    std::fill_n(W.WTSV_IN.data(), N_IN, kInsituWeight);
    std::fill_n(W.WTSD_IN.data(), N_IN, kInsituWeight);
    const PointFactors factors[] = {{m.shift.DDFACT(g.NT).data(), F.DFAC.data(), F.DFAC_IN.data()},
                                    {m.shift.DVFACT(g.NT).data(), F.VFAC.data(), F.VFAC_IN.data()}};
    m.velocity.places.known = false;  // this list's places are worked out afresh
    trace_kind_points(g, s.RRS, cap::dRR, cap::dLos, cap::nLng, cap::nLat, cap::nRad, m.shift, NL, cap::nLosPnt, list,
                      N_IN, m.velocity.places, factors, P);
    mkvmodeltd_in(g, list.XE, P, F, W, example::kPWG, NL, N_IN, m.maps.VMAP, m.maps.DMAPV, s.RRS, L.VMOD);
    MkGModeltd_in(g, P, F, W, example::kPWG, 1.0f, NL, N_IN, m.maps.DMAP, s.RRS, L.GMOD2, L.GMWTI);
    ModelValues v;
    v.V.assign(L.VMOD.data(), L.VMOD.data() + NL + N_IN);
    v.G.assign(L.GMOD2.data(), L.GMOD2.data() + NL + N_IN);
    return v;
}

// The values of the IPS entries of one list written into their sights
// (g-levels relative to the 1-AU density den1au).
void set_sight_values(std::vector<Sight>& sights, const SrcList& list, int NL, const ModelValues& v, float den1au) {
    const std::vector<int> index = sight_of_entry(sights, list, NL);
    const float scale = glevel_rescale(den1au, example::kPWG);
    for (int i = 1; i <= NL; ++i) {
        const int k = index[static_cast<std::size_t>(i)];
        if (k < 0) continue;
        Sight& s = sights[static_cast<std::size_t>(k)];
        s.read = true;
        s.speed = v.V[static_cast<std::size_t>(i - 1)];
        s.glevel = v.G[static_cast<std::size_t>(i - 1)] * scale;
    }
}

void fail(const std::string& text) {
    std::fprintf(stderr, "make_example_data: %s\n", text.c_str());
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    int ips = kDefaultCount;
    if (argc > 2) fail("usage: make_example_data [lines of sight per kind]");
    if (argc == 2) {
        char* end = nullptr;
        const long n = std::strtol(argv[1], &end, 10);
        if (end == argv[1] || *end != '\0' || n < 1 || n > kMostCount)
            fail("the lines of sight per kind must be a whole number from 1 to " + std::to_string(kMostCount));
        ips = static_cast<int>(n);
    }

    static RunModel m;
    os_set_arguments(1, argv);
    start_up(m);
    set_example_period(m);

    ExampleData d;
    d.hours = make_hours(m);
    if (ips + static_cast<int>(d.hours.size()) > cap::NLmax)
        fail("the lines of sight and the " + std::to_string(d.hours.size()) +
             " hourly in-situ samples exceed the capacity of a source list, " + std::to_string(cap::NLmax));
    Sequence random(20100725);
    d.nagoya = make_sights(m, ips, kNagoyaSession, 'N', random);
    d.ooty = make_sights(m, ips, kOotySession, 'O', random);
    write_files(m, d, false);

    // The lines of sight and samples as the run will read them, and the time
    // grid the run will build.
    read_example_sources(m);
    if (!same_time_grid(m)) fail("the velocity and g-level time grids differ");

    const ExampleWind wind;
    lay_wind(m, wind);
    MapScratch& S = m.scratch;
    const ShiftWork work{S.VTMPV, m.maps.DTMP, S.XLTTMP, S.XLTMP, S.ARRIVALS, S.smoother, S.team};
    mkshiftdn0n(m.velocity.grid, cap::XCwidth, cap::nLng, cap::nLat, cap::nRad, example::kSPEED, m.maps.VMAP,
                m.maps.DMAPV, m.shift, cap::dRR, example::kCONR, example::kCONR, m.settings.VLL, m.settings.VUL, work);

    const SourceLists& L = m.lists;
    const ModelValues vlist = forward_model(m, L.velocity, m.velocity.NL, m.velocity.N_IN);
    const ModelValues glist = forward_model(m, L.gwork, m.glevel.NL, m.glevel.N_IN);

    // In-situ samples: the model speed at Earth from the velocity list, the
    // model density from the g-level list ((n r^2)^(2 PWG) for a 1-AU
    // density of 1), rounded as the file keeps them.
    for (int j = 1; j <= m.velocity.N_IN; ++j) {
        const int k = hour_of_entry(d.hours, L.velocity, m.velocity.NL + j);
        if (k < 0) continue;
        Hour& h = d.hours[static_cast<std::size_t>(k)];
        h.speed = std::round(vlist.V[static_cast<std::size_t>(m.velocity.NL + j - 1)] * 10.0f) / 10.0f;
        h.speedRead = true;
    }
    double sum = 0.0;
    int n = 0;
    for (int j = 1; j <= m.glevel.N_IN; ++j) {
        const int k = hour_of_entry(d.hours, L.gwork, m.glevel.NL + j);
        if (k < 0) continue;
        Hour& h = d.hours[static_cast<std::size_t>(k)];
        const float rr = m.points.RPX_IN(j);
        const float density =
            glevel_density(glist.G[static_cast<std::size_t>(m.glevel.NL + j - 1)], rr, 1.0f, example::kPWG);
        h.density = std::round(density * 100.0f) / 100.0f;
        h.densityRead = true;
        sum += h.density;
        ++n;
    }
    if (n == 0) fail("no in-situ density sample was read back");
    const float den1au = static_cast<float>(sum / n);

    set_sight_values(d.nagoya, L.velocity, m.velocity.NL, vlist, den1au);
    set_sight_values(d.ooty, L.gread, m.glevel.NL, glist, den1au);
    write_files(m, d, true);
    const int rotation = static_cast<int>(example::kRotation);
    write_example_wso_maps("wso", wind, rotation - kMapRotationsBefore, rotation + kMapRotationsAfter);

    const auto taken = [](const auto& items) {
        return std::count_if(items.begin(), items.end(), [](const auto& it) { return it.taken(); });
    };
    std::printf(" make_example_data: %ld Nagoya velocity and %ld Ooty g-level lines of sight, %ld hours at Earth"
                " (rotation %.0f); mean density at Earth %.3f cm^-3\n",
                static_cast<long>(taken(d.nagoya)), static_cast<long>(taken(d.ooty)),
                static_cast<long>(taken(d.hours)), example::kRotation, den1au);
    return 0;
}
