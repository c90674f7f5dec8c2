// write3d_series_variants.cpp - the older twins of the 3D series and matrix
// writers and the period writers; the program's run does not call them, only
// tests do.
#include "output/write3d_series_variants.hpp"

#include "output/t3d_file_writers.hpp"
#include "output/write3d_series_writers.hpp"
#include "support/fixed_format.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"

using namespace w3d_series;

namespace {

// The period writers: the console line, the window of the refined writers
// and their time resolution; prefix "null" leaves the record and the files.
void write_period_series(const WriterFlavour& w, int mode, std::string_view prefix, std::int32_t iteration,
                         std::int32_t count, int nInter, const Block3D& b, const OutputPeriod& period,
                         const T3DSettings& settings, Array3<float> VMAPD, Array3<float> DMAP, const Traceback& tr,
                         const Matrices3D& out, SlotSeries& series) {
    static const RecordFormat line("(A,I4,F10.5,I4,2F10.5)");
    write_records(stdout, line, {"In write3d_infotd3dMM_3", b.grid.NT, b.dRR, 0, period.S, period.c});
    check_two_steps(w.name, b.grid.NT);
    if (nInter < 0) saytoosmall(w.name, "E", "nInter", nInter);
    const SlotWindows windows{true, refined_output_window(b.grid, nInter, period)};
    write_series(w, windows, refined_time_step(b.grid, nInter), trimmed_text(prefix) != "null", mode, prefix,
                 iteration, count, nInter, b, settings, VMAPD, DMAP, tr, out, series);
}

template <const WriterFlavour& W>
void period_writer(int mode, std::string_view prefix, std::int32_t iteration, std::int32_t count, int nInter,
                   const Block3D& b, const OutputPeriod& period, const T3DSettings& settings, Array3<float> VMAPD,
                   Array3<float> DMAP, const Traceback& tr, const Matrices3D& out, SlotSeries& series) {
    write_period_series(W, mode, prefix, iteration, count, nInter, b, period, settings, VMAPD, DMAP, tr, out, series);
}

constexpr WriterFlavour kOldSeries{"write3d_infotd3d", 2, t3d_write_nv};
constexpr WriterFlavour kOldMatrix{"write3d_infotd3dm", 2, t3d_write_nv};
constexpr WriterFlavour kPeriod{"write3d_infotd3dMM_3", 3, t3d_write_nv_3};
constexpr WriterFlavour kOldPeriod{"write3d_infotd3dMM", 2, t3d_write_nv};

}  // namespace

SeriesWriter& write3d_infotd3d = series_writer<kOldSeries>;
MatrixWriter& write3d_infotd3dm = matrix_writer<kOldMatrix>;
PeriodWriter& write3d_infotd3dMM_3 = period_writer<kPeriod>;
PeriodWriter& write3d_infotd3dMM = period_writer<kOldPeriod>;
