// program_process.hpp - runs the real ips-tomography executable as a child
// process (posix_spawn, no shell), standard input from a file and standard
// output into a file, and returns its exit status and output.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.hpp"

extern char** environ;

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
    ProgramProcess(const std::vector<std::string>& args, const std::string& answers_path,
                   const std::map<std::string, std::string>& env, const std::string& out_path,
                   const std::string& cwd = "")
        : out_path_(out_path) {
        std::map<std::string, std::string> vars;
        for (char** e = environ; *e; ++e) {
            const std::string s(*e);
            const auto eq = s.find('=');
            if (eq != std::string::npos) vars[s.substr(0, eq)] = s.substr(eq + 1);
        }
        for (const auto& [k, v] : env) {
            if (v.empty())
                vars.erase(k);
            else
                vars[k] = v;
        }
        std::vector<std::string> env_text;
        for (const auto& [k, v] : vars) env_text.push_back(k + "=" + v);
        std::vector<char*> envp;
        for (auto& s : env_text) envp.push_back(s.data());
        envp.push_back(nullptr);

        std::string program = HT_PROGRAM;
        std::vector<std::string> words = args;
        std::vector<char*> argv{program.data()};
        for (auto& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, answers_path.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
            ADD_FAILURE() << "cannot start " << program;
            pid_ = -1;
        }
        posix_spawn_file_actions_destroy(&actions);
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

// Runs the program to its end.
inline ProgramRun run_program_process(const std::vector<std::string>& args, const std::string& answers_path,
                                      const std::map<std::string, std::string>& env, const std::string& out_path) {
    ProgramProcess p(args, answers_path, env, out_path);
    return p.finish();
}
