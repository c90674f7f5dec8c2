/*
 * Tests sort_ips_data, which puts the first N entries of a source list in order of a time key
 * equal to year plus day of year divided by 400, and moves every field of each entry along with
 * its key. It also needs a list capacity of at least twice N. After a sort, the top N slots of the
 * list hold copies of the sorted entries. The helpers fill each entry with values derived from a
 * tag and later check them back, so a field left behind or mixed up shows as a wrong tag. sortr8
 * is tested on a section of an array whose declared bounds do not start at 1.
 */
#include "input/source_sort.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "input/source_list.hpp"

namespace {

// Writes s into the fixed-width text field of entry i, padding with blanks and cutting off
// anything past the field width.
void set_text(const Array2<char>& texts, int i, const std::string& s) {
    auto t = srclist_text(texts, i);
    for (std::size_t k = 0; k < t.size(); ++k) t[k] = k < s.size() ? s[k] : ' ';
}

// Drops trailing blanks. For an all-blank field find_last_not_of returns npos, and npos + 1 wraps
// to 0, so the result is the empty string.
std::string text_of(const Array2<char>& texts, int i) {
    auto v = srclist_view(texts, i);
    return std::string(v.substr(0, v.find_last_not_of(' ') + 1));
}

// Fills entry i with values derived from a tag, so that every field can be
// traced back to the entry it came from.
void fill_entry(const SrcList& l, int i, int year, double doy, int tag) {
    set_text(l.CFILES, i, "f" + std::to_string(tag));
    set_text(l.CSRCVG, i, "record " + std::to_string(tag));
    set_text(l.CSRC, i, "src" + std::to_string(tag));
    l.IYRF(i) = 1000 + tag;
    l.IREC(i) = tag;
    l.IYRS(i) = year;
    l.DOYS(i) = doy;
    // The fourteen real fields get tag*100+1 up to tag*100+14 in this order, so tag 2 gives DIST
    // 201 and SIZE 214; expect_entry checks them in the same order.
    float* reals[] = {&l.DIST(i), &l.XLS(i), &l.XLL(i), &l.XDL(i), &l.XCE(i), &l.XE(i),    &l.XC(i),
                      &l.YL(i),   &l.VOBS(i), &l.DVOBS(i), &l.GOBS(i), &l.DGOBS(i), &l.FREQ(i), &l.SIZE(i)};
    int k = 1;
    for (float* r : reals) *r = static_cast<float>(tag * 100 + k++);
}

void expect_entry(const SrcList& l, int i, int year, double doy, int tag) {
    SCOPED_TRACE("entry " + std::to_string(i) + " tag " + std::to_string(tag));
    EXPECT_EQ(text_of(l.CFILES, i), "f" + std::to_string(tag));
    EXPECT_EQ(text_of(l.CSRCVG, i), "record " + std::to_string(tag));
    EXPECT_EQ(text_of(l.CSRC, i), "src" + std::to_string(tag));
    EXPECT_EQ(l.IYRF(i), 1000 + tag);
    EXPECT_EQ(l.IREC(i), tag);
    EXPECT_EQ(l.IYRS(i), year);
    EXPECT_EQ(l.DOYS(i), doy);
    const float reals[] = {l.DIST(i), l.XLS(i), l.XLL(i),  l.XDL(i),   l.XCE(i),  l.XE(i),   l.XC(i),
                           l.YL(i),   l.VOBS(i), l.DVOBS(i), l.GOBS(i), l.DGOBS(i), l.FREQ(i), l.SIZE(i)};
    int k = 1;
    for (float r : reals) EXPECT_EQ(r, static_cast<float>(tag * 100 + k++));
}

TEST(SortIpsData, EntriesComeOutInTimeOrderWithAllTheirFields) {
    SrcListStorage s(10);
    const SrcList& l = s.list();
    std::vector<double> key(10, -1.0);
    fill_entry(l, 1, 2005, 10.5, 1);
    fill_entry(l, 2, 2004, 300.25, 2);
    fill_entry(l, 3, 2005, 3.0, 3);
    sort_ips_data(3, 10, Array1<double>(key.data(), 10), l);
    expect_entry(l, 1, 2004, 300.25, 2);
    expect_entry(l, 2, 2005, 3.0, 3);
    expect_entry(l, 3, 2005, 10.5, 1);
    // The key array comes back holding the keys in sorted order: 2004 + 300.25/400 = 2004.750625
    // first. Exact equality holds because the expected value is built with the same expression.
    EXPECT_EQ(key[0], 2004 + 300.25 / 400);
    EXPECT_EQ(key[1], 2005 + 3.0 / 400);
    EXPECT_EQ(key[2], 2005 + 10.5 / 400);
    // The scratch area holds copies of the sorted entries.
    expect_entry(l, 8, 2004, 300.25, 2);
    // Entry 8 matches the first sorted entry and entry 10 the last, so with capacity 10 and count
    // 3 the copies take the top three slots in sorted order.
    expect_entry(l, 10, 2005, 10.5, 1);
}

TEST(SortIpsData, EqualKeysKeepTheirInputOrder) {
    SrcListStorage s(20);
    const SrcList& l = s.list();
    std::vector<double> key(20);
    // Tags 1, 3, 5, 6 share one time; 2 and 4 another; 7 is earliest.
    const double t[] = {50.5, 20.0, 50.5, 20.0, 50.5, 50.5, 1.0};
    for (int i = 1; i <= 7; ++i) fill_entry(l, i, 2010, t[i - 1], i);
    sort_ips_data(7, 20, Array1<double>(key.data(), 20), l);
    // Tag 7 (day 1.0) comes first, then 2 and 4 (day 20.0), then 1, 3, 5, 6 (day 50.5), each tie
    // in input order, so the sort is stable.
    const int order[] = {7, 2, 4, 1, 3, 5, 6};
    for (int i = 1; i <= 7; ++i) expect_entry(l, i, 2010, t[order[i - 1] - 1], order[i - 1]);
}

TEST(SortIpsData, ZeroAndOneEntry) {
    SrcListStorage s(4);
    const SrcList& l = s.list();
    std::vector<double> key(4, -1.0);
    fill_entry(l, 1, 2001, 5.0, 1);
    // A count of 0 leaves the entries and the key untouched, and writes nothing into the top slot.
    sort_ips_data(0, 4, Array1<double>(key.data(), 4), l);
    expect_entry(l, 1, 2001, 5.0, 1);
    EXPECT_EQ(key[0], -1.0);
    EXPECT_EQ(text_of(l.CSRC, 4), "");
    // With a count of 1 the single entry stays in place and its copy lands in slot 4, the last of
    // the capacity.
    sort_ips_data(1, 4, Array1<double>(key.data(), 4), l);
    expect_entry(l, 1, 2001, 5.0, 1);
    expect_entry(l, 4, 2001, 5.0, 1);
}

// 15000 entries in a capacity of 30000 is exactly twice. Years 2000..2004 and days 1..365 give
// many equal keys. IREC = i records the input order, so ties must keep IREC ascending.
TEST(SortIpsData, CapacityOfTwiceTheCountIsEnough) {
    SrcListStorage s(30000);
    const SrcList& l = s.list();
    std::vector<double> key(30000);
    for (int i = 1; i <= 15000; ++i) {
        l.IYRS(i) = 2000 + (i * 7919) % 5;
        l.DOYS(i) = 1.0 + (i * 104729) % 365;
        l.IREC(i) = i;
    }
    sort_ips_data(15000, 30000, Array1<double>(key.data(), 30000), l);
    for (int i = 2; i <= 15000; ++i) {
        const double a = l.IYRS(i - 1) + l.DOYS(i - 1) / 400, b = l.IYRS(i) + l.DOYS(i) / 400;
        ASSERT_LE(a, b);
        if (a == b) {
            ASSERT_LT(l.IREC(i - 1), l.IREC(i));
        }
    }
}

// 15001 is one more than half the capacity. The child sends stdout to a file made by mkstemp, so
// the parent can read the message after the child has exited with code 0.
TEST(SortIpsDataDeathTest, CapacityBelowTwiceTheCountStops) {
    SrcListStorage s(30000);
    std::vector<double> key(30000);
    char name[] = "/tmp/sortstopXXXXXX";
    const int fd = mkstemp(name);
    ASSERT_GE(fd, 0);
    EXPECT_EXIT(
        {
            std::freopen(name, "w", stdout);
            sort_ips_data(15001, 30000, Array1<double>(key.data(), 30000), s.list());
        },
        ::testing::ExitedWithCode(0), "");
    std::ifstream in(name);
    const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(out, " The input arrays are not double the length of the data set. The sorting must stop.\n");
    std::remove(name);
}

TEST(Sortr8, SortsTheSectionOnlyWithArbitraryBounds) {
    // Declared bounds -2 .. 7; sort elements 0 .. 5.
    std::vector<double> a = {9.0, 8.0, 5.0, -1.0, 3.0, 5.0, 0.5, 2.0, 7.0, 6.0};
    // With bounds -2..7, a.data()[0] is element -2, so elements 0..5 are a[2]..a[7]: {5, -1, 3, 5,
    // 0.5, 2} becomes {-1, 0.5, 2, 3, 5, 5} and the rest is left alone.
    sortr8(0, 5, -2, 7, a.data());
    EXPECT_EQ(a, (std::vector<double>{9.0, 8.0, -1.0, 0.5, 2.0, 3.0, 5.0, 5.0, 7.0, 6.0}));
    std::vector<double> b = {3.0, 1.0};
    // A section with lower above upper, and a one-element section, both leave the array unchanged.
    sortr8(2, 1, 1, 2, b.data());
    sortr8(1, 1, 1, 2, b.data());
    EXPECT_EQ(b, (std::vector<double>{3.0, 1.0}));
}

}  // namespace
