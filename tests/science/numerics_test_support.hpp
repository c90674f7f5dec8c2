// numerics_test_support.hpp - helpers of the numerical-methods tests: the
// committed reference values and the capture of what a stopping call prints.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace numerics_test {

// Marks a reference entry that is the bad value.
constexpr double kBadEntry = -std::numeric_limits<double>::max();

// The reference file: lines "key v1 v2 ..."; "bad" stands for the bad value.
inline const std::map<std::string, std::vector<double>>& reference() {
    static const std::map<std::string, std::vector<double>> table = [] {
        std::map<std::string, std::vector<double>> t;
        std::ifstream in("reference/numerics_reference.txt");
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream words(line);
            std::string key, word;
            words >> key;
            auto& values = t[key];
            while (words >> word) values.push_back(word == "bad" ? kBadEntry : std::stod(word));
        }
        return t;
    }();
    return table;
}

inline const std::vector<double>& refv(const std::string& key) {
    const auto& t = reference();
    const auto it = t.find(key);
    if (it == t.end()) {
        ADD_FAILURE() << "reference entry missing: " << key;
        static const std::vector<double> none;
        return none;
    }
    return it->second;
}

// The reference values as 4-byte reals (tables are given exactly as such).
inline std::vector<float> ref_float(const std::string& key) {
    const auto& v = refv(key);
    return std::vector<float>(v.begin(), v.end());
}

// A fresh file for the standard output of a death-test child; the directory is
// removed when the object goes.
class CapturedStdout {
public:
    CapturedStdout() {
        char templ[] = "/tmp/numerics_test_XXXXXX";
        const char* d = mkdtemp(templ);
        if (d != nullptr) dir_ = d;
        path_ = dir_ + "/stdout.txt";
    }
    ~CapturedStdout() {
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    // Called inside the death-test statement: standard output goes to the file.
    void redirect() const {
        if (std::freopen(path_.c_str(), "w", stdout) == nullptr) std::abort();
    }
    std::string text() const {
        std::ifstream in(path_);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    std::string dir_;
    std::string path_;
};

// A call that ends the run, with the text it must print.
struct StopCase {
    const char* name;
    void (*call)();
    const char* text;
};

inline std::string stop_case_name(const ::testing::TestParamInfo<StopCase>& info) {
    return info.param.name;
}

// Runs the call in a death-test child and checks its exit status and the
// bytes it wrote to standard output.
template <typename Call>
void expect_stop(Call call, int status, const std::string& text) {
    CapturedStdout out;
    EXPECT_EXIT(
        {
            out.redirect();
            call();
        },
        ::testing::ExitedWithCode(status), "");
    EXPECT_EQ(out.text(), text);
}

}  // namespace numerics_test
