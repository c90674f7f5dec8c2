// Terminal prompts: prompt layout, answer reading and the suffix language of
// text, number, yes/no and choice questions.
#include "support/prompts.hpp"

#include "support/file_spec.hpp"
#include "support/int_conversion.hpp"
#include "support/number_format.hpp"
#include "support/number_parse.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"
#include "support/text.hpp"
#include "support/wildcard_search.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>
#include <string>

namespace {

// Text questions are cut to 64 characters when shown, and text answers are cut to 64 characters
// when read.
constexpr std::size_t kTextLen = 64;    // question and answer of text prompts
// Number answers are read cut to 18 characters; askwhat also uses this as the size of its answer
// buffer.
constexpr std::size_t kNumberLen = 18;  // default and answer of number prompts

std::string upper(std::string_view s) {
    std::string u(s);
    uppercase(u);
    return u;
}

// A negative count gives an empty string, so the layout formulas below can go below zero without
// harm.
std::string blanks(int n) { return std::string(static_cast<std::size_t>(std::max(n, 0)), ' '); }

// Writes the prompt line without a line end.
void show_prompt(std::string_view lead, std::string_view question, std::string_view trail,
                 std::string_view def) {
    // Every prompt line starts with this single blank, before the lead blanks the callers compute.
    std::string line = " ";
    line.append(lead).append(question).append(trail).append("< ").append(def).append(" >");
    std::fputs(line.c_str(), stdout);
    std::fflush(stdout);
}

// Text prompt: the line ends at column 66 whenever the question leaves room.
void show_text_prompt(std::string_view question, std::string_view def) {
    std::string shown_def(trimmed_text(def));
    // The default is shown at least 3 characters wide, padded on the left, so the layout below can
    // count on b >= 3.
    if (shown_def.size() < 3) shown_def.insert(0, 3 - shown_def.size(), ' ');
    const int a = itrim(question);
    const int b = static_cast<int>(shown_def.size());
    // With a question of a = 20 and a 3-character default: first = 19, 20 + 19 < 58 keeps it,
    // second = 61 - 3 - 20 - 19 = 19. The line is then 1 + 19 + 20 + 19 + "< " + 3 + " >" = 66
    // characters.
    int first = (58 - a) / 2;
    // A question too long for that split re-centres it. With a = 50 and b = 10, first becomes 0
    // and then 1, and second becomes 1, so the line runs past column 66.
    if (a + first >= 61 - b) first = (61 - b - a) / 2;
    first = std::max(first, 1);
    const int second = std::max(61 - b - a - first, 1);
    show_prompt(blanks(first), trimmed_text(question), blanks(second), shown_def);
}

// Number prompt: max(58 - a, 2) blanks around the question, the smaller half first.
void show_number_prompt(std::string_view question, std::string_view def) {
    const int a = itrim(question);
    // With a 20-character question the total is 38 (19 and 19). With a = 57 or more the total is
    // 2, so there is one blank on each side.
    const int total = std::max(58 - a, 2);
    show_prompt(blanks(total / 2), trimmed_text(question), blanks(total - total / 2), trimmed_text(def));
}

// Reads one answer line, cut to n characters. The end of the input stops the run.
std::string read_answer(std::size_t n, std::string_view facility) {
    std::string line;
    int c;
    bool any = false;
    // `any` becomes true as soon as a character arrives, even a bare line end. An empty line is
    // therefore an answer, and only the end of input with nothing read counts as missing.
    while ((c = std::fgetc(stdin)) != EOF) {
        any = true;
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    if (!any) {
        std::fputc('\n', stdout);
        // Severity E is always among say's stop letters, so this call ends the process. A last
        // line without a line end is still returned.
        say(facility, "E", "EOF", "end of input while waiting for an answer");
    }
    // A carriage return is dropped so that answer files with CRLF line ends read the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > n) line.resize(n);
    return line;
}

// ---- numbers: the 4-byte and 8-byte paths share one dialog ----

std::string number_text(float v) {
    char buf[32];
    const int n = flt2str(v, 8, buf);
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, 32)));
}
std::string number_text(double v) {
    char buf[32];
    const int n = dbl2str(v, 8, buf);
    return std::string(buf, static_cast<std::size_t>(std::clamp(n, 0, 32)));
}
bool read_one(std::string_view text, float& v) { return bstr2flt(text, 1, &v); }
bool read_one(std::string_view text, double& v) { return bstr2dbl(text, 1, &v); }

