// Velocity/density and magnetic-field T3D files.
#include "output/t3d_file_writers.hpp"

#include <array>
#include <cstdint>
#include <vector>

#include "output/new_file.hpp"
#include "output/t3d_header.hpp"
#include "output/t3d_record.hpp"
#include "support/arr2d_write.hpp"
#include "support/padded_text.hpp"
#include "support/pending_files.hpp"
#include "support/say.hpp"
#include "support/wildcard_search.hpp"

namespace {

// Every value of every file is written in this one format, by the full writers and by the series
// writer alike.
constexpr std::string_view kFormat = "(F10.4)";
// 34 header lines + T3D_MAX_USER_LINES (13) user lines + 1 title = 48 slots, the most file_lines
// can fill.
constexpr int kLines = 48;  // header lines, user lines and the title

// One kind of T3D file.
struct FileKind {
    std::string_view csay;        // facility of the messages
    std::string_view default_prefix;
    std::string_view user_lead;   // text before each user line
    std::string_view title;
    // Passed to Wr2DArr for each block after the first: 2 for velocity/density files, 4 for
    // magnetic files.
    int append_mode;              // Wr2DArr mode of the later blocks
};

constexpr FileKind kNV{"t3d_write_nv_3", "nv3d", "User: ", "Velocity (km s^-1)/normalized density (cm^-3)", 2};
constexpr FileKind kBB{"t3d_write_bb_3", "bb3d", " User: ", "Radial (r^2*B_r)/tangential (r*B_t) magnetic field", 4};

// The grid of the record, checked against the arrays' sizes.
struct Grid {
    int nLng = 0, nLat = 0, nRad = 0;
};

// Reads words 2-4 through t3d_iget and ends the run on any dimension below 1. Every 3D size must
// then hold nLng*nLat*nRad cells and every 2D size nLng*nLat; e.g. a 4 x 3 x 2 grid needs
// 24-element fields and 12-element maps. An empty sizes2d skips the map check.
Grid record_grid(std::string_view csay, std::span<const std::ptrdiff_t> sizes3d,
                 std::span<const std::ptrdiff_t> sizes2d) {
    std::int32_t d[3];
    t3d_iget(T3D_NLNG, 3, d);
    for (const std::int32_t n : d)
        if (n < 1) saytoosmall(csay, "E", "nLng/nLat/nRad", n);
    const Grid g{d[0], d[1], d[2]};
    // The product is taken in ptrdiff_t so that a large grid does not overflow int.
    const std::ptrdiff_t cells = static_cast<std::ptrdiff_t>(g.nLng) * g.nLat * g.nRad;
    for (const std::ptrdiff_t s : sizes3d)
        if (s < cells) saytoosmall(csay, "E", "nLng*nLat*nRad", static_cast<int>(s));
    for (const std::ptrdiff_t s : sizes2d)
        if (s < static_cast<std::ptrdiff_t>(g.nLng) * g.nLat) saytoosmall(csay, "E", "nLng*nLat", static_cast<int>(s));
    return g;
}

// The comment lines of a file (header lines, user lines and the title) into
// lines, the file's name formed into name; returns the number of lines.
int file_lines(const FileKind& kind, std::string_view prefix_in, std::span<const std::string> user,
               std::span<char> name, std::vector<std::string>& lines) {
    const std::string_view trimmed = trimmed_text(prefix_in);
    // A prefix that is blank after trimming falls back to the kind's default ("nv3d" or "bb3d").
    const std::string_view prefix = stripped_text(trimmed).empty() ? kind.default_prefix : trimmed;

    lines.resize(kLines);
    // Fills lines[0..33], forms the file name into name (which sets word 48) and returns 34.
    int n = T3D_header(prefix, name, lines);
    int given = 0;
    // Non-blank lines are counted before any is stored, so more than 13 ends the run before the 48
    // slots could be overrun; blank user lines are neither counted nor written.
    for (const std::string& u : user)
        if (!trimmed_text(u).empty()) ++given;
    if (given > T3D_MAX_USER_LINES) saytoosmall(kind.csay, "E", "user lines", T3D_MAX_USER_LINES);
    for (const std::string& u : user)
        if (!trimmed_text(u).empty()) lines[static_cast<std::size_t>(n++)] = std::string(kind.user_lead) + std::string(trimmed_text(u));
    // The title always comes last, so n is at most 34 + 13 + 1 = 48.
    lines[static_cast<std::size_t>(n++)] = std::string(kind.title);
    return n;
}

void write_file(const FileKind& kind, std::string_view prefix, std::span<float* const> blocks, const Grid& g,
                float* VM, float* DM, std::span<const std::string> user, std::span<char> name) {
    std::vector<std::string> lines;
    const int n = file_lines(kind, prefix, user, name, lines);
    const std::string file(trimmed_text(std::string_view(name.data(), name.size())));
    // The existence check comes before the file is created, so an earlier run's file ends the run
    // untouched.
    t3d_new_file_check(kind.csay, file);
    NewNamedFile product(kind.csay, file);
    const int rows = g.nLat * g.nRad;
    // The first block carries the n comment lines (mode 3); later blocks are written with the
    // kind's append mode and no comment lines.
    Wr2DArr(3, g.nLng, rows, blocks[0], file, kFormat, false, n, lines);
    for (std::size_t b = 1; b < blocks.size(); ++b)
        Wr2DArr(kind.append_mode, g.nLng, rows, blocks[b], file, kFormat, false, 0, lines);
    if (VM != nullptr) {
        // lines[0] is reused as the single comment line before the velocity map; the density map
        // follows with none. The maps use nLat rows instead of nLat*nRad.
        lines[0] = std::string(kind.title) + " at source surface";
        Wr2DArr(2, g.nLng, g.nLat, VM, file, kFormat, false, 1, lines);
        Wr2DArr(2, g.nLng, g.nLat, DM, file, kFormat, false, 0, lines);
    }
    // Reached only after every block and map has been written.
    product.commit();
}

// Serves both the two-field and the three-field magnetic files; the size and pointer arrays hold 3
// and only the first fields.size() entries are used.
void write_bb(std::string_view prefix, std::span<const Array3<float>> fields, std::span<const std::string> user,
              std::span<char> name) {
    std::array<std::ptrdiff_t, 3> sizes{};
    std::array<float*, 3> blocks{};
    for (std::size_t i = 0; i < fields.size(); ++i) sizes[i] = fields[i].size(), blocks[i] = fields[i].data();
    const Grid g = record_grid(kBB.csay, std::span(sizes).first(fields.size()), {});
    write_file(kBB, prefix, std::span(blocks).first(fields.size()), g, nullptr, nullptr, user, name);
}

}  // namespace

