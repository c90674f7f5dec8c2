// example_summary.cpp - the products of the example run listed, with the wind
// at Earth over the period and how far the reconstruction is from the known
// wind it was made from.
//
// Usage: example_summary <run directory> <data directory>
//   run directory   where ips-tomography wrote its products
//   data directory  where make_example_data wrote the data (wind/ is read)
// Exit status 0, or 2 when a product or data file is missing or unreadable.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "examples/example_products.hpp"
#include "examples/example_wind.hpp"

namespace {

namespace fs = std::filesystem;

constexpr float kMaxLatitude = 50.0f;  // map cells compared: within this of the equator

[[noreturn]] void fail(const std::string& text) {
    std::fprintf(stderr, "example_summary: %s\n", text.c_str());
    std::exit(2);
}

std::vector<fs::path> sorted_files(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(dir, ec))
        if (f.is_regular_file()) files.push_back(f.path());
    if (ec) fail("cannot list " + dir.string());
    std::sort(files.begin(), files.end());
    return files;
}

// The products by kind: the first four characters of a T3D file's name, the
// whole name of any other file.
void list_products(const std::vector<fs::path>& files) {
    std::map<std::string, std::vector<std::string>> kinds;
    for (const fs::path& f : files) {
        const std::string name = f.filename().string();
        if (name == "run.log") continue;  // the console, not a product
        const bool t3d = name.size() > 4 && name.find('_') != std::string::npos && name.rfind("nv3", 0) == 0;
        kinds[t3d ? name.substr(0, 4) : name].push_back(name);
    }
    std::printf(" Products:\n");
    for (const auto& [kind, names] : kinds) {
        if (names.size() == 1)
            std::printf("   %s\n", names.front().c_str());
        else
            std::printf("   %zu T3D files %s ... %s\n", names.size(), names.front().c_str(), names.back().c_str());
    }
}

void range_line(const char* what, const char* unit, const std::vector<float>& values) {
    if (values.empty()) return;
    double sum = 0;
    for (const float v : values) sum += v;
    std::printf("   %-8s min %8.2f  mean %8.2f  max %8.2f %s\n", what,
                static_cast<double>(*std::min_element(values.begin(), values.end())), sum / values.size(),
                static_cast<double>(*std::max_element(values.begin(), values.end())), unit);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) fail("usage: example_summary <run directory> <data directory>");
    const fs::path run = argv[1], data = argv[2];
    const std::vector<fs::path> products = sorted_files(run);
    list_products(products);

    // The filled series at Earth of the example's rotation.
    char name[32];
    std::snprintf(name, sizeof name, "e3_%8.3f", static_cast<double>(example::kRotation));
    std::vector<SeriesRow> rows;
    if (!read_series_file((run / name).string(), rows) || rows.empty()) fail("no readable " + (run / name).string());
    std::vector<HourSample> hours;
    for (const fs::path& f : sorted_files(data / "wind")) {
        std::vector<HourSample> more;
        if (!read_wind_file(f.string(), more)) fail("cannot read " + f.string());
        hours.insert(hours.end(), more.begin(), more.end());
    }
    std::vector<float> speed, density;
    for (const SeriesRow& r : rows) {
        if (r.speed > -9999.0f) speed.push_back(r.speed);
        if (r.density > -9999.0f) density.push_back(r.density);
    }
    const SeriesRow &a = rows.front(), &b = rows.back();
    std::printf("\n Earth (%s): %zu rows from %d day %d %02.0f h to day %d %02.0f h\n", name, rows.size(), a.year,
                a.doy, static_cast<double>(a.hour), b.doy, static_cast<double>(b.hour));
    range_line("speed", "km/s", speed);
    range_line("density", "cm^-3", density);
    const Deviation earth = compare_at_earth(rows, hours);
    std::printf("   against the known wind at Earth (%d hours): rms %.1f %% in speed, %.1f %% in density\n",
                earth.speeds, 100.0 * earth.rmsSpeed, 100.0 * earth.rmsDensity);

    // The source-surface maps of the 3D files from the maps with holes.
    const ExampleWind wind;
    std::vector<Deviation> maps;
    for (const fs::path& f : products) {
        if (f.filename().string().rfind("nv3d", 0) != 0) continue;
        SurfaceMaps m;
        if (!read_surface_maps(f.string(), m)) fail("cannot read " + f.string());
        maps.push_back(compare_surface(m, wind, kMaxLatitude));
    }
    if (!maps.empty()) {
        const Deviation s = combine(maps);
        std::printf("\n Source surface (%zu nv3d files, %d cells within %.0f degrees of the equator):\n"
                    "   against the known wind: rms %.1f %% in speed, %.1f %% in density (density times r^2)\n",
                    maps.size(), s.speeds, static_cast<double>(kMaxLatitude), 100.0 * s.rmsSpeed,
                    100.0 * s.rmsDensity);
    }
    return 0;
}
