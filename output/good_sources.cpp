// good_sources.cpp - the good-source listings.
#include "output/good_sources.hpp"

#include <algorithm>
#include <iterator>
#include <span>
#include <cstdio>
#include <string>
#include <string_view>

#include "output/good_sources_joint.hpp"
#include "output/new_file.hpp"
#include "support/console_line.hpp"
#include "support/fixed_format.hpp"
#include "support/padded_text.hpp"
#include "support/say.hpp"

using namespace good_src;

namespace {

constexpr std::string_view kFacility = "writegoodsource";
constexpr std::string_view kJointName = "goodsources.txt";
constexpr int kJointMinLength = 73;  // the joint file's records are at least this long

constexpr Mark kNoMark{};
constexpr Mark kInsituSpeed{50, 5, -1, -999};
constexpr Mark kInsituDensityZero{59, 8, 5, 0.0};
constexpr Mark kInsituDensityFlag{59, 8, 5, -0.99999};
// The g-level mark of an IPS entry in "goodsources.txt": 0.0 with four
// decimals ending in column 66, so that columns 61-66 read "0.0000". Where the
// layout's g-level field ends in column 66 (Nagoya records: 59-66, general
// records: 60-66) the mark is written over the whole field, so that no digit
// of the rejected value is left in front of it (a rejected 1.15000 would
// otherwise read back as 10.0000); other layouts keep their own g-level mark.
constexpr Mark joint_glevel(const Mark& glevel) {
    return glevel.first + glevel.width - 1 == 66 ? Mark{glevel.first, glevel.width, 4, 0.0} : glevel;
}

constexpr Layout kLayouts[] = {
    {115, {26, 9, 1, -999.0}, kNoMark},                // Kelm
    {66, {50, 5, -1, -999}, {59, 8, 5, 0.0}},          // Nagoya, STELab
    {105, {81, 5, -1, -9999}, {99, 7, 3, -99.999}},    // Ooty
    {73, {50, 5, -1, -999}, {60, 7, 4, 0.0}},          // general format
};

const Layout* layout_of(int type) {
    return type >= 0 && type < static_cast<int>(std::size(kLayouts)) ? &kLayouts[type] : nullptr;
}

}  // namespace

const Layout& good_src::checked_layout(int type) {
    const Layout* l = layout_of(type);
    if (l == nullptr) say(kFacility, "E", "Type", "unknown record type " + std::to_string(type));
    return *l;
}

namespace {

void apply(const Mark& m, std::string& record) {
    if (m.first == 0 || m.first + m.width - 1 > static_cast<int>(record.size())) return;
    const std::span<char> field(record.data() + m.first - 1, static_cast<std::size_t>(m.width));
    if (m.decimals < 0)
        write_int_field(field, static_cast<long long>(m.value));
    else
        write_fixed_field(field, m.value, m.decimals);
}

// One open listing: the record buffer and the line writer.
class Listing {
public:
    Listing(std::string name, int length)
        : name_(std::move(name)), file_(create_new_file(kFacility, name_)), record_(static_cast<std::size_t>(length), ' ') {}
    ~Listing() { close_new_file(kFacility, name_, file_); }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    // Writes entry i of texts with the marks whose flag is 0.
    void write(const Array2<char>& texts, int i, const Mark& m1, bool flag1_zero, const Mark& m2 = kNoMark,
               bool flag2_zero = false) {
        put_padded(record_, srclist_view(texts, i));
        if (flag1_zero) apply(m1, record_);
        if (flag2_zero) apply(m2, record_);
        static const RecordFormat kLine("(A)");
        write_records(file_, kLine, {std::string_view(record_)});
    }

private:
    std::string name_;
    std::FILE* file_;
    std::string record_;
};

}  // namespace

std::string good_src::kind_file_name(const Array2<char>& CFILES, int total, char letter) {
    for (int i = 1; i <= total; ++i) {
        std::string name(trimmed_text(srclist_view(CFILES, i)));
        if (stripped_text(name).empty()) continue;
        if (name.size() < 2) name.resize(2, ' ');
        name[1] = letter;
        return name;
    }
    return std::string("goodsources_") + letter + ".txt";
}

namespace {

// True when entries from_a.. of a and from_b.. of b (n of them) have the same texts.
bool same_texts(const Array2<char>& a, int from_a, const Array2<char>& b, int from_b, int n) {
    for (int k = 0; k < n; ++k)
        if (srclist_view(a, from_a + k) != srclist_view(b, from_b + k)) return false;
    return true;
}

// Ends the run when a list is asked for more entries than it holds.
void check_entries(const Array2<char>& texts, const Array1<std::int32_t>& NBS, int total) {
    if (total > texts.extent(2) || total > NBS.extent(1) || total < 0)
        saytoosmall(kFacility, "E", "NLmax", static_cast<int>(std::min(texts.extent(2), NBS.extent(1))));
}

// One kind's file: IPS entries with the layout's mark, in-situ samples with
// their own.
void write_kind(const Layout& layout, bool speed, const Array2<char>& CFILES, const Array2<char>& texts,
                const Array1<std::int32_t>& NBS, int NL, int N_IN, char letter, const Mark& insitu) {
    const int total = NL + N_IN;
    if (total <= 0) return;
    check_entries(texts, NBS, total);
    Listing out(kind_file_name(CFILES, total, letter), layout.length);
    const Mark& ips = speed ? layout.speed : layout.glevel;
    for (int i = 1; i <= total; ++i) out.write(texts, i, i <= NL ? ips : insitu, NBS(i) == 0);
}

}  // namespace

