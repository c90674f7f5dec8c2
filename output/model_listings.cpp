// model_listings.cpp - observed-versus-model and line-of-sight listings.
#include "output/model_listings.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <span>
#include <string_view>
#include <vector>

#include "output/los_listing.hpp"
#include "output/new_file.hpp"
#include "support/fixed_format.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"

namespace {

// Facility name under which writem_scomp8 and its checks report errors and create its file.
constexpr std::string_view kScompFacility = "writem_scomp8";
// Written into src.OBS itself, so the caller's array keeps the value after the listing.
constexpr float kUnused = -9999.999f;  // observed value listed for an unused entry
constexpr int kNameField = 12;         // columns of the source name

// Columns 4-7 and 9-10 of the name template.
constexpr int kRotationColumn = 4, kRotationWidth = 4;
constexpr int kPassColumn = 9, kPassWidth = 2;

// Edits the rotation and the pass into the template (see writem_scomp8).
void edit_name(std::string& name, std::int32_t NCoff, float XCint1, int pass) {
    // The last column written is kPassColumn + kPassWidth - 1 = 10, so a template shorter than 10
    // characters is reported with severity E instead of being edited.
    if (name.size() < static_cast<std::size_t>(kPassColumn + kPassWidth - 1))
        say(kScompFacility, "E", "Template", "listing name template too short: " + name);
    // Example: NCoff 1900 and XCint1 40.6 give whole 1940, so rotation 1941 goes into columns 4-7.
    const double whole = std::trunc(static_cast<double>(NCoff) + static_cast<double>(XCint1));
    // A value that cannot be a rotation number (a bad edge) gives asterisks.
    const long long rotation = std::fabs(whole) < 1e9 ? static_cast<long long>(whole) + 1 : 100000000LL;
    // The 1-based column constants become offsets by subtracting 1 before the field is sliced out
    // of the name.
    write_int_field(std::span<char>(name.data() + kRotationColumn - 1, kRotationWidth), rotation);
    write_int_field(std::span<char>(name.data() + kPassColumn - 1, kPassWidth), pass, kPassWidth);
}

// The entries 1..N in listing order: grouped by name, the groups in the order
// of their first entries, list order within a group.
std::vector<int> grouped_by_name(const Array2<char>& names, int N) {
    // Entries are numbered from 1, as the per-source arrays are indexed.
    std::vector<int> order(static_cast<std::size_t>(N));
    std::iota(order.begin(), order.end(), 1);
    // The sort is stable, so equal names keep list order; the first element of each run is that
    // name's lowest entry number. Example: names B, A, B, C sort to 2, 1, 3, 4, giving runs A{2},
    // B{1,3}, C{4}; sorting the runs by first gives B, A, C and the listing 1, 3, 2, 4.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return srclist_view(names, a) < srclist_view(names, b); });
    // Runs of one name; the first element of a run is its first entry.
    struct Run {
        int first;
        std::size_t begin, end;
    };
    std::vector<Run> runs;
    // Each pass extends q over the equal names that follow p, then jumps p to q, so every entry
    // lands in exactly one run; N = 0 gives no runs and an empty listing.
    for (std::size_t p = 0; p < order.size();) {
        std::size_t q = p + 1;
        while (q < order.size() && srclist_view(names, order[q]) == srclist_view(names, order[p])) ++q;
        runs.push_back({order[p], p, q});
        p = q;
    }
    // First entries are distinct, so an unstable sort gives a single order.
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.first < b.first; });
    std::vector<int> listed;
    listed.reserve(order.size());
    for (const Run& r : runs) listed.insert(listed.end(), order.begin() + r.begin, order.begin() + r.end);
    return listed;
}

// The traced position listed for entry j: point nLosPnt of an IPS source,
// the in-situ twin of a sample.
struct Traced {
    float XC, lat;
    double time;
};
// An IPS source reads the last point of its line of sight, k = extent(1) of XLON. A later entry is
// an in-situ sample: with NL = 5, entry 7 reads sample 2.
Traced traced(const LosPoints& pts, int NL, int j) {
    if (j <= NL) {
        const int k = static_cast<int>(pts.XLON.extent(1));
        return {pts.XLON(k, j), pts.XLPROJ(k, j), pts.XCTPR(k, j)};
    }
    return {pts.XLON_IN(j - NL), pts.XLPROJ_IN(j - NL), pts.XCTPR_IN(j - NL)};
}

