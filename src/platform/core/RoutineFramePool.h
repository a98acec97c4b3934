#pragma once

#include <array>
#include <cstddef>

namespace sr {

/// Recycles the memory of routine frames. A component's routine is a coroutine whose
/// frame would otherwise come from the heap every time it starts (a gear change, a
/// placing, a fade); the engine's pool hands out frames it got back before, so a
/// routine started again and again in steady play allocates nothing after the first
/// few. Frames of routines that belong to no component use the heap directly.
///
/// Every block starts with a small header naming its pool (or none), so a frame can
/// be given back without knowing where it came from. The pool must outlive every
/// frame it hands out: it lives with the engine's routine scheduler, which destroys
/// its routines first.
class RoutineFramePool {
public:
    RoutineFramePool() = default;
    ~RoutineFramePool();
    RoutineFramePool(const RoutineFramePool&) = delete;
    RoutineFramePool& operator=(const RoutineFramePool&) = delete;

    /// A frame of `size` bytes from `pool`, or from the heap when `pool` is null or
    /// the frame is larger than the pool keeps.
    static void* Allocate(std::size_t size, RoutineFramePool* pool);
    /// Gives a frame back to wherever it came from.
    static void Free(void* frame, std::size_t size) noexcept;

    /// What a game's engine reserves before play: frames up to 1 KiB, four of each size,
    /// cover the routines a battle starts once in play (the shutter's fade, the first
    /// gear change of each kind), so even the first battle of a run allocates none.
    static constexpr std::size_t kPlayFrameBytes = 1024;
    static constexpr std::size_t kPlayFramesPerSize = 4;

    /// Keeps at least `blocksPerSize` free blocks for every frame size up to `largestFrame`
    /// bytes, so the first routines of each size in play find their memory already there.
    void Reserve(std::size_t largestFrame, std::size_t blocksPerSize);

    /// Blocks the pool has handed out and not had back.
    std::size_t outstanding() const { return outstanding_; }

private:
    static constexpr std::size_t kGranule = 64;
    static constexpr std::size_t kClasses = 32;  ///< frames up to 2 KiB are kept
    struct FreeBlock {
        FreeBlock* next;
    };

    std::array<FreeBlock*, kClasses> free_{};
    std::size_t outstanding_ = 0;
};

}  // namespace sr
