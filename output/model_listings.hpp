// model_listings.hpp - the diagnostic listings of the last pass: observed
// versus model values per source, and where each line of sight falls on the
// maps.
//
// Both are created as new files in the working directory on handles of their
// own (not program units); an existing file of the same name ends the run
// with the error status (output/new_file.hpp).
#pragma once

#include <cstdint>
#include <string>

#include "reconstruction/los_tables.hpp"
#include "reconstruction/source_lists.hpp"
#include "reconstruction/time_grid.hpp"
#include "support/array_view.hpp"

// The per-source arrays of one kind as the observed-versus-model listing
// reads them (entry i of every array is source i of the list).
//   SRC    source names, 9 characters (SRCV / SRCGG)
//   DOYS   day of year of the observation (DOYSV8 / DOYSG8)
//   XCE    Earth's Carrington variable at the observation (XCEV / XCEG)
//   OBS    observed value (VOBS / GOBSS); changed: see writem_scomp8
//   MOD    model value (VMOD / GMOD2)
//   FIX    observed/model ratio; SSIG normalised deviation (VSSIG / GSSIG)
//   NBS    use flag (NBSV / NBSG)
//   NSR    work flags (NSRV / NSRG); changed
struct ModelListingSources {
    Array2<char> SRC;
    Array1<double> DOYS;
    Array1<float> XCE, OBS, MOD, FIX, SSIG;
    Array1<std::int32_t> NBS, NSR;
};

// The arrays of the velocity kind and of the g-level kind (names from the
// list as read, the other fields from the working list).
ModelListingSources velocity_model_listing(const SourceLists& lists);
ModelListingSources glevel_model_listing(const SourceLists& lists);

// writem_scomp8 - the observed-versus-model listing of one kind.
//
//   kind      1 velocity, 2 g-level
//   NCoff     rotation offset of the Carrington variables
//   grid      the kind's time grid: NT and Earth's XC at the step edges
//             (XCint(1) and XCint(NT + 1) are read)
//   pass      pass number
//   name      the name template ("vts1941_00.txt" / "gts1941_00.txt");
//             changed: columns 4-7 receive I4 of the integer part of
//             NCoff + XCint(1), plus 1, and columns 9-10 the pass as I2.2
//             (two asterisks from 100 on); the edited name is the file's
//   NL, N_IN  IPS sources and the in-situ samples after them; the listing
//             has NL + N_IN entries
//   power     PWV / PWG; ratio the pass's summed model/observed ratio
//   src       the kind's per-source arrays
//   pts       the traced positions of the kind: point nLosPnt (the closest
//             approach) of XLON, XLPROJ, XCTPR for IPS source j, the in-situ
//             twins XLON_IN, XLPROJ_IN, XCTPR_IN for in-situ sample j - NL
// Writes a four-line header and one line per entry,
// (I5,2X,A,F8.3,6F9.3,2F7.3,I4): entry number, name (12 columns), DOYS,
// NCoff + XCE, observed, model, NCoff + traced XC, traced latitude, traced
// time, FIX, SSIG, use flag. The lines are grouped by source name, the groups
// in the order of each name's first entry, the lines of a group in list
// order (the grouping sorts the entries by name: no pairwise comparison of
// all entries). The observed value of every entry whose use flag is 0 is set
// to -9999.999 in src.OBS and listed so; src.NSR is cleared over its extent
// and set to 1 for every entry listed.
void writem_scomp8(int kind, std::int32_t NCoff, const TimeGrid& grid, int pass, std::string& name, int NL,
                   int N_IN, float power, float ratio, const ModelListingSources& src, const LosPoints& pts);

// writelosmapvg_in - the line-of-sight listing of one kind: "v_los.txt"
// (kind 0) or "g_los.txt" (kind 1).
//
//   nLosPnt   points per line of sight (point nLosPnt is never listed)
//   NL, N_IN  IPS sources and in-situ samples; NT the kind's step count
//   NBS       use flags of the NL + N_IN entries
//   pts       ITIM, XLON, XLAT of the IPS sources and ITIM_IN, XLON_IN,
//             XLAT_IN of the in-situ samples, as computed for this kind
// One line (3I10,2F15.7) per listed point: entry number, point number (1 for
// an in-situ sample), time-step index, NCoff + traced XC, latitude. Only used
// entries are listed; the points of a source in order of time-step index,
// then point number; points whose step index lies outside 1..NT are not
// listed. No entries: an empty file.
void writelosmapvg_in(int kind, int nLosPnt, int NL, int N_IN, int NT, const Array1<std::int32_t>& NBS,
                      std::int32_t NCoff, const LosPoints& pts);
