// wait_policy_probe.cpp - a program that starts as ips-tomography starts
// (restart_with_passive_wait first) and prints what its OpenMP threads will
// meet: the wait policy and the processors the runtime may put them on (those
// of its places when threads are bound, else the process's).
#include <omp.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>

#include "main/wait_policy.hpp"

int main(int, char** argv) {
    restart_with_passive_wait(argv);
    const char* policy = std::getenv(kWaitPolicyVariable);
    std::printf("policy %s\ncpus", policy != nullptr ? policy : "(unset)");
    cpu_set_t set;
    CPU_ZERO(&set);
    if (omp_get_num_places() == 0) sched_getaffinity(0, sizeof set, &set);
    for (int p = 0; p < omp_get_num_places(); ++p) {
        int ids[CPU_SETSIZE];
        omp_get_place_proc_ids(p, ids);
        for (int k = 0; k < omp_get_place_num_procs(p); ++k) CPU_SET(ids[k], &set);
    }
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &set)) std::printf(" %d", c);
    std::printf("\n");
    return 0;
}
