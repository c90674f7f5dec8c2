// child_process.cpp - posix_spawn with redirected standard streams.
#include "support/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>

extern char** environ;

pid_t spawn_child(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                  const std::string& in_path, const std::string& out_path, const std::string& err_path,
                  const std::map<std::string, std::string>& env) {
    // The child's environment starts as a copy of this process's, keyed by name; an entry without
    // "=" is dropped, and a repeated name keeps its last value.
    std::map<std::string, std::string> vars;
    for (char** e = environ; *e; ++e) {
        const std::string s(*e);
        const auto eq = s.find('=');
        if (eq != std::string::npos) vars[s.substr(0, eq)] = s.substr(eq + 1);
    }
    // An empty value in env removes the variable instead of setting it to empty text.
    for (const auto& [k, v] : env) {
        if (v.empty())
            vars.erase(k);
        else
            vars[k] = v;
    }
    // env_text must outlive envp and the spawn call, because envp points into its strings.
    std::vector<std::string> env_text;
    for (const auto& [k, v] : vars) env_text.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (auto& s : env_text) envp.push_back(s.data());
    envp.push_back(nullptr);

    // argv needs char*, so path and args are copied into mutable strings first; argv[0] is the
    // program path itself.
    std::string path = program;
    std::vector<std::string> words = args;
    std::vector<char*> argv{path.data()};
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // These opens run in the child in this order and before the addchdir, so relative stream paths
    // are taken from this process's directory.
    posix_spawn_file_actions_addopen(&actions, 0, in_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    // Any nonzero result from posix_spawn gives -1; the file actions are destroyed either way.
    if (posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}
