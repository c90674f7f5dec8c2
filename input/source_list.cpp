// source_list.cpp - copying list entries and the owning storage of a list.
#include "input/source_list.hpp"

#include <algorithm>

namespace {

template <typename T>
void copy_value(const Array1<T>& src, int from, const Array1<T>& dst, int to) {
    if (src.data() != nullptr && dst.data() != nullptr) dst(to) = src(from);
}

void copy_text(const Array2<char>& src, int from, const Array2<char>& dst, int to) {
    if (src.data() == nullptr || dst.data() == nullptr) return;
    const auto in = srclist_view(src, from);
    const auto out = srclist_text(dst, to);
    const std::size_t n = std::min(in.size(), out.size());
    std::copy_n(in.data(), n, out.data());
    std::fill(out.begin() + static_cast<std::ptrdiff_t>(n), out.end(), ' ');
}

}  // namespace

void srclist_copy_entry(const SrcList& src, int from, const SrcList& dst, int to) {
    copy_text(src.CFILES, from, dst.CFILES, to);
    copy_text(src.CSRCVG, from, dst.CSRCVG, to);
    copy_text(src.CSRC, from, dst.CSRC, to);
    copy_value(src.IYRF, from, dst.IYRF, to);
    copy_value(src.IREC, from, dst.IREC, to);
    copy_value(src.IYRS, from, dst.IYRS, to);
    copy_value(src.DOYS, from, dst.DOYS, to);
    copy_value(src.DIST, from, dst.DIST, to);
    copy_value(src.XLS, from, dst.XLS, to);
    copy_value(src.XLL, from, dst.XLL, to);
    copy_value(src.XDL, from, dst.XDL, to);
    copy_value(src.XCE, from, dst.XCE, to);
    copy_value(src.XE, from, dst.XE, to);
    copy_value(src.XC, from, dst.XC, to);
    copy_value(src.YL, from, dst.YL, to);
    copy_value(src.VOBS, from, dst.VOBS, to);
    copy_value(src.DVOBS, from, dst.DVOBS, to);
    copy_value(src.GOBS, from, dst.GOBS, to);
    copy_value(src.DGOBS, from, dst.DGOBS, to);
    copy_value(src.FREQ, from, dst.FREQ, to);
    copy_value(src.SIZE, from, dst.SIZE, to);
    copy_value(src.IXPG, from, dst.IXPG, to);
    copy_value(src.IYPG, from, dst.IYPG, to);
    copy_value(src.IMJDG, from, dst.IMJDG, to);
    copy_value(src.IBODYS, from, dst.IBODYS, to);
}

SrcListStorage::SrcListStorage(int NLmax, bool with_cambridge, bool with_bodies) {
    const std::size_t n = static_cast<std::size_t>(std::max(NLmax, 0));
    cfiles_.assign(n * kCFILESLength, ' ');
    csrcvg_.assign(n * kCSRCVGLength, ' ');
    csrc_.assign(n * kCSRCLength, ' ');
    const int n_ints = 3 + (with_cambridge ? 3 : 0) + (with_bodies ? 1 : 0);
    ints_.assign(n * static_cast<std::size_t>(n_ints), 0);
    doys_.assign(n, 0.0);
    constexpr int n_reals = 14;
    reals_.assign(n * n_reals, 0.0f);

    SrcList& l = list_;
    l.NLmax = NLmax;
    l.CFILES = Array2<char>(cfiles_.data(), kCFILESLength, n);
    l.CSRCVG = Array2<char>(csrcvg_.data(), kCSRCVGLength, n);
    l.CSRC = Array2<char>(csrc_.data(), kCSRCLength, n);

    int k = 0;
    auto next_int = [&]() { return Array1<std::int32_t>(ints_.data() + n * static_cast<std::size_t>(k++), n); };
    l.IYRF = next_int();
    l.IREC = next_int();
    l.IYRS = next_int();
    if (with_cambridge) {
        l.IXPG = next_int();
        l.IYPG = next_int();
        l.IMJDG = next_int();
    }
    if (with_bodies) l.IBODYS = next_int();

    l.DOYS = Array1<double>(doys_.data(), n);

    int r = 0;
    auto next_real = [&]() { return Array1<float>(reals_.data() + n * static_cast<std::size_t>(r++), n); };
    l.DIST = next_real();
    l.XLS = next_real();
    l.XLL = next_real();
    l.XDL = next_real();
    l.XCE = next_real();
    l.XE = next_real();
    l.XC = next_real();
    l.YL = next_real();
    l.VOBS = next_real();
    l.DVOBS = next_real();
    l.GOBS = next_real();
    l.DGOBS = next_real();
    l.FREQ = next_real();
    l.SIZE = next_real();
}
