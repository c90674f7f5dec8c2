// wait_policy.hpp - how the program's idle OpenMP threads wait.
#pragma once

// The environment variable of the OpenMP wait policy, and the policy the
// program takes for itself when the user has set none.
inline constexpr const char* kWaitPolicyVariable = "OMP_WAIT_POLICY";
inline constexpr const char* kOwnWaitPolicy = "passive";

// restart_with_passive_wait - when OMP_WAIT_POLICY is not set, sets it to
// "passive" and starts this program again in the same process (same
// command line, standard streams and process id), so that idle threads sleep
// instead of spinning and leave the cores to the threads that work and to
// the other processes of the machine. The OpenMP runtime reads the variable
// when it is loaded, before main, so setting it in the running process would
// be too late. Must be called first thing in main, before any output. A
// policy the user has set is kept; when the restart fails the run goes on
// with the runtime's default policy.
void restart_with_passive_wait(char** argv);
