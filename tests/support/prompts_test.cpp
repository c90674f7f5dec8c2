#include "support/prompts.hpp"

#include "scratch_dir.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string sp(int n) { return std::string(static_cast<std::size_t>(n), ' '); }

// Text prompt line for a question of length a and a shown default of length b
// (at least 3), worked out by hand from the layout rule.
std::string text_line(const std::string& q, const std::string& def, int first, int second) {
    return " " + sp(first) + q + sp(second) + "< " + def + " >";
}

std::string ask_text(const std::string& question, const std::string& def, std::size_t len,
                     const std::string& input, std::string& out) {
    std::string answer(len, ' ');
    answer.replace(0, def.size(), def);
    out = with_input(input, [&] { askchar(question, answer); });
    return trim_text(answer);
}

}  // namespace

TEST(Prompts, TextPromptLayout) {
    std::string out;
    // 20-character question, 10-character default: 19 + 12 blanks, 66 columns.
    EXPECT_EQ(ask_text("Twenty chars long...", "abcdefghij", 64, "\n", out), "abcdefghij");
    EXPECT_EQ(out, text_line("Twenty chars long...", "abcdefghij", 19, 12));
    EXPECT_EQ(out.size(), 66u);
    // A default shorter than 3 characters is preceded by blanks to 3.
    EXPECT_EQ(ask_text("Name", "ab", 64, "\n", out), "ab");
    EXPECT_EQ(out, text_line("Name", " ab", 27, 27));
    EXPECT_EQ(out.size(), 66u);
    // A long question: the runs shrink, at least one blank each.
    const std::string q(60, 'q');
    EXPECT_EQ(ask_text(q, "xyz", 64, "new answer\n", out), "new answer");
    EXPECT_EQ(out, text_line(q, "xyz", 1, 1));
    // A question of 50 characters with an 8-character default:
    // (58-50) div 2 = 4, but 50 + 4 is not below 61 - 8, so (61-8-50) div 2 = 1.
    const std::string q50(50, 'w');
    EXPECT_EQ(ask_text(q50, "12345678", 64, "\n", out), "12345678");
    EXPECT_EQ(out, text_line(q50, "12345678", 1, 2));
}

TEST(Prompts, TextFlagsUpperCaseAndExit) {
    std::string out;
    EXPECT_EQ(ask_text("Code$U", "abc", 64, "xy\n", out), "XY");
    EXPECT_EQ(out, text_line("Code", "ABC", 27, 27));
    // The exit hint; with $FILE the exit letter is taken without a search.
    EXPECT_EQ(ask_text("Input file$FILE$EXIT=0", "nofile", 64, "0\n", out), "0");
    EXPECT_NE(out.find("Input file (0=Exit)"), std::string::npos) << out;
}

TEST(Prompts, TextFlagsFileAndDir) {
    ScratchDir d;
    d.write("data.txt", "x");
    std::filesystem::create_directory(d.file("sub"));
    InDirectory here(d.path());
    std::string out;
    // $FILE: a missing file is asked again, showing the rejected answer.
    std::string answer(256, ' ');
    answer.replace(0, 8, "data.txt");
    out = with_input("nosuch.txt\ndata.txt\n", [&] { askchar("File$file", answer); });
    EXPECT_EQ(trim_text(answer), d.file("data.txt"));
    EXPECT_NE(out.find("< nosuch.txt >"), std::string::npos) << out;
    EXPECT_NE(out.find("< " + d.file("data.txt") + " >"), std::string::npos) << out;
    // $DIR: a missing directory is asked again; then the resolved directory with its "/".
    answer.assign(256, ' ');
    out = with_input("missing\nsub\n", [&] { askchar("Directory$dir", answer); });
    EXPECT_EQ(trim_text(answer), d.file("sub") + "/");
    EXPECT_NE(out.find("< missing >"), std::string::npos) << out;
    // $PARSE: the default is shown as it stands; an unparsable answer is asked
    // again; a parsable one becomes the search's result, found or not.
    answer.assign(256, ' ');
    answer.replace(0, 5, "x.dat");
    out = with_input("bad#name\nsub/*.txt\n", [&] { askchar("Pattern$parse", answer); });
    EXPECT_EQ(trim_text(answer), d.file("sub") + "/*.txt");
    const std::string first = text_line("Pattern", "x.dat", 25, 24);
    EXPECT_EQ(out.substr(0, first.size()), first);
    EXPECT_NE(out.find("< bad#name >"), std::string::npos) << out;
    // The exit letter is shown and matched upper-cased, and taken without a
    // check; a blank default of $DIR shows the current directory.
    EXPECT_EQ(ask_text("Directory$DIR$exit=q", "", 64, "q\n", out), "q");
    const int b = static_cast<int>(d.path().size()) + 1;  // 18-character question
    const int lead = 18 + 20 < 61 - b ? 20 : std::max((61 - b - 18) / 2, 1);
    EXPECT_EQ(out, text_line("Directory (Q=Exit)", d.path() + "/", lead, std::max(61 - b - 18 - lead, 1))) << out;
}

