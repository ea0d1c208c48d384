#include "store.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "largepages.h"

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <sys/mman.h>
#endif

namespace {

constexpr std::size_t kPageSize = 4096;
constexpr std::size_t kLargePageSize = std::size_t{2} << 20;
// The largest block of 4 KiB pages; the next ones are large pages.
constexpr std::size_t kSmallBlocksUpTo = std::size_t{256} << 10;

// Asks the system for the pages of Memory's Size bytes at once. A store fills its blocks from the
// start to the end within moments, and one request for many pages costs less than their faults one
// by one: on a virtual machine, 8 against 10 microseconds for 16 pages, 133 against 230 for 256. In
// a fresh process that is a tenth to a sixth of the parse of a document of 100 KB to 1 MB. Pages
// already there (memory the heap had before) stay as they are. Linux 5.14 and later; elsewhere, and
// on an older kernel, which refuses the request, the pages come as they are touched.
void PopulatePages([[maybe_unused]] void* Memory, [[maybe_unused]] std::size_t Size)
{
#if defined(MADV_POPULATE_WRITE)
    // The pages that hold any of the bytes: those at the edges may be shared with other memory of
    // the heap, which is no harm, as asking for a page changes none of its bytes.
    const auto from = reinterpret_cast<std::uintptr_t>(Memory);
    const std::uintptr_t begin = from & ~(std::uintptr_t{kPageSize} - 1);
    const std::uintptr_t end = (from + Size + kPageSize - 1) & ~(std::uintptr_t{kPageSize} - 1);
    if (end > begin) {
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }
#endif
}

// The pages a block's area asks for at a time: a tree that ends early in a block has asked for at
// most this much that it does not use.
constexpr std::size_t kPopulateStep = std::size_t{64} << 10;

// Size bytes (a multiple of the page size) of fresh, zeroed memory from the system's page
// allocator; a big block starts on a large page, so that all of it can lie in large pages.
// Throws std::bad_alloc when the system has none.
void* MapPages(std::size_t Size)
{
#if defined(_WIN32)
    void* memory = ::VirtualAlloc(nullptr, Size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr) {
        throw std::bad_alloc();
    }
    return memory;
#else
    const bool large = Size >= kLargePageSize;
    const std::size_t mapped = large ? Size + kLargePageSize - kPageSize : Size;
    void* memory = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) {
        throw std::bad_alloc();
    }
    if (large) {
        // The pages before the first large-page boundary and after the block go back at once.
        const auto start = reinterpret_cast<std::uintptr_t>(memory);
        const std::uintptr_t aligned = (start + kLargePageSize - 1) & ~(std::uintptr_t{kLargePageSize} - 1);
        if (aligned > start) {
            ::munmap(memory, aligned - start);
        }
        const std::uintptr_t tail = aligned + Size;
        const std::uintptr_t end = start + mapped;
        if (end > tail) {
            ::munmap(reinterpret_cast<void*>(tail), end - tail);
        }
        memory = reinterpret_cast<void*>(aligned);
        AdviseLargePages(memory, Size);
    }
    return memory;
#endif
}

void UnmapPages(void* Memory, [[maybe_unused]] std::size_t Size)
{
#if defined(_WIN32)
    ::VirtualFree(Memory, 0, MEM_RELEASE);
#else
    ::munmap(Memory, Size);
#endif
}

constexpr std::size_t WholePages(std::size_t Size)
{
    return (Size + kPageSize - 1) & ~(kPageSize - 1);
}

// Memory of Size bytes for a block or a long text: small ones from the heap, the others mapped.
void* AllocateBlockMemory(std::size_t Size)
{
    if (Size < kStorePagesFrom) {
        return ::operator new(Size, std::align_val_t{64});
    }
    return MapPages(Size);
}

void ReleaseBlockMemory(void* Memory, std::size_t Size)
{
    if (Size < kStorePagesFrom) {
        ::operator delete(Memory, std::align_val_t{64});
    } else {
        UnmapPages(Memory, Size);
    }
}

} // namespace

TJsonNode::TStore::~TStore()
{
    Reset();
}

void* TJsonNode::TStore::AllocateLarge(std::size_t Size)
{
    const std::size_t gross = Size + kRedzone;
    if (gross > kPooledLimit) {
        const std::size_t size = WholePages(sizeof(THeapPiece) + Size);
        auto* piece = static_cast<THeapPiece*>(AllocateBlockMemory(size));
        if (size < kLargePageSize) {
            PopulatePages(piece, size); // filled at once by the caller
        }
        piece->Previous = nullptr;
        piece->Next = FHeapPieces;
        piece->Size = size;
        if (FHeapPieces != nullptr) {
            FHeapPieces->Previous = piece;
        }
        FHeapPieces = piece;
        return piece + 1;
    }
    // A free piece of the power of two at or above the size is big enough; a new one is cut to
    // the size (in steps of 8), which wastes nothing on the long strings of a document.
    const std::size_t rounded = std::bit_ceil(gross);
    TFree*& free = FFree[kSmallLimit / 8 + static_cast<std::size_t>(std::countr_zero(rounded)) - 8];
    if (free != nullptr) {
        return Take(free, rounded, Size);
    }
    return Cut((gross + 7) & ~std::size_t{7}, Size);
}

