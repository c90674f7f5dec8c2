// los_weights_variants.hpp - segment weights of the lines of sight that only
// tests call: the station-row table weight (aips_wtfm) and the weight table
// for sources without a frequency and size of their own (mklosweightsm).
#pragma once

#include "reconstruction/los_weights.hpp"

// AipsWtfmStations - the five-row station table of aips_wtfm, kept between
// calls: frequencies 327.0, 81.5, 73.8, 1000.0 and 139.65 MHz, source sizes
// 0.1, 0.3, 0.3, 0.05 and 0.25 arcsec when made. A call that gives a size
// writes it into its row, where it stays for the later calls on the same
// table. The table is owned by the caller; calls on one table must not run
// in parallel (a call may write a row), calls on different tables may.
struct AipsWtfmStations {
    float FREQ[losw::kWideStations];  // MHz
    float SIZE[losw::kWideStations];  // arcsec
    AipsWtfmStations();
};

// aips_wtfm - aips_wtf over the five-row table `stations`: the scintillation
// weight of the point s AU from the observer for station row `kind` (1-5).
// A non-zero `size` (arcsec) is written into the row and used; a size of 0
// takes the row's size (the one last written, else the row's first size).
// Refused (say "aips_wtfm", severity E, which ends the run), the table left
// as it was: a row outside 1-5; a size that is negative or not a number.
float aips_wtfm(AipsWtfmStations& stations, int kind, float size, float s);

// mklosweightsm - mklosweightsx for sources without frequency and size of
// their own (only XE and DIST of `src` are read):
//   NLOSW 1-3  scintillation weights of station row NLOSW (aips_wtf) for every
//              source, with the same radial normalisation by r^((2 - PWR) x 2)
//   NLOSW 5-7  Thomson weights of row NLOSW - 4, times dLos x DIST
// Refused (say "mklosweightsm", severity E) before any weight is computed: a
// kind outside 1-7; kind 4, a scintillation kind without a station row; a
// column range or segment count beyond WTS. N <= 0 leaves WTS untouched.
// Parallel over sources (static schedule) as mklosweightsx.
void mklosweightsm(int NLOSW, float dLos, int nLosSeg, const SrcList& src, int first, int N, Array2<float> WTS,
                   float PWR);
