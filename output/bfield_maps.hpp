// bfield_maps.hpp - the magnetic map types of the command line and the
// reading of source-surface maps for the output times of a run.
//
// 16 map types: four map sources (WSO and three NSO families), each with four
// field components (1 rr: CSSS source-surface radial field, 2 rc: radial
// closed, 3 tc: tangential closed, 4 nc: normal closed). Type k = 4 (source -
// 1) + component has the key B3D__STRCMD(k) (output/bfield.hpp):
//   1-4    wso_rr wso_rc wso_tc wso_nc          blist_wso / BRead_WSO
//   5-8    nso_adrr nso_adrc nso_adtc nso_adnc  BList_NSO_NOAA / bread_nso_noaa
//   9-12   nso_sorr nso_sorc nso_sotc nso_sonc  BList_NSO_NOAA / bread_nso_noaa
//   13-16  nso_gorr nso_gorc nso_gotc nso_gonc  BList_NSO_NOAA / bread_nso_noaa
// A command-line word key=template names the map files of a type: the
// template (a FileSelection file info) becomes a full wildcard file spec,
// searched in the process (iSearch), never through a command interpreter.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "output/bfield.hpp"
#include "output/map_file_grid.hpp"

// The key of map type k (1-16) without its trailing blanks.
std::string_view bfield_map_key(int k);

// The reader pair of map type k (1-16); both null for other k.
struct MapReaderPair {
    MapListFn list = nullptr;
    MapReadFn read = nullptr;
};
MapReaderPair map_reader_pair(int k);

// BField_Choose_3 - the map templates of the command line.
//
// Given:   n       number of command-line words searched (the dialog passes
//                  the 27 word slots: cap::nWords)
//          words   the words (RunTexts::cVar_)
// Returned:
//          bf.CWILDMAG(k)  the full wildcard file spec of the word "key=..."
//                  of type k (the last such word wins), blank when absent
//          bf.BWILDMAG(k)  true exactly when CWILDMAG(k) is not blank
// Returns true when at least one type was given.
// Notes:
//   1. For each type given: "BField_Choose_3", "I", the key, "maps in " and
//      the template with its leading directory shown as "$NAME".
//   2. The dialog calls it once, first thing of its magnetic-map group:
//          settings.BMAGNETIC = BField_Choose_3(model.bfield, cap::nWords,
//                                               model.texts.cVar_);
//      It fills the run's CWILDMAG and BWILDMAG, so the dialog's own lookup
//      of the 16 keys gives the same texts and flags; BMAGNETIC (any flag
//      set) may be taken from the result.
//   3. A missing directory in a template ends the run (FileSelection).
bool BField_Choose_3(BField& bf, int n, std::span<const std::string> words);

// BField_Get_3 - the maps of one map type at output times.
//
// Given:   source, component   1-4 each: type k = 4 (source - 1) + component
//          times, begins, ends one entry per output time (XC); the number
//                  of times is word 5 of the T3D record
// Returned:
//          maps    nLng x nLat reals per output time (T3D words 2, 3)
// Returns false, maps untouched, for a type without template or a k outside
// 1-16; else the result of T3D_Read_B with the type's reader pair.
bool BField_Get_3(BField& bf, int source, int component, std::span<const float> times,
                  std::span<const float> begins, std::span<const float> ends, std::span<float> maps);

// T3D_Read_B - maps of a series for the output times of the run.
//
// Given:   templ          file template of the series
//          list_fn, read_fn   its reader pair
//          times, begins, ends   output times and their map windows
//          work           working storage of the series readers
// Returned:
//          maps           nLng x nLat x nT reals
// Returns true when read.
// Notes:
//   1. From the T3D record: nLng, nLat (words 2, 3), nT (word 5), the
//      reference distance (word 18), NCoff (word 6) and bit 30.
//   2. Time-dependent (bit 30): one MapReadTimes call for all times when all
//      windows are equal, else one per time ("The hard way", "varying
//      matrix limits"). Corotating: one MapReadSingle over the first window;
//      more than one time stops the run ("T3D_Read_B: oops").
//   3. A source surface farther than 2e-5 AU from the reference distance
//      ends the run ("Inconsistent", "tomography and magnetic source
//      surfaces").
//   4. A failed read: "B-field", "no magnetic field data found", and the
//      nLng x nLat x nT maps become badr4().
bool T3D_Read_B(std::string_view templ, MapListFn list_fn, MapReadFn read_fn, std::span<const float> times,
                std::span<const float> begins, std::span<const float> ends, std::span<float> maps,
                MapSeriesWork& work);

// The older three-type chain, not used by the main program: keys "wso",
// "wso_noaa" and "nso_noaa" (one map source each, no components) into
// bf.CWILDOLD; BField_Get reads type 1 with blist_wso / BRead_WSO, type 2
// with BList_WSO_NOAA / bread_wso_noaa, type 3 with BList_NSO_NOAA /
// bread_nso_noaa (false for other types).
bool BField_Choose(BField& bf, int n, std::span<const std::string> words);
bool BField_Get(BField& bf, int type, std::span<const float> times, std::span<const float> begins,
                std::span<const float> ends, std::span<float> maps);
