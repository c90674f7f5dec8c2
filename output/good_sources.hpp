// good_sources.hpp - the good-source listings: the sources of a
// reconstruction written back in their own input-record form.
//
// Every entry of a source list, IPS lines of sight first and then the
// in-situ samples that follow them, is written as its record text (the
// reader's own line, kept in the list), one line per entry in list order, no
// header. The record is cut or blank-padded to the record length of its
// layout and written with its trailing blanks. A source the reconstruction
// rejected (use flag 0) gets its observed value overwritten, in the columns
// where its layout holds that value, by a fixed no-data value:
//
//   layout (type)          length  speed rejected           g-level rejected
//   Kelm (0)                 115   26-34 F9.1  -999.0       (none: no g-level)
//   Nagoya, STELab (1)        66   50-54 I5    -999         59-66 F8.5  0.0
//   Ooty (2)                 105   81-85 I5    -9999        99-105 F7.3 -99.999
//   general format (3)        73   50-54 I5    -999         60-66 F7.4  0.0
//   in-situ sample (any)      66   50-54 I5    -999         59-66 F8.5  (below)
//
// The Kelm speed field lies in columns 26-34, after the quality in 23-25.
// In "goodsources.txt" (writegoodsources) the g-level mark of an IPS entry is
// F6.4 of 0.0 in columns 61-66 whatever the layout; columns 60 and before
// keep their text. A rejected in-situ density is written as -0.99999 by the
// joint writers and as 0.0 by writegoodsourceg. In-situ samples are marked
// in their own record's columns whatever the layout of the IPS records.
//
// Files are created new in the working directory (an existing file of the
// same name ends the run with the error status, see output/new_file.hpp), on
// handles of their own (not program units). An empty list (no IPS entry and
// no in-situ sample) writes no file.
//
// Text arrays are the source lists' views: record texts of 115 characters
// (CSRCVG), data-file names of 11 characters (CFILES), entry i at column i.
#pragma once

#include <cstdint>

#include "input/source_list.hpp"
#include "support/array_view.hpp"

// Record layouts of the IPS entries of a list.
enum GoodSourceType : int {
    kKelmRecords = 0,
    kNagoyaRecords = 1,
    kOotyRecords = 2,
    kGeneralRecords = 3,
};

// Record length of a layout (115, 66, 105, 73); 0 for an unknown type.
int goodsource_record_length(int type);

// writegoodsourceg - the g-level list's records with their g-level marks.
//
//   type      layout of the list's IPS records (GoodSourceType)
//   CGGFILES  data-file names: the file is named after the first entry that
//             has one, its second character replaced by "g" (e.g. nagoya.2005
//             gives nggoya.2005); "goodsources_g.txt" when no entry has one
//             (in-situ and Cambridge entries carry no data-file name)
//   SRCGV     record texts; NBSG use flags; NLG IPS entries, N_ING in-situ
//             samples after them
// Prints " Into write good sources g" first. Kelm (type 0) IPS records are
// never marked.
void writegoodsourceg(int type, const Array2<char>& CGGFILES, const Array2<char>& SRCGV,
                      const Array1<std::int32_t>& NBSG, int NLG, int N_ING);

// writegoodsourcev - the velocity list's records with their speed marks;
// named as above with "v" ("goodsources_v.txt"). Prints " Into write good
// sources V".
void writegoodsourcev(int type, const Array2<char>& CVGFILES, const Array2<char>& SRCVG,
                      const Array1<std::int32_t>& NBSV, int NLV, int N_INV);

// writegoodsources - one file, "goodsources.txt", for a velocity list and a
// g-level list whose IPS entries are the same records (one record serves
// both kinds: entry i of both lists is the same line of the same file).
//
//   type          layout of the IPS records
//   SRCVG, NBSV   velocity record texts and use flags
//   SRCGV, NBSG   g-level record texts and use flags
//   NLV           IPS entries (of both lists)
//   N_INV, N_ING  in-situ samples after them in each list
// Lines: the IPS entries from the velocity records with both marks (the
// layout's speed mark, the g-level mark F6.4 of 0.0 in columns 61-66); then the
// in-situ samples. When both lists hold the same in-situ records (same count,
// same texts), each is written once with both marks; otherwise the velocity
// samples follow with their speed marks and then the density samples from
// the g-level list with their density marks. Record length: that of the
// layout, at least 73. Prints " Into writegoodsources " first.
void writegoodsources(int type, const Array2<char>& SRCVG, const Array1<std::int32_t>& NBSV,
                      const Array2<char>& SRCGV, const Array1<std::int32_t>& NBSG, int NLV, int N_INV,
                      int N_ING);

// same_ips_records - whether the first NL entries of two lists are the same
// records: the same data-file name and the same record text, entry by entry.
bool same_ips_records(const SrcList& a, const SrcList& b, int NL);

// writegoodsourcefiles - the good-source files of a run.
//
//   typeV, typeG    layouts of the velocity and the g-level IPS records
//   velocity        the velocity list (CFILES, CSRCVG) with NBSV, NLV, N_INV
//   gread           the g-level list as read (CFILES, CSRCVG) with NBSG, NLG,
//                   N_ING
// When both lists hold the same IPS records (same layout, same count, and
// same_ips_records) it prints "NLG equals NLV for writegoodsource. Both ="
// NLG and writes "goodsources.txt"; otherwise it prints "NLG does not equal
// NLV for writegoodsource  NLG =" NLG " NLV =" NLV (or, for equal counts,
// "Velocity and g-level sources differ for writegoodsource. Both =" NLG),
// writes the g-level file, prints "Out of sourcewrite for g" and writes the
// velocity file.
void writegoodsourcefiles(int typeV, int typeG, const SrcList& velocity, const Array1<std::int32_t>& NBSV,
                          int NLV, int N_INV, const SrcList& gread, const Array1<std::int32_t>& NBSG,
                          int NLG, int N_ING);
