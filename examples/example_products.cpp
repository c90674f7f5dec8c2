// example_products.cpp - the example run's products against the known wind.
#include "examples/example_products.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string_view>

#include "support/calendar.hpp"
#include "support/fixed_format.hpp"

namespace {

// Comparisons keep only values strictly above this, so both -9999.999 and -9999.0 itself count as
// missing.
constexpr float kMissing = -9999.0f;  // values at or below are missing (-9999.999)
constexpr std::string_view kSurfaceTitle = "at source surface";
constexpr std::string_view kLimitsLabel = "Carrington limits of array (start/end):";
constexpr std::string_view kDimensionsLabel = "Dimensions (nLng,nLat,nRad,nTim):";

// The numbers after a label in a header line "; label: a b ...".
std::vector<float> numbers_after(const std::string& line, std::string_view label) {
    std::vector<float> out;
    // Numbers are parsed with strtof right after the label until one fails: "; Carrington limits
    // of array (start/end): 2099.5 2101.5" gives {2099.5, 2101.5}, and a line without the label
    // gives an empty vector.
    const auto at = line.find(label);
    if (at == std::string::npos) return out;
    const char* p = line.c_str() + at + label.size();
    for (;;) {
        char* end = nullptr;
        const float v = std::strtof(p, &end);
        if (end == p) break;
        out.push_back(v);
        p = end;
    }
    return out;
}

// Hours since January 1 0h of year `first` of a year, day of year and hour.
long hours_since(int first, int year, int doy, double hour) {
    // For year `first`, doy 366 hour 0 gives 365 x 24 = 8760 in a common year, the same as doy 1
    // of the next year, so a series that runs past its year's end still meets its samples.
    long days = doy - 1;
    for (int y = first; y < year; ++y) days += is_leap(y) ? 366 : 365;
    return days * 24 + std::lround(hour);
}

// Accumulates relative deviations.
struct Sums {
    Deviation d;
    double ss = 0, sn = 0;
    void speed(float value, float known) {
        // The relative error: a value of 440 against a known 400 gives 0.1. Its square goes into
        // the rms and its size into the maximum.
        const double e = value / known - 1.0;
        ss += e * e;
        d.maxSpeed = std::max(d.maxSpeed, std::fabs(e));
        ++d.speeds;
    }
    void density(float value, float known) {
        const double e = value / known - 1.0;
        sn += e * e;
        d.maxDensity = std::max(d.maxDensity, std::fabs(e));
        ++d.densities;
    }
    Deviation result() {
        // With no values counted, the rms stays 0 instead of dividing by zero.
        d.rmsSpeed = d.speeds > 0 ? std::sqrt(ss / d.speeds) : 0.0;
        d.rmsDensity = d.densities > 0 ? std::sqrt(sn / d.densities) : 0.0;
        return d;
    }
};

}  // namespace

bool read_series_file(const std::string& path, std::vector<SeriesRow>& rows) {
    static const RecordFormat row("(I5,I4,3F7.3,3F9.3)");
    std::ifstream in(path);
    if (!in) return false;
    // rows is cleared only after the file opens; a bad line returns false and leaves the rows read
    // so far.
    rows.clear();
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';') continue;
        SeriesRow r;
        if (!read_record(row, line, {r.year, r.doy, r.hour, r.r, r.lat, r.lng, r.density, r.speed})) return false;
        rows.push_back(r);
    }
    return true;
}

bool read_wind_file(const std::string& path, std::vector<HourSample>& samples) {
    static const RecordFormat sample("(I6,2I6,F10.1,20X,F10.2)");
    std::ifstream in(path);
    if (!in) return false;
    samples.clear();
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        HourSample s;
        if (!read_record(sample, line, {s.year, s.doy, s.hour, s.speed, s.density})) {
            // Only a failing first line is taken as the header; a failing line anywhere later ends
            // the read with false.
            if (first) {  // the text header
                first = false;
                continue;
            }
            return false;
        }
        first = false;
        samples.push_back(s);
    }
    return true;
}

