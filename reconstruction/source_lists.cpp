#include "reconstruction/source_lists.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <span>
#include <vector>

namespace {

// A text block of a list, to be blank-filled.
struct TextBlock {
    char* p;
    std::size_t size;
};

// Every field of `fields` a block of n entries of `store`.
template <class T>
void take_fields(BlockStorage& store, SrcList& l, int n, std::span<Array1<T> SrcList::* const> fields) {
    for (auto field : fields) l.*field = Array1<T>(store.take<T>(static_cast<std::size_t>(n)), n);
}

// Every text block filled with blanks. The lists' texts are some 8 MB that
// the kernel hands out zeroed page by page, the largest part of setting the
// model up: the pages are shared among the threads (one parallel loop) so
// that their first touch and filling cost a fraction of the time.
void blank_fill(const std::vector<TextBlock>& blocks) {
    constexpr std::size_t kPiece = std::size_t{64} * 1024;
    std::vector<TextBlock> pieces;
    for (const TextBlock& b : blocks)
        for (std::size_t at = 0; at < b.size; at += kPiece) pieces.push_back({b.p + at, std::min(kPiece, b.size - at)});
    const auto count = static_cast<std::ptrdiff_t>(pieces.size());
#pragma omp parallel for schedule(static)
    for (std::ptrdiff_t i = 0; i < count; ++i) {
        const TextBlock& piece = pieces[static_cast<std::size_t>(i)];
        std::memset(piece.p, ' ', piece.size);
    }
}

// A SrcList whose every field is a block of `store` (its text blocks added to
// `texts`, to be blank-filled); Cambridge fields only when asked; the body
// field never.
SrcList full_list(BlockStorage& store, int n, bool cambridge, std::vector<TextBlock>& texts) {
    const auto N = static_cast<std::size_t>(n);
    SrcList l;
    l.NLmax = n;
    for (const SrcListTextField& t : kSrcListTexts) {
        const std::size_t size = N * static_cast<std::size_t>(t.length);
        char* p = store.take<char>(size);
        texts.push_back({p, size});
        l.*t.field = Array2<char>(p, t.length, n);
    }
    take_fields<std::int32_t>(store, l, n, kSrcListInts);
    take_fields<double>(store, l, n, kSrcListDays);
    take_fields<float>(store, l, n, kSrcListReals);
    if (cambridge) take_fields<std::int32_t>(store, l, n, kSrcListCambridge);
    return l;
}

// The working g-level list: the numeric fields the reconstruction uses, which
// are the year and day of the observation and every real but the speeds.
SrcList work_list(BlockStorage& store, int n) {
    SrcList l;
    l.NLmax = n;
    l.IYRS = Array1<std::int32_t>(store.take<std::int32_t>(static_cast<std::size_t>(n)), n);
    take_fields<double>(store, l, n, kSrcListDays);
    for (auto field : kSrcListReals)
        if (field != &SrcList::VOBS && field != &SrcList::DVOBS)
            l.*field = Array1<float>(store.take<float>(static_cast<std::size_t>(n)), n);
    return l;
}

}  // namespace

SourceLists SourceLists::allocate(BlockStorage& store, int n) {
    const auto N = static_cast<std::size_t>(n);
    SourceLists s;
    s.NLmax = n;
    std::vector<TextBlock> texts;
    s.velocity = full_list(store, n, false, texts);
    s.gread = full_list(store, n, true, texts);
    s.gwork = work_list(store, n);
    s.vsave = full_list(store, 1, false, texts);
    s.gsave = full_list(store, 1, true, texts);
    blank_fill(texts);
    auto i4 = [&]() { return Array1<std::int32_t>(store.take<std::int32_t>(N), n); };
    auto r4 = [&]() { return Array1<float>(store.take<float>(N), n); };
    s.RADUMV8 = Array1<double>(store.take<double>(N), n);
    s.RADUMG8 = Array1<double>(store.take<double>(N), n);
    s.NBSV = i4();
    s.VSSIG = r4();
    s.VMOD = r4();
    s.NSRV = i4();
    s.NBSG = i4();
    s.GSSIG = r4();
    s.GOBSS = r4();
    s.GMOD2 = r4();
    s.GMWTI = r4();
    s.NSRG = i4();
    s.FIX = r4();
    return s;
}
