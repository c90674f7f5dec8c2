/*
 * Tests the command-line services. foreign_split and ForeignArg split a line or the process
 * arguments into words and "-" switches, and ForeignArg lists them. FileSelection builds a file
 * spec from a short file info under $DAT, and foreignfile picks a key's spec from the words or a
 * default. The calls fill fixed-width blank-padded buffers, which the helpers trim before
 * comparing. ProcessArguments installs process arguments for its lifetime, and EnvVar and
 * ScratchDir give each test its own environment and directories.
 */
#include "support/command_line.hpp"

#include "support/os_services.hpp"

#include "scratch_dir.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Split {
    std::vector<std::string> words;
    std::string switches;
};

// n goes in as the room in words (capacity entries of 256 blanks) and comes back as the count
// found; entries past n are ignored.
Split split(const std::string& line, int capacity = 27) {
    std::vector<std::string> words(static_cast<std::size_t>(capacity), std::string(256, ' '));
    std::string sw(100, ' ');
    int n = capacity;
    foreign_split(line, " ", n, words, sw);
    Split s;
    for (int i = 0; i < n; ++i) s.words.push_back(trim_text(words[static_cast<std::size_t>(i)]));
    s.switches = trim_text(sw);
    return s;
}

// The process arguments `args` (the program's name first) given to the
// services for as long as the object lives; then none are given.
struct ProcessArguments {
    std::vector<std::string> args;
    std::vector<char*> argv;
    // argv holds pointers into the strings of args, so args must not change once they are handed
    // to os_set_arguments.
    explicit ProcessArguments(std::vector<std::string> words) : args(std::move(words)) {
        for (auto& a : args) argv.push_back(a.data());
        os_set_arguments(static_cast<int>(argv.size()), argv.data());
    }
    ~ProcessArguments() { os_set_arguments(0, nullptr); }
};

// ForeignArg's word and switch buffers, room for 27 words.
struct ArgBuffers {
    std::vector<std::string> words = std::vector<std::string>(27, std::string(256, ' '));
    std::string sw = std::string(100, ' ');
    int n = 27;
};

std::string select(const std::string& info) {
    std::string spec(256, ' ');
    FileSelection(info, spec);
    return trim_text(spec);
}

// foreignfile works on fixed-width words, so each word is blank-padded to 256 characters first.
std::string find(int n, const std::vector<std::string>& words, const std::string& key) {
    std::vector<std::string> w;
    for (const auto& x : words) w.push_back(x + std::string(256 - x.size(), ' '));
    std::string spec(256, ' ');
    foreignfile(n, w, key, spec);
    return trim_text(spec);
}

}  // namespace

TEST(CommandLine, SplittingTable) {
    struct Case {
        const char* line;
        std::vector<std::string> words;
        const char* switches;
    };
    // As the rows show, a word starting with "-" or a "-" after letters starts a switch, but a "-"
    // before a digit does not ("-5", "1-2", "x=-5"). "--" stands for a plain "-", a trailing "-"
    // is dropped, and several switches are joined ("-q-r").
    const std::vector<Case> cases = {
        {"", {}, ""},
        {"-abc x=1", {"x=1"}, "-abc"},
        {"a-b", {"a"}, "-b"},
        {"a--b", {"a-b"}, ""},
        {"x=-5", {"x=-5"}, ""},
        {"-5 1-2 2007-01-01", {"-5", "1-2", "2007-01-01"}, ""},
        {"nagoya=nagoya   ooty=/d/x", {"nagoya=nagoya", "ooty=/d/x"}, ""},
        {"a -q -r b", {"a", "b"}, "-q-r"},
        {"x=1 5", {"x=1", "5"}, ""},
        {"a-", {"a"}, ""},
    };
    for (const auto& c : cases) {
        const Split s = split(c.line);
        EXPECT_EQ(s.words, c.words) << c.line;
        EXPECT_EQ(s.switches, c.switches) << c.line;
    }
}