template <class Real>
void ask_number(std::string_view question, Real& value, std::string_view facility) {
    double low = 0, high = 0, exempt = 0;
    int qlen = 0;
    // Two or three numbers after "$" make a range; asklimit has already printed the range line.
    const bool range = asklimit(question, low, high, exempt, qlen) >= 2;
    const Real lo = static_cast<Real>(low), hi = static_cast<Real>(high);
    const Real ex = static_cast<Real>(exempt);
    const std::string_view q = question.substr(0, static_cast<std::size_t>(qlen));
    // The default is clamped into the range before it is shown. With a range of 1 to 10, a default
    // of 0 is shown as 1.
    if (range) value = std::max(lo, std::min(hi, value));
    for (;;) {
        show_number_prompt(q, number_text(value));
        const std::string answer = read_answer(kNumberLen, facility);
        // A blank answer keeps the value as shown, clamped if a range applies.
        if (itrim(answer) == 0) return;
        Real v{};
        if (!read_one(answer, v)) {
            say(facility, "W", "Number", "the answer is not a number");
            continue;
        }
        // An answer outside the range that is not the exempt value becomes the clamped default and
        // the question is asked again. With a range of 1 to 10, an answer of 15 brings back a
        // prompt showing 10.
        if (range && (v < lo || v > hi) && v != ex) {
            value = std::max(lo, std::min(hi, v));
            continue;
        }
        value = v;
        return;
    }
}

// Position of a suffix (all capitals or all small letters) in text, or npos.
std::size_t find_suffix(std::string_view text, std::string_view suffix) {
    const std::size_t up = text.find(upper(suffix));
    std::string low(suffix);
    lowercase(low);
    const std::size_t lo = text.find(low);
    // npos is the largest size_t, so the minimum picks whichever spelling was found, and the
    // earlier one when both were.
    return std::min(up, lo);
}

// Text of the entry numbered `number` in list (entries numbered from first),
// leading blanks dropped; blank when there is no such entry.
std::string entry_text(std::string_view list, int first, int number) {
    // The list starts with a ",". Each pass moves to the next comma, so entry `number` starts
    // after the (number - first)-th comma past it. For ",A,B,C" with first 1 and number 2, pos
    // reaches 2 and the entry is "B".
    std::size_t pos = 0;  // at a ","
    for (int k = first; k < number; ++k) {
        pos = list.find(',', pos + 1);
        if (pos == std::string_view::npos) return {};
    }
    std::size_t end = list.find(',', pos + 1);
    if (end == std::string_view::npos) end = list.size();
    return std::string(stripped_text(list.substr(pos + 1, end - pos - 1)));
}

}  // namespace

int iaskchar(std::string_view question, std::string_view def, std::span<char> shown,
             std::span<char> shown_default, char& exit_letter) {
    std::string q(trimmed_text(question));
    int flags = 0;
    exit_letter = ' ';
    std::string hint;
    // "$EXIT=" is looked for and cut first because it comes last. Everything from the suffix on is
    // dropped, so any character after the letter is ignored.
    if (const auto p = find_suffix(q, "$EXIT="); p != std::string::npos) {
        if (p + 6 < q.size()) {
            exit_letter = static_cast<char>(std::toupper(static_cast<unsigned char>(q[p + 6])));
            hint = std::string(" (") + exit_letter + "=Exit)";
        }
        q.resize(p);
    }
    // These are checked from the last suffix to the first. Each one found cuts the question there,
    // and the cut leaves the earlier suffixes in place.
    const std::pair<const char*, int> suffixes[] = {
        {"$FILE", ASK_FILE}, {"$DIR", ASK_DIR}, {"$PARSE", ASK_PARSE}, {"$U", ASK_U}};
    for (const auto& [text, bit] : suffixes) {
        if (const auto p = find_suffix(q, text); p != std::string::npos) {
            flags |= bit;
            q.resize(p);
        }
    }
    // The exit hint is added after the suffixes are gone, and it counts toward the 64-character
    // cut.
    q = std::string(trimmed_text(q)) + hint;
    if (q.size() > kTextLen) q.resize(kTextLen);
    put_padded(shown, q);

    std::string d(trimmed_text(def));
    std::string out(kPathLength, ' ');
    // Only one check shapes the default, in the order FILE, DIR, PARSE, whatever combination of
    // flags was given.
    if (flags & ASK_FILE) {
        iSearch(11, d, out);
        d = trimmed_text(out);
    } else if (flags & ASK_DIR) {
        if (icheckdirectory(d) == 1) d = filespec_text(1, 3);
    } else if (flags & ASK_PARSE) {
        if (iSearch(11, d, out) == 2) d.clear();
    }
    // Upper-casing applies after the resolution, whichever flag chose it.
    if (flags & ASK_U) d = upper(d);
    put_padded(shown_default, d);
    return flags;
}

