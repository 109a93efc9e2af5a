// Instance creation behind a failure guard, and the process's own class objects.
#include "platform/com/ClassFactory.h"

#include "platform/com/ClassId.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>

namespace {

// Creation and lookup are two separate paths here. CreateInstance runs the subclass's Create and
// turns whatever it throws into a result code and a text. The lookup list holds plain pointers to
// factories, and registering, revoking and finding all take the same mutex. The constructor brings
// valid class ids into normalised form, which lets the lookup compare them as plain strings. The
// lock counter is shared by all factories, not kept per factory.
std::atomic<long> GLocks{0};

std::mutex GClassObjectsMutex;
// A function-local static is built on first use, so a factory can register during static
// initialisation.
std::vector<TClassFactory *> &ClassObjects() {
    static std::vector<TClassFactory *> objects;
    return objects;
}

} // namespace

TClassFactory::TClassFactory(TClassInfo info) : FInfo(std::move(info)) {
    // Built while a module loads, so a bad id is kept as written and refused at registration.
    std::string classId;
    if (TryNormaliseClassId(FInfo.ClassId, classId))
        FInfo.ClassId = classId;
}

HRESULT TClassFactory::CreateInstance(TAutoPtr<TAutoObject> &object, std::string &error) {
    // Cleared first, so a failed call leaves the caller with null, not the previous object.
    object.Reset();
    try {
        object = Create();
    } catch (const std::bad_alloc &) {
        error = FInfo.ProgId + ": out of memory";
        return E_OUTOFMEMORY;
    } catch (const std::exception &failure) {
        error = FInfo.ProgId + ": " + failure.what();
        return E_FAIL;
    } catch (...) {
        error = FInfo.ProgId + ": the constructor raised an unknown exception";
        return E_FAIL;
    }
    if (!object) {
        error = FInfo.ProgId + ": no object was created";
        return E_FAIL;
    }
    return S_OK;
}

HRESULT TClassFactory::LockServer(bool lock) {
    if (lock)
        GLocks.fetch_add(1);
    else if (GLocks.load() > 0)
        GLocks.fetch_sub(1);
    return S_OK;
}

long TClassFactory::LockCount() {
    return GLocks.load();
}

void RegisterClassObject(TClassFactory &factory) {
    std::lock_guard lock(GClassObjectsMutex);
    auto &objects = ClassObjects();
    // Registering twice keeps one entry, so a single revoke is enough.
    if (std::find(objects.begin(), objects.end(), &factory) == objects.end())
        objects.push_back(&factory);
}

void RevokeClassObject(TClassFactory &factory) {
    std::lock_guard lock(GClassObjectsMutex);
    auto &objects = ClassObjects();
    objects.erase(std::remove(objects.begin(), objects.end(), &factory), objects.end());
}

TClassFactory *FindClassObject(const std::string &classIdOrProgId) {
    std::string classId;
    bool byId = TryNormaliseClassId(classIdOrProgId, classId);
    std::lock_guard lock(GClassObjectsMutex);
    for (TClassFactory *factory : ClassObjects()) {
        // Text that parses as a class id is compared with ids only.
        if (byId ? factory->Info().ClassId == classId : SameNameNoCase(factory->Info().ProgId, classIdOrProgId))
            return factory;
    }
    return nullptr;
}
