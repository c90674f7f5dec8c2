// child_process.hpp - starting another program as a child process, with no
// command interpreter in between.
#pragma once

#include <sys/types.h>

#include <map>
#include <string>
#include <vector>

// spawn_child  Start `program` (a path) with the words `args` and return its
// process id, or -1 when it cannot be started; the caller waits for it.
//   cwd       the child's working directory (empty: this process's)
//   in_path   the file read as standard input
//   out_path, err_path
//             the files standard output and standard error go to, created or
//             emptied
//             (the three paths are opened before the change to cwd)
//   env       variables set on top of this process's environment; an empty
//             value removes the variable
pid_t spawn_child(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
                  const std::string& in_path, const std::string& out_path, const std::string& err_path,
                  const std::map<std::string, std::string>& env);
