// source_list.cpp - copying list entries and the owning storage of a list.
#include "input/source_list.hpp"

#include <algorithm>
#include <iterator>
#include <span>

#include "support/bad_values.hpp"
#include "support/padded_text.hpp"

namespace {

// A null view marks an optional field that one list lacks, so the value moves only when both lists
// carry the field; otherwise the destination entry keeps what it had.
template <typename T>
void copy_value(const Array1<T>& src, int from, const Array1<T>& dst, int to) {
    if (src.data() != nullptr && dst.data() != nullptr) dst(to) = src(from);
}

// Text fields follow the same skip rule, and the source text is written through put_padded into
// the destination entry, whose width is dst's own declared length.
void copy_text(const Array2<char>& src, int from, const Array2<char>& dst, int to) {
    if (src.data() == nullptr || dst.data() == nullptr) return;
    put_padded(srclist_text(dst, to), srclist_view(src, from));
}

// Each field of `fields` n entries of the storage from `at` on, one after the
// other; `at` is left after the last.
template <typename T>
void place_fields(SrcList& l, std::span<Array1<T> SrcList::* const> fields, T*& at, std::size_t n) {
    // With n = 100 and the three required integers, IYRF takes ints[0..99], IREC [100..199] and
    // IYRS [200..299], and at ends 300 further on, where the next call continues.
    for (auto field : fields) {
        l.*field = Array1<T>(at, n);
        at += n;
    }
}

}  // namespace

// Walking the field tables covers every field they name, including within one list, which is how
// sort_ips_data moves entries through its scratch region.
void srclist_copy_entry(const SrcList& src, int from, const SrcList& dst, int to) {
    for (const SrcListTextField& t : kSrcListTexts) copy_text(src.*t.field, from, dst.*t.field, to);
    for (auto field : kSrcListInts) copy_value(src.*field, from, dst.*field, to);
    for (auto field : kSrcListDays) copy_value(src.*field, from, dst.*field, to);
    for (auto field : kSrcListReals) copy_value(src.*field, from, dst.*field, to);
    for (auto field : kSrcListCambridge) copy_value(src.*field, from, dst.*field, to);
    for (auto field : kSrcListBodies) copy_value(src.*field, from, dst.*field, to);
}

SrcListStorage::SrcListStorage(int NLmax, bool with_cambridge, bool with_bodies) {
    // A negative capacity is clamped to 0, which gives empty buffers.
    const std::size_t n = static_cast<std::size_t>(std::max(NLmax, 0));
    std::size_t text_length = 0;
    // Each entry takes 11 + 115 + 9 = 135 characters, and integers take 3 per entry, plus 3 with
    // Cambridge fields and 1 with bodies (7 with both).
    for (const SrcListTextField& t : kSrcListTexts) text_length += static_cast<std::size_t>(t.length);
    texts_.assign(n * text_length, ' ');
    const std::size_t n_ints = std::size(kSrcListInts) + (with_cambridge ? std::size(kSrcListCambridge) : 0) +
                               (with_bodies ? std::size(kSrcListBodies) : 0);
    ints_.assign(n * n_ints, 0);
    doys_.assign(n * std::size(kSrcListDays), 0.0);
    reals_.assign(n * std::size(kSrcListReals), 0.0f);

    // The views point into the vectors, which are never resized afterwards; copying is deleted, so
    // no second object holds views into these buffers.
    SrcList& l = list_;
    l.NLmax = NLmax;
    char* text = texts_.data();
    for (const SrcListTextField& t : kSrcListTexts) {
        l.*t.field = Array2<char>(text, t.length, n);
        text += n * static_cast<std::size_t>(t.length);
    }
    std::int32_t* ints = ints_.data();
    place_fields<std::int32_t>(l, kSrcListInts, ints, n);
    // Optional fields take the slices after the required integers, in the order counted above; a
    // field whose flag is false keeps its default, empty view.
    if (with_cambridge) place_fields<std::int32_t>(l, kSrcListCambridge, ints, n);
    if (with_bodies) place_fields<std::int32_t>(l, kSrcListBodies, ints, n);
    double* days = doys_.data();
    place_fields<double>(l, kSrcListDays, days, n);
    float* reals = reals_.data();
    place_fields<float>(l, kSrcListReals, reals, n);
}

// With F = 0.5, GOBS 3 becomes 2 and 0.6 becomes 0.8, and DGOBS 0.4 becomes 0.2, while a DGOBS of
// 0 or below is left alone; first > last changes nothing.
void srclist_scale_glevels(const SrcList& l, int first, int last, float F) {
    for (int i = first; i <= last; ++i) {
        if (l.GOBS(i) != badr4()) l.GOBS(i) = 1.0f + F * (l.GOBS(i) - 1.0f);
        if (l.DGOBS(i) > 0.0f) l.DGOBS(i) = F * l.DGOBS(i);
    }
}
