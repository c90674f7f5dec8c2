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

#include <span>
#include <string>
#include <string_view>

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
// A file that cannot be opened stops the run.
void Wr2DArr(int mode, int nx, int ny, float* array, std::string_view file, std::string_view format,
             bool transpose, int ncomment, std::span<const std::string> comments);
