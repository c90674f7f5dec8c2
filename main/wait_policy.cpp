// wait_policy.cpp - how the program's idle OpenMP threads wait.
#include "main/wait_policy.hpp"

#include <omp.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace {

// This program's own executable file (Linux).
constexpr const char* kOwnExecutable = "/proc/self/exe";

// When binding is asked for (OMP_PROC_BIND, OMP_PLACES, GOMP_CPU_AFFINITY),
// the runtime binds this initial thread to its first place as it is loaded.
// The restarted program would inherit that one place as all the processors
// it may use, and its runtime would put every thread there. The processors of
// all the places, which the runtime took from the processors this process
// was started with, are given back before the restart.
void give_back_places() {
    const int places = omp_get_num_places();
    if (places <= 0) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> ids;
    for (int p = 0; p < places; ++p) {
        ids.resize(static_cast<std::size_t>(omp_get_place_num_procs(p)));
        omp_get_place_proc_ids(p, ids.data());
        for (int id : ids)
            if (id >= 0 && id < CPU_SETSIZE) CPU_SET(id, &set);
    }
    if (CPU_COUNT(&set) > 0) sched_setaffinity(0, sizeof set, &set);
}

}  // namespace

void restart_with_passive_wait(char** argv) {
    if (std::getenv(kWaitPolicyVariable) != nullptr) return;
    if (setenv(kWaitPolicyVariable, kOwnWaitPolicy, 0) != 0) return;
    cpu_set_t bound;
    const bool known = sched_getaffinity(0, sizeof bound, &bound) == 0;
    give_back_places();
    execv(kOwnExecutable, argv);
    // Still here: the restart failed; this process goes on as it is.
    if (known) sched_setaffinity(0, sizeof bound, &bound);
    unsetenv(kWaitPolicyVariable);
}
