/*
 * Hands out memory for routine frames and keeps returned blocks in one free list per size class.
 * Allocate puts a header before each frame that records the pool and class, and Free reads it to
 * find the right list or the heap. The lists and the count have no locking, so calls on one pool
 * must not overlap between threads.
 */
#include "platform/core/RoutineFramePool.h"

#include <algorithm>
#include <new>

#include "platform/core/Log.h"

namespace sr {

namespace {

/// In front of every frame; as large as the default alignment so the frame keeps it.
struct alignas(__STDCPP_DEFAULT_NEW_ALIGNMENT__) FrameHeader {
    RoutineFramePool* pool;
    std::size_t sizeClass;
};

}  // namespace

RoutineFramePool::~RoutineFramePool() {
    if (outstanding_ != 0) {
        Log::Errorf("{} routine frames outlive their engine's pool; they will be freed into nothing",
                    outstanding_);
    }
    for (FreeBlock*& head : free_) {
        while (head != nullptr) {
            FreeBlock* next = head->next;
            ::operator delete(static_cast<void*>(head));
            head = next;
        }
    }
}

void RoutineFramePool::Reserve(std::size_t largestFrame, std::size_t blocksPerSize) {
    const std::size_t lastClass =
        std::min((largestFrame + sizeof(FrameHeader) + kGranule - 1) / kGranule, kClasses - 1);
    // Class 0 is skipped: the header alone makes every block at least one granule.
    for (std::size_t sizeClass = 1; sizeClass <= lastClass; ++sizeClass) {
        std::size_t free = 0;
        for (const FreeBlock* block = free_[sizeClass]; block != nullptr; block = block->next) ++free;
        for (; free < blocksPerSize; ++free)
            free_[sizeClass] = ::new (::operator new(sizeClass* kGranule)) FreeBlock{free_[sizeClass]};
    }
}

void* RoutineFramePool::Allocate(std::size_t size, RoutineFramePool* pool) {
    const std::size_t total = size + sizeof(FrameHeader);
    // Rounds up to whole granules: with a 16-byte header, a 100-byte frame needs 116 bytes, so
    // class 2, a 128-byte block.
    const std::size_t sizeClass = (total + kGranule - 1) / kGranule;
    void* block = nullptr;
    if (pool != nullptr && sizeClass < kClasses) {
        if (FreeBlock* head = pool->free_[sizeClass]) {
            pool->free_[sizeClass] = head->next;
            block = head;
        } else {
            // Takes the full class size, not just the total, so the block can later serve any
            // frame of its class.
            block = ::operator new(sizeClass* kGranule);
        }
        ++pool->outstanding_;
    } else {
        // The null pool in the header tells Free to return this block to the heap.
        pool = nullptr;
        block = ::operator new(total);
    }
    auto* header = ::new (block) FrameHeader{pool, sizeClass};
    return header + 1;
}

void RoutineFramePool::Free(void* frame, std::size_t) noexcept {
    if (frame == nullptr) return;
    FrameHeader* header = static_cast<FrameHeader*>(frame) - 1;
    RoutineFramePool* pool = header->pool;
    if (pool == nullptr) {
        ::operator delete(static_cast<void*>(header));
        return;
    }
    const std::size_t sizeClass = header->sizeClass;
    // The free-list link overwrites the header, so the pool and size class have to be read before
    // this.
    auto* block = ::new (static_cast<void*>(header)) FreeBlock{pool->free_[sizeClass]};
    pool->free_[sizeClass] = block;
    --pool->outstanding_;
}

}  // namespace sr
