// body_series_fixture.hpp - a uniform solar wind for the tests of the time
// series at bodies, and a reader of their rows by columns.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "output/body_series.hpp"
#include "output_test_support.hpp"
#include "science/body_positions.hpp"
#include "support/block_storage.hpp"
#include "support/calendar.hpp"

namespace body_series_test {

using namespace output_test;

constexpr float kRRS = 0.1f, kdRR = 0.1f;
constexpr int kLng = cap::nLng, kLat = cap::nLat, kRad = cap::nRad;
constexpr float kV0 = 400.0f;  // uniform wind speed, km/s
constexpr float kD0 = 500.0f;  // density at RRS, cm^-3
constexpr double kCentreRotation = 2030.0;  // the period: rotation 2030 (May 2005)

// A row of a time-series file, read by its columns.
struct Row {
    int year = 0, day = 0;
    double hour = 0, r = 0, lat = 0, lng = 0;
    std::vector<double> values;  // density, speed [, three fields]
};

inline Row parse_row(const std::string& line) {
    Row w;
    w.year = std::stoi(line.substr(0, 5));
    w.day = std::stoi(line.substr(5, 4));
    w.hour = std::stod(line.substr(9, 7));
    w.r = std::stod(line.substr(16, 7));
    w.lat = std::stod(line.substr(23, 7));
    w.lng = std::stod(line.substr(30, 9));
    for (std::size_t at = 39; at + 9 <= line.size(); at += 9) w.values.push_back(std::stod(line.substr(at, 9)));
    return w;
}

// The rows of a file (lines after the first `header` lines).
inline std::vector<Row> rows_of(const std::string& name, int header) {
    std::vector<Row> rows;
    const std::vector<std::string> lines = file_lines(name);
    for (std::size_t k = static_cast<std::size_t>(header); k < lines.size(); ++k) rows.push_back(parse_row(lines[k]));
    return rows;
}

// A uniform solar wind on a g-level grid of 1-day steps around the centre of
// rotation 2030: speed V0 everywhere, density D0 at RRS; its traceback shift
// matrix is the one of radial outflow at V0 (written out below), with flow
// factors 1.
struct UniformWind {
    explicit UniformWind(int NT = 41, int radial_steps = kRad) : nRad(radial_steps) {
        const CarringtonTable& t = carrington();
        period = BodySeriesPeriod{t.NCoff, static_cast<float>(kCentreRotation - 0.5 - t.NCoff), t.nCar(),
                                  t.JDCar.data()};
        // Centre of the period: the Julian date of XC = XCstrt + 0.5.
        const float c = period.XCstrt + 0.5f;
        const int i = static_cast<int>(c);
        T0 = t.JDCar[i - 1] + (t.JDCar[i] - t.JDCar[i - 1]) * static_cast<double>(c - static_cast<float>(i));
        float doy = 0;
        julian_date_to_doy(T0, year, doy);
        grid.NT = NT;
        grid.IYRB = year;
        grid.XCtbeg = std::floor(doy) - (NT - 1) / 2;
        grid.XCtend = grid.XCtbeg + (NT - 1);
        for (int s = 1; s <= NT; ++s) {
            grid.XCbe(1, s) = period.XCstrt - 1.0f;
            grid.XCbe(2, s) = period.XCstrt + 2.0f;
            grid.XCintD(s) = grid.XCtbeg + (s - 1);
        }
        grid.XCintD(NT + 1) = grid.XCtend + 1;
        VMAPD = MapSeries(store.take<float>(kLng * kLat * NT), kLng, kLat, NT);
        DMAP = MapSeries(store.take<float>(kLng * kLat * NT), kLng, kLat, NT);
        std::fill(VMAPD.data(), VMAPD.data() + VMAPD.size(), kV0);
        std::fill(DMAP.data(), DMAP.data() + DMAP.size(), kD0);
        const std::size_t cells = static_cast<std::size_t>(kLng) * kLat * nRad * NT;
        shift = ShiftMatrix::allocate(store, cells);
        const Array5<float> X = shift.XCSHIFT(kLng, kLat, nRad, NT);
        const Array4<float> DV = shift.DVFACT(kLng, kLat, nRad, NT), DD = shift.DDFACT(kLng, kLat, nRad, NT);
        for (int s = 1; s <= NT; ++s)
            for (int k = 1; k <= nRad; ++k)
                for (int b = 1; b <= kLat; ++b)
                    for (int a = 1; a <= kLng; ++a) {
                        // Radial flow at V0 from RRS to level k: 68.22133 rotations and
                        // 1731.4573 days per AU at 1 km/s.
                        X(a, b, k, s, 1) = -(k - 1) * 68.22133f * kdRR / kV0;
                        X(a, b, k, s, 2) = 0.0f;
                        X(a, b, k, s, 3) = -(k - 1) * 1731.4573f * kdRR / kV0;
                        DV(a, b, k, s) = 1.0f;
                        DD(a, b, k, s) = 1.0f;
                    }
        bfield = BField::allocate(store);
    }
    BodySeriesMaps maps() const {
        return BodySeriesMaps{grid, kRRS, kdRR, kLng, kLat, nRad, 3, 2.0f, VMAPD, DMAP, shift};
    }
    // Uniform source-surface field maps: CSSS radial, closed radial,
    // tangential and normal.
    void uniform_field(float rr, float rc, float tc, float nc) {
        for (Array3<float>* m : {&bfield.BRR2DT, &bfield.BRC2DT, &bfield.BTC2DT, &bfield.BNC2DT}) {
            const float v = m == &bfield.BRR2DT ? rr : m == &bfield.BRC2DT ? rc : m == &bfield.BTC2DT ? tc : nc;
            std::fill(m->data(), m->data() + static_cast<std::ptrdiff_t>(kLng) * kLat * grid.NT, v);
        }
    }
    std::string name(const char* code) const {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%s_%8.3f", code, kCentreRotation - 0.5);
        return buf;
    }

