// map_series.hpp - a series of source-surface map files: listing it for a
// Carrington range, interpolating its maps in time to output times, and
// averaging them into one corotating map.
//
// A series is the set of files matching a file template, served by a reader
// pair (output/map_file_grid.hpp): the map-list routine places a file in
// Carrington time, the map-read routine reads it onto the 73 x 37 file grid.
// The working storage of the three routines is a MapSeriesWork, allocated
// once with the run's data model (or by a test) and handed in; its contents
// mean nothing from one call to the next.
#pragma once

#include <cstdint>
#include <string_view>

#include "output/map_file_grid.hpp"
#include "science/splines.hpp"
#include "support/array_view.hpp"
#include "support/block_storage.hpp"

namespace mapcap {
inline constexpr int nFileMax = 400;       // files of one list
inline constexpr int nTmpMax = 1000;       // files of one list while sorting
inline constexpr int nBinFileMax = kMapFileCells;  // room per file in the file-map store
inline constexpr int nLngFileMax = 73;     // longitudes of a map file
inline constexpr int nTimesMax = 600;      // output times of one call
inline constexpr int nFileStore = nBinFileMax * nFileMax;          // room of the file maps
inline constexpr int nTimeStore = nBinFileMax * (nTimesMax + 1);   // room of the time-interpolated maps
inline constexpr int nBinTempMax = 4033;   // output longitudes x file latitudes
inline constexpr int nBinGridMax = 8066;   // longitude bins x file latitudes of a corotating map
inline constexpr int nNameLength = 256;
}  // namespace mapcap

// The list of a series, one entry per kept file (1-based):
//   CFILE      file name (256 characters, blank-padded)
//   TFILE      nominal time of the map (XC)
//   XCFILEBEG, XCFILEEND   Carrington range of the map
//   WFILE      weight, always 1
//   NR         version number
struct MapFileList {
    char* CFILE_ = nullptr;
    Array1<float> TFILE, XCFILEBEG, XCFILEEND, WFILE;
    Array1<int> NR;
    int capacity = 0;

    std::string_view CFILE(int i) const;   // trimmed
    void set_CFILE(int i, std::string_view name);

    static MapFileList allocate(BlockStorage& store, int capacity);
};

struct MapSeriesWork {
    MapFileList list;        // the listed series
    MapFileList sorted;      // room for the sort
    Array1<int> INDX;        // sort index
    Array1<float> FILEMAPS;  // file maps, nGrid per file (nFileStore)
    Array1<float> TIMEMAPS;  // maps interpolated to the output times, nGrid per time (nTimeStore)
    Array1<float> TIMES;     // output times (with room for one more)
    Array1<float> TEMP;      // one map regridded in longitude (nBinTempMax)
    Array1<float> SUM, WGT;  // binning of a corotating map (nBinGridMax each)
    SplineWork spline;       // work of the spline regridding

    static MapSeriesWork allocate(BlockStorage& store);
};

// BListAll - list the files of a series for a Carrington range.
//
// Given:   mode      0 "overlap": files whose range overlaps [rb, re];
//                    1 "bracket": files with rb < nominal time < re, and the
//                    nearest file at or before rb and at or after re;
//                    other: every file
//          templ     file template (FileSelection form)
//          list_fn   map-list routine of the series
//          NCoff     Carrington offset
//          rb, re    range begin and end (XC)
//          nFileMax  most files kept (at most the list's capacity)
// Returned:
//          list      the kept files, sorted by nominal time
//          radius, unit   the series' source-surface radius (AU) and unit
//                    factor (from the last file of the series; badr4() for
//                    an empty list)
// Returns the number of files kept.
// Notes:
//   1. Of two files with the same begin the one with the larger version
//      stays (whatever the mode).
//   2. More files than nFileMax: "nFileMax" "parameter too small", which ends
//      the run.
int BListAll(int mode, std::string_view templ, MapListFn list_fn, std::int32_t NCoff, float rb, float re,
             int nFileMax, MapFileList& list, MapSeriesWork& work, float& radius, float& unit);

// MapReadTimes - maps of a series at output times.
//
// Given:   templ, list_fn, read_fn   the series and its reader pair
//          NCoff     Carrington offset
//          nT        number of output times
//          times     the output times (XC); wbeg, wend their map windows
//                    (only the first window is used)
//          nLng, nLat   grid of the output maps; 0 takes the file's own
//                    (nLng from the first window)
//          stride    map stride: map i starts at (i - 1) nLng nLat stride
// Returned:
//          maps      nT maps of nLng x nLat, column 1 at the window end,
//                    rows from -90 to +90 degrees, times the unit factor;
//                    a time more than 0.036664 rotation outside the span of
//                    the map times gets a bad map
//          radius    source-surface radius of the maps (AU)
// Returns 1 with maps, 0 (after a warning, maps untouched) when fewer than
// two files are found or the first file does not read.
int MapReadTimes(std::string_view templ, MapListFn list_fn, MapReadFn read_fn, std::int32_t NCoff, int nT,
                 const float* times, const float* wbeg, const float* wend, int& nLng, int& nLat, int stride,
                 float* maps, float& radius, MapSeriesWork& work);

// MapReadSingle - one corotating map: the mean of the maps of a series over
// the Carrington window [wbeg, wend] (column 1 at wend).
// Returns 1 with a map, 0 (map untouched) when no file or no value falls
// into the window.
int MapReadSingle(std::string_view templ, MapListFn list_fn, MapReadFn read_fn, std::int32_t NCoff, float wbeg,
                  float wend, int& nLng, int& nLat, float* map, float& radius, MapSeriesWork& work);
