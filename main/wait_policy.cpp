// wait_policy.cpp - how the program's idle OpenMP threads wait.
#include "main/wait_policy.hpp"

#include <unistd.h>

#include <cstdlib>

namespace {

// This program's own executable file (Linux).
constexpr const char* kOwnExecutable = "/proc/self/exe";

}  // namespace

void restart_with_passive_wait(char** argv) {
    if (std::getenv(kWaitPolicyVariable) != nullptr) return;
    if (setenv(kWaitPolicyVariable, kOwnWaitPolicy, 0) != 0) return;
    execv(kOwnExecutable, argv);
    // Still here: the restart failed; this process goes on as it is.
    unsetenv(kWaitPolicyVariable);
}
