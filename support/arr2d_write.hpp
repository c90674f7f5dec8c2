// arr2d_write.hpp - two-dimensional arrays as text files.
//
// A file holds, for a new file, the creation line
//   "; " <full file name> " created on " YYYY/MN/DD hh:mm:ss
// and the flag line "; Bad value flag: " <flag in the caller's descriptor>;
// then, for every call, one "; " line per non-blank comment line and the
// data records: each row (all values with the same second index), or each
// column when transposed, cut into records of R values, R being the repeat
// count of the format (the row or column length when the format has none).
//
// Bad cells cannot be shown as such in a fixed-width field, so they are
// written as a flag fitted to the field: for Fw.d a "-" and w - 1 characters
// of nines (at most seven, then zeros) around the "." (F8.3: -999.999, F10.4:
// -9999.9990), for Iw "-" and w - 1 nines (w of 11 or more: the integer bad
// value); E formats write the bad value itself.
#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Wr2DArr  Write the nx x ny array (first index fastest) to file.
//   mode       odd: start a new file (an existing one is replaced); even:
//              append to an existing file; 2 or more: no information messages
//   array      modified: values that do not fit the format, and values equal
//              to the flag, are bad afterwards (with a warning); all other
//              cells are unchanged
//   format     "(F10.4)", "(10F8.3)", "(I5)", "(E12.4)": an optional repeat
//              count and one F, I or E descriptor
//   transpose  write columns instead of rows
//   ncomment   number of comment lines used from comments
// A file that cannot be opened, or whose records cannot all be written
// ("write failed"), stops the run.
void Wr2DArr(int mode, int nx, int ny, float* array, std::string_view file, std::string_view format,
             bool transpose, int ncomment, std::span<const std::string> comments);

// Arr2DText  The text of one or more Wr2DArr calls for one file, made without
// the file (arr2d_format) and written by a separate step (write_to). Its
// buffers keep their capacity when it is cleared and filled again: a text of
// the same layout needs no new memory.
class Arr2DText {
public:
    void clear() { used_ = 0; }
    // The text's pieces in order; joined they are the file's bytes.
    std::span<const std::string> pieces() const { return {pieces_.data(), used_}; }
    // write_to  Writes every piece to the stream and flushes it. False when
    // not all of it reached the stream (a full disk). Touches nothing but the
    // stream: a thread of its own may write a text that no one changes.
    bool write_to(std::FILE* stream) const;

    // The next piece (emptied), and `count` more pieces in a row.
    std::string& add_piece();
    std::span<std::string> add_pieces(std::size_t count);

private:
    std::vector<std::string> pieces_;
    std::size_t used_ = 0;
};

// arr2d_format  Appends to `text` what Wr2DArr(mode, ...) writes into the
// file, without opening it: the values are checked and flagged with the same
// warnings, and the array is left as Wr2DArr leaves it. The creation line of
// a new file (odd mode) holds the name that bOpenFile gives for `file` and
// the time of the call (the current file spec is set as bOpenFile sets it); a
// name that cannot be resolved stops the run as bOpenFile does. No
// information messages are said.
void arr2d_format(Arr2DText& text, int mode, int nx, int ny, float* array, std::string_view file,
                  std::string_view format, bool transpose, int ncomment, std::span<const std::string> comments);
