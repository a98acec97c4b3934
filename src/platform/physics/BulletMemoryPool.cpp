#include "platform/physics/BulletMemoryPool.h"

#include <LinearMath/btAlignedAllocator.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

namespace sr {

namespace {

/// Bytes in front of every block: its size class (and, for a block straight from the
/// heap, where the heap's block begins). Sixteen keep the payload as aligned as Bullet asks.
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kDefaultAlignment = 16;
/// Block sizes of the classes, in bytes: fine steps where Bullet's small objects are.
constexpr std::size_t kClassSizes[] = {16,   32,   48,   64,   96,    128,   192,   256,   384,   512,  768,
                                       1024, 1536, 2048, 3072, 4096,  6144,  8192,  12288, 16384, 24576,
                                       32768, 49152, 65536};
constexpr int kClassCount = static_cast<int>(sizeof(kClassSizes) / sizeof(kClassSizes[0]));
constexpr std::uint32_t kFromHeap = 0xFFFFFFFFu;

struct Header {
    std::uint32_t sizeClass;  ///< index into kClassSizes, or kFromHeap
    std::uint32_t offset;     ///< bytes from the heap block's start to the payload
    std::uint64_t unused;
};
static_assert(sizeof(Header) == kHeaderSize);

struct FreeBlock {
    FreeBlock* next;
};

// Plain data, initialised before any code runs and never destroyed, so blocks that
// static destructors free after `main` still find their lists.
constinit FreeBlock* gFreeLists[kClassCount] = {};
constinit std::atomic_flag gLock;
constinit std::atomic<std::size_t> gRequests{0};
constinit std::atomic<std::size_t> gHeapAllocations{0};
constinit std::atomic<bool> gInstalled{false};

/// Short critical sections (a list push or pop) on the battles' threads.
class SpinLock {
public:
    SpinLock() {
        while (gLock.test_and_set(std::memory_order_acquire)) {
        }
    }
    ~SpinLock() { gLock.clear(std::memory_order_release); }
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;
};

int ClassOf(std::size_t size) {
    for (int c = 0; c < kClassCount; ++c) {
        if (size <= kClassSizes[c]) return c;
    }
    return -1;
}

void* FromHeap(std::size_t size, std::size_t alignment) {
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    auto* base = static_cast<unsigned char*>(std::malloc(size + alignment + kHeaderSize));
    if (base == nullptr) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(base);
    const std::uintptr_t payload = (start + kHeaderSize + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    auto* header = reinterpret_cast<Header*>(payload - kHeaderSize);
    header->sizeClass = kFromHeap;
    header->offset = static_cast<std::uint32_t>(payload - start);
    return reinterpret_cast<void*>(payload);
}

/// Bytes of heap a class takes at once when it has no free block: several blocks in one
/// go, so a class whose demand creeps up (one more contact than ever before) finds the
/// next few blocks already there.
constexpr std::size_t kChunkBytes = 16384;
constexpr std::size_t kMostBlocksAChunk = 16;
/// Free blocks `Reserve` gives every class: the peak a battle's contacts reach in the
/// classes whose chunk holds only one or two (about 1.2 MB kept in all).
constexpr std::size_t kReservedBlocks = 4;

/// Blocks of a class cut from one new piece of heap: one is returned, the rest go onto
/// the class's free list (the caller holds no lock). Null when the heap has none.
void* NewBlocks(int sizeClass) {
    const std::size_t stride = kHeaderSize + kClassSizes[sizeClass];
    const std::size_t count = std::clamp<std::size_t>(kChunkBytes / stride, 1, kMostBlocksAChunk);
    gHeapAllocations.fetch_add(1, std::memory_order_relaxed);
    auto* chunk = static_cast<unsigned char*>(std::malloc(stride * count));
    if (chunk == nullptr) return nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        auto* header = reinterpret_cast<Header*>(chunk + i * stride);
        header->sizeClass = static_cast<std::uint32_t>(sizeClass);
        header->offset = kHeaderSize;
    }
    SpinLock lock;
    for (std::size_t i = 1; i < count; ++i) {
        auto* block = reinterpret_cast<FreeBlock*>(chunk + i * stride + kHeaderSize);
        block->next = gFreeLists[sizeClass];
        gFreeLists[sizeClass] = block;
    }
    return chunk + kHeaderSize;
}

void* Allocate(std::size_t size, int alignment) {
    gRequests.fetch_add(1, std::memory_order_relaxed);
    const std::size_t align =
        alignment > static_cast<int>(kDefaultAlignment) ? static_cast<std::size_t>(alignment) : kDefaultAlignment;
    const int sizeClass = align == kDefaultAlignment ? ClassOf(size) : -1;
    if (sizeClass < 0) return FromHeap(size, align);
    {
        SpinLock lock;
        if (FreeBlock* block = gFreeLists[sizeClass]) {
            gFreeLists[sizeClass] = block->next;
            return block;
        }
    }
    return NewBlocks(sizeClass);
}

void Free(void* payload) {
    if (payload == nullptr) return;
    auto* bytes = static_cast<unsigned char*>(payload);
    const auto* header = reinterpret_cast<const Header*>(bytes - kHeaderSize);
    if (header->sizeClass == kFromHeap) {
        std::free(bytes - header->offset);
        return;
    }
    // A block of a chunk is never given back to the heap on its own; its class keeps it.
    auto* block = static_cast<FreeBlock*>(payload);
    SpinLock lock;
    block->next = gFreeLists[header->sizeClass];
    gFreeLists[header->sizeClass] = block;
}

/// Installs the pool as the program starts, before anything can ask Bullet for memory:
/// a block Bullet's default allocator handed out could not be given back here.
const bool kInstalledAtStart = (BulletMemoryPool::Install(), true);

}  // namespace

void BulletMemoryPool::Install() {
    if (gInstalled.exchange(true)) return;
    btAlignedAllocSetCustomAligned(Allocate, Free);
}

void BulletMemoryPool::Reserve() {
    for (int sizeClass = 0; sizeClass < kClassCount; ++sizeClass) {
        std::size_t free = 0;
        {
            SpinLock lock;
            for (const FreeBlock* b = gFreeLists[sizeClass]; b != nullptr && free < kReservedBlocks;
                 b = b->next)
                ++free;
        }
        // A chunk of the large classes holds only a block or two: take chunks until there are enough.
        while (free < kReservedBlocks) {
            const std::size_t stride = kHeaderSize + kClassSizes[sizeClass];
            free += std::clamp<std::size_t>(kChunkBytes / stride, 1, kMostBlocksAChunk);
            Free(NewBlocks(sizeClass));
        }
    }
}

std::size_t BulletMemoryPool::Requests() { return gRequests.load(std::memory_order_relaxed); }

std::size_t BulletMemoryPool::HeapAllocations() { return gHeapAllocations.load(std::memory_order_relaxed); }

}  // namespace sr
