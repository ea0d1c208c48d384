#include "store.h"

#include <algorithm>
#include <bit>
#include <mutex>
#include <new>

#include "largepages.h"

namespace {

// The blocks kept for the next trees, all of the store's largest size, in a list through their
// first bytes.
struct TCachedBlock
{
    TCachedBlock* Next;
};

struct TBlockCache
{
    std::mutex Mutex;
    TCachedBlock* First = nullptr;
    std::size_t Bytes = 0;
    std::size_t Limit = kStoreCacheLimit;
};

// Blocks of the largest size start on a large page, so that all of them can lie in large pages.
std::align_val_t BlockAlignment(std::size_t Size)
{
    return std::align_val_t{Size == kStoreBlockSize ? std::size_t{2} << 20 : std::size_t{64}};
}

TBlockCache& BlockCache()
{
    // Never destroyed: trees released while the process ends still find it.
    static TBlockCache* const cache = new TBlockCache;
    return *cache;
}

} // namespace

std::size_t StoreCacheBytes()
{
    TBlockCache& cache = BlockCache();
    const std::lock_guard lock(cache.Mutex);
    return cache.Bytes;
}

TJsonNode::TStore::~TStore()
{
    Reset();
}

void* TJsonNode::TStore::AllocateLarge(std::size_t Size)
{
    const std::size_t gross = Size + Redzone;
    if (gross > PooledLimit) {
        auto* piece = static_cast<THeapPiece*>(::operator new(sizeof(THeapPiece) + Size));
        piece->Previous = nullptr;
        piece->Next = FHeapPieces;
        if (FHeapPieces != nullptr) {
            FHeapPieces->Previous = piece;
        }
        FHeapPieces = piece;
        return piece + 1;
    }
    // A free piece of the power of two at or above the size is big enough; a new one is cut to
    // the size (in steps of 8), which wastes nothing on the long strings of a document.
    const std::size_t rounded = std::bit_ceil(gross);
    TFree*& free = FFree[SmallLimit / 8 + static_cast<std::size_t>(std::countr_zero(rounded)) - 8];
    if (free != nullptr) {
        return Take(free, rounded, Size);
    }
    return Cut((gross + 7) & ~std::size_t{7}, Size);
}

void TJsonNode::TStore::ReleaseLarge(void* Memory, std::size_t Size)
{
    const std::size_t gross = Size + Redzone;
    if (gross > PooledLimit) {
        auto* piece = static_cast<THeapPiece*>(Memory) - 1;
        if (piece->Previous != nullptr) {
            piece->Previous->Next = piece->Next;
        } else {
            FHeapPieces = piece->Next;
        }
        if (piece->Next != nullptr) {
            piece->Next->Previous = piece->Previous;
        }
        ::operator delete(piece);
        return;
    }
    // The piece holds at least the size (in steps of 8): it goes to the list of the power of two
    // at or below that, whose every request it can serve. The size class of 128 bytes takes those
    // below 256.
    const std::size_t rounded = (gross + 7) & ~std::size_t{7};
    const std::size_t sizeClass =
        rounded < 256 ? SmallLimit / 8 - 1 : SmallLimit / 8 + static_cast<std::size_t>(std::bit_width(rounded)) - 9;
    Give(FFree[sizeClass], Memory, rounded);
}

void TJsonNode::TStore::NewBlock(TArea& Area, std::size_t Rounded)
{
    TBlock* block = nullptr;
    if (Area.NextBlockSize >= CachedBlocksFrom && Rounded + sizeof(TBlock) <= LargestBlockSize) {
        TBlockCache& cache = BlockCache();
        const std::lock_guard lock(cache.Mutex);
        if (cache.First != nullptr) {
            block = reinterpret_cast<TBlock*>(cache.First);
            StoreUnpoison(block, sizeof(TBlock));
            cache.First = cache.First->Next;
            cache.Bytes -= LargestBlockSize;
            block->Size = LargestBlockSize;
            Area.NextBlockSize = LargestBlockSize;
        }
    }
    if (block == nullptr) {
        // Blocks grow up to LargestBlockSize. The large blocks of a big tree ask for large pages:
        // filling them then costs one page fault per 2 MiB instead of one per 4 KiB.
        const std::size_t size = std::max(Area.NextBlockSize, Rounded + sizeof(TBlock));
        block = static_cast<TBlock*>(::operator new(size, BlockAlignment(size)));
        AdviseLargePages(block, size);
        block->Size = size;
        Area.NextBlockSize = std::min(Area.NextBlockSize * 2, LargestBlockSize);
    }
    block->Next = FBlocks;
    FBlocks = block;
    Area.Next = reinterpret_cast<char*>(block + 1);
    Area.End = reinterpret_cast<char*>(block) + block->Size;
    StorePoison(Area.Next, static_cast<std::size_t>(Area.End - Area.Next));
}

void TJsonNode::TStore::FreeHeapPieces()
{
    while (FHeapPieces != nullptr) {
        THeapPiece* next = FHeapPieces->Next;
        ::operator delete(FHeapPieces);
        FHeapPieces = next;
    }
}

void TJsonNode::TStore::Reset()
{
    FreeHeapPieces();
    for (TFree*& free : FFree) {
        free = nullptr;
    }
    FFreeNodes = nullptr;
    // Blocks of the largest size go to the cache while it has room; the others, and what finds no
    // room, go back to the system. A store that never grew to the largest size (a small tree) has
    // nothing for the cache and does not wait for its lock.
    TBlock* rest = nullptr;
    {
        TBlockCache& cache = BlockCache();
        const bool grown = FBytes.NextBlockSize == LargestBlockSize || FNodes.NextBlockSize == LargestBlockSize;
        std::unique_lock lock(cache.Mutex, std::defer_lock);
        if (grown) {
            lock.lock();
        }
        while (FBlocks != nullptr) {
            TBlock* const block = FBlocks;
            FBlocks = block->Next;
            if (grown && block->Size == LargestBlockSize && cache.Bytes + LargestBlockSize <= cache.Limit) {
                auto* cached = reinterpret_cast<TCachedBlock*>(block);
                StoreUnpoison(cached, sizeof(TCachedBlock));
                cached->Next = cache.First;
                cache.First = cached;
                cache.Bytes += LargestBlockSize;
                StorePoison(reinterpret_cast<char*>(cached) + sizeof(TCachedBlock),
                            LargestBlockSize - sizeof(TCachedBlock));
            } else {
                block->Next = rest;
                rest = block;
            }
        }
    }
    while (rest != nullptr) {
        TBlock* const next = rest->Next;
        StoreUnpoison(rest, rest->Size);
        ::operator delete(rest, BlockAlignment(rest->Size));
        rest = next;
    }
    FBytes = TArea{};
    FNodes = TArea{};
}

void SetStoreCacheLimit(std::size_t Limit)
{
    TCachedBlock* release = nullptr;
    {
        TBlockCache& cache = BlockCache();
        const std::lock_guard lock(cache.Mutex);
        cache.Limit = Limit;
        while (cache.Bytes > cache.Limit) {
            TCachedBlock* const block = cache.First;
            cache.First = block->Next;
            cache.Bytes -= kStoreBlockSize;
            block->Next = release;
            release = block;
        }
    }
    while (release != nullptr) {
        TCachedBlock* const next = release->Next;
        StoreUnpoison(release, kStoreBlockSize);
        ::operator delete(release, BlockAlignment(kStoreBlockSize));
        release = next;
    }
}
