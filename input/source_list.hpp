// source_list.hpp - the source list: one entry per accepted line of sight or
// in-situ sample.
//
// A source list is a set of parallel arrays of one capacity NLmax; entry i of
// every array describes the same source and entries 1 to NL are valid. The
// storage belongs to the caller (the main program keeps two lists of 30000
// entries, one for speeds and one for g-levels); SrcList is a plain struct of
// non-owning, 1-based views over it, passed by reference to every reader.
//
// Fields (units and conventions):
//   CFILES  11 chars   name and type of the data file (from the last "/" on,
//                      cut to 11); not set by in-situ and Cambridge readers
//   CSRCVG  115 chars  the source's record text, blank-padded to 115
//   CSRC    9 chars    radio source name (in-situ: the craft label)
//   IYRF    int        year of the data file
//   IREC    int        line number of the source in its data file (from 1)
//   IYRS    int        year of the observation
//   DOYS    double     day of year (1.0 = January 1 0h UT) + UT hours / 24
//   DIST    float      Sun-Earth distance (AU)
//   XLS     float      geocentric ecliptic longitude of the Sun (degrees)
//   XLL     float      ecliptic longitude of the line of sight minus XLS
//   XDL     float      ecliptic latitude of the line of sight
//   XCE     float      Earth's Carrington variable at the observation time
//   XE      float      elongation, positive east of the Sun, negative west
//   XC      float      Carrington variable of the line of sight's point P,
//                      traced back to the reference distance
//   YL      float      heliographic latitude of P
//   VOBS    float      speed (km/s)           DVOBS  its error
//   GOBS    float      g-level (or density)   DGOBS  its error
//   FREQ    float      observing frequency (MHz)
//   SIZE    float      angular size of the source (arcsec)
// Optional (null views when absent):
//   IXPG, IYPG, IMJDG  int   Cambridge map step, beam and Modified Julian Day
//   IBODYS             int   body code an entry stands for (1: IPS source)
// DVOBS, DGOBS, FREQ and SIZE are written only by the general-format reader;
// a list without them (null views) is fine for the other readers.
//
// Text arrays are Array2<char> views of extent (length, NLmax): the text of
// entry i is the `length` contiguous characters starting at &CSRC(1, i).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "support/array_view.hpp"

inline constexpr int kCFILESLength = 11;
inline constexpr int kCSRCVGLength = 115;
inline constexpr int kCSRCLength = 9;

struct SrcList {
    int NLmax = 0;

    Array2<char> CFILES;
    Array2<char> CSRCVG;
    Array2<char> CSRC;

    Array1<std::int32_t> IYRF;
    Array1<std::int32_t> IREC;
    Array1<std::int32_t> IYRS;
    Array1<double> DOYS;
    Array1<float> DIST;
    Array1<float> XLS;
    Array1<float> XLL;
    Array1<float> XDL;
    Array1<float> XCE;
    Array1<float> XE;
    Array1<float> XC;
    Array1<float> YL;
    Array1<float> VOBS;
    Array1<float> DVOBS;
    Array1<float> GOBS;
    Array1<float> DGOBS;
    Array1<float> FREQ;
    Array1<float> SIZE;

    Array1<std::int32_t> IXPG;
    Array1<std::int32_t> IYPG;
    Array1<std::int32_t> IMJDG;
    Array1<std::int32_t> IBODYS;
};

// The fields of a list by type, in one table, so that whatever lays out,
// allocates or copies a list covers the same fields in the same order: the
// texts with their lengths, the integers, the day of year, the reals, then the
// optional Cambridge and body fields.
struct SrcListTextField {
    Array2<char> SrcList::*field;
    int length;
};
inline constexpr SrcListTextField kSrcListTexts[] = {
    {&SrcList::CFILES, kCFILESLength}, {&SrcList::CSRCVG, kCSRCVGLength}, {&SrcList::CSRC, kCSRCLength}};
inline constexpr Array1<std::int32_t> SrcList::*kSrcListInts[] = {&SrcList::IYRF, &SrcList::IREC, &SrcList::IYRS};
inline constexpr Array1<double> SrcList::*kSrcListDays[] = {&SrcList::DOYS};
inline constexpr Array1<float> SrcList::*kSrcListReals[] = {
    &SrcList::DIST, &SrcList::XLS,  &SrcList::XLL,   &SrcList::XDL,  &SrcList::XCE,   &SrcList::XE,   &SrcList::XC,
    &SrcList::YL,   &SrcList::VOBS, &SrcList::DVOBS, &SrcList::GOBS, &SrcList::DGOBS, &SrcList::FREQ, &SrcList::SIZE};
inline constexpr Array1<std::int32_t> SrcList::*kSrcListCambridge[] = {&SrcList::IXPG, &SrcList::IYPG,
                                                                      &SrcList::IMJDG};
inline constexpr Array1<std::int32_t> SrcList::*kSrcListBodies[] = {&SrcList::IBODYS};

// The text of entry i of a text array (the array's declared length).
inline std::span<char> srclist_text(const Array2<char>& texts, int i) {
    return {&texts(1, i), static_cast<std::size_t>(texts.extent(1))};
}
inline std::string_view srclist_view(const Array2<char>& texts, int i) {
    return {&texts(1, i), static_cast<std::size_t>(texts.extent(1))};
}

// srclist_scale_glevels - the factor F on the g-level excursions from 1 of
// entries first..last: GOBS := 1 + F (GOBS - 1) unless bad, and a positive
// DGOBS := F DGOBS.
void srclist_scale_glevels(const SrcList& l, int first, int last, float F);

// Copies every field that both lists carry from entry `from` of `src` to entry
// `to` of `dst` (fields missing from either list are skipped).
void srclist_copy_entry(const SrcList& src, int from, const SrcList& dst, int to);

// Owning storage for a list of a given capacity, allocated once (texts blank,
// numbers 0). For tests and small tools; the main program owns its arrays.
class SrcListStorage {
public:
    // with_cambridge / with_bodies: also allocate the optional fields.
    explicit SrcListStorage(int NLmax, bool with_cambridge = false, bool with_bodies = false);
    SrcListStorage(const SrcListStorage&) = delete;
    SrcListStorage& operator=(const SrcListStorage&) = delete;

    SrcList& list() { return list_; }
    const SrcList& list() const { return list_; }

private:
    std::vector<char> texts_;
    std::vector<std::int32_t> ints_;
    std::vector<double> doys_;
    std::vector<float> reals_;
    SrcList list_;
};