void good_src::write_joint(const Layout& layout, const Mark& glevel, const std::string& name, int length,
                           const Array2<char>& SRCVG, const Array1<std::int32_t>& NBSV, const Array2<char>& SRCGV,
                           const Array1<std::int32_t>& NBSG, int NIPS, int N_INV, int N_ING) {
    if (NIPS + std::max(N_INV, N_ING) <= 0) return;
    check_entries(SRCVG, NBSV, NIPS + N_INV);
    check_entries(SRCGV, NBSG, NIPS + N_ING);
    Listing out(name, length);
    for (int i = 1; i <= NIPS; ++i) out.write(SRCVG, i, layout.speed, NBSV(i) == 0, glevel, NBSG(i) == 0);
    if (N_INV == N_ING && same_texts(SRCVG, NIPS + 1, SRCGV, NIPS + 1, N_INV)) {
        for (int i = NIPS + 1; i <= NIPS + N_INV; ++i)
            out.write(SRCVG, i, kInsituSpeed, NBSV(i) == 0, kInsituDensityFlag, NBSG(i) == 0);
        return;
    }
    for (int i = NIPS + 1; i <= NIPS + N_INV; ++i) out.write(SRCVG, i, kInsituSpeed, NBSV(i) == 0);
    for (int i = NIPS + 1; i <= NIPS + N_ING; ++i) out.write(SRCGV, i, kInsituDensityFlag, NBSG(i) == 0);
}

int goodsource_record_length(int type) {
    const Layout* l = layout_of(type);
    return l == nullptr ? 0 : l->length;
}

void writegoodsourceg(int type, const Array2<char>& CGGFILES, const Array2<char>& SRCGV,
                      const Array1<std::int32_t>& NBSG, int NLG, int N_ING) {
    console_line("Into write good sources g");
    write_kind(checked_layout(type), false, CGGFILES, SRCGV, NBSG, NLG, N_ING, 'g', kInsituDensityZero);
}

void writegoodsourcev(int type, const Array2<char>& CVGFILES, const Array2<char>& SRCVG,
                      const Array1<std::int32_t>& NBSV, int NLV, int N_INV) {
    console_line("Into write good sources V");
    write_kind(checked_layout(type), true, CVGFILES, SRCVG, NBSV, NLV, N_INV, 'v', kInsituSpeed);
}

void writegoodsources(int type, const Array2<char>& SRCVG, const Array1<std::int32_t>& NBSV,
                      const Array2<char>& SRCGV, const Array1<std::int32_t>& NBSG, int NLV, int N_INV,
                      int N_ING) {
    console_line("Into writegoodsources ");
    const Layout& layout = checked_layout(type);
    write_joint(layout, joint_glevel(layout.glevel), std::string(kJointName), std::max(layout.length, kJointMinLength), SRCVG,
                NBSV, SRCGV, NBSG, NLV, N_INV, N_ING);
}

bool same_ips_records(const SrcList& a, const SrcList& b, int NL) {
    return same_texts(a.CFILES, 1, b.CFILES, 1, NL) && same_texts(a.CSRCVG, 1, b.CSRCVG, 1, NL);
}

void writegoodsourcefiles(int typeV, int typeG, const SrcList& velocity, const Array1<std::int32_t>& NBSV,
                          int NLV, int N_INV, const SrcList& gread, const Array1<std::int32_t>& NBSG,
                          int NLG, int N_ING) {
    if (NLG == NLV && typeV == typeG && same_ips_records(velocity, gread, NLV)) {
        console_line("NLG equals NLV for writegoodsource. Both =", NLG);
        writegoodsources(typeV, velocity.CSRCVG, NBSV, gread.CSRCVG, NBSG, NLV, N_INV, N_ING);
        return;
    }
    if (NLG == NLV)
        console_line("Velocity and g-level sources differ for writegoodsource. Both =", NLG);
    else
        console_line("NLG does not equal NLV for writegoodsource  NLG =", NLG, " NLV =", NLV);
    writegoodsourceg(typeG, gread.CFILES, gread.CSRCVG, NBSG, NLG, N_ING);
    console_line("Out of sourcewrite for g");
    writegoodsourcev(typeV, velocity.CFILES, velocity.CSRCVG, NBSV, NLV, N_INV);
}
