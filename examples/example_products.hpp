// example_products.hpp - the products of the example run read back and
// compared with the known wind they were made from: the time series at Earth
// against the hourly in-situ file (the known wind at Earth, made by the
// reconstruction's own forward model), and the source-surface maps of the
// T3D files against the known wind's maps (example_wind.hpp).
#pragma once

#include <string>
#include <vector>

#include "examples/example_wind.hpp"

// One row of a time-series file at a body, (I5,I4,3F7.3,3F9.3): year, day of
// year, hour, distance (AU), heliographic latitude and longitude (degrees),
// density (cm^-3), speed (km/s); -9999.999 marks a missing value.
struct SeriesRow {
    int year = 0, doy = 0;
    float hour = 0, r = 0, lat = 0, lng = 0, density = 0, speed = 0;
};

// One hourly sample of a Wind-layout file, (I6,2I6,F10.1,20X,F10.2).
struct HourSample {
    int year = 0, doy = 0, hour = 0;
    float speed = 0, density = 0;
};

// The source-surface maps of one velocity/density T3D file: nLng x nLat cells
// (longitude fastest), longitude index 1 at the window's upper end XCend.
struct SurfaceMaps {
    int nLng = 0, nLat = 0;
    float XCbeg = 0, XCend = 0;  // Carrington limits of the array
    std::vector<float> speed, density;
};

// Relative deviations (value / known - 1) of the cells or rows compared.
struct Deviation {
    int speeds = 0, densities = 0;  // values compared
    double rmsSpeed = 0, rmsDensity = 0;
    double maxSpeed = 0, maxDensity = 0;
};

// Readers: false when the file cannot be opened or a line does not read.
// Lines beginning with ";" (and the Wind file's text header) are skipped.
bool read_series_file(const std::string& path, std::vector<SeriesRow>& rows);
bool read_wind_file(const std::string& path, std::vector<HourSample>& samples);
bool read_surface_maps(const std::string& path, SurfaceMaps& maps);

// The rows at Earth against the samples of the same hour (rows without a
// sample, or with a missing value, are left out). The series counts days on
// the scale of its first year; samples are matched on the same scale.
Deviation compare_at_earth(const std::vector<SeriesRow>& rows, const std::vector<HourSample>& samples);

// The valid cells of the maps with |latitude| <= maxLat against the known
// wind: speed, and the normalised density (density times r^2, the density at
// 1 AU) against wind.density_1au of the known speed.
Deviation compare_surface(const SurfaceMaps& maps, const ExampleWind& wind, float maxLat);

// Deviations of several comparisons taken together (rms over all cells).
Deviation combine(const std::vector<Deviation>& parts);