void TJsonNode::TStore::ReleaseLarge(void* Memory, std::size_t Size)
{
    const std::size_t gross = Size + kRedzone;
    if (gross > kPooledLimit) {
        auto* piece = static_cast<THeapPiece*>(Memory) - 1;
        if (piece->Previous != nullptr) {
            piece->Previous->Next = piece->Next;
        } else {
            FHeapPieces = piece->Next;
        }
        if (piece->Next != nullptr) {
            piece->Next->Previous = piece->Previous;
        }
        ReleaseBlockMemory(piece, piece->Size);
        return;
    }
    // The piece holds at least the size (in steps of 8): it goes to the list of the power of two
    // at or below that, whose every request it can serve. The size class of 128 bytes takes those
    // below 256.
    const std::size_t rounded = (gross + 7) & ~std::size_t{7};
    const std::size_t sizeClass =
        rounded < 256 ? kSmallLimit / 8 - 1 : kSmallLimit / 8 + static_cast<std::size_t>(std::bit_width(rounded)) - 9;
    Give(FFree[sizeClass], Memory, rounded);
}

void TJsonNode::TStore::MakeRoom(TArea& Area, std::size_t Rounded)
{
    if (static_cast<std::size_t>(Area.BlockEnd - Area.Next) < Rounded) {
        NewBlock(Area, Rounded);
        return;
    }
    if (!Area.Populated) {
        // Large pages come one fault per 2 MiB as they are touched; the few pages of a small block
        // cost less touched one by one than asked for.
        Area.End = Area.BlockEnd;
        return;
    }
    // The block's next pages are asked for at once.
    const std::size_t wanted = Rounded + kPopulateStep;
    char* const end = static_cast<std::size_t>(Area.BlockEnd - Area.Next) > wanted ? Area.Next + wanted : Area.BlockEnd;
    PopulatePages(Area.End, static_cast<std::size_t>(end - Area.End));
    Area.End = end;
}

void TJsonNode::TStore::NewBlock(TArea& Area, std::size_t Rounded)
{
    // Blocks grow up to kLargestBlockSize. The large blocks of a big tree are large pages (MapPages):
    // filling them then costs one page fault per 2 MiB instead of one per 4 KiB.
    const std::size_t size = WholePages(std::max(Area.NextBlockSize, Rounded + sizeof(TBlock)));
    auto* block = static_cast<TBlock*>(AllocateBlockMemory(size));
    block->Size = size;
    // A tree that outgrows blocks of kSmallBlocksUpTo goes on in blocks of whole large pages: a
    // page fault then fills 2 MiB. In a fresh process this takes a tenth to a sixth off the parse of
    // a document of one to four megabytes.
    std::size_t next = Area.NextBlockSize * 2;
    if (next > kSmallBlocksUpTo) {
        next = std::max(next, kLargePageSize);
    }
    Area.NextBlockSize = std::min(next, kLargestBlockSize);
    block->Next = FBlocks;
    FBlocks = block;
    Area.Next = reinterpret_cast<char*>(block + 1);
    Area.End = Area.Next;
    Area.Populated = size >= kPopulateStep && size < kLargePageSize;
    Area.BlockEnd = reinterpret_cast<char*>(block) + block->Size;
    StorePoison(Area.Next, static_cast<std::size_t>(Area.BlockEnd - Area.Next));
    MakeRoom(Area, Rounded);
}

void TJsonNode::TStore::FreeHeapPieces()
{
    while (FHeapPieces != nullptr) {
        THeapPiece* next = FHeapPieces->Next;
        ReleaseBlockMemory(FHeapPieces, FHeapPieces->Size);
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
        TBlock* const block = FBlocks;
        FBlocks = block->Next;
        const std::size_t size = block->Size;
        StoreUnpoison(block, size);
        ReleaseBlockMemory(block, size);
    }
    FBytes = TArea{};
    FNodes = TArea{};
}

void TJsonNode::ReleaseContent(TStore& Store)
{
    if (FKind > nkArray) {
        ReleaseText(Store, FValue, FContentSize);
    } else if (FContentSize > 0) {
        if (FParent == nullptr) {
            // Every node of the store is a descendant of this root: forget them all at once.
            Store.Reset();
        } else {
            for (std::uint32_t i = 0; i < FContentSize; ++i) {
                Discard(Store, FList.Items[i]);
            }
            Store.Release(FList.Items, ListCapacity(FContentSize) * sizeof(TJsonNode*));
        }
    }
    FList.Items = nullptr;
    FContentSize = 0;
}

void TJsonNode::Discard(TStore& Store, TJsonNode* Child)
{
    // Children go before their container; the containers on the way down are kept in a stack of
    // their own, so that a subtree of any depth goes without deep recursion.
    std::vector<std::pair<TJsonNode*, std::uint32_t>> open;
    TJsonNode* node = Child;
    for (;;) {
        if (node->FKind <= nkArray && node->FContentSize > 0) {
            open.emplace_back(node, 0);
            node = node->FList.Items[0];
            continue;
        }
        if (node->FKind > nkArray) {
            ReleaseText(Store, node->FValue, node->FContentSize);
        }
        node->ReleaseName(Store);
        Store.ReleaseNode(node);
        for (;;) {
            if (open.empty()) {
                return;
            }
            auto& [container, next] = open.back();
            if (++next < container->FContentSize) {
                node = container->FList.Items[next];
                break;
            }
            TJsonNode* const done = container;
            open.pop_back();
            Store.Release(done->FList.Items, ListCapacity(done->FContentSize) * sizeof(TJsonNode*));
            done->ReleaseName(Store);
            Store.ReleaseNode(done);
        }
    }
}
