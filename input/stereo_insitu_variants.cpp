// stereo_insitu_variants.cpp - STEREO hourly averages as sources at the
// spacecraft (layouts in stereo_insitu_variants.hpp).
// The program's run does not call them (its in-situ readers are in
// insitu_readers.hpp); only tests do.
#include "input/stereo_insitu_variants.hpp"

#include "input/insitu_readers.hpp"
#include "science/body_positions.hpp"
#include "support/calendar.hpp"
#include "support/fixed_format.hpp"

namespace {

// A line shorter than 30 characters is rejected before parsing, because it cannot hold the speed
// field.
constexpr int kLastFieldColumn = 30;  // first column of the speed field

const RecordFormat& line_format() {
    static const RecordFormat format("(I4,1X,I3,1X,I2,7X,F5.2,6X,E12.6)");
    return format;
}

}  // namespace

// The line is parsed into the local t, and s changes only on success.
bool stereo_parse_line(std::string_view line, StereoSample& s) {
    if (static_cast<int>(line.size()) < kLastFieldColumn) return false;
    float speed100 = 0.0f;
    StereoSample t;
    if (!read_record(line_format(), line, {t.year, t.doy, t.hour, t.density, speed100})) return false;
    t.speed = speed100 / 100.0f;
    s = t;
    return true;
}

// zero_filled selects I2.2 fields, which write 01 where the blank-filled form writes a blank and
// 1.
int stereo_label(char craft, bool zero_filled, const StereoSample& s, std::span<char> label) {
    static const RecordFormat zeros("(A2,4I2.2)");
    static const RecordFormat blanks("(A2,4I2)");
    const char code[2] = {'S', craft};
    return write_record(zero_filled ? zeros : blanks, label,
                        {std::string_view(code, 2), s.year - 2000, s.month, s.day, s.hour});
}

// The hour is passed as a real to match the F6.2 descriptor.
int stereo_record_text(std::string_view label, const StereoSample& s, std::span<char> text) {
    static const RecordFormat format("(A10,3I2,F6.2,27X,I5,4X,F8.5)");
    return write_record(format, text,
                        {label, s.year - 2000, s.month, s.day, static_cast<float>(s.hour), s.speed, s.density});
}

std::int32_t stereo_body(char craft) { return craft == 'B' ? 14 : 13; }

void stereo_take_line(StereoReading& r, std::string_view line) {
    StereoSample s;
    if (!stereo_parse_line(line, s)) return;
    char month_name[3] = {' ', ' ', ' '};
    // This call comes first because insitu_take_sample below needs s.month and s.day, and so do
    // the label and the record text.
    date_doy(1, s.year, month_name, s.month, s.day, s.doy);

    // The traceback divides by the speed: without a positive speed the
    // sample has no traced Carrington variable.
    InsituCall& c = r.c;
    const float value = r.density ? s.density : s.speed;
    double doys = 0.0;
    float xce = 0.0f;
    // insitu_take_sample returns the entry index to fill, or 0 when the sample is not taken; doys
    // and xce are passed for it to set.
    const int k = insitu_take_sample(c, value, s.speed > 0.0f, s.year, s.month, s.day, static_cast<float>(s.hour),
                                     doys, xce);
    if (k == 0) return;

    // The label and record text are formatted only for accepted samples, once k is known.
    char label[kStereoLabelLength];
    stereo_label(r.craft, !r.density, s, label);
    char text[kStereoTextLength];
    stereo_record_text({label, sizeof label}, s, text);
    // This writes the entry's common fields; the STEREO body code and the spacecraft geometry
    // follow.
    insitu_put_entry(c, k, s.year, doys, {text, sizeof text}, {label, sizeof label}, r.density, value);

    SrcList& L = c.list;
    const std::int32_t body = stereo_body(r.craft);
    // IBODYS is written only when the list carries that optional view.
    if (L.IBODYS.data() != nullptr) L.IBODYS(k) = body;

    float ra = 0.0f, dec = 0.0f;
    get_scparams(body, k, s.year, doys, xce, c.RRS, s.speed, L.DIST.data(), L.XLS.data(), L.XLL.data(),
                 L.XDL.data(), L.XCE.data(), L.XE.data(), L.XC.data(), L.YL.data(), ra, dec);
    // The 360 is subtracted after get_scparams has written XLL(k).
    if (r.craft == 'B') L.XLL(k) -= 360.0f;
}

// ---- the readers -----------------------------------------------------------

namespace {

void read_stereo(const char* name, char craft, bool density, const char* count_text, std::string_view templ, int nCar,
                 const double* JDCar, float XCbeg, float XCend, float vmax, float vmin, float RRS, int NLmax, int NL,
                 int& N, SrcList& list) {
    // The reading starts after entry NL + N, and its capacity comes from insitu_capacity applied
    // to the caller's NLmax and the list.
    StereoReading r{craft, density,
                    {name, nCar, JDCar, XCbeg, XCend, vmax, vmin, RRS, insitu_capacity(NLmax, list), NL + N, list}};
    // The callback returns nothing here; each line reaches stereo_take_line through the context
    // pointer.
    insitu_read_yearly(
        r.c, templ, count_text,
        [](void* ctx, std::string_view line) { stereo_take_line(*static_cast<StereoReading*>(ctx), line); }, &r);
    // Only this call's count is added to N.
    N += r.c.count;
}

}  // namespace

// The unnamed int parameter is ignored.
void readSA8_v(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax,
               float vmin, int, float RRS, int NLmax, int NL, int& N, SrcList& list) {
    read_stereo("readSA8_v", 'A', false, "Number of STEREO A in-situ velocity sources =", templ, nCar, JDCar, XCbeg,
                XCend, vmax, vmin, RRS, NLmax, NL, N, list);
}

void readSB8_v(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float vmax,
               float vmin, int, float RRS, int NLmax, int NL, int& N, SrcList& list) {
    read_stereo("readSB8_v", 'B', false, "Number of STEREO B in-situ velocity sources =", templ, nCar, JDCar, XCbeg,
                XCend, vmax, vmin, RRS, NLmax, NL, N, list);
}

void readSA8_d(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax,
               float dmin, int, float RRS, int NLmax, int, int NL, int& N, SrcList& list) {
    read_stereo("readSA8_d", 'A', true, "Number of STEREO A in-situ density sources =", templ, nCar, JDCar, XCbeg,
                XCend, dmax, dmin, RRS, NLmax, NL, N, list);
}

void readSB8_d(std::string_view templ, int nCar, const double* JDCar, float XCbeg, float XCend, float dmax,
               float dmin, int, float RRS, int NLmax, int, int NL, int& N, SrcList& list) {
    read_stereo("readSB8_d", 'B', true, "Number of STEREO B in-situ density sources =", templ, nCar, JDCar, XCbeg,
                XCend, dmax, dmin, RRS, NLmax, NL, N, list);
}
