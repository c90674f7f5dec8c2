// smoother_team.cpp - the maps of a series smoothed on the sphere side by side.
#include "science/smoother_team.hpp"

#include <omp.h>

void SmootherTeam::make_room(int nUnits, int per_unit) {
    const std::size_t threads = static_cast<std::size_t>(std::max(1, omp_get_max_threads()));
    if (members_.size() < threads) members_.resize(threads);
    const std::size_t n = static_cast<std::size_t>(nUnits) * static_cast<std::size_t>(per_unit);
    if (status_.size() < n) status_.resize(n);
    std::fill(status_.begin(), status_.begin() + static_cast<std::ptrdiff_t>(n), SmoothStatus{});
}
