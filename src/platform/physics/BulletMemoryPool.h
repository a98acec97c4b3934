#pragma once

#include <cstddef>

namespace sr {

/// Bullet's memory, served from blocks that are kept and reused: Bullet makes and
/// drops small objects as contacts come and go (a compound's child tests, their
/// pair tables and scratch lists when a car meets a traffic car or the road), and
/// each of those was a call to the heap. Here a freed block goes onto a free list
/// of its size class and the next request of that class takes it; a class with no
/// free block takes a few new ones from the heap at once. A battle in steady play
/// so asks the heap for nothing once every class has met its peak.
///
/// It is Bullet's own allocation hook, so it serves the whole process: installed
/// before `main` (and again, harmlessly, by every `PhysicsWorld`), thread safe
/// (the battles of `sim battles --jobs` run on threads of their own), and never
/// gives the blocks back to the system: those of a freed Bullet world wait for the
/// next one. Requests above the largest class (the road's search trees) go to the
/// heap directly and back to it when freed.
class BulletMemoryPool {
public:
    /// Makes Bullet allocate through the pool; a second call does nothing.
    static void Install();

    /// Tops every size class up to a few free blocks, so the first
    /// contacts of a world's play find their memory already there (a world calls it
    /// as it is made: at a battle's set-up, not in its play).
    static void Reserve();

    /// Requests Bullet made to the pool since the process started, whatever served them.
    static std::size_t Requests();
    /// Of those, the ones that took memory from the heap: a size class with no free
    /// block (which takes several at once), or a request larger than every class.
    static std::size_t HeapAllocations();
};

}  // namespace sr
