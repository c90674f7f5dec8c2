/*
 * Reads and writes longitude-latitude proxy maps as 2D array text files under $HOME/dat/proxy/,
 * each named from its kind's template with the rotation written over the run of "?". A kind id
 * from 1 to 3 picks the template, fill value and writer format from kKinds. Any other id gives a
 * warning, and both entry points then return 0 without touching a file. Reading turns the kind's
 * fill value into bad after the array is read. Writing first turns bad cells into the fill value,
 * in MAP itself, and only then writes.
 */
#include "input/proxy_maps.hpp"

#include <array>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "support/arr2d_read.hpp"
#include "support/arr2d_write.hpp"
#include "support/arrays.hpp"
#include "support/bad_values.hpp"
#include "support/environment.hpp"
#include "support/file_spec.hpp"
#include "support/fixed_format.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"

namespace {


struct Kind {
    const char* templ;    // "?" stand for the rotation
    float fill;
    const char* format;   // of the writer
    const char* comment;  // of the writer
};

// Indexed by id - 1, so the order must match the kind numbers 1, 2 and 3.
const Kind kKinds[3] = {
    {"v????.???", -999.999f, "(F10.3)", "Velocity proxy array"},
    {"d????.???", -999999.0f, "(F12.1)", "Density proxy array"},
    {"g????.map", -99.9999f, "(F10.4)", "G-level proxy array"},
};

const Kind* kind_of(int id, const char* routine) {
    if (id >= 1 && id <= 3) return &kKinds[id - 1];
    say(routine, "W", "INVID", "invalid proxy map kind: must be 1, 2 or 3");
    return nullptr;
}

// $HOME/dat/proxy/ + the kind's name for rotation r.
std::string proxy_path(const Kind& k, float r) {
    char name[30];
    char path[kPathLength];
    put_padded(name, k.templ);
    // The -1 turns the position that locfirst gives for the first "?" into an offset from the
    // start of name.
    const int at = locfirst("?", std::string_view(name, sizeof name)) - 1;
    const std::string_view templ(k.templ);
    if (templ.find(".???") != std::string_view::npos) {
        static const RecordFormat f83("(F8.3)");
        write_record(f83, std::span<char>(name + at, 8), {r});
    } else {
        static const RecordFormat i4("(I4)");
        // The rotation rounded to the nearest (asterisks when beyond I4).
        write_record(i4, std::span<char>(name + at, 4), {r});
    }
    static const std::string_view subs[] = {"dat", "proxy"};
    ifilepath("$HOME", 2, subs, trimmed_text(std::string_view(name, sizeof name)), path);
    return std::string(trimmed_text(std::string_view(path, kPathLength)));
}

}  // namespace

float fncwz(float a, float b) { return a + b; }

int ireadproxymapn(int id, float r, int nLng, int nLat, float* MAP) {
    const Kind* k = kind_of(id, "ireadproxymapn");
    if (k == nullptr) return 0;
    const std::string path = proxy_path(*k, r);
    std::array<int, 4> pads = {0, 0, 0, 0};
    int nx = nLng, ny = nLat;
    const int result = iFltArr(path, 0, 0.0f, 1.0f, fncwz, 0.0f, nLng * nLat, nx, ny, pads, MAP);
    // Fill values become bad; every other cell stays as read.
    arrr4mask(nLng * nLat, MAP, k->fill, badr4(), 1.0f, 0.0f, 1.0f, MAP);
    return result;
}

int iwriteproxymapn(int id, float r, int nLng, int nLat, float* MAP) {
    const Kind* k = kind_of(id, "iwriteproxymapn");
    if (k == nullptr) return 0;
    const std::string path = proxy_path(*k, r);
    // Bad cells become the fill value (b := 0 x b + fill).
    arrr4mask(nLng * nLat, MAP, badr4(), k->fill, 0.0f, 0.0f, 1.0f, MAP);
    // Built once from kKinds. id is 1 to 3 here because kind_of returned a kind, so comments[id -
    // 1] names the same kind as k.
    static const std::string comments[3] = {kKinds[0].comment, kKinds[1].comment, kKinds[2].comment};
    Wr2DArr(1, nLng, nLat, MAP, path, k->format, false, 1, std::span<const std::string>(&comments[id - 1], 1));
    return 0;
}