TEST(Prompts, NumberRanges) {
    std::string out;
    float v = 150;
    out = with_input("200\n\n", [&] { askr4("Speed$0$100", v); });
    const std::string prompt = " " + sp(26) + "Speed" + sp(27) + "< 100 >";
    EXPECT_EQ(out, sp(12) + "Please, select from range [0,100]\n" + prompt + prompt);
    EXPECT_EQ(v, 100.0f);

    struct Case {
        const char* question;
        float start;
        const char* input;
        float result;
    };
    const std::vector<Case> cases = {
        {"Speed$0$100", 50, "-999\n", -999},          // the default exempt value
        {"Speed$0$100$500", 50, "-999\n\n", 0},       // clamped like any other value
        {"Speed$0$100$500", 50, "500\n", 500},        // the given exempt value
        {"Speed$0$100", 50, "3 km\n2.5E1\n", 25},     // re-asked, then read
        {"Speed", 50, "1e6\n", 1e6f},                 // no range
        {"Speed$7", 50, "-3\n", -3},                  // one number: no range
        {"Speed$0$100", 50, "\n", 50},
    };
    for (const auto& c : cases) {
        float x = c.start;
        with_input(c.input, [&] { askr4(c.question, x); });
        EXPECT_EQ(x, c.result) << c.question << " / " << c.input;
    }

    double dv = 3;
    out = with_input("0.25\n", [&] { askr8("Ratio", dv); });
    EXPECT_EQ(out, " " + sp(26) + "Ratio" + sp(27) + "< 3 >");
    EXPECT_EQ(dv, 0.25);

    int iv = 4;
    with_input("-7.9\n", [&] { aski4("Count", iv); });
    EXPECT_EQ(iv, -7);
}

// An answer that is no number is asked again after a warning; so is an
// integer answer whose integer part lies outside int (the float answer
// 2147483648 is 2^31, one beyond; -2^31 is the smallest int), keeping the
// default.
TEST(Prompts, IntegerAnswersWithinInt) {
    const std::string beyond = " is not an integer from -2147483648 to 2147483647\n";
    const std::string not_number = "%askr4-W-Number, the answer is not a number\n";
    const std::string prompt = " " + sp(26) + "Count" + sp(27) + "< 4 >";
    struct Case {
        const char* input;
        int result;
        std::string out;
    };
    const std::vector<Case> cases = {
        {"1e30\n\n", 4, prompt + "%aski4-W-Range, 1E30" + beyond + prompt},
        {"-1e30\n9\n", 9, prompt + "%aski4-W-Range, -1E30" + beyond + prompt},
        {"2147483648\n\n", 4, prompt + "%aski4-W-Range, 2.14748E9" + beyond + prompt},
        {"nan\ninf\n-3\n", -3, prompt + not_number + prompt + not_number + prompt},
        {"-2147483648\n", -2147483647 - 1, prompt},
        {"2147483520.9\n", 2147483520, prompt},  // the largest float below 2^31
        {"4\n", 4, prompt},
    };
    for (const auto& c : cases) {
        int v = 4;
        EXPECT_EQ(with_input(c.input, [&] { aski4("Count", v); }), c.out) << c.input;
        EXPECT_EQ(v, c.result) << c.input;
    }
    // A range still clamps first: 1e30 becomes the high end, asked again.
    int v = 4;
    with_input("1e30\n\n", [&] { aski4("Count$0$9", v); });
    EXPECT_EQ(v, 9);
}

