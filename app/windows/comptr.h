#pragma once

// A COM interface pointer that releases the reference it holds when it goes.

template <typename TInterface> class TComPtr
{
public:
    TComPtr() = default;
    // Takes over a reference already counted for it.
    explicit TComPtr(TInterface* pointer) : FPointer(pointer) {}
    ~TComPtr()
    {
        if (FPointer != nullptr) {
            FPointer->Release();
        }
    }
    TComPtr(const TComPtr&) = delete;
    TComPtr& operator=(const TComPtr&) = delete;
    TInterface* operator->() const { return FPointer; }
    TInterface* Get() const { return FPointer; }
    // Where a call that hands out a reference writes it; the pointer must be empty.
    TInterface** Put() { return &FPointer; }

private:
    TInterface* FPointer = nullptr;
};
