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
#include <memory>
#include <vector>

class BlockStorage {
public:
    BlockStorage() = default;
    BlockStorage(const BlockStorage&) = delete;
    BlockStorage& operator=(const BlockStorage&) = delete;

    // A new block of n zero elements of type T (trivially constructible types).
    template <typename T>
    T* take(std::size_t n) {
        auto block = std::make_unique<T[]>(n);  // value-initialised: zero
        T* p = block.get();
        blocks_.emplace_back(block.release(), [](void* q) { delete[] static_cast<T*>(q); });
        bytes_ += n * sizeof(T);
        return p;
    }

    // Bytes handed out so far.
    std::size_t bytes() const { return bytes_; }

private:
    std::vector<std::unique_ptr<void, void (*)(void*)>> blocks_;
    std::size_t bytes_ = 0;
};