bool t3d_file_exists(std::string_view name) {
    std::string found(1024, ' ');
    // The name counts as existing only when iSearch returns exactly 1; found is a 1024-character
    // blank buffer for the match.
    return iSearch(11, trimmed_text(name), found) == 1;
}

void t3d_new_file_check(std::string_view csay, std::string_view name) {
    if (t3d_file_exists(name)) say(csay, "E", trimmed_text(name), "file exists already; an earlier output is not replaced");
}

T3DBBSeriesWriter::T3DBBSeriesWriter() = default;

// Finishing here gives the last file of the series its name when the writer goes away.
T3DBBSeriesWriter::~T3DBBSeriesWriter() { finish(); }

void T3DBBSeriesWriter::write(std::string_view prefix, Array3<float> BR, Array3<float> BT, Array3<float> BN,
                              std::span<const std::string> user, std::span<char> name) {
    const Array3<float> fields[] = {BR, BT, BN};
    const std::ptrdiff_t sizes[] = {BR.size(), BT.size(), BN.size()};
    const Grid g = record_grid(kBB.csay, sizes, {});
    const int n = file_lines(kBB, prefix, user, name, lines_);
    const std::string file(trimmed_text(std::string_view(name.data(), name.size())));

    // The file is refused, or fails to be created, as t3d_write_bb_3 would
    // refuse it; the previous file gets its name before the run ends on it.
    if (file == pending_name_ || t3d_file_exists(file)) {
        finish();
        t3d_new_file_check(kBB.csay, file);
    }
    int err = 0;
    // When pending_create returns no stream, the pending file is first finished and named, and
    // only then is the file created through create_new_file.
    std::FILE* stream = pending_create(file, err);
    if (stream == nullptr) {
        finish();
        stream = create_new_file(kBB.csay, file);
    }

    // The buffer not handed to the thread by the previous call, so it can be cleared and filled
    // while the thread may still be writing the other one.
    Arr2DText& text = texts_[next_];
    text.clear();
    const int rows = g.nLat * g.nRad;
    arr2d_format(text, 3, g.nLng, rows, fields[0].data(), file, kFormat, false, n, lines_);
    for (std::size_t b = 1; b < std::size(fields); ++b)
        arr2d_format(text, kBB.append_mode, g.nLng, rows, fields[b].data(), file, kFormat, false, 0, lines_);

    // Waits for the previous file and names it before the new write starts, so files are named in
    // order and only one write runs at a time.
    finish();
    writer_.start(stream, text);
    pending_stream_ = stream;
    pending_name_ = file;
    // Alternates the two text buffers between calls.
    next_ = 1 - next_;
}