    int nRad;
    BlockStorage store;
    TimeGrid grid;
    BodySeriesPeriod period{};
    double T0 = 0;
    std::int32_t year = 0;
    MapSeries VMAPD, DMAP;
    ShiftMatrix shift;
    BField bfield;
};

inline std::array<bool, 16> only(int body) {
    std::array<bool, 16> f{};
    f[static_cast<std::size_t>(body - 1)] = true;
    return f;
}

// The first four values of a field row at distance r in the uniform wind
// with uniform maps: density D0 (RRS/r)^2, speed V0, and with radial power 2
// and tangential power 1 the source-surface radial field Br and the closed
// tangential field BT with the spiral term -428.5979 cos(lat) Br / V0.
inline void expect_field_row(const Row& w, double r, double Br, double BT) {
    EXPECT_NEAR(w.values.at(0), kD0 * (kRRS / r) * (kRRS / r), 0.001);
    EXPECT_NEAR(w.values.at(1), kV0, 0.0005);
    EXPECT_NEAR(w.values.at(2), Br, 0.0005);
    EXPECT_NEAR(w.values.at(3), BT - 428.5979 * std::cos(w.lat * 3.14159265358979323846 / 180.0) * Br / kV0, 0.001);
}

// The Julian date of a row written on the grid's day scale of year y.
inline double row_time(const Row& w, std::int32_t y) { return julian_date(y, w.day + w.hour / 24.0); }

// The body's position at a row must be that of the body routines; returns
// the distance (AU) at full precision.
inline double expect_position(const Row& w, int body) {
    float pos[3];
    extractpositionn8(body, w.year, w.day + w.hour / 24.0, pos);
    EXPECT_NEAR(w.lng, pos[0], 0.0006);
    EXPECT_NEAR(w.lat, pos[1], 0.0006);
    EXPECT_NEAR(w.r, pos[2], 0.0006);
    return pos[2];
}

}  // namespace body_series_test
