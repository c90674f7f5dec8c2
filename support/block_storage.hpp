// block_storage.hpp - zero-initialised blocks that live as long as their owner.
//
// The run's data model is made of many fixed-capacity arrays that exist for
// the whole process. BlockStorage hands out such arrays: each request returns
// a pointer to a new block of n value-initialised (zero) elements that stays
// valid, and at the same address, until the BlockStorage is destroyed. It
// counts the bytes handed out, so the footprint of the data model can be
// reported. Blocks are never freed or grown one by one.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <memory>
#include <vector>

class BlockStorage {
public:
    BlockStorage() = default;
    BlockStorage(const BlockStorage&) = delete;
    BlockStorage& operator=(const BlockStorage&) = delete;

    // A new block of n zero elements of type T (trivial types: all-zero bytes
    // are the zero value). The block comes zeroed from calloc, so the pages
    // of a large block are only touched when the run first uses them.
    template <typename T>
        requires std::is_trivial_v<T>
    T* take(std::size_t n) {
        void* q = std::calloc(n == 0 ? 1 : n, sizeof(T));
        if (q == nullptr) throw std::bad_alloc();
        blocks_.emplace_back(q, [](void* b) { std::free(b); });
        bytes_ += n * sizeof(T);
        return static_cast<T*>(q);
    }

    // Bytes handed out so far.
    std::size_t bytes() const { return bytes_; }

private:
    std::vector<std::unique_ptr<void, void (*)(void*)>> blocks_;
    std::size_t bytes_ = 0;
};
