// run_world.hpp - a scratch world for whole runs of the program: the fixture
// data (tests/main/fixtures) under dat/, general/ and insitu/, a temporary
// directory, and one working directory per run.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/main/program_process.hpp"
#include "tests/main/run_fixtures.hpp"
#include "tests/support/scratch_dir.hpp"

struct RunWorld {
    ScratchDir d;

    RunWorld() {
        namespace fs = std::filesystem;
        for (const char* sub : {"dat", "general", "insitu"})
            fs::copy(fixture_path(sub), d.file(sub), fs::copy_options::recursive);
        fs::create_directories(d.file("tmp"));
    }

    // An answer file of one answer per line, named after the run.
    std::string answers_file(const std::string& name, const std::vector<std::string>& answers) const {
        std::string text;
        for (const std::string& a : answers) text += a + "\n";
        d.write(name + ".answers", text);
        return d.file(name + ".answers");
    }

    // Starts a run in the working directory `name` (made when missing) with
    // `threads` threads, standard input from `answers`, the data directory
    // DAT := <world>/dat and the variables of `env` on top; standard output
    // goes to <name>.out.
    std::unique_ptr<ProgramProcess> start(const std::string& name, const std::vector<std::string>& words,
                                          const std::string& answers, int threads,
                                          const std::map<std::string, std::string>& env = {}) const {
        std::filesystem::create_directories(d.file(name));
        std::map<std::string, std::string> vars = {{"DAT", d.file("dat")},
                                                   {"TEMP", d.file("tmp")},
                                                   {"TZ", "UTC"},
                                                   {"OMP_NUM_THREADS", std::to_string(threads)},
                                                   {"OMP_WAIT_POLICY", "PASSIVE"}};
        for (const auto& [k, v] : env) vars[k] = v;
        return std::make_unique<ProgramProcess>(words, answers, vars, d.file(name + ".out"), d.file(name));
    }
};
