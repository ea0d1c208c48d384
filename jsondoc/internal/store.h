#pragma once

// The memory of one JSON tree. Documents of tens of megabytes hold millions of small nodes and
// texts; taking each of them from the general heap made building and releasing a tree cost more
// than reading it. The root owns a store; every node of the tree, its child lists and its longer
// texts are cut from the store's blocks. Memory given back (a released subtree, a replaced value)
// goes to a free list of its size and is used again; destroying the root gives every block back to
// the system at once. Nothing is kept between trees: the blocks of a big tree come straight from the
// system's page allocator and go straight back to it, so that a process that released its trees
// holds none of their memory.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "encode.h"
#include "jsondoc.h"

#if defined(__SANITIZE_ADDRESS__)
#define JSONDOC_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JSONDOC_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef JSONDOC_ADDRESS_SANITIZER
#include <sanitizer/asan_interface.h>
#endif

// The size of a big tree's blocks, which its store reaches by doubling from 4 KiB.
inline constexpr std::size_t kStoreBlockSize = std::size_t{1} << 23;

// Blocks (and long texts) from this size up are mapped from the system's page allocator instead
// of the heap: the heap keeps what it is given back once a big free has raised its thresholds, the
// page allocator takes it back at once. The smaller blocks, those of 4 to 256 KiB that a tree
// starts with (508 KiB for its nodes and as much for its texts), come from the heap: they take
// memory that the heap already holds (the freed buffers of reading the file, or of an earlier
// tree) instead of fresh pages that fault one by one, which costs more than parsing a document of
// 100 KB. So what the heap may keep of a released tree stays below 1 MiB; every larger block goes
// back to the system at once.
inline constexpr std::size_t kStorePagesFrom = std::size_t{1} << 19;

// Marks memory that must not be read or written (freed or not yet handed out) for the address
// sanitizer, and takes the mark off; nothing without it.
inline void StorePoison([[maybe_unused]] void* Memory, [[maybe_unused]] std::size_t Size)
{
#ifdef JSONDOC_ADDRESS_SANITIZER
    ASAN_POISON_MEMORY_REGION(Memory, Size);
#endif
}

inline void StoreUnpoison([[maybe_unused]] void* Memory, [[maybe_unused]] std::size_t Size)
{
#ifdef JSONDOC_ADDRESS_SANITIZER
    ASAN_UNPOISON_MEMORY_REGION(Memory, Size);
#endif
}

class TJsonNode::TStore
{
public:
    TStore() = default;
    ~TStore();
    TStore(const TStore&) = delete;
    TStore& operator=(const TStore&) = delete;

    // Size bytes, aligned to 8; give them back with Release and the same Size.
    void* Allocate(std::size_t Size)
    {
        const std::size_t gross = Size + kRedzone;
        if (gross <= kSmallLimit) {
            const std::size_t rounded = gross <= 8 ? 8 : (gross + 7) & ~std::size_t{7};
            return Take(FFree[rounded / 8 - 1], rounded, Size);
        }
        return AllocateLarge(Size);
    }
    void Release(void* Memory, std::size_t Size)
    {
        const std::size_t gross = Size + kRedzone;
        if (gross <= kSmallLimit) {
            const std::size_t rounded = gross <= 8 ? 8 : (gross + 7) & ~std::size_t{7};
            Give(FFree[rounded / 8 - 1], Memory, rounded);
        } else {
            ReleaseLarge(Memory, Size);
        }
    }
    // Room for one node. Nodes have blocks of their own, where they lie side by side on cache
    // lines of their own: the text form walks them in order.
    void* AllocateNode()
    {
        TFree* free = FFreeNodes;
        if (free == nullptr) {
            if (static_cast<std::size_t>(FNodes.End - FNodes.Next) < kNodeSize) {
                MakeRoom(FNodes, kNodeSize);
            }
            void* memory = FNodes.Next;
            FNodes.Next += kNodeSize;
            StoreUnpoison(memory, sizeof(TJsonNode));
            return memory;
        }
        StoreUnpoison(free, sizeof(TFree));
        FFreeNodes = free->Next;
        StoreUnpoison(free, sizeof(TJsonNode));
        return free;
    }
    void ReleaseNode(void* Memory) { Give(FFreeNodes, Memory, sizeof(TJsonNode)); }
    // Forgets every allocation at once and gives every block back to the system: the next
    // allocation starts a new first block.
    void Reset();

private:
    // Sizes up to kSmallLimit come in steps of 8 bytes, larger ones up to kPooledLimit are cut to
    // the byte and reused by the powers of two; anything larger is a mapping of its own.
    static constexpr std::size_t kSmallLimit = 128;
    static constexpr std::size_t kPooledLimit = std::size_t{1} << 16;
    static constexpr std::size_t kClassCount = kSmallLimit / 8 + 9;
    static constexpr std::size_t kFirstBlockSize = 4096;
    static constexpr std::size_t kLargestBlockSize = kStoreBlockSize;
#ifdef JSONDOC_ADDRESS_SANITIZER
    // A poisoned gap after every allocation, so that the sanitizer sees overruns.
    static constexpr std::size_t kRedzone = 8;
#else
    static constexpr std::size_t kRedzone = 0;
#endif
    static constexpr std::size_t kNodeSize = (sizeof(TJsonNode) + kRedzone + 7) & ~std::size_t{7};

