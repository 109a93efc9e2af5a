// TDeepPtr: an owning pointer that copies what it points to, for the records of a screen
// object and the compiled expressions they hold (a record's copy is a deep copy).
#pragma once

#include "web/viewer/model/expr/CompiledExpression.h"

#include <memory>

template <class T> class TDeepPtr {
public:
    TDeepPtr() = default;
    explicit TDeepPtr(std::unique_ptr<T> p) : FPtr(std::move(p)) {}
    TDeepPtr(const TDeepPtr &o) : FPtr(o.FPtr ? std::make_unique<T>(*o.FPtr) : nullptr) {}
    TDeepPtr(TDeepPtr &&) noexcept = default;
    TDeepPtr &operator=(const TDeepPtr &o) {
        if (this != &o)
            FPtr = o.FPtr ? std::make_unique<T>(*o.FPtr) : nullptr;
        return *this;
    }
    TDeepPtr &operator=(TDeepPtr &&) noexcept = default;

    // The owning pointer itself, for the compiler functions that fill it.
    std::unique_ptr<T> &Ptr() { return FPtr; }
    T *get() const { return FPtr.get(); }
    T *operator->() const { return FPtr.get(); }
    T &operator*() const { return *FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    void reset(T *p = nullptr) { FPtr.reset(p); }

private:
    std::unique_ptr<T> FPtr;
};

using CompiledSlot = TDeepPtr<CompiledExpression>;
