#pragma once

// The memory of one JSON tree. Documents of tens of megabytes hold millions of small nodes and
// texts; taking each of them from the general heap made building and releasing a tree cost more
// than reading it. The root owns a store; every node of the tree, its child lists and its longer
// texts are cut from the store's blocks. Memory given back (a released subtree, a replaced value)
// goes to a free list of its size and is used again; destroying the root frees the blocks at once.

#include <cstddef>
#include <cstdint>

#include "jsondoc.h"

#if defined(__SANITIZE_ADDRESS__)
#define JSONDOC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JSONDOC_ADDRESS_SANITIZER 1
#endif
#endif

class TJsonNode::TStore
{
public:
    TStore() = default;
    ~TStore();
    TStore(const TStore&) = delete;
    TStore& operator=(const TStore&) = delete;

    // Size bytes, aligned to 8; give them back with Release and the same Size.
    void* Allocate(std::size_t Size);
    void Release(void* Memory, std::size_t Size);
    // Room for one node. Nodes have blocks of their own, where they lie side by side on cache
    // lines of their own: the text form walks them in order.
    void* AllocateNode();
    void ReleaseNode(void* Memory);
    // Forgets every allocation at once and frees every block: the next allocation starts a new
    // first block.
    void Reset();

private:
    // Sizes up to SmallLimit come in steps of 8 bytes, larger ones up to PooledLimit in powers of
    // two; anything larger is a heap allocation of its own.
    static constexpr std::size_t SmallLimit = 128;
    static constexpr std::size_t PooledLimit = std::size_t{1} << 16;
    static constexpr std::size_t ClassCount = SmallLimit / 8 + 9;
    static constexpr std::size_t FirstBlockSize = 4096;
    static constexpr std::size_t LargestBlockSize = std::size_t{1} << 23;
#ifdef JSONDOC_ADDRESS_SANITIZER
    // A poisoned gap after every allocation, so that the sanitizer sees overruns.
    static constexpr std::size_t Redzone = 8;
#else
    static constexpr std::size_t Redzone = 0;
#endif

    struct TFree
    {
        TFree* Next;
    };
    struct alignas(64) TBlock
    {
        TBlock* Next;
        std::size_t Size; // including this header
    };
    // Where the next allocations of one sort are cut.
    struct TArea
    {
        char* Next = nullptr;
        char* End = nullptr;
        std::size_t NextBlockSize = FirstBlockSize;
    };
    struct THeapPiece
    {
        THeapPiece* Previous;
        THeapPiece* Next;
    };

    // The size class of a request and the bytes that class hands out.
    static std::size_t ClassOf(std::size_t Size, std::size_t& Rounded);
    void* Cut(TArea& Area, std::size_t Rounded);
    void FreeHeapPieces();

    TFree* FFree[ClassCount] = {};
    TFree* FFreeNodes = nullptr;
    TArea FBytes;
    TArea FNodes;
    TBlock* FBlocks = nullptr; // newest first
    THeapPiece* FHeapPieces = nullptr;
};
