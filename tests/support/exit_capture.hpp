// exit_capture.hpp - run a call that ends the process and keep what it wrote.
//
// ExitCapture is used inside EXPECT_EXIT: the child process sends its standard
// output to a file that the parent reads afterwards; stdout_of_exit wraps the
// whole pattern. The file lies in a fresh temporary
// directory; its name is passed on in the environment, so that a child that
// re-runs the test program (the "threadsafe" death-test style) finds it too.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

class ExitCapture {
public:
    ExitCapture() {
        if (const char* inherited = std::getenv(kVar)) {
            path_ = inherited;
            return;
        }
        char templ[] = "/tmp/ht_exitXXXXXX";
        if (!mkdtemp(templ)) std::abort();
        dir_ = templ;
        path_ = dir_ + "/stdout.txt";
        setenv(kVar, path_.c_str(), 1);
    }
    ~ExitCapture() {
        if (dir_.empty()) return;
        std::remove(path_.c_str());
        rmdir(dir_.c_str());
        unsetenv(kVar);
    }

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
    static constexpr const char* kVar = "HT_EXIT_CAPTURE_FILE";
    std::string dir_, path_;
};

// Runs f in a death-test child with standard output sent to a file, expects
// the child to end with `status`, and returns what it wrote on standard output.
// A call that returns ends the child with status 98.
template <class F>
std::string stdout_of_exit(F f, int status) {
    ExitCapture cap;
    EXPECT_EXIT(
        {
            cap.redirect();
            f();
            std::fflush(stdout);
            std::_Exit(98);
        },
        ::testing::ExitedWithCode(status), "");
    return cap.text();
}
