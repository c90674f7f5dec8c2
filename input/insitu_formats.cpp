/*
 * Turns lines of the five in-situ layouts into samples, and samples into record text. Each
 * layout's format is built once, together with the column where its last data field starts. A line
 * must first reach that column; then its fields are read in the layout's order, and the CELIAS
 * year and real-time hour are adjusted before the sample is handed back.
 */
#include "input/insitu_formats.hpp"

#include "support/fixed_format.hpp"
#include "support/text.hpp"

namespace {

// A layout with the first column of its last data field: a line must reach
// into that field to parse.
struct Layout {
    RecordFormat format;
    int last_field_column = 0;

    // Walks the items from column 1, adding each width, and keeps the start column of the last
    // item that reads data; skips, literals and record breaks move the column but never count as
    // that field. For the Celias layout this gives 24, where the density begins.
    explicit Layout(std::string_view text) : format(text) {
        int column = 1;
        for (const RecordFormat::Item& item : format.items()) {
            if (item.kind != RecordFormat::Item::Skip && item.kind != RecordFormat::Item::Literal &&
                item.kind != RecordFormat::Item::NewRecord)
                last_field_column = column;
            column += item.width;
        }
    }

    // The trimmed line must reach that column: a Celias line ending at column 23 is refused before
    // any field is read, as is a blank line.
    bool reaches_last_field(std::string_view line) const { return itrim(line) >= last_field_column; }
};

// The layouts are built on first use and shared by later calls; CeliasRT, and any value the switch
// does not list, gets the real-time layout.
const Layout& layout_of(InsituLayout kind) {
    static const Layout ace_l0("(I4,2I3,I4,23X,2F11.1)");
    static const Layout ace_l2("(I4,2I4,10X,E12.4,24X,E12.4)");
    static const Layout wind("(I6,2I6,F10.1,20X,F10.2)");
    static const Layout celias("(I2,I4,1X,I2,6X,F8.1,F9.3)");
    static const Layout celias_rt("(I2,8X,I3,1X,I2,6X,F8.0,F9.2)");
    switch (kind) {
        case InsituLayout::AceL0: return ace_l0;
        case InsituLayout::AceL2: return ace_l2;
        case InsituLayout::Wind: return wind;
        case InsituLayout::Celias: return celias;
        case InsituLayout::CeliasRT: break;
    }
    return celias_rt;
}

}  // namespace

bool insitu_has_doy(InsituLayout layout) { return layout != InsituLayout::AceL0; }

bool insitu_parse_line(InsituLayout kind, std::string_view line, InsituSample& sample) {
    const Layout& layout = layout_of(kind);
    if (!layout.reaches_last_field(line)) return false;
    // Fields go into a fresh sample, so the caller's sample stays as it was when a field does not
    // read.
    InsituSample s;
    int hour = 0;
    bool ok = false;
    switch (kind) {
        case InsituLayout::AceL0:
            // AceL0 and AceL2 put density before speed, the reverse of Wind and CELIAS.
            ok = read_record(layout.format, line, {s.year, s.month, s.day, hour, s.density, s.speed});
            break;
        case InsituLayout::AceL2:
            ok = read_record(layout.format, line, {s.year, s.doy, hour, s.density, s.speed});
            break;
        case InsituLayout::Wind:
            ok = read_record(layout.format, line, {s.year, s.doy, hour, s.speed, s.density});
            break;
        case InsituLayout::Celias:
        case InsituLayout::CeliasRT:
            ok = read_record(layout.format, line, {s.year, s.doy, hour, s.speed, s.density});
            s.year += 2000;
            break;
    }
    if (!ok) return false;
    s.hour = static_cast<float>(hour);
    if (kind == InsituLayout::CeliasRT) s.hour += 0.5f;
    sample = s;
    return true;
}

// The year is written as year - 2000, so 2005 writes 5; the label is cut to 9 characters first.
int insitu_record_text(std::string_view label, const InsituSample& sample, std::span<char> text) {
    static const RecordFormat record("(A9,3I2,F6.2,28X,I5,4X,F8.5)");
    return write_record(record, text,
                        {label.substr(0, 9), sample.year - 2000, sample.month, sample.day, sample.hour, sample.speed,
                         sample.density});
}
