// The T3D header record and its entries.
#include "output/t3d_record.hpp"

#include <cmath>
#include <string>

#include "reconstruction/run_settings.hpp"
#include "support/bad_values.hpp"
#include "support/say.hpp"

namespace {

// The one persistent record of the run (zero at program start, never reset)
// and the writer's third radial-normalisation power kept beside it.
std::array<float, T3D_NWORDS> g_t3d{};
float g_pwrr3 = 0.0f;

// Words are numbered 1-48 and stored at index word - 1.
bool in_record(int word) { return word >= 1 && word <= T3D_NWORDS; }

void warn_word(const char* routine, int word) {
    say(routine, "W", "Word", "word " + std::to_string(word) + " is outside 1-48; not stored");
}

// Word 1 as a 64-bit integer: bit 31 fits; a word without an integer holds no bits.
std::int64_t mode_word() {
    const float w = g_t3d[0];
    // Bad, NaN and infinite words hold no bits. The 4.6e18 bound keeps llround within the 64-bit
    // range.
    if (!std::isfinite(w) || w == badr4() || std::fabs(w) >= 4.6e18f) return 0;
    return std::llround(w);
}

}  // namespace

bool t3d_word_int(float word, std::int32_t& out) {
    // 2147483648 is the first float beyond the 32-bit range; NaN fails the test.
    if (word != badr4() && std::fabs(word) < 2147483648.0f) {
        // lround rounds halves away from zero, e.g. 2.5 becomes 3 and -2.5 becomes -3.
        out = static_cast<std::int32_t>(std::lround(word));
        return true;
    }
    out = badi4();
    return false;
}

bool t3d_file_time(std::int32_t& NCoff, float& xc) {
    xc = g_t3d[T3D_TIME - 1];
    std::int32_t whole = 0;
    // & rather than && converts both words, so NCoff is always set (badi4 when word 6 has no
    // integer). E.g. NCoff 2000 and xc 56.3456 give 2056.3456, in range.
    const bool words = t3d_word_int(xc, whole) & t3d_word_int(g_t3d[T3D_NCOFF - 1], NCoff);
    const float rotation = static_cast<float>(NCoff) + xc;
    return words && rotation >= 0.0f && rotation < 10000.0f;
}

T3DSettings t3d_settings_of(const RunSettings& s) {
    T3DSettings t;
    t.PWV = s.PWV, t.PWG = s.PWG, t.PWRV = s.PWRV, t.PWRG = s.PWRG, t.DEN1AU = s.DEN1AU;
    t.CONRV = s.CONRV, t.CONRD = s.CONRD, t.CONSTV = s.CONSTV, t.CONSTG = s.CONSTG;
    t.CONVT = s.CONVT, t.CONDT = s.CONDT;
    // The clip longitude is always 90, whatever the run settings hold.
    t.clip = 90.0f;
    t.SCALE = s.SCALE;
    return t;
}

void t3d_set(int n, int c, const float* values) {
    // A count below 1 stores one word. Words outside 1-48 draw a warning and are skipped, while
    // the others are still stored.
    const int count = c < 1 ? 1 : c;
    for (int i = 0; i < count; ++i) {
        if (in_record(n + i)) g_t3d[static_cast<std::size_t>(n + i - 1)] = values[i];
        else warn_word("t3d_set", n + i);
    }
}

void t3d_iset(int n, int c, const std::int32_t* values) {
    const int count = c < 1 ? 1 : c;
    for (int i = 0; i < count; ++i) {
        if (in_record(n + i)) g_t3d[static_cast<std::size_t>(n + i - 1)] = static_cast<float>(values[i]);
        else warn_word("t3d_iset", n + i);
    }
}

void t3d_get(int n, int c, float* values) {
    const int count = c < 1 ? 1 : c;
    for (int i = 0; i < count; ++i)
        values[i] = in_record(n + i) ? g_t3d[static_cast<std::size_t>(n + i - 1)] : badr4();
}