    struct TFree
    {
        TFree* Next;
    };
    struct alignas(64) TBlock
    {
        TBlock* Next;
        std::size_t Size; // including this header
    };
    // Where the next allocations of one sort are cut: from Next up to End, the part of the current
    // block whose pages are there (see MakeRoom), which ends at BlockEnd.
    struct TArea
    {
        char* Next = nullptr;
        char* End = nullptr;
        char* BlockEnd = nullptr;
        std::size_t NextBlockSize = kFirstBlockSize;
        bool Populated = false; // the block's pages are asked for a step at a time
    };
    // A text too long for the pooled sizes, mapped on its own and listed for the store's reset.
    struct alignas(16) THeapPiece
    {
        THeapPiece* Previous;
        THeapPiece* Next;
        std::size_t Size; // including this header
    };

    // An allocation of Rounded bytes (Size of them asked for) from the free list First, or cut.
    void* Take(TFree*& First, std::size_t Rounded, std::size_t Size)
    {
        void* memory = First;
        if (memory != nullptr) {
            StoreUnpoison(memory, sizeof(TFree));
            First = First->Next;
            StoreUnpoison(memory, Size);
            return memory;
        }
        return Cut(Rounded, Size);
    }
    // Rounded bytes (Size of them asked for) cut from the current block.
    void* Cut(std::size_t Rounded, std::size_t Size)
    {
        if (static_cast<std::size_t>(FBytes.End - FBytes.Next) < Rounded) {
            MakeRoom(FBytes, Rounded);
        }
        void* memory = FBytes.Next;
        FBytes.Next += Rounded;
        StoreUnpoison(memory, Size);
        return memory;
    }
    static void Give(TFree*& First, void* Memory, std::size_t Rounded)
    {
        StoreUnpoison(Memory, sizeof(TFree));
        auto* free = static_cast<TFree*>(Memory);
        free->Next = First;
        First = free;
        StorePoison(Memory, Rounded);
    }
    void* AllocateLarge(std::size_t Size);
    void ReleaseLarge(void* Memory, std::size_t Size);
    // Gives Area room for at least Rounded bytes: the next pages of its block, or a new block (the
    // rest of the current one is then left unused).
    void MakeRoom(TArea& Area, std::size_t Rounded);
    void NewBlock(TArea& Area, std::size_t Rounded);
    void FreeHeapPieces();

    TFree* FFree[kClassCount] = {};
    TFree* FFreeNodes = nullptr;
    TArea FBytes;
    TArea FNodes;
    TBlock* FBlocks = nullptr; // newest first
    THeapPiece* FHeapPieces = nullptr;
};

// Lists of children double when full: their capacity follows from the count.
inline std::uint32_t ListCapacity(std::uint32_t Count)
{
    return std::bit_ceil(Count);
}

// The node's small steps, inline where a parse makes them for every value.

inline void TJsonNode::CheckTextSize(std::size_t Size)
{
    if (Size > UINT32_MAX) {
        Error(STextTooLong);
    }
}

inline char* TJsonNode::NewText(TStore& Store, TData& Data, std::size_t Size)
{
    if (Size <= sizeof Data.Bytes) {
        return Data.Bytes;
    }
    Data.Text = static_cast<char*>(Store.Allocate(Size));
    return Data.Text;
}

inline char* TJsonNode::NewName(TStore& Store, std::size_t Size)
{
    if (Size < kLongName) {
        FNameSize = static_cast<std::uint16_t>(Size);
        return NewText(Store, FName, Size);
    }
    const std::uint64_t size = Size;
    auto* memory = static_cast<char*>(Store.Allocate(sizeof size + Size));
    std::memcpy(memory, &size, sizeof size);
    FName.Text = memory + sizeof size;
    FNameSize = kLongName;
    return FName.Text;
}

inline void TJsonNode::ReleaseText(TStore& Store, const TData& Data, std::uint32_t Size)
{
    if (Size > sizeof Data.Bytes) {
        Store.Release(Data.Text, Size);
    }
}

inline void TJsonNode::ReleaseName(TStore& Store)
{
    if (FNameSize == kLongName) {
        Store.Release(FName.Text - sizeof(std::uint64_t), sizeof(std::uint64_t) + LongNameSize());
    } else {
        ReleaseText(Store, FName, FNameSize);
    }
}

inline void TJsonNode::Reset(TStore& Store, TJsonNodeKind Kind)
{
    if (FContentSize != 0) {
        ReleaseContent(Store);
    }
    FKind = Kind;
}

inline void TJsonNode::SetContent(TStore& Store, TJsonNodeKind Kind, const TData& Value, std::size_t Size)
{
    if (FContentSize != 0) {
        ReleaseContent(Store);
    }
    FKind = Kind;
    FValue = Value;
    FContentSize = static_cast<std::uint32_t>(Size);
}

inline void TJsonNode::SetValue(TStore& Store, TJsonNodeKind Kind, std::string_view Value)
{
    if (FContentSize == 0) {
        // Nothing to release (a new node, an empty container): the text goes straight into place.
        PutBytes(NewText(Store, FValue, Value.size()), Value.data(), Value.size());
        FKind = Kind;
        FContentSize = static_cast<std::uint32_t>(Value.size());
        return;
    }
    // The new text is made before the old one is released.
    TData value{};
    PutBytes(NewText(Store, value, Value.size()), Value.data(), Value.size());
    SetContent(Store, Kind, value, Value.size());
}
