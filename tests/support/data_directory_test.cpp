/*
 * Tests SetLog2Dir, which finds a file matching "*.map" in the directory an environment name gives
 * or in the current directory, and writes the match into a blank-padded result. With mode 1 it
 * prompts for a directory when needed. choose runs it on given input text and returns both the
 * trimmed match and what it printed. Layout builds a scratch tree with and without map files. Mode
 * 2 warns and mode −2 stays silent when nothing is found, and neither prompts. Answering 0 to the
 * prompt ends the run.
 */
#include "support/data_directory.hpp"

#include "scratch_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

struct Result {
    std::string match;
    std::string out;
};

Result choose(int mode, const std::string& name, const std::string& input = "") {
    // The result buffer is 80 blanks wide; the match comes back trimmed.
    std::string result(80, ' ');
    Result r;
    r.out = with_input(input, [&] { SetLog2Dir(mode, name, "*.map", result); });
    r.match = trim_text(result);
    return r;
}

// Current directory cwd (no maps), directory "maps" with one map, "more" with
// another, "empty" without.
struct Layout {
    ScratchDir d{"cwd"};
    std::string maps = d.file("maps"), more = d.file("more"), empty = d.file("empty");
    Layout() {
        for (const auto& s : {maps, more, empty}) std::filesystem::create_directory(s);
        d.write("maps/g1.map", "x");
        d.write("more/g2.map", "x");
    }
};

}  // namespace

TEST(DataDirectory, UndefinedNameWithoutPrompt) {
    Layout l;
    InDirectory here(l.d.path());
    EnvVar unset("HT_MAPS", nullptr);
    // Both signs of mode 2 give no match, warn that the name has no translation and never prompt.
    for (int mode : {2, -2}) {
        const Result r = choose(mode, "HT_MAPS");
        EXPECT_EQ(r.match, "");
        EXPECT_NE(r.out.find("%SetLog2Dir-W-NoTrans, no translation for logical name HT_MAPS"), std::string::npos)
            << r.out;
        EXPECT_EQ(r.out.find("Set HT_MAPS directory"), std::string::npos);
    }
}

TEST(DataDirectory, QuietModeSaysNothingWhenNothingMatches) {
    Layout l;
    InDirectory here(l.d.path());
    EnvVar name("HT_MAPS", l.empty.c_str());
    const Result r = choose(-2, "HT_MAPS");
    EXPECT_EQ(r.match, "");
    EXPECT_EQ(r.out, "");
    // The same empty directory with mode 2 does warn, so only the negative mode is silent.
    const Result loud = choose(2, "HT_MAPS");
    EXPECT_NE(loud.out.find("NoTrans"), std::string::npos) << loud.out;
}

TEST(DataDirectory, TranslationOrCurrentDirectory) {
    Layout l;
    {
        // The name points at the current directory, which holds a match.
        InDirectory here(l.maps);
        EnvVar name("HT_MAPS", l.maps.c_str());
        const Result r = choose(1, "HT_MAPS");
        EXPECT_EQ(r.match, l.maps + "/g1.map");
        EXPECT_EQ(r.out, "%SetLog2Dir-I-HT_MAPS, " + l.maps + " contains files matching *.map\n");
    }
    {
        // Another directory with a match, none in the current directory.
        InDirectory here(l.empty);
        EnvVar name("HT_MAPS", l.more.c_str());
        const Result r = choose(2, "HT_MAPS");
        EXPECT_EQ(r.match, l.more + "/g2.map");
    }
    {
        // Matches in both: refused.
        InDirectory here(l.maps);
        EnvVar name("HT_MAPS", l.more.c_str());
        // When both the translation and the current directory hold matches, no match is returned.
        const Result r = choose(2, "HT_MAPS");
        EXPECT_EQ(r.match, "");
        EXPECT_NE(r.out.find("-SetLog2Dir-I-HT_MAPS, both contain files matching"), std::string::npos)
            << r.out;
    }
}

TEST(DataDirectory, PromptUntilAMatch) {
    Layout l;
    InDirectory here(l.d.path());
    EnvVar unset("HT_MAPS", nullptr);
    // The first answer names a directory without maps, so the prompt is shown again with it as the
    // default; the second answer matches.
    const Result r = choose(1, "HT_MAPS", l.empty + "\n" + l.more + "\n");
    EXPECT_EQ(r.match, l.more + "/g2.map");
    EXPECT_NE(r.out.find("Set HT_MAPS directory (0=Exit)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("< " + l.empty + "/ >"), std::string::npos) << r.out;  // asked again
    EXPECT_NE(r.out.find("%SetLog2Dir-I-HT_MAPS, " + l.more + "/ contains files matching *.map"), std::string::npos)
        << r.out;
}

TEST(DataDirectory, AnswerZeroEndsTheRun) {
    Layout l;
    InDirectory here(l.d.path());
    EnvVar unset("HT_MAPS", nullptr);
    l.d.write("zero.txt", "0\n");
    const std::string in = l.d.file("zero.txt"), out = l.d.file("out.txt");
    // Runs in a child with stdin and stdout on files; the answer 0 exits with code 3 and leaves
    // the exit message in out.txt.
    EXPECT_EXIT(
        {
            redirect_for_death(in, out);
            std::string result(80, ' ');
            SetLog2Dir(1, "HT_MAPS", "*.map", result);
        },
        testing::ExitedWithCode(3), "");
    EXPECT_NE(l.d.read("out.txt").find("StopPlay, Exit"), std::string::npos) << l.d.read("out.txt");
}
