// example_magnetic_maps.cpp - WSO text maps from the example's neutral line.
#include "examples/example_magnetic_maps.hpp"

#include <array>
#include <cmath>
#include <filesystem>
#include <span>

#include "output/new_file.hpp"
#include "support/degree_trig.hpp"
#include "support/fixed_format.hpp"
#include "support/os_services.hpp"

namespace {

constexpr char kFacility[] = "make_example_data";
constexpr float kFieldRadial = 3.0f;        // field strength of the radial maps
constexpr float kClosedFraction = 0.1f;     // tangential closed field over radial field
// Longitudes 360 down to 0 inclusive in steps of kGroupStep: 360 / 5 + 1 = 73 groups.
constexpr int kGroups = 73;                 // 360..0 degrees every 5 degrees
constexpr int kGroupStep = 5;               // degrees between groups
constexpr int kValues = 30;                 // sine-latitude values of a group

// The 30 sine-latitude rows, north first (degrees).
std::array<float, kValues> sine_latitudes() {
    std::array<float, kValues> lat{};
    // Row k has sin(latitude) = 29/30 - (k - 1)/15, so rows are 1/15 apart in sine: k = 1 gives
    // asind(29/30), about 75.2 degrees, and k = 30 gives its negative.
    for (int k = 1; k <= kValues; ++k) lat[k - 1] = asind(29.0f / 30.0f - static_cast<float>(k - 1) / 15.0f);
    return lat;
}

void write_map(const std::string& name, int rotation, const ExampleWind& wind, float scale) {
    // Parsed once: "CT", rotation, ":", longitude zero-padded to three digits, then 8 + 8 + 8 + 6
    // = 30 values over four records.
    static const RecordFormat layout("(A2,I4,A1,I3.3,8F8.3/2(8F10.3/)6F10.3)");
    const std::array<float, kValues> lat = sine_latitudes();
    std::string text;
    for (int g = 0; g < kGroups; ++g) {
        int R = rotation, L = 360 - kGroupStep * g;
        if (L < 0) {
            L += 360;
            ++R;
        }
        std::array<float, kValues> v{};
        for (int k = 0; k < kValues; ++k)
            v[k] = scale * kFieldRadial * sind(lat[k] - wind.centre(static_cast<float>(L)));
        append_records(layout, text, {"CT", R, ":", L, std::span<const float>(v)});
    }
    // The whole text is built before the file is opened, and the earlier map is deleted first so
    // that a rerun replaces it.
    iosdeletefile(name);
    std::FILE* f = create_new_file(kFacility, name);
    std::fputs(text.c_str(), f);
    close_new_file(kFacility, name, f);
}

}  // namespace

void write_example_wso_maps(const std::string& dir, const ExampleWind& wind, int first, int last) {
    for (const auto& [sub, scale] : {std::pair{"rr", 1.0f}, std::pair{"tc", kClosedFraction}}) {
        const std::string folder = dir + "/" + sub;
        std::filesystem::create_directories(folder);
        for (int R = first; R <= last; ++R)
            write_map(folder + "/wso" + std::to_string(R) + ".txt", R, wind, scale);
    }
}
