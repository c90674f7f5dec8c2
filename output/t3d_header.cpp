// The labelled header lines of T3D files.
#include "output/t3d_header.hpp"

#include <array>
#include <cstdint>

#include "output/t3d_file_name.hpp"
#include "output/t3d_record.hpp"
#include "science/carrington.hpp"
#include "support/bad_values.hpp"
#include "support/calendar.hpp"
#include "support/number_format.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/time_templates.hpp"
#include "support/time_values.hpp"

namespace {

using Record = std::array<float, T3D_NWORDS>;

// Word n (1-48) of the record.
float w(const Record& r, int n) { return r[static_cast<std::size_t>(n - 1)]; }

std::string int_form(float word) {
    std::int32_t i = 0;
    // A word without an integer yields badi4, printed as that number.
    t3d_word_int(word, i);  // badi4 for a word without an integer
    return std::to_string(i);
}

std::string f_form(float word, int code) {
    char text[16];
    const int n = flt2str(word, code, text);
    // The length is clamped to the 16-character buffer.
    return std::string(text, static_cast<std::size_t>(std::min<int>(n, sizeof text)));
}

std::string xc_form(float word) {
    std::int32_t i = 0;
    // A word without an integer falls back to the f4 form, so it is never converted.
    if (!t3d_word_int(word, i)) return f_form(word, 4);
    char text[24];
    // The buffer is blank-filled before xcvarformat writes into it with offset 0; only the n
    // characters it reports are kept.
    put_padded(text, "");
    const int n = xcvarformat(0, word, text);
    return std::string(text, static_cast<std::size_t>(n));
}

// The Universal time at which Carrington rotation NCoff + word 10 is reached,
// to the second, "YYYY:DOY:hh:mm:ss.fff"; the caller's Time2 origin is left
// as it was.
std::string universal_time() {
    static const Time2HMS RTT{0, 0, 1, 0};
    std::int32_t NCoff = 0;
    float xc = 0.0f;
    // Fails when word 6 or word 10 has no integer or NCoff + word 10 lies outside rotations
    // 0-9999. The line then shows word 10 in f4 form, and the time origin is never touched.
    if (!t3d_file_time(NCoff, xc)) return f_form(xc, 4);  // no such instant: the word as it stands
    Time2Origin TSAVE;
    time2getorigin(TSAVE);
    time2setorigin2000(TSAVE.units);
    std::int32_t iCar = NCoff;
    double XCar = xc;
    Time2 ITT;
    // Mode 1 turns rotation iCar plus fraction XCar into the time ITT.
    Time2Carrington(1, ITT, iCar, XCar);
    time2round(RTT, ITT, ITT);
    char text[32];
    const int n = time2str("YYYY:DOY:hh:mm:ss.fff", ITT, text);
    time2putorigin(TSAVE);
    return std::string(text, static_cast<std::size_t>(n));
}

// The 34 lines of the record as it stands.
void header_lines(std::string_view prefix, std::span<std::string> lines) {
    Record r;
    t3d_get_all(r);
    auto xc = [&](int n) { return xc_form(w(r, n)); };
    auto in = [&](int n) { return int_form(w(r, n)); };
    auto f = [&](int code, int n) { return f_form(w(r, n), code); };

    std::string third;
    if (const float p3 = t3d_radial_power3(); p3 != badr4()) third = " " + f_form(p3, 5);

    // Entries are in file order, and the array type fixes their count at T3D_HEADER_LINES.
    const std::array<std::string, T3D_HEADER_LINES> text = {
        "T3D_header, v1.04 FOR",
        "File name prefix: " + std::string(trimmed_text(prefix)),
        "Universal time: " + universal_time(),
        "Carrington offset: " + in(6),
        "Carrington time: " + xc(10),
        "Carrington limits of array (start/end): " + xc(12) + " " + xc(13),
        "Carrington limits of region of interest (start/end): " + xc(14) + " " + xc(15),
        "Carrington start time: " + xc(20),
        "Carrington time resolution: " + f(6, 21),
        "Carrington forecast time: " + xc(11),
        "Latitude range (degrees): " + f(4, 16) + " " + f(4, 17),
        "Radial reference distance (AU): " + f(5, 18),
        "Radial resolution (AU): " + f(5, 19),
        "Power index of density dependence of density fluctuations (V-data,G-data): " + f(3, 22) + " " + f(3, 23),
        "Power index of radial dependence of density fluctuations (V-data,G-data): " + f(3, 24) + " " + f(3, 25),
        "Density at 1 AU (cm^-3): " + f(3, 26),
        "Spatial filters for smoothing velocity and density (degrees): " + f(3, 27) + " " + f(3, 28),
        "Spatial filters for filling velocity and density (degrees): " + f(3, 29) + " " + f(3, 30),
        "Temporal filters for velocity and density (days): " + f(3, 31) + " " + f(3, 32),
        "Clip longitude (degrees): " + f(3, 33),
        "Dimensions (nLng,nLat,nRad,nTim): " + in(2) + " " + in(3) + " " + in(4) + " " + in(5),
        "Iteration: " + in(7) + " / " + in(8),
        "Time index: " + in(9) + "/ " + in(5),
        "# Velocity lines of sight: " + in(40),
        "# G-level lines of sight: " + in(41),
        "# Line-of-sight segments for velocity: " + in(44),
        "# Line-of-sight segments for g-level: " + in(45),
        "Line-of-sight resolution for velocity: " + f(3, 42),
        "Line-of-sight resolution for g-level: " + f(3, 43),
        "# segments/bin for velocity: " + f(3, 46),
        "# segments/bin for density: " + f(3, 47),
        "Linear scaling constants: " + f(5, 34) + " " + f(5, 35) + " " + f(5, 36) + " " + f(5, 37),
        "Power for radial normalization: " + f(5, 38) + " " + f(5, 39) + third,
        "Rotation counter: " + in(48),
    };
    // Copies no more lines than the span holds.
    for (int i = 0; i < T3D_HEADER_LINES && i < static_cast<int>(lines.size()); ++i)
        lines[static_cast<std::size_t>(i)] = text[static_cast<std::size_t>(i)];
}

}  // namespace

int T3D_header(std::string_view prefix, std::span<char> name, std::span<std::string> lines) {
    if (static_cast<int>(lines.size()) < T3D_HEADER_LINES)
        saytoosmall("T3D_header", "E", "lines", static_cast<int>(lines.size()));
    // The name is formed first because t3d_file_name sets word 48, which header_lines reads back
    // through t3d_get_all for the "Rotation counter" line.
    t3d_file_name(prefix, name);
    header_lines(prefix, lines);
    return T3D_HEADER_LINES;
}
