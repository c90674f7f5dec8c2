#include "reconstruction/contribution_cells.hpp"

ContributionCells ContributionCells::allocate(BlockStorage& store, std::size_t slots, std::size_t sources,
                                              std::size_t cells) {
    // A row of counts is a whole number of cache lines long: the threads,
    // each counting into its own row, share at most the line at a seam.
    constexpr std::size_t kLine = 64 / sizeof(std::int32_t);
    const std::size_t bins = bins_for(cells);
    const auto block = [&store](std::size_t n) { return std::span<std::int32_t>(store.take<std::int32_t>(n), n); };
    ContributionCells c;
    c.bin_stride = (bins + kLine - 1) / kLine * kLine;
    c.slot = block(slots);
    c.lowest = block(sources);
    c.highest = block(sources);
    c.counts = block(kMaxTeam * c.bin_stride);
    c.bin_total = block(bins);
    return c;
}
