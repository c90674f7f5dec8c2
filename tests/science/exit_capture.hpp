// exit_capture.hpp - run a call that ends the process and keep what it wrote.
//
// Used inside EXPECT_EXIT: the child process sends its standard output to a
// file that the parent reads afterwards.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class ExitCapture {
public:
    ExitCapture() {
        char templ[] = "/tmp/ht_exitXXXXXX";
        const int fd = mkstemp(templ);
        if (fd >= 0) close(fd);
        path_ = templ;
    }
    ~ExitCapture() { std::remove(path_.c_str()); }

    // Call in the child, before the call that ends the process.
    void redirect() const {
        std::fflush(stdout);
        if (!std::freopen(path_.c_str(), "w", stdout)) std::abort();
    }

    std::string text() const {
        std::ifstream in(path_);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }

private:
    std::string path_;
};