TEST(CommandLine, WordLimit) {
    std::string line;
    // 30 words with only 27 slots: the 27th is "w" + ('a' + 27 % 26) = "wb=27", and the rest are
    // dropped.
    for (int i = 1; i <= 30; ++i) line += "w" + std::string(1, static_cast<char>('a' + (i % 26))) + "=" + std::to_string(i) + " ";
    const Split s = split(line);
    ASSERT_EQ(s.words.size(), 27u);
    EXPECT_EQ(s.words.back(), "wb=27");
    EXPECT_EQ(split("a b c", 2).words, (std::vector<std::string>{"a", "b"}));
}

TEST(CommandLine, ListingOfTheProcessArguments) {
    ProcessArguments process({"prog", "-abc", "x=1", "nagoya=nagoya"});
    ArgBuffers b;
    auto& [words, sw, n] = b;
    testing::internal::CaptureStdout();
    // The listing frames the words and switches between two "=" lines; n gives the count of words,
    // not switches.
    ForeignArg(" ", n, words, sw);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "%ForeignArg-I-=, ========\n%ForeignArg-I-Arg 1, x=1\n%ForeignArg-I-Arg 2, nagoya=nagoya\n"
              "%ForeignArg-I-key, -abc\n%ForeignArg-I-=, ========\n");
    EXPECT_EQ(n, 2);

    // The word buffer is read on entry too: "quiet" in its first entry silences the listing but
    // still collects the words.
    words[0].replace(0, 5, "quiet");  // words still collected, nothing listed
    n = 27;
    testing::internal::CaptureStdout();
    ForeignArg(" ", n, words, sw);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(n, 2);
    EXPECT_EQ(trim_text(words[0]), "x=1");

    // Only the program name remains, so there is nothing to list.
    os_set_arguments(1, process.argv.data());  // no arguments: count 0, no listing
    n = 27;
    testing::internal::CaptureStdout();
    ForeignArg(" ", n, words, sw);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(n, 0);
}

