// t3d_test_reader.hpp - a reader of T3D files for the tests, written from the
// file layout alone (shares no code with the writers): comment lines begin
// "; ", number records are fields of ten characters.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

struct T3DTestFile {
    std::vector<std::string> comments;              // comment lines without "; "
    std::vector<std::vector<std::vector<double>>> sections;  // number records between comment lines
    bool ok = false;

    // The text after "label " of the first comment line that begins with label.
    std::string value_of(const std::string& label) const {
        for (const std::string& c : comments)
            if (c.rfind(label, 0) == 0) return c.size() > label.size() ? c.substr(label.size() + 1) : "";
        return "<missing>";
    }
};

inline T3DTestFile read_t3d_test_file(const std::string& path, int fields_per_record) {
    T3DTestFile f;
    std::ifstream in(path);
    if (!in) return f;
    std::string line;
    bool in_numbers = false;
    while (std::getline(in, line)) {
        if (line.rfind("; ", 0) == 0) {
            f.comments.push_back(line.substr(2));
            in_numbers = false;
            continue;
        }
        if (static_cast<int>(line.size()) != 10 * fields_per_record) return f;  // not a record of this layout
        if (!in_numbers) f.sections.emplace_back();
        in_numbers = true;
        std::vector<double> rec;
        for (int i = 0; i < fields_per_record; ++i) {
            const std::string field = line.substr(static_cast<std::size_t>(10 * i), 10);
            char* end = nullptr;
            rec.push_back(std::strtod(field.c_str(), &end));
            if (end == field.c_str()) return f;
        }
        f.sections.back().push_back(rec);
    }
    f.ok = true;
    return f;
}
