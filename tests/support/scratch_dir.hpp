// scratch_dir.hpp - a fresh temporary directory for one test, removed with
// everything in it when the test ends; plus small file helpers.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

class ScratchDir {
public:
    explicit ScratchDir(const std::string& tail = "") {
        std::string templ = (std::filesystem::temp_directory_path() / "htXXXXXX").string();
        if (mkdtemp(templ.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        root_ = templ;
        path_ = tail.empty() ? root_ : root_ + "/" + tail;
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // The directory, without a trailing "/".
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

    void write(const std::string& name, const std::string& content = "") const {
        std::ofstream(file(name), std::ios::binary) << content;
    }
    std::string read(const std::string& name) const { return read_file(file(name)); }

    static std::string read_file(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string root_, path_;
};

// Runs in a given working directory for its lifetime.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir) : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~InDirectory() { std::filesystem::current_path(old_); }

private:
    std::filesystem::path old_;
};

// Sets (or unsets, with nullptr) an environment variable for its lifetime.
class EnvVar {
public:
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        if (value) setenv(name, value, 1); else unsetenv(name);
    }
    ~EnvVar() {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1); else unsetenv(name_.c_str());
    }

private:
    std::string name_, old_;
    bool had_ = false;
};

// Text of a blank-padded buffer without its trailing blanks.
inline std::string trim_text(const std::string& s) {
    const auto n = s.find_last_not_of(' ');
    return n == std::string::npos ? std::string() : s.substr(0, n + 1);
}

// Runs fn with standard input reading `input`; returns what fn wrote to
// standard output.
template <class F>
std::string with_input(const std::string& input, F fn) {
    ScratchDir d;
    d.write("answers.txt", input);
    if (std::freopen(d.file("answers.txt").c_str(), "r", stdin) == nullptr) ADD_FAILURE() << "stdin";
    testing::internal::CaptureStdout();
    fn();
    std::string out = testing::internal::GetCapturedStdout();
    if (std::freopen("/dev/null", "r", stdin) == nullptr) ADD_FAILURE() << "stdin";
    return out;
}

// For death tests: standard input from a file of answers and standard output
// into a file, both set up inside the dying process.
inline void redirect_for_death(const std::string& answers_path, const std::string& out_path) {
    if (std::freopen(answers_path.c_str(), "r", stdin) == nullptr) std::abort();
    if (std::freopen(out_path.c_str(), "w", stdout) == nullptr) std::abort();
}
