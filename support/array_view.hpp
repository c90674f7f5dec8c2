// array_view.hpp - column-major, 1-based views of the big arrays.
//
// Index rule (stated once, used everywhere): an array of extents n1 x n2 x ... x nk
// viewed by ArrayView<T, k> puts element (i1, i2, ..., ik), each index counted
// from 1, at offset
//     (i1-1) + n1*((i2-1) + n2*((i3-1) + ... + n(k-1)*(ik-1)))
// of the underlying storage: the first index varies fastest. A view never owns
// or allocates storage; it is a pointer and the extents, cheap to copy and pass.
// Bounds are not checked (the hot loops index with it); `contains` tells whether
// an index tuple lies inside the extents.
#pragma once

#include <array>
#include <cstddef>

template <typename T, int Rank>
class ArrayView {
    static_assert(Rank >= 1 && Rank <= 5, "ArrayView supports 1 to 5 dimensions");

public:
    ArrayView() = default;

    template <typename... Extents>
    ArrayView(T* data, Extents... extents) : data_(data), extent_{static_cast<std::ptrdiff_t>(extents)...} {
        static_assert(sizeof...(Extents) == Rank, "one extent per dimension");
    }

    template <typename... Index>
    T& operator()(Index... index) const {
        static_assert(sizeof...(Index) == Rank, "one index per dimension");
        return data_[offset(static_cast<std::ptrdiff_t>(index)...)];
    }

    template <typename... Index>
    bool contains(Index... index) const {
        static_assert(sizeof...(Index) == Rank, "one index per dimension");
        const std::ptrdiff_t idx[Rank] = {static_cast<std::ptrdiff_t>(index)...};
        for (int d = 0; d < Rank; ++d)
            if (idx[d] < 1 || idx[d] > extent_[d]) return false;
        return true;
    }

    // Extent of dimension d, counted from 1.
    std::ptrdiff_t extent(int d) const { return extent_[d - 1]; }
    std::ptrdiff_t size() const {
        std::ptrdiff_t n = 1;
        for (auto e : extent_) n *= e;
        return n;
    }
    T* data() const { return data_; }

private:
    template <typename... Rest>
    std::ptrdiff_t offset(std::ptrdiff_t first, Rest... rest) const {
        const std::ptrdiff_t idx[Rank] = {first, rest...};
        std::ptrdiff_t off = idx[Rank - 1] - 1;
        for (int d = Rank - 2; d >= 0; --d) off = off * extent_[d] + (idx[d] - 1);
        return off;
    }

    T* data_ = nullptr;
    std::array<std::ptrdiff_t, Rank> extent_{};
};

template <typename T> using Array1 = ArrayView<T, 1>;
template <typename T> using Array2 = ArrayView<T, 2>;
template <typename T> using Array3 = ArrayView<T, 3>;
template <typename T> using Array4 = ArrayView<T, 4>;
template <typename T> using Array5 = ArrayView<T, 5>;
