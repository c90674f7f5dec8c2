// source_lists.hpp - the run's source lists and their per-source work arrays.
//
// Three lists of the same capacity NLmax:
//   velocity    the velocity lines of sight as read and screened, followed by
//               the in-situ speed samples (entries NL+1 .. NL+N_IN of the kind's counts)
//   gread       the g-level lines of sight as read and sorted (the "GG"
//               arrays), followed by the in-situ density samples; it carries
//               the Cambridge fields IXPG, IYPG, IMJDG
//   gwork       the working g-level list of the reconstruction, copied from
//               gread after screening; only its numeric fields exist (its text
//               views are null)
// Field names of the lists are those of SrcList: velocity.XCE is XCEV,
// gread.GOBS is GGOBS, gwork.GOBS is GOBS, and so on. The per-source arrays
// below carry their own names.
#pragma once

#include <cstddef>
#include <cstdint>

#include "input/source_list.hpp"
#include "support/array_view.hpp"
#include "support/block_storage.hpp"

struct SourceLists {
    int NLmax = 0;

    SrcList velocity;  // kind V
    SrcList gread;     // kind G as read (GG arrays)
    SrcList gwork;     // kind G working list

    // Save-mode buffers the readers receive; this program never switches save
    // mode on, so nothing reads them (capacity 1).
    SrcList vsave;
    SrcList gsave;

    Array1<double> RADUMV8;   // velocity sort key, year + day/400
    Array1<double> RADUMG8;   // g-level sort key

    // Velocity kind
    Array1<std::int32_t> NBSV;  // use flag: 1 used, 0 removed
    Array1<float> VSSIG;        // normalised deviation
    Array1<float> VMOD;         // model speed
    Array1<std::int32_t> NSRV;  // work array of the model-source listing

    // G-level kind (working list)
    Array1<std::int32_t> NBSG;
    Array1<float> GSSIG;
    Array1<float> GOBSS;        // observed g-level as fitted (in-situ densities converted)
    Array1<float> GMOD2;        // model g-level measure
    Array1<float> GMWTI;        // model normaliser
    Array1<std::int32_t> NSRG;

    Array1<float> FIX;          // observed/model ratio, shared by both kinds in turn

    // Allocates every list at capacity NLmax (presets are not applied here).
    static SourceLists allocate(BlockStorage& store, int NLmax);
};
