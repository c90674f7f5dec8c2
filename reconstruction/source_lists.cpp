#include "reconstruction/source_lists.hpp"

#include <span>

namespace {

// Every field of `fields` a block of n entries of `store`.
template <class T>
void take_fields(BlockStorage& store, SrcList& l, int n, std::span<Array1<T> SrcList::* const> fields) {
    for (auto field : fields) l.*field = Array1<T>(store.take<T>(static_cast<std::size_t>(n)), n);
}

// A SrcList whose every field is a block of `store` (texts blank-filled);
// Cambridge fields only when asked; the body field never.
SrcList full_list(BlockStorage& store, int n, bool cambridge) {
    const auto N = static_cast<std::size_t>(n);
    SrcList l;
    l.NLmax = n;
    for (const SrcListTextField& t : kSrcListTexts) {
        const std::size_t size = N * static_cast<std::size_t>(t.length);
        char* p = store.take<char>(size);
        for (std::size_t k = 0; k < size; ++k) p[k] = ' ';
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
    s.velocity = full_list(store, n, false);
    s.gread = full_list(store, n, true);
    s.gwork = work_list(store, n);
    s.vsave = full_list(store, 1, false);
    s.gsave = full_list(store, 1, true);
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
