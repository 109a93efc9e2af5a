// Intrusive reference counting for automation objects: an object lives while some TAutoPtr
// holds it, across module boundaries, and is deleted by the module that created it (through
// its virtual destructor), as a COM object is by its own Release.
#pragma once

#include <atomic>
#include <cstddef>
#include <utility>

class TRefCounted {
public:
    TRefCounted(const TRefCounted &) = delete;
    TRefCounted &operator=(const TRefCounted &) = delete;

    long AddRef() const noexcept { return FRefs.fetch_add(1, std::memory_order_relaxed) + 1; }
    long Release() const noexcept {
        long left = FRefs.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0)
            delete this;
        return left;
    }
    long RefCount() const noexcept { return FRefs.load(std::memory_order_relaxed); }

protected:
    TRefCounted() = default;
    virtual ~TRefCounted() = default;

private:
    mutable std::atomic<long> FRefs{0};
};

template <class T> class TAutoPtr {
public:
    TAutoPtr() = default;
    TAutoPtr(std::nullptr_t) {}
    // Takes a new reference: TAutoPtr<T>(new T) owns the object.
    TAutoPtr(T *object) : FObject(object) {
        if (FObject)
            FObject->AddRef();
    }
    TAutoPtr(const TAutoPtr &other) : TAutoPtr(other.FObject) {}
    TAutoPtr(TAutoPtr &&other) noexcept : FObject(std::exchange(other.FObject, nullptr)) {}
    template <class U> TAutoPtr(const TAutoPtr<U> &other) : TAutoPtr(other.Get()) {}
    template <class U> TAutoPtr(TAutoPtr<U> &&other) noexcept : FObject(other.Detach()) {}
    ~TAutoPtr() { Reset(); }

    TAutoPtr &operator=(TAutoPtr other) noexcept {
        std::swap(FObject, other.FObject);
        return *this;
    }

    // Adopts a reference the caller already owns (no AddRef), as from Detach().
    static TAutoPtr Adopt(T *object) {
        TAutoPtr result;
        result.FObject = object;
        return result;
    }
    // Gives up the reference without releasing it.
    T *Detach() noexcept { return std::exchange(FObject, nullptr); }
    void Reset() noexcept {
        if (T *object = std::exchange(FObject, nullptr))
            object->Release();
    }

    T *Get() const noexcept { return FObject; }
    T *operator->() const noexcept { return FObject; }
    T &operator*() const noexcept { return *FObject; }
    explicit operator bool() const noexcept { return FObject != nullptr; }

    template <class U> bool operator==(const TAutoPtr<U> &other) const { return FObject == other.Get(); }
    bool operator==(std::nullptr_t) const { return FObject == nullptr; }

private:
    T *FObject = nullptr;
};

template <class T, class... A> TAutoPtr<T> MakeAuto(A &&...args) {
    return TAutoPtr<T>(new T(std::forward<A>(args)...));
}