TEST(Prompts, YesNo) {
    struct Case {
        const char* question;
        bool start;
        const char* input;
        bool result;
    };
    const std::vector<Case> cases = {
        {"Go on", true, "y\n", true},     {"Go on", false, "Ye\n", true},
        {"Go on", true, "no\n", false},   {"Go on", true, "n\n", false},
        {"Go on", false, "yessir\n", true}, {"Go on$yes", false, "\n", true},
        {"Go on$no", true, "\n", false},  {"Go on", true, "\n", true},
    };
    for (const auto& c : cases) {
        bool flag = c.start;
        with_input(c.input, [&] { askyn(c.question, flag); });
        EXPECT_EQ(flag, c.result) << c.question << " / " << c.input;
    }
    bool flag = true;
    const std::string out = with_input("ok\n\n", [&] { askyn("Go on", flag); });
    const std::string prompt = " " + sp(22) + "Go on (YES/NO)" + sp(22) + "< YES >";
    EXPECT_EQ(out, prompt + sp(17) + "Please, answer YES or NO\n" + prompt);
    EXPECT_TRUE(flag);
}

TEST(Prompts, Choices) {
    const char* q = "Direction: North, South, South-west$1$2";
    struct Case {
        const char* input;
        int result;
    };
    for (const auto& c : std::vector<Case>{{"so\n", 2}, {"south-w\n", 3}, {"\n", 2}, {"NORTH\n", 1}}) {
        int n = 1;
        with_input(c.input, [&] { askwhat(q, n); });
        EXPECT_EQ(n, c.result) << c.input;
    }
    {
        // The prompt line: the text before "$", the default entry's text as
        // it stands in the upper-cased list.
        int n = 1;
        const std::string out = with_input("\n", [&] { askwhat(q, n); });
        EXPECT_EQ(out, text_line("Direction: North, South, South-west", "SOUTH", 11, 10));
        EXPECT_EQ(out.size(), 66u);
    }
    int n = 3;
    const std::string out = with_input("x\nb\n", [&] { askwhat("Pick: a, b, c$5", n); });
    EXPECT_EQ(n, 6);  // entries numbered from 5
    EXPECT_NE(out.find("<   x >"), std::string::npos) << out;  // the last answer shown again

    n = 2;  // without "$" the caller's default counts from 1
    with_input("\n", [&] { askwhat("Pick: a, b, c", n); });
    EXPECT_EQ(n, 2);
}

TEST(Prompts, EndOfInputStops) {
    ScratchDir d;
    d.write("empty.txt", "");
    const std::string in = d.file("empty.txt"), out = d.file("out.txt");
    EXPECT_EXIT(
        {
            redirect_for_death(in, out);
            float v = 1;
            askr4("Speed$0$100", v);
        },
        testing::ExitedWithCode(2), "");
    EXPECT_NE(d.read("out.txt").find("end of input"), std::string::npos) << d.read("out.txt");
    EXPECT_EXIT(
        {
            redirect_for_death(in, out);
            std::string a(8, ' ');
            askchar("Name", a);
        },
        testing::ExitedWithCode(2), "");
    EXPECT_EXIT(
        {
            redirect_for_death(in, out);
            bool f = true;
            askyn("Go on", f);
        },
        testing::ExitedWithCode(2), "");
}
