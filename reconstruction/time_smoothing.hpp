// time_smoothing.hpp - Gaussian smoothing of a map series along its time axis.
#pragma once

#include "support/array_view.hpp"

// timesmooth - smooth the series A(nLng, nLat, nT) along time, in place.
//
//   A        the series (extents nLng, nLat, nT; first index fastest); bad
//            cells hold badr4()
//   mode     0: store only into cells of A that are valid; 1: into every cell;
//            2: only into cells that are bad; any other value: store nothing
//   width    Gaussian width w in time steps
//   cut      limit of the neighbour range: a neighbour m steps away takes part
//            when m <= |w| / max(cut, 0.11)
//   scratch  work series of at least nLng nLat nT cells; receives a copy of A
//
// Each cell (i, j, t) is computed from the copy alone: S_w is the sum over the
// valid neighbours t - m >= 1, t + m <= nT in range of exp(-(m/w)^2), S_v the
// sum of those weights times the neighbour values; a valid centre gives
// (S_v + centre) / (S_w + 1) (the centre weighs 1), a bad centre S_v / S_w; a
// divisor of 0 gives badr4(). The mode is judged on A's value before the call.
// Width 0 (or NaN) takes no neighbours, so A keeps its values.
//
// The cells are computed on the calling thread, a run of cells of a step at a
// time (the weights of the neighbour distances are worked out once per call).
// A call of a run's size takes about 0.1 ms so; shared among 8 threads it took
// about 0.3 ms, the program's idle threads sleeping until woken. Nothing is
// allocated.
void timesmooth(Array3<float> A, int mode, float width, float cut, Array3<float> scratch);

// The modes of timesmooth: the cells that receive the smoothed value.
namespace time_smooth {
inline constexpr int kIntoValid = 0;
inline constexpr int kIntoEvery = 1;
inline constexpr int kIntoHoles = 2;
}  // namespace time_smooth