// Ends the run when a listing asks for more entries or points than its
// arrays hold.
void check_room(std::string_view facility, std::string_view name, std::ptrdiff_t capacity, std::ptrdiff_t needed) {
    // A negative count is refused as well as one above the capacity.
    if (needed > capacity || needed < 0) saytoosmall(facility, "E", name, static_cast<int>(capacity));
}

}  // namespace

namespace los_listing {

// Both line-of-sight listings call this check before their file is created, so a refused count
// leaves no file; NBS must hold the use flags of all NL + N_IN entries.
void check_points(const LosPoints& pts, int nLosPnt, int NL, int N_IN, const Array1<std::int32_t>& NBS) {
    check_room(kFacility, "nLosPnt", pts.ITIM.extent(1), nLosPnt);
    check_room(kFacility, "NLmax", pts.ITIM.extent(2), NL);
    check_room(kFacility, "NLmax", pts.ITIM_IN.extent(1), N_IN);
    check_room(kFacility, "NLmax", NBS.extent(1), static_cast<std::ptrdiff_t>(NL) + N_IN);
}

// Any kind other than 0 selects the g-level name.
const char* file_name(int kind) { return kind == 0 ? "v_los.txt" : "g_los.txt"; }

// Built once on first use and shared by every line of both listings.
const RecordFormat& line() {
    static const RecordFormat f("(3I10,2F15.7)");
    return f;
}

}  // namespace los_listing

ModelListingSources velocity_model_listing(const SourceLists& lists) {
    const SrcList& v = lists.velocity;
    return {v.CSRC, v.DOYS, v.XCE, v.VOBS, lists.VMOD, lists.FIX, lists.VSSIG, lists.NBSV, lists.NSRV};
}

ModelListingSources glevel_model_listing(const SourceLists& lists) {
    const SrcList& g = lists.gwork;
    // Both kinds take FIX from the same lists.FIX array.
    return {lists.gread.CSRC, g.DOYS, g.XCE, lists.GOBSS, lists.GMOD2, lists.FIX, lists.GSSIG, lists.NBSG, lists.NSRG};
}

