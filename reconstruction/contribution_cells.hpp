// contribution_cells.hpp - where the contributions of a map update's sources
// fall, worked out once per update so that the threads can sum the cells side
// by side.
//
// The passes of an update add the contributions of the sources into their
// cells in source order, the segments of a line of sight in segment order;
// summed in any other order the float sums would change in their last bits.
// So each thread owns a contiguous range of cells and goes over all the
// sources in order, adding only the contributions that fall in its cells:
// every cell still receives its contributions in the serial order. To make
// that cheap, the source pass first works out, for its block of sources,
// where every contribution falls (one slot per contribution) and which cells
// each source reaches, and counts the contributions per bin of kBinCells
// consecutive cells, by which the threads share the cells.
//
// Cells are numbered from 0 by their flat index (i-1) + nLng ((j-1) +
// nLat (t-1)) in a series. Slots follow the sources: segment k of line of
// sight s at (s-1) nSeg + k-1, in-situ sample m after all lines of sight, at
// NL nSeg + m-1.
//
//   slot        per slot: kNone (no contribution: out of use, removed or
//               outside the grid), or 2 cell + 1 when the contribution
//               crosses into the cell (the crossing count rises), 2 cell
//               otherwise
//   lowest, highest   per source s (index s-1): the lowest and highest cell
//               its contributions reach (highest < lowest when none)
//   counts      one row of bin_stride entries per block of sources (at most
//               kMaxTeam blocks): the block's contributions per bin
//   bin_total   the contributions per bin, all blocks together
//
// The views are cheap to copy; the storage behind them lives as long as the
// run's data model. Contents are meaningful from the source pass of an update
// to its spread pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "support/block_storage.hpp"

struct ContributionCells {
    static constexpr int kMaxTeam = 64;           // threads that share a pass at most
    static constexpr int kBinShift = 8;           // a bin holds 2^kBinShift cells
    static constexpr std::int32_t kNone = -1;     // a slot without contribution

    std::span<std::int32_t> slot;
    std::span<std::int32_t> lowest, highest;
    std::span<std::int32_t> counts;     // kMaxTeam rows of bin_stride entries
    std::span<std::int32_t> bin_total;  // bin capacity entries
    std::size_t bin_stride = 0;

    // Bins that cover `cells` cells.
    static std::size_t bins_for(std::size_t cells) { return (cells + (std::size_t{1} << kBinShift) - 1) >> kBinShift; }
    // Whether an update of this many contribution slots, sources and cells fits.
    bool fits(std::size_t slots, std::size_t sources, std::size_t cells) const {
        return slots <= slot.size() && sources <= lowest.size() && bins_for(cells) <= bin_total.size() &&
               cells <= std::size_t{1} << 30;
    }

    // Storage for up to `slots` contributions of `sources` sources to `cells` cells.
    static ContributionCells allocate(BlockStorage& store, std::size_t slots, std::size_t sources, std::size_t cells);
};