bool read_surface_maps(const std::string& path, SurfaceMaps& maps) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    bool surface = false;
    // Header lines start with ';'. The limits and dimensions are taken only when the label carries
    // exactly 2 and 4 numbers, and the scan stops after the title line.
    while (!surface && std::getline(in, line)) {
        if (line.empty() || line[0] != ';') continue;
        if (const auto v = numbers_after(line, kLimitsLabel); v.size() == 2) {
            maps.XCbeg = v[0];
            maps.XCend = v[1];
        } else if (const auto d = numbers_after(line, kDimensionsLabel); d.size() == 4) {
            maps.nLng = static_cast<int>(d[0]);
            maps.nLat = static_cast<int>(d[1]);
        } else if (line.find(kSurfaceTitle) != std::string::npos) {
            surface = true;
        }
    }
    // At least 2 cells are needed each way, because compare_surface divides by nLng - 1 and nLat -
    // 1.
    if (!surface || maps.nLng < 2 || maps.nLat < 2) return false;
    // Each line holds one latitude row; for example, nLng 181 gives the format (181F10.4).
    const RecordFormat row("(" + std::to_string(maps.nLng) + "F10.4)");
    const std::size_t cells = static_cast<std::size_t>(maps.nLng) * maps.nLat;
    maps.speed.assign(cells, 0.0f);
    maps.density.assign(cells, 0.0f);
    // The nLat speed rows follow the title line directly, then the nLat density rows; line j fills
    // the cells from j x nLng onward.
    for (std::vector<float>* m : {&maps.speed, &maps.density})
        for (int j = 0; j < maps.nLat; ++j) {
            if (!std::getline(in, line)) return false;
            const auto at = static_cast<std::ptrdiff_t>(j) * maps.nLng;
            if (!read_record(row, line, {std::span<float>(m->data() + at, static_cast<std::size_t>(maps.nLng))}))
                return false;
        }
    return true;
}

Deviation compare_at_earth(const std::vector<SeriesRow>& rows, const std::vector<HourSample>& samples) {
    Sums sums;
    if (rows.empty()) return sums.result();
    const int first = rows.front().year;
    std::map<long, const HourSample*> at;
    // Keyed by hours on the scale of the first row's year; a repeated hour keeps the later sample.
    for (const HourSample& s : samples) at[hours_since(first, s.year, s.doy, s.hour)] = &s;
    for (const SeriesRow& r : rows) {
        // The series counts days past the end of its year on.
        const auto it = at.find(hours_since(first, r.year, r.doy, r.hour));
        if (it == at.end()) continue;
        if (r.speed > kMissing) sums.speed(r.speed, it->second->speed);
        if (r.density > kMissing) sums.density(r.density, it->second->density);
    }
    return sums.result();
}

Deviation compare_surface(const SurfaceMaps& maps, const ExampleWind& wind, float maxLat) {
    Sums sums;
    for (int j = 1; j <= maps.nLat; ++j) {
        // j = 1 is -90 and j = nLat is +90; nLat 181 gives 1-degree rows.
        const float lat = -90.0f + static_cast<float>(j - 1) * 180.0f / static_cast<float>(maps.nLat - 1);
        if (std::fabs(lat) > maxLat) continue;
        for (int i = 1; i <= maps.nLng; ++i) {
            // i = 1 sits at XCend and i = nLng at XCbeg, matching the map layout.
            const float xc = maps.XCbeg + static_cast<float>(maps.nLng - i) / static_cast<float>(maps.nLng - 1) *
                                              (maps.XCend - maps.XCbeg);
            const float known = wind.speed(lat, example_longitude(xc));
            const std::size_t c = static_cast<std::size_t>(j - 1) * maps.nLng + static_cast<std::size_t>(i - 1);
            if (maps.speed[c] > kMissing) sums.speed(maps.speed[c], known);
            if (maps.density[c] > kMissing) sums.density(maps.density[c], wind.density_1au(known));
        }
    }
    return sums.result();
}

Deviation combine(const std::vector<Deviation>& parts) {
    Deviation d;
    double ss = 0, sn = 0;
    for (const Deviation& p : parts) {
        // The rms squared times the count restores each part's sum of squares. Parts (0.1, 100)
        // and (0.2, 300) give sqrt((1 + 12) / 400) ≈ 0.180, the rms over all values.
        ss += p.rmsSpeed * p.rmsSpeed * p.speeds;
        sn += p.rmsDensity * p.rmsDensity * p.densities;
        d.speeds += p.speeds;
        d.densities += p.densities;
        d.maxSpeed = std::max(d.maxSpeed, p.maxSpeed);
        d.maxDensity = std::max(d.maxDensity, p.maxDensity);
    }
    if (d.speeds > 0) d.rmsSpeed = std::sqrt(ss / d.speeds);
    if (d.densities > 0) d.rmsDensity = std::sqrt(sn / d.densities);
    return d;
}
