// prompts.hpp - questions on the terminal.
//
// Every question shows a default between "< " and " >" and an empty answer
// keeps it, so a run can be driven by a file of answers on standard input. The
// prompt is written to standard output without a line end; the answer is read
// from standard input, one line each. The end of standard input while an
// answer is awaited ends the run (severity E, exit status 2).
//
// Prompt line: one blank, a run of blanks, the question, a run of blanks,
// "< ", the default, " >".
//
// Suffixes written at the end of a question:
// - text questions: "$U", "$PARSE", "$DIR", "$FILE", "$EXIT=" + one character,
//   each all capitals or all small letters, in this order;
// - number questions: "$" low "$" high ["$" exempt] (a range; the exempt value,
//   -999 unless given, is accepted outside it);
// - yes/no questions: "$" + a word whose first letter y or Y means YES;
// - choice questions: text ":" entry "," entry ... "$" a "$" d (entries are
//   numbered from a; d is the default entry).
#pragma once

#include <span>
#include <string_view>

// Exempt value of a number range when the question gives none.
constexpr double RSTOPDEF = -999.0;

// Text prompt; answer holds the default on entry and the answer on return.
void askchar(std::string_view question, std::span<char> answer);
// Number prompts; value holds the default on entry. An answer that is not one
// number is asked again after the warning "%askr4-W-Number, the answer is not
// a number" (askr8 likewise).
void askr4(std::string_view question, float& value);
void askr8(std::string_view question, double& value);
// Integer prompt through askr4; the answer is truncated toward zero. An answer
// whose integer part lies outside int is asked again (with the same default)
// after the warning "%aski4-W-Range, <answer> is not an integer from
// -2147483648 to 2147483647".
void aski4(std::string_view question, int& value);
// Yes/no prompt; flag holds the default (unless the question gives one).
void askyn(std::string_view question, bool& flag);
// Choice prompt; number holds the default entry (unless the question gives
// one) and returns the chosen entry's number.
void askwhat(std::string_view question, int& number);

// ---- the pieces behind them ----

// Flag bits returned by iaskchar.
constexpr int ASK_U = 1, ASK_PARSE = 2, ASK_DIR = 4, ASK_FILE = 8;

// Takes the suffixes off a text question: shown receives the question as shown
// (with " (c=Exit)" when "$EXIT=c" is given), exit_letter the upper-cased exit
// letter (blank when none), shown_default the default as shown for the flags.
// Returns the flag bits.
int iaskchar(std::string_view question, std::string_view def, std::span<char> shown,
             std::span<char> shown_default, char& exit_letter);
// Checks an answer against the flags $FILE, $DIR, $PARSE; on success answer is
// rewritten to the resolved name. True when the answer passes.
bool baskchar(int flags, std::span<char> answer);
// Reads the range suffix of a number question: returns the count of numbers
// read (2 or 3 make a range; low and high are -999 otherwise) and, with a
// range, prints the range line. qlen receives the question's length before "$".
int asklimit(std::string_view question, double& low, double& high, double& exempt, int& qlen);
// Reads a choice question: shown receives the text before "$", list the
// upper-cased choice list with a "," in front; first the number of the first
// entry; number (in: the caller's default) the default entry, at least first.
void askwhatprmpt(std::string_view question, std::span<char> shown, std::span<char> list,
                  int& first, int& number);
// Position (1-based) in list of the "," that starts the first entry beginning
// with answer (looked for as ", " + answer, then "," + answer); 0 when none.
int iaskwhatentry(std::string_view list, std::string_view answer);
// Entry number of the entry whose "," stands at position pos of list.
int askwhatentry(std::string_view list, int pos, int first);
