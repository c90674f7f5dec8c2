#include "reconstruction/source_lists.hpp"

namespace {

// A SrcList whose every field is a block of `store` (texts blank-filled);
// Cambridge fields only when asked; the body field never.
SrcList full_list(BlockStorage& store, int n, bool cambridge) {
    const auto N = static_cast<std::size_t>(n);
    SrcList l;
    l.NLmax = n;
    auto text = [&](int len) {
        char* p = store.take<char>(N * static_cast<std::size_t>(len));
        for (std::size_t k = 0; k < N * static_cast<std::size_t>(len); ++k) p[k] = ' ';
        return Array2<char>(p, len, n);
    };
    auto i4 = [&]() { return Array1<std::int32_t>(store.take<std::int32_t>(N), n); };
    auto r4 = [&]() { return Array1<float>(store.take<float>(N), n); };
    l.CFILES = text(kCFILESLength);
    l.CSRCVG = text(kCSRCVGLength);
    l.CSRC = text(kCSRCLength);
    l.IYRF = i4();
    l.IREC = i4();
    l.IYRS = i4();
    l.DOYS = Array1<double>(store.take<double>(N), n);
    l.DIST = r4();
    l.XLS = r4();
    l.XLL = r4();
    l.XDL = r4();
    l.XCE = r4();
    l.XE = r4();
    l.XC = r4();
    l.YL = r4();
    l.VOBS = r4();
    l.DVOBS = r4();
    l.GOBS = r4();
    l.DGOBS = r4();
    l.FREQ = r4();
    l.SIZE = r4();
    if (cambridge) {
        l.IXPG = i4();
        l.IYPG = i4();
        l.IMJDG = i4();
    }
    return l;
}

// The working g-level list: the numeric fields the reconstruction uses.
SrcList work_list(BlockStorage& store, int n) {
    const auto N = static_cast<std::size_t>(n);
    SrcList l;
    l.NLmax = n;
    auto r4 = [&]() { return Array1<float>(store.take<float>(N), n); };
    l.IYRS = Array1<std::int32_t>(store.take<std::int32_t>(N), n);
    l.DOYS = Array1<double>(store.take<double>(N), n);
    l.DIST = r4();
    l.XLS = r4();
    l.XLL = r4();
    l.XDL = r4();
    l.XCE = r4();
    l.XE = r4();
    l.XC = r4();
    l.YL = r4();
    l.GOBS = r4();
    l.DGOBS = r4();
    l.FREQ = r4();
    l.SIZE = r4();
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