bool baskchar(int flags, std::span<char> answer) {
    const std::string a(trimmed_text(std::string_view(answer.data(), answer.size())));
    std::string out(kPathLength, ' ');
    if (flags & ASK_FILE) {
        if (iSearch(1, a, out) != 1) return false;
        put_padded(answer, trimmed_text(out));
    } else if (flags & ASK_DIR) {
        if (icheckdirectory(a) != 1) return false;
        // An answer of one character or none passes the directory check unchanged.
        if (a.size() > 1) put_padded(answer, filespec_text(1, 3));
    } else if (flags & ASK_PARSE) {
        if (iSearch(11, a, out) == 2) return false;
        put_padded(answer, trimmed_text(out));
    }
    return true;
}

void askchar(std::string_view question, std::span<char> answer) {
    std::string shown(kTextLen, ' '), shown_default(kPathLength, ' ');
    char exit_letter = ' ';
    const int flags = iaskchar(question, std::string_view(answer.data(), answer.size()), shown,
                               shown_default, exit_letter);
    const bool checked = (flags & (ASK_FILE | ASK_DIR | ASK_PARSE)) != 0;
    for (;;) {
        show_text_prompt(shown, shown_default);
        std::string a = read_answer(kTextLen, "askchar");
        if (flags & ASK_U) a = upper(a);
        // Without a check a blank answer leaves the caller's default untouched in `answer`. Any
        // other answer is written back cut to the caller's length.
        if (!checked) {
            if (itrim(a) > 0) put_padded(answer, a);
            return;
        }
        // A blank answer takes the shown default, which is already resolved, so it goes through
        // the same checks as a typed one.
        if (itrim(a) == 0) a = trimmed_text(shown_default);
        a = trimmed_text(a);
        // The exit letter, in either case, is returned as typed and bypasses the checks.
        if (exit_letter != ' ' && a.size() == 1 &&
            std::toupper(static_cast<unsigned char>(a[0])) == exit_letter) {
            put_padded(answer, a);
            return;
        }
        // A rejected answer becomes the next default, so an empty line tries it again.
        shown_default = a;
        // The work buffer is at least kPathLength long, so a resolved name is not cut before it
        // reaches `answer`.
        std::string work(std::max(answer.size(), kPathLength), ' ');
        put_padded(work, a);
        if (baskchar(flags, work)) {
            put_padded(answer, trimmed_text(work));
            return;
        }
    }
}

int asklimit(std::string_view question, double& low, double& high, double& exempt, int& qlen) {
    const std::size_t dollar = question.find('$');
    qlen = dollar == std::string_view::npos ? itrim(question) : itrim(question.substr(0, dollar));
    low = high = RSTOPDEF;
    exempt = RSTOPDEF;
    if (dollar == std::string_view::npos) return 0;
    double v[3] = {0, 0, 0};
    int n = 3;
    // On entry n is the most numbers to read; on return it holds the count read, with its sign
    // dropped on the next line.
    str2dbl(question.substr(dollar + 1), n, v);
    n = std::abs(n);
    // With fewer than two numbers low and high stay RSTOPDEF and no range line is printed.
    if (n < 2) return n;
    low = v[0];
    high = v[1];
    if (n >= 3) exempt = v[2];
    char lo[32], hi[32];
    const int nl = std::clamp(dbl2str(low, 3, lo), 0, 32);
    const int nh = std::clamp(dbl2str(high, 3, hi), 0, 32);
    // The lead blanks centre the two numbers against 28 characters, with at least one blank.
    std::string text = blanks(std::max((28 - (nl + nh)) / 2, 1));
    text.append("Please, select from range [").append(lo, static_cast<std::size_t>(nl));
    text.append(",").append(hi, static_cast<std::size_t>(nh)).append("]");
    // With facility, severity and ident all empty the line has no prefix; say treats the empty
    // severity as S.
    say("", "", "", text);
    return n;
}

void askr4(std::string_view question, float& value) { ask_number(question, value, "askr4"); }

void askr8(std::string_view question, double& value) { ask_number(question, value, "askr8"); }

