// parallel_chunks.hpp - how the loops over sources deal them out to threads.
#pragma once

// Lines of sight cost more or less as they cross more or less of the grid,
// and a list's in-situ samples, at its end, cost little: dealing the sources
// out in small chunks in turn (a static schedule with this chunk size) keeps
// every thread busy to the end of the loop. Each source's results depend on
// that source only, so they do not depend on which thread takes it.
inline constexpr int kSourceChunk = 16;
