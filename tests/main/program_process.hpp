// program_process.hpp - runs the real ips-tomography executable (or another
// program of the project) as a child process (posix_spawn, no shell),
// standard input from a file and standard output into a file, and returns its
// exit status and output.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/child_process.hpp"
#include "tests/support/scratch_dir.hpp"

struct ProgramRun {
    int status = -1;   // exit status; -1 when the process did not exit normally
    std::string out;   // what it wrote to standard output
};

// A started child; finish() waits for it.
class ProgramProcess {
public:
    // args: the command-line words (without the program name); answers_path:
    // the file read as standard input; env: variables set (or, with an empty
    // value, removed) on top of this process's environment; cwd: the child's
    // working directory (empty: this process's).
#ifdef HT_PROGRAM
    ProgramProcess(const std::vector<std::string>& args, const std::string& answers_path,
                   const std::map<std::string, std::string>& env, const std::string& out_path,
                   const std::string& cwd = "")
        : ProgramProcess(HT_PROGRAM, args, answers_path, env, out_path, cwd) {}
#endif
    // The same for another program of the project (`program`: its path).
    ProgramProcess(const std::string& program_path, const std::vector<std::string>& args,
                   const std::string& answers_path, const std::map<std::string, std::string>& env,
                   const std::string& out_path, const std::string& cwd = "")
        : out_path_(out_path) {
        pid_ = spawn_child(program_path, args, cwd, answers_path, out_path, "/dev/null", env);
        if (pid_ < 0) ADD_FAILURE() << "cannot start " << program_path;
    }

    ProgramRun finish() {
        ProgramRun r;
        if (pid_ <= 0) return r;
        int wstatus = 0;
        if (waitpid(pid_, &wstatus, 0) == pid_ && WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
        pid_ = -1;
        r.out = ScratchDir::read_file(out_path_);
        return r;
    }

private:
    pid_t pid_ = -1;
    std::string out_path_;
};

#ifdef HT_PROGRAM
// Runs the program to its end.
inline ProgramRun run_program_process(const std::vector<std::string>& args, const std::string& answers_path,
                                      const std::map<std::string, std::string>& env, const std::string& out_path) {
    ProgramProcess p(args, answers_path, env, out_path);
    return p.finish();
}
#endif