void t3d_iget(int n, int c, std::int32_t* values) {
    const int count = c < 1 ? 1 : c;
    for (int i = 0; i < count; ++i) {
        // A word without an integer reads as badi4.
        if (in_record(n + i)) t3d_word_int(g_t3d[static_cast<std::size_t>(n + i - 1)], values[i]);
        else values[i] = badi4();
    }
}

void t3d_get_all(std::array<float, T3D_NWORDS>& record) { record = g_t3d; }

void t3d_set_mode(int bit, int value) {
    // Bits outside 0-31 are ignored here and read as 0 by t3d_get_mode.
    if (bit < 0 || bit > 31) return;
    const std::int64_t m = mode_word();
    const std::int64_t mask = std::int64_t{1} << bit;
    // Clears the bit, then adds value times the mask. E.g. m = 5, bit 2, value 0 gives 5 - 4 = 1;
    // m = 5, bit 1, value 1 gives 5 - 0 + 2 = 7.
    g_t3d[0] = static_cast<float>(m - (m & mask) + static_cast<std::int64_t>(value) * mask);
}

int t3d_get_mode(int bit) {
    if (bit < 0 || bit > 31) return 0;
    return (mode_word() >> bit) & 1 ? 1 : 0;
}

void t3d_set_radial_powers(const std::array<float, 3>& pwrr) {
    t3d_set(T3D_PWRR, 2, pwrr.data());
    // The first two powers go into the record at T3D_PWRR; the third is kept beside it.
    g_pwrr3 = pwrr[2];
}

float t3d_radial_power3() { return g_pwrr3; }

void t3d_fill_time(std::int32_t index, float xc, float array_begin, float array_end, float region_begin,
                   float region_end) {
    t3d_iset(9, 1, &index);
    const float w[] = {xc, 0.0f, array_begin, array_end, region_begin, region_end};
    t3d_set(10, 1, &w[0]);
    // Words 12-15 come from w[2..5]; w[1] is never stored, so word 11 (forecast time) keeps its
    // value.
    t3d_set(12, 4, &w[2]);
}

void t3d_fill_global(std::int32_t iteration, std::int32_t count, std::int32_t NCoff, float start, float step,
                     float RRS, float dRR, std::int32_t nLng, std::int32_t nLat, std::int32_t nRad,
                     std::int32_t nTim, const T3DSettings& s) {
    const std::int32_t iter[] = {iteration, count};
    t3d_iset(7, 2, iter);
    t3d_iset(6, 1, &NCoff);
    const float times[] = {start, step};
    t3d_set(20, 2, times);
    const float radii[] = {RRS, dRR};
    t3d_set(18, 2, radii);
    const std::int32_t dims[] = {nLng, nLat, nRad, nTim};
    t3d_iset(2, 4, dims);
    // In the order of words 22-33.
    const float settings[] = {s.PWV,    s.PWG,    s.PWRV,  s.PWRG,  s.DEN1AU, s.CONRV,
                              s.CONRD,  s.CONSTV, s.CONSTG, s.CONVT, s.CONDT,  s.clip};
    t3d_set(22, 12, settings);
    t3d_set(34, 4, s.SCALE.data());
    const float lat[] = {-90.0f, 90.0f};
    // The latitude range is always -90 to 90.
    t3d_set(16, 2, lat);
}

T3DGrid t3d_get_grid_3() {
    T3DGrid g;
    g.start = g_t3d[20 - 1];
    g.step = g_t3d[21 - 1];
    g.RRS = g_t3d[18 - 1];
    g.dRR = g_t3d[19 - 1];
    std::int32_t dims[4];
    t3d_iget(2, 4, dims);
    g.nLng = dims[0], g.nLat = dims[1], g.nRad = dims[2], g.nTim = dims[3];
    // A zero step gives rstep 0 instead of a division by zero.
    g.rstep = g.step == 0.0f ? 0.0f : 1.0f / g.step;
    // nLng - 1 and nLat - 1 only for dimensions that read as integers.
    g.nLng1 = g.nLng == badi4() ? badi4() : g.nLng - 1;
    g.nLat1 = g.nLat == badi4() ? badi4() : g.nLat - 1;
    return g;
}