void aski4(std::string_view question, int& value) {
    for (;;) {
        float v = static_cast<float>(value);
        askr4(question, v);
        // An unchanged value means the default was kept. Returning here avoids rounding a large
        // int default through float.
        if (v == static_cast<float>(value)) return;  // the default kept
        // The answer is truncated toward zero, so 3.7 gives 3 and -3.7 gives -3. Its failure means
        // the integer part lies outside int.
        if (trunc_to_int(v, value)) return;          // truncation toward zero
        say("aski4", "W", "Range",
            number_text(v) + " is not an integer from " + std::to_string(std::numeric_limits<int>::min()) + " to " +
                std::to_string(std::numeric_limits<int>::max()));
    }
}

void askyn(std::string_view question, bool& flag) {
    std::string q(question.substr(0, std::min<std::size_t>(question.size(), 80)));
    if (const auto p = q.find('$'); p != std::string::npos) {
        const std::string_view word = stripped_text(std::string_view(q).substr(p + 1));
        // Any word not starting with y or Y, an empty one included, makes the default NO.
        flag = !word.empty() && (word.front() == 'y' || word.front() == 'Y');
        q.resize(p);
    }
    // The "$u" suffix makes askchar upper-case the answer.
    q = std::string(trimmed_text(q)) + " (YES/NO)$u";
    for (;;) {
        // The answer buffer holds 3 characters, so longer answers are cut first. "YESPLEASE"
        // becomes "YES" and "Y" stays "Y".
        char answer[3];
        put_padded(answer, flag ? "YES" : "NO");
        askchar(q, answer);
        const std::string a(trimmed_text(std::string_view(answer, 3)));
        // Matching ",YES,NO" accepts any prefix of YES or NO, so "Y", "YE", "N" and "NO" all
        // count.
        if (!a.empty() && std::string(",YES,NO").find("," + a) != std::string::npos) {
            flag = a.front() != 'N';
            return;
        }
        std::fputs((blanks(17) + "Please, answer YES or NO\n").c_str(), stdout);
    }
}

void askwhatprmpt(std::string_view question, std::span<char> shown, std::span<char> list,
                  int& first, int& number) {
    const std::size_t dollar = question.find('$');
    const std::string_view before = question.substr(0, std::min(dollar, question.size()));
    put_padded(shown, trimmed_text(before));
    const std::size_t colon = before.find(':');
    // The choices are the text after the first ":", or the whole text before "$" when there is no
    // colon.
    const std::string_view choices = colon == std::string_view::npos ? before : before.substr(colon + 1);
    // The leading "," makes every entry, the first included, start after a comma.
    put_padded(list, "," + upper(trimmed_text(choices)));
    first = 1;
    if (dollar != std::string_view::npos) {
        float v[2] = {0, 0};
        int n = 2;
        Str2Flt(question.substr(dollar + 1), n, v);
        n = std::abs(n);
        // The numbers after "$" set the first entry's number and override the caller's default
        // entry.
        if (n >= 1) first = static_cast<int>(v[0]);
        if (n >= 2) number = static_cast<int>(v[1]);
    }
    number = std::max(number, first);
}

int iaskwhatentry(std::string_view list, std::string_view answer) {
    const std::string a(trimmed_text(answer));
    // For ",RED, GREEN,BLUE" and the answer "G", ", G" is found at index 4, so 5 is returned.
    // Trying ", " first lets entries written with a blank after the comma match.
    std::size_t p = list.find(", " + a);
    if (p == std::string_view::npos) p = list.find("," + a);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int askwhatentry(std::string_view list, int pos, int first) {
    // The comma at pos is not counted. For the example above, one comma comes before index 4, so
    // with first 1 the entry is 2 (GREEN).
    const auto end = list.begin() + std::clamp<std::ptrdiff_t>(pos - 1, 0, static_cast<std::ptrdiff_t>(list.size()));
    return first + static_cast<int>(std::count(list.begin(), end, ','));
}

void askwhat(std::string_view question, int& number) {
    std::string shown(kPathLength, ' '), list(kPathLength * 2, ' ');
    int first = 1;
    askwhatprmpt(question, shown, list, first, number);
    const std::string_view l = trimmed_text(list);
    // The default entry's text is what the prompt shows, not its number.
    std::string def = entry_text(l, first, number);
    for (;;) {
        char answer[kNumberLen];
        put_padded(answer, def);
        askchar(shown, answer);
        const std::string_view a = stripped_text(std::string_view(answer, kNumberLen));
        const int pos = iaskwhatentry(l, upper(a));
        if (pos > 0) {
            number = askwhatentry(l, pos, first);
            return;
        }
        // An answer that matches no entry is shown as the default of the next attempt.
        def = a;
    }
}
