// The example run end to end: its data made from the known wind
// (make_example_data, 400 lines of sight per kind), the reconstruction run on
// the committed answer file (examples/example.answers: 8 iterations, the 3D
// files from the maps with holes, the filled series at Earth), and the
// products compared with the wind they were made from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "examples/example_products.hpp"
#include "examples/example_wind.hpp"
#include "tests/main/program_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// The uniform wind the reconstruction starts from (400 km/s everywhere, the
// slow wind's density), in the form of the source-surface maps of `like`.
SurfaceMaps uniform_start(const SurfaceMaps& like, const ExampleWind& wind) {
    SurfaceMaps m = like;
    for (float& v : m.speed) v = wind.slow;
    for (float& n : m.density) n = wind.density_1au(wind.slow);
    return m;
}

struct ExampleRun {
    ScratchDir dir;
    std::string data = dir.file("data"), run = dir.file("run");
    ProgramRun generator, program;

    ExampleRun() {
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(run);
        generator = ProgramProcess(HT_GENERATOR, {}, "/dev/null", {}, dir.file("generator.log"), data).finish();
        program = ProgramProcess(HT_PROGRAM, {"nagoya=nagoya", "gen=ooty", "wind=" + data + "/wind/wind_????.dat"},
                                 HT_EXAMPLE_ANSWERS, {{"DAT", data}, {"TEMP", dir.path()}}, dir.file("run.log"), run)
                      .finish();
    }
};

}  // namespace

TEST(ExampleRun, GivesBackTheWindItWasMadeFrom) {
    const ExampleRun x;
    ASSERT_EQ(x.generator.status, 0) << x.generator.out;
    ASSERT_EQ(x.program.status, 1) << x.program.out.substr(x.program.out.size() > 3000 ? x.program.out.size() - 3000 : 0);
    EXPECT_NE(x.program.out.find("%VORN2020-S-Stop, program successfully completed"), std::string::npos);

    const ExampleWind wind;

    // At Earth. The in-situ samples are part of the data, so the filled
    // series must give them back closely; what is left comes from the map
    // grid (cells of 20 degrees in latitude, 1/18 rotation in longitude, one
    // day), the smoothing (14 degrees, 0.65 day) and the rounding of the
    // written values. Measured: rms 1.3 % in speed and 1.1 % in density,
    // largest 3.6 % and 3.0 %; the limits allow about twice that. Speeds at
    // Earth run from 400 to 530 km/s over the rotation, so a series off by a
    // day or a stream would fail them.
    std::vector<SeriesRow> rows;
    ASSERT_TRUE(read_series_file(x.run + "/e3_2100.000", rows));
    std::vector<HourSample> hours;
    for (const auto& f : std::filesystem::directory_iterator(x.data + "/wind")) {
        std::vector<HourSample> more;
        ASSERT_TRUE(read_wind_file(f.path().string(), more)) << f.path();
        hours.insert(hours.end(), more.begin(), more.end());
    }
    const Deviation earth = compare_at_earth(rows, hours);
    EXPECT_GE(earth.speeds, 100);  // six-hourly rows over four weeks
    EXPECT_LT(earth.rmsSpeed, 0.03);
    EXPECT_LT(earth.maxSpeed, 0.08);
    EXPECT_GE(earth.densities, 100);
    EXPECT_LT(earth.rmsDensity, 0.03);
    EXPECT_LT(earth.maxDensity, 0.08);

    // At the reference distance: the source-surface maps of every 3D file
    // from the maps with holes ("nv3d", one a day), in the cells that hold a
    // value within 50 degrees of the equator (the polar cells are one value
    // smeared over all longitudes). IPS values are averages along lines of
    // sight over cells of 20 x 20 degrees, 400 lines of sight per kind over
    // the 54 days of data, smoothed over 14 degrees: the tomography gives the
    // band and its tilt back blurred, not cell by cell. Measured: rms 15 % in
    // speed and 30 % in density (without bias: the means by latitude lie
    // within 5 % and 14 % of the known ones), against 27 % and 138 % for the
    // uniform wind the reconstruction starts from. The limits: rms within
    // 22 % and 40 %, and at most 70 % and 35 % of the uniform start's
    // deviation in the same cells, so the structure must have been recovered.
    std::vector<Deviation> maps, start;
    for (const auto& f : std::filesystem::directory_iterator(x.run)) {
        if (f.path().filename().string().rfind("nv3d", 0) != 0) continue;
        SurfaceMaps m;
        ASSERT_TRUE(read_surface_maps(f.path().string(), m)) << f.path();
        maps.push_back(compare_surface(m, wind, 50.0f));
        start.push_back(compare_surface(uniform_start(m, wind), wind, 50.0f));
    }
    ASSERT_GE(maps.size(), 20u);  // one file per day of the rotation
    const Deviation surface = combine(maps), uniform = combine(start);
    EXPECT_LT(surface.rmsSpeed, 0.22);
    EXPECT_LT(surface.rmsDensity, 0.40);
    EXPECT_LT(surface.rmsSpeed, 0.70 * uniform.rmsSpeed);
    EXPECT_LT(surface.rmsDensity, 0.35 * uniform.rmsDensity);
}
