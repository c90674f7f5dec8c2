// The program's start: idle threads set to sleep unless the user chose a
// policy, and the processors the process may use kept through the restart,
// whatever binding the user asked the OpenMP runtime for.
#include <sched.h>

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/main/program_process.hpp"
#include "tests/support/scratch_dir.hpp"

namespace {

// This process's processors, as the probe prints them.
std::string own_cpus() {
    std::string line = "cpus";
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int c = 0; c < CPU_SETSIZE; ++c)
            if (CPU_ISSET(c, &set)) line += " " + std::to_string(c);
    return line;
}

}  // namespace

TEST(WaitPolicy, PassiveUnlessChosenAndProcessorsKept) {
    struct Case {
        std::map<std::string, std::string> env;
        const char* policy;
    };
    // An empty value removes the variable from the probe's environment.
    const std::map<std::string, std::string> none = {
        {"OMP_WAIT_POLICY", ""}, {"OMP_PROC_BIND", ""}, {"OMP_PLACES", ""}, {"GOMP_CPU_AFFINITY", ""}};
    auto with = [&](std::map<std::string, std::string> add) {
        std::map<std::string, std::string> env = none;
        for (const auto& [k, v] : add) env[k] = v;
        return env;
    };
    const Case cases[] = {
        {with({}), "passive"},
        {with({{"OMP_WAIT_POLICY", "active"}}), "active"},
        {with({{"OMP_PROC_BIND", "true"}}), "passive"},
        {with({{"OMP_PLACES", "cores"}}), "passive"},
        {with({{"OMP_PROC_BIND", "spread"}, {"OMP_NUM_THREADS", "2"}}), "passive"},
    };
    ScratchDir d;
    const std::string expected_cpus = own_cpus();
    int n = 0;
    for (const Case& c : cases) {
        const std::string out = d.file("probe" + std::to_string(++n) + ".out");
        ProgramRun r = ProgramProcess(HT_WAIT_PROBE, {}, "/dev/null", c.env, out).finish();
        std::string settings;
        for (const auto& [k, v] : c.env)
            if (!v.empty()) settings += k + "=" + v + " ";
        SCOPED_TRACE(settings);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, std::string("policy ") + c.policy + "\n" + expected_cpus + "\n");
    }
}
