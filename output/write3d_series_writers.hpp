// write3d_series_writers.hpp - the series and matrix writers of
// write3d_series.hpp by flavour, shared by the run's writers
// (write3d_series.cpp) and their older and period variants
// (write3d_series_variants.cpp).
#pragma once

#include <cstdint>
#include <string_view>

#include "output/write3d_series.hpp"

namespace w3d_series {

// Which windows a time of a series writer lies in, at Earth's Carrington
// variable E in a step whose map window begins at XCb.
struct SlotTests {
    bool tt3d;   // TT3D holds E
    bool file;   // the matrices are filled (and a file written)
    bool first;  // the slot may be the first file slot
};

// The windows of a series writer: without a period, the middle rotation of
// the map window (TT3D from XCb + 0.75, files from XCb + 1, both open, below
// XCb + 2); with one, XCb <= E <= upper for TT3D and files, and the first
// file slot from E >= lower on.
struct SlotWindows {
    bool period = false;
    OutputWindow window;

    SlotTests at(float XCb, float E) const {
        if (!period) {
            const bool file = XCb + 1.0f < E && E < XCb + 2.0f;
            return {XCb + 0.75f < E && E < XCb + 2.0f, file, file};
        }
        const bool in = XCb <= E && E <= window.upper;
        return {in, in, in && window.lower <= E};
    }
};

// The time resolution of the series writers' files: the grid's span over nT.
float span_over_steps(const TimeGrid& g);

// The series writers: slot series filled bad, then the matrices of every
// time in the file window, into their slots and (mode >= 0, record) files.
// record false: the T3D record is not touched and no file is written.
void write_series(const WriterFlavour& w, const SlotWindows& windows, float step, bool record, int mode,
                  std::string_view prefix, std::int32_t iteration, std::int32_t count, int nInter, const Block3D& b,
                  const T3DSettings& settings, Array3<float> VMAPD, Array3<float> DMAP, const Traceback& tr,
                  const Matrices3D& out_in, SlotSeries& series);

// The matrix writers: the matrices of every time of their file window, and
// a file for each when mode >= 0.
void write_matrices(const WriterFlavour& w, int mode, std::string_view prefix, std::int32_t iteration,
                    std::int32_t count, int nInter, const Block3D& b, const T3DSettings& settings, Array3<float> vmap,
                    Array3<float> dmap, const Traceback& tr, const Matrices3D& out_in);

// The writers of each argument list, one per flavour.
template <const WriterFlavour& W>
void series_writer(int mode, std::string_view prefix, std::int32_t iteration, std::int32_t count, int nInter,
                   const Block3D& b, const T3DSettings& settings, Array3<float> VMAPD, Array3<float> DMAP,
                   const Traceback& tr, const Matrices3D& out, SlotSeries& series) {
    write_series(W, SlotWindows{}, span_over_steps(b.grid), true, mode, prefix, iteration, count, nInter, b, settings,
                 VMAPD, DMAP, tr, out, series);
}

template <const WriterFlavour& W>
void matrix_writer(int mode, std::string_view prefix, std::int32_t iteration, std::int32_t count, int nInter,
                   const Block3D& b, const T3DSettings& settings, Array3<float> vmap, Array3<float> dmap,
                   const Traceback& tr, const Matrices3D& out) {
    write_matrices(W, mode, prefix, iteration, count, nInter, b, settings, vmap, dmap, tr, out);
}

}  // namespace w3d_series