// A switch word with a "/" is almost surely a path cut at its "-": the
// listing warns about it right after the "key" line; "--" keeps the path.
TEST(CommandLine, SwitchWithASlashIsWarnedAfterTheKeyLine) {
    const std::string hint = "-ForeignArg-W-key, write \"--\" for a \"-\" that is part of a word\n";
    struct Case {
        std::vector<std::string> args;
        std::string listing;
    };
    const std::vector<Case> cases = {
        {{"wso_rr=/data/ips-maps/*", "-abc"},
         "%ForeignArg-I-=, ========\n%ForeignArg-I-Arg 1, wso_rr=/data/ips\n%ForeignArg-I-key, -maps/*-abc\n"
         "%ForeignArg-W-key, switch -maps/* holds a \"/\": a path split at \"-\"?\n" +
             hint + "%ForeignArg-I-=, ========\n"},
        {{"wso_rr=/data/ips--maps/*", "-abc"},
         "%ForeignArg-I-=, ========\n%ForeignArg-I-Arg 1, wso_rr=/data/ips-maps/*\n%ForeignArg-I-key, -abc\n"
         "%ForeignArg-I-=, ========\n"},
        {{"a=/x-1/y", "b=c-d/e"},
         "%ForeignArg-I-=, ========\n%ForeignArg-I-Arg 1, a=/x-1/y\n%ForeignArg-I-Arg 2, b=c\n"
         "%ForeignArg-I-key, -d/e\n%ForeignArg-W-key, switch -d/e holds a \"/\": a path split at \"-\"?\n" +
             hint + "%ForeignArg-I-=, ========\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"prog"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ProcessArguments process(std::move(args));
        ArgBuffers b;
        // with_input runs the call on empty input and returns what it printed; the warning for a
        // switch holding "/" comes between the key line and the closing line.
        EXPECT_EQ(with_input("", [&] { ForeignArg(" ", b.n, b.words, b.sw); }), c.listing) << c.args[0];
    }
}

TEST(CommandLine, FileSelectionUnderDat) {
    ScratchDir d;
    for (const char* s : {"nagoya/daily", "ace/daily", "ooty", "a/b/c/d/e/f/g/h", "x/y"})
        std::filesystem::create_directories(d.file(s));
    EnvVar dat("DAT", d.path().c_str());
    EnvVar top("HT_TOP", d.file("x").c_str());
    const std::string dir = d.path() + "/";
    struct Case {
        std::string info;
        std::string spec;
    };
    const std::vector<Case> cases = {
        {"nagoya,,daily", dir + "nagoya/daily/nagoya.????"},
        {"nagoya", dir + "nagoya/nagoya.????"},
        {"ooty.dat", dir + "ooty/ooty.dat????"},
        {"ooty(3).dat", dir + "ooty/ooty???.dat"},
        {"ooty(0).dat", dir + "ooty/ooty*.dat????"},
        {"(4).ooty", dir + "ooty/????.ooty"},
        {"ooty[2]", dir + "ooty/ooty??"},
        {"ooty(new).dat", dir + "ooty/ooty.dat????"},
        {"f," + d.path() + ",a,b,c,d,e,f,g,h,i,j", dir + "a/b/c/d/e/f/g/h/f.????"},
        {"f,$HT_TOP,y", dir + "x/y/f.????"},
        {"f,HT_TOP,,y", dir + "x/y/f.????"},
        {"/x/y/ooty????.dat", "/x/y/ooty????.dat"},
        {d.file("x/f.dat"), dir + "x/f.dat????"},
    };
    for (const auto& c : cases) EXPECT_EQ(select(c.info), c.spec) << c.info;
}

TEST(CommandLine, ForeignFileKeys) {
    ScratchDir d;
    for (const char* s : {"nagoya/daily", "ace/daily"}) std::filesystem::create_directories(d.file(s));
    EnvVar dat("DAT", d.path().c_str());
    const std::string dir = d.path() + "/";
    struct Case {
        int n;
        std::vector<std::string> words;
        const char* key;
        std::string spec;
    };
    const std::vector<Case> cases = {
        {2, {"x=1", "OOTY=/p/q/y????.dat"}, "ooty", "/p/q/y????.dat"},
        {2, {"ooty=/a/*", "ooty=/b/*"}, "ooty", "/b/*"},               // a later word wins
        {1, {"ooty=/a/*", "ooty=/b/*"}, "ooty", "/a/*"},               // only n words
        {-28, {"x=1"}, "ooty", ""},                                     // no default
        {-2, {"ooty=/a/*", "ooty=/b/*"}, "ooty", "/a/*"},              // |n| - 1 words
        {27, {"x=1"}, "nagoya", dir + "nagoya/daily/nagoya.????"},      // the default
        {-2, {"swace=/s/*"}, "ace", ""},                                // not inside a word
        {-2, {"swace=/s/*"}, "swace", "/s/*"},
        {-2, {"in:ace=/a/*"}, "ace", "/a/*"},
        {2, {"swace=/s/*"}, "ace", dir + "ace/daily/ace.????"},
        {-2, {"ace=/l/*,ACE=/u/*"}, "ace", "/u/*"},                     // the later position
    };
    for (const auto& c : cases) EXPECT_EQ(find(c.n, c.words, c.key), c.spec) << c.key << " " << c.n;
}

TEST(CommandLine, FileSelectionErrorsStop) {
    ScratchDir d;
    const std::string out = d.file("out.txt");
    // Runs in the child of each death test, so stdout goes to a file the parent reads after the
    // child exits with code 2.
    auto run = [&](const std::string& info) {
        if (std::freopen(out.c_str(), "w", stdout) == nullptr) std::abort();
        select(info);
    };
    {
        // With DAT unset, the message names the unresolved directory as $DAT/nagoya/daily/.
        EnvVar dat("DAT", nullptr);
        EXPECT_EXIT(run("nagoya,,daily"), testing::ExitedWithCode(2), "");
        EXPECT_NE(d.read("out.txt").find("non-existent directory"), std::string::npos) << d.read("out.txt");
        EXPECT_NE(d.read("out.txt").find("$DAT/nagoya/daily/"), std::string::npos) << d.read("out.txt");
    }
    EXPECT_EXIT(run(""), testing::ExitedWithCode(2), "");
    EXPECT_NE(d.read("out.txt").find("%FileSelection-E-Missing, file info"), std::string::npos);
    EXPECT_EXIT(run(",x"), testing::ExitedWithCode(2), "");
    EXPECT_NE(d.read("out.txt").find("invalid file info"), std::string::npos);
}