void writem_scomp8(int kind, std::int32_t NCoff, const TimeGrid& grid, int pass, std::string& name, int NL,
                   int N_IN, float power, float ratio, const ModelListingSources& src, const LosPoints& pts) {
    // Any kind other than 1 gets the g-level header.
    const bool velocity = kind == 1;
    // The sum is formed in ptrdiff_t, so NL + N_IN cannot overflow int.
    const std::ptrdiff_t N = static_cast<std::ptrdiff_t>(NL) + N_IN;
    // Every array indexed by entry must hold all N entries before anything is written.
    for (const std::ptrdiff_t capacity : {src.SRC.extent(2), src.NBS.extent(1), src.OBS.extent(1), src.NSR.extent(1)})
        check_room(kScompFacility, "NLmax", capacity, N);
    check_room(kScompFacility, "NLmax", pts.XLON.extent(2), NL);
    check_room(kScompFacility, "NLmax", pts.XLON_IN.extent(1), N_IN);
    // XCint(NT + 1) is read below, so the grid needs NT >= 1 and at least NT + 1 stored edges.
    if (grid.NT < 1 || grid.NT + 1 > static_cast<int>(grid.XCint_.size())) saytoosmall(kScompFacility, "E", "NT", grid.NT);
    // The name is edited before the file is created, so the file gets the rotation and pass.
    edit_name(name, NCoff, grid.XCint(1), pass);
    const std::string file_name(trimmed_text(name));
    std::FILE* f = create_new_file(kScompFacility, file_name);

    static const RecordFormat kHeaderV("(A,/,2(A,I5),2(A,F7.3),/,2(A,F9.3),/,A)");
    // The two headers differ only in the width of the time fields, F9.3 against F12.3.
    static const RecordFormat kHeaderG("(A,/,2(A,I5),2(A,F7.3),/,2(A,F12.3),/,A)");
    static const RecordFormat kLine("(I5,2X,A,F8.3,6F9.3,2F7.3,I4)");
    // Both times are the offset Carrington values of the first and last step edges.
    const float first = static_cast<float>(NCoff) + grid.XCint(1);
    const float last = static_cast<float>(NCoff) + grid.XCint(grid.NT + 1);
    if (velocity)
        write_records(f, kHeaderV,
                      {" Velocity (Observed and Modeled) Time Series", " Iteration = ", pass, " # of L.O.S. = ", N,
                       " PWV = ", power, " VRATIO = ", ratio, " Beginning Time = ", first, " Ending Time = ", last,
                       " Seq #  Source        DOY     CDOY     VOBS     VMOD    PROPCL   PROPLT   PROPTM   FIX  "
                       "Vd/VsigM Good?"});
    else
        write_records(f, kHeaderG,
                      {" G-level (Observed and Modeled) Time Series", " Iteration = ", pass, " # of L.O.S. = ", N,
                       " PWG = ", power, " GRATIO = ", ratio, " Beginning Time = ", first, " Ending Time = ", last,
                       " Seq #  Source        DOY     CDOY     GOBS     GMOD    PROPCL   PROPLT   PROPTM   FIX  "
                       "Gd/GsigM Good?"});

    // The flags are cleared over the whole extent, so entries beyond N stay 0 after the listing.
    for (int j = 1; j <= static_cast<int>(src.NSR.extent(1)); ++j) src.NSR(j) = 0;
    // Exactly 12 columns with no terminator; it is passed as a string_view of that length.
    char source[kNameField];
    for (const int j : grouped_by_name(src.SRC, static_cast<int>(N))) {
        if (src.NBS(j) == 0) src.OBS(j) = kUnused;
        put_padded(source, srclist_view(src.SRC, j));
        const Traced t = traced(pts, NL, j);
        write_records(f, kLine,
                      {j, std::string_view(source, kNameField), src.DOYS(j), static_cast<float>(NCoff) + src.XCE(j),
                       src.OBS(j), src.MOD(j), static_cast<float>(NCoff) + t.XC, t.lat, t.time, src.FIX(j),
                       src.SSIG(j), src.NBS(j)});
        // Marked only after its line has been written.
        src.NSR(j) = 1;
    }
    close_new_file(kScompFacility, file_name, f);
}

void writelosmapvg_in(int kind, int nLosPnt, int NL, int N_IN, int NT, const Array1<std::int32_t>& NBS,
                      std::int32_t NCoff, const LosPoints& pts) {
    using namespace los_listing;
    // The counts are checked before the file exists, so a refused count leaves no file behind.
    check_points(pts, nLosPnt, NL, N_IN, NBS);
    std::FILE* f = create_new_file(kFacility, file_name(kind));
    const float offset = static_cast<float>(NCoff);
    std::vector<int> points;
    // max(nLosPnt, 1) keeps a zero or negative nLosPnt from becoming a huge size_t.
    points.reserve(static_cast<std::size_t>(std::max(nLosPnt, 1)));
    for (int i = 1; i <= NL; ++i) {
        if (NBS(i) == 0) continue;
        // The points of the source in the window of steps, by step, then number.
        points.clear();
        // The loop stops at nLosPnt - 1, so the closest-approach point is never listed.
        for (int k = 1; k <= nLosPnt - 1; ++k)
            if (pts.ITIM(k, i) >= 1 && pts.ITIM(k, i) <= NT) points.push_back(k);
        // Points were collected in ascending order, so the stable sort keeps point order within a
        // step. Example: steps 3, 1, 3, 2 for points 1-4 list as 2, 4, 1, 3.
        std::stable_sort(points.begin(), points.end(), [&](int a, int b) { return pts.ITIM(a, i) < pts.ITIM(b, i); });
        for (const int k : points)
            write_records(f, line(), {i, k, pts.ITIM(k, i), offset + pts.XLON(k, i), pts.XLAT(k, i)});
    }
    // Each in-situ sample is entry NL + m with one point, listed as point 1.
    for (int m = 1; m <= N_IN; ++m) {
        const int t = pts.ITIM_IN(m);
        if (NBS(NL + m) == 0 || t < 1 || t > NT) continue;
        write_records(f, line(), {NL + m, 1, t, offset + pts.XLON_IN(m), pts.XLAT_IN(m)});
    }
    close_new_file(kFacility, file_name(kind), f);
}
