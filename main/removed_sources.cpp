// removed_sources.cpp - the report of the sources the reconstruction removed
// and of the in-situ samples it used.
#include <cstdio>
#include <string_view>

#include "main/output_sequence.hpp"
#include "support/fixed_format.hpp"

namespace {

// One kind's list as the report reads it.
struct ReportedList {
    std::string_view letter;             // "V" or "G"
    std::string_view samples;            // "velocities" or "densities"
    const RecordFormat& removed_line;    // elongation F7.1 (V) or F7.3 (G)
    const Array2<char>& names;           // source names, 9 characters
    const Array1<float>& XE;             // elongations
    const Array1<double>& DOYS;          // days of year
    const Array1<std::int32_t>& flags;   // use flags
    int NL, N_IN;                        // IPS entries, in-situ samples after them
};

void report(const ReportedList& l) {
    static const RecordFormat count_line("(A,I8,A)");
    static const RecordFormat insitu_line("(A,I9,2(A,F6.1))");
    const std::string bad = " Bad " + std::string(l.letter) + " ";
    int removed = 0, used = 0;
    float first = 0.0f, last = 0.0f;
    for (int i = 1; i <= l.NL + l.N_IN; ++i) {
        if (l.flags(i) == 0) {
            ++removed;
            write_records(stdout, l.removed_line,
                          {std::string_view(bad), std::string_view(&l.names(1, i), kCSRCLength),
                           std::string_view(" source removed, # ="), i, std::string_view(", elongation ="),
                           l.XE(i)});
        }
        if (i > l.NL && l.flags(i) == 1) {
            const float doy = static_cast<float>(l.DOYS(i));
            if (used++ == 0) first = doy;
            last = doy;
        }
    }
    const std::string there_were = " bad " + std::string(l.letter) + " sources removed.";
    write_records(stdout, count_line, {std::string_view(" There were"), removed, std::string_view(there_were)});
    if (l.N_IN == 0) return;
    const std::string good = " good in-situ " + std::string(l.samples) + ". 1'st DOY =";
    write_records(stdout, insitu_line,
                  {std::string_view(" There are"), used, std::string_view(good), first,
                   std::string_view(" Final DOY ="), last});
}

}  // namespace

void report_removed_sources(const RunModel& m) {
    static const RecordFormat removed_v("(3A,I5,A,F7.1)");
    static const RecordFormat removed_g("(3A,I5,A,F7.3)");
    const KindState& v = m.velocity;
    const KindState& g = m.glevel;
    // Names come from the lists as read, elongations and days from the
    // working lists.
    report({"V", "velocities", removed_v, v.read.CSRC, v.list.XE, v.list.DOYS, v.NBS, v.NL, v.N_IN});
    report({"G", "densities", removed_g, g.read.CSRC, g.list.XE, g.list.DOYS, g.NBS, g.NL, g.N_IN});
}