void T3DBBSeriesWriter::finish() {
    if (pending_stream_ == nullptr) return;
    bool written = writer_.wait();
    // fclose is evaluated even when the write already failed, so the stream is always closed.
    written = std::fclose(pending_stream_) == 0 && written;
    pending_stream_ = nullptr;
    const std::string file = std::move(pending_name_);
    // Cleared explicitly, since a moved-from string is left in an unspecified state.
    pending_name_.clear();
    if (!written) {
        pending_discard(file);
        say("Wr2DArr", "E", file, "write failed");
    }
    commit_new_file(kBB.csay, file);
}

void t3d_write_nv_3(std::string_view prefix, Array2<float> VM, Array2<float> DM, Array3<float> V3D,
                    Array3<float> D3D, std::span<const std::string> user, std::span<char> name) {
    const std::ptrdiff_t s3[] = {V3D.size(), D3D.size()};
    // With the no-maps bit set, the map sizes are not checked and a null VM makes write_file skip
    // both maps.
    const bool maps = t3d_get_mode(T3D_BIT_NOMAPS) == 0;
    const std::ptrdiff_t s2[] = {VM.size(), DM.size()};
    const Grid g = record_grid(kNV.csay, s3, maps ? std::span<const std::ptrdiff_t>(s2) : std::span<const std::ptrdiff_t>());
    float* const blocks[] = {V3D.data(), D3D.data()};
    write_file(kNV, prefix, blocks, g, maps ? VM.data() : nullptr, DM.data(), user, name);
}

void t3d_write_nv(std::string_view prefix, Array2<float> VM, Array2<float> DM, Array3<float> V3D, Array3<float> D3D,
                  std::span<const std::string> user, std::span<char> name) {
    t3d_write_nv_3(prefix, VM, DM, V3D, D3D, user, name);
}

void t3d_write_bb_3(std::string_view prefix, Array3<float> BR, Array3<float> BT, Array3<float> BN,
                    std::span<const std::string> user, std::span<char> name) {
    const Array3<float> fields[] = {BR, BT, BN};
    write_bb(prefix, fields, user, name);
}

void t3d_write_bb(std::string_view prefix, Array3<float> BR, Array3<float> BT, std::span<const std::string> user,
                  std::span<char> name) {
    // Only radial and tangential fields: the file has two 3D blocks.
    const Array3<float> fields[] = {BR, BT};
    write_bb(prefix, fields, user, name);
}
