// t3d_file_writers.hpp - writing one T3D file: velocity/density or magnetic
// field.
//
// A T3D file is a 2D array text file (Wr2DArr) of F10.4 numbers:
//   "; " name " created on " date and time
//   "; Bad value flag: -9999.9990"
//   "; " + each header line (T3D_header), user line and the title
//   block 1: nLat x nRad records of nLng values; record (k-1) nLat + l holds
//            latitude l and radial level k (latitude fastest)
//   block 2 (and 3 in magnetic files) in the same layout, directly after
//   velocity/density files, unless bit 11 of word 1 is set: the line
//   "; <title> at source surface", then nLat records of the source-surface
//   velocity map and nLat records of the source-surface density map.
// nLng, nLat, nRad are words 2-4 of the T3D record. Values that do not fit
// F10.4 become bad in the caller's arrays (with a warning of Wr2DArr); bad
// cells are written as the flag.
//
// A file of an earlier run is never replaced: when the file to write exists
// already, the run ends with an error (exit status 2) before anything is
// written.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/arr2d_write.hpp"
#include "support/array_view.hpp"
#include "support/text_writer_thread.hpp"

// At most this many non-blank user lines fit behind the 34 header lines.
inline constexpr int T3D_MAX_USER_LINES = 13;

// t3d_write_nv_3  One velocity/density file. prefix (blank: "nv3d"), the
// source-surface maps VM, DM (nLng x nLat), the 3D velocity and density
// V3D, D3D (nLng x nLat x nRad, packed), non-blank user lines (written
// "User: " + line). The file name goes into name (blank-padded). Arrays
// smaller than the record's grid, or more than 13 user lines, end the run
// ("parameter too small").
void t3d_write_nv_3(std::string_view prefix, Array2<float> VM, Array2<float> DM, Array3<float> V3D,
                    Array3<float> D3D, std::span<const std::string> user, std::span<char> name);

// t3d_write_bb_3  One magnetic-field file: prefix (blank: "bb3d"), radial,
// tangential and normal field (nLng x nLat x nRad, packed), user lines
// written " User: " + line; no source-surface maps.
void t3d_write_bb_3(std::string_view prefix, Array3<float> BR, Array3<float> BT, Array3<float> BN,
                    std::span<const std::string> user, std::span<char> name);

// Older twins: t3d_write_nv is t3d_write_nv_3; t3d_write_bb writes no normal
// field.
void t3d_write_nv(std::string_view prefix, Array2<float> VM, Array2<float> DM, Array3<float> V3D,
                  Array3<float> D3D, std::span<const std::string> user, std::span<char> name);
void t3d_write_bb(std::string_view prefix, Array3<float> BR, Array3<float> BT, std::span<const std::string> user,
                  std::span<char> name);

// T3DBBSeriesWriter  The magnetic-field files of a series, each written as
// t3d_write_bb_3 writes it (the same name, bytes and messages), but while
// the caller computes and formats the next file a thread of its own writes
// the previous one. A file is given its name only when all of it is written,
// and before the next one is; a write that fails ends the run as in
// t3d_write_bb_3 ("write failed", exit status 2), leaving nothing under the
// file's name and no temporary file. Between calls the caller's arrays are
// free: each file's text is made before write returns.
class T3DBBSeriesWriter {
public:
    T3DBBSeriesWriter();
    // finish()
    ~T3DBBSeriesWriter();
    T3DBBSeriesWriter(const T3DBBSeriesWriter&) = delete;
    T3DBBSeriesWriter& operator=(const T3DBBSeriesWriter&) = delete;

    // write  t3d_write_bb_3(prefix, BR, BT, BN, user, name); the file's
    // writing goes on after the call returns.
    void write(std::string_view prefix, Array3<float> BR, Array3<float> BT, Array3<float> BN,
               std::span<const std::string> user, std::span<char> name);
    // finish  Waits for the file being written and gives it its name.
    void finish();

private:
    TextWriterThread writer_;
    Arr2DText texts_[2];  // the file being written and the next file's text
    int next_ = 0;
    std::vector<std::string> lines_;
    std::FILE* pending_stream_ = nullptr;  // the file being written
    std::string pending_name_;
};

// t3d_file_exists  True when a file of that name exists (as the check below
// finds it).
bool t3d_file_exists(std::string_view name);

// t3d_new_file_check  Ends the run (facility csay, severity E, ident the
// name, "file exists already; an earlier output is not replaced") when a
// file of that name exists.
void t3d_new_file_check(std::string_view csay, std::string_view name);
