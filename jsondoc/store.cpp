#include "store.h"

#include <algorithm>
#include <bit>
#include <new>

#include "largepages.h"

#ifdef JSONDOC_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#define JSONDOC_POISON(Memory, Size) ASAN_POISON_MEMORY_REGION(Memory, Size)
#define JSONDOC_UNPOISON(Memory, Size) ASAN_UNPOISON_MEMORY_REGION(Memory, Size)
#else
#define JSONDOC_POISON(Memory, Size) ((void)(Memory), (void)(Size))
#define JSONDOC_UNPOISON(Memory, Size) ((void)(Memory), (void)(Size))
#endif

TJsonNode::TStore::~TStore()
{
    Reset();
}

std::size_t TJsonNode::TStore::ClassOf(std::size_t Size, std::size_t& Rounded)
{
    if (Size <= SmallLimit) {
        Rounded = Size <= 8 ? 8 : (Size + 7) & ~std::size_t{7};
        return Rounded / 8 - 1;
    }
    Rounded = std::bit_ceil(Size);
    return SmallLimit / 8 + static_cast<std::size_t>(std::countr_zero(Rounded)) - 8;
}

void* TJsonNode::TStore::Allocate(std::size_t Size)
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
    std::size_t rounded = 0;
    const std::size_t sizeClass = ClassOf(gross, rounded);
    void* memory = nullptr;
    if (TFree* free = FFree[sizeClass]) {
        JSONDOC_UNPOISON(free, sizeof(TFree));
        FFree[sizeClass] = free->Next;
        memory = free;
    } else {
        memory = Cut(FBytes, rounded);
    }
    JSONDOC_UNPOISON(memory, Size);
    return memory;
}

void* TJsonNode::TStore::AllocateNode()
{
    constexpr std::size_t rounded = (sizeof(TJsonNode) + Redzone + 7) & ~std::size_t{7};
    void* memory = nullptr;
    if (TFree* free = FFreeNodes) {
        JSONDOC_UNPOISON(free, sizeof(TFree));
        FFreeNodes = free->Next;
        memory = free;
    } else {
        memory = Cut(FNodes, rounded);
    }
    JSONDOC_UNPOISON(memory, sizeof(TJsonNode));
    return memory;
}

void TJsonNode::TStore::ReleaseNode(void* Memory)
{
    JSONDOC_UNPOISON(Memory, sizeof(TFree));
    auto* free = static_cast<TFree*>(Memory);
    free->Next = FFreeNodes;
    FFreeNodes = free;
    JSONDOC_POISON(Memory, sizeof(TJsonNode));
}

void TJsonNode::TStore::Release(void* Memory, std::size_t Size)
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
    std::size_t rounded = 0;
    const std::size_t sizeClass = ClassOf(gross, rounded);
    JSONDOC_UNPOISON(Memory, sizeof(TFree));
    auto* free = static_cast<TFree*>(Memory);
    free->Next = FFree[sizeClass];
    FFree[sizeClass] = free;
    JSONDOC_POISON(Memory, rounded);
}

void* TJsonNode::TStore::Cut(TArea& Area, std::size_t Rounded)
{
    if (static_cast<std::size_t>(Area.End - Area.Next) < Rounded) {
        // The rest of the current block is left unused; blocks grow up to LargestBlockSize. The
        // large blocks of a big tree ask for large pages: filling them then costs one page fault
        // per 2 MiB instead of one per 4 KiB, which is most of the time of reading a big document.
        const std::size_t size = std::max(Area.NextBlockSize, Rounded + sizeof(TBlock));
        auto* block = static_cast<TBlock*>(::operator new (size, std::align_val_t{alignof(TBlock)}));
        AdviseLargePages(block, size);
        block->Next = FBlocks;
        block->Size = size;
        FBlocks = block;
        Area.Next = reinterpret_cast<char*>(block + 1);
        Area.End = reinterpret_cast<char*>(block) + size;
        JSONDOC_POISON(Area.Next, static_cast<std::size_t>(Area.End - Area.Next));
        Area.NextBlockSize = std::min(Area.NextBlockSize * 2, LargestBlockSize);
    }
    void* memory = Area.Next;
    Area.Next += Rounded;
    return memory;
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
    while (FBlocks != nullptr) {
        TBlock* next = FBlocks->Next;
        JSONDOC_UNPOISON(FBlocks, FBlocks->Size);
        ::operator delete (FBlocks, std::align_val_t{alignof(TBlock)});
        FBlocks = next;
    }
    FBytes = TArea{};
    FNodes = TArea{};
}
