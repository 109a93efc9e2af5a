// The shared block behind a named mutex, event or shared memory: POSIX shared memory named after
// the Windows object name, created on first open, initialised when no live process holds it (so a
// block left by a crashed program starts afresh) and removed when the last holder closes it.
// An empty name gives a block of this process alone. Used by NamedMutex, NamedEvent, SharedMemory.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

enum class TNamedObjectKind : char { Mutex = 'm', Event = 'e', Memory = 's' };

class TNamedObject {
public:
    TNamedObject() = default;
    ~TNamedObject() { Close(); }
    TNamedObject(const TNamedObject &) = delete;
    TNamedObject &operator=(const TNamedObject &) = delete;

    // Opens the object, or (when create is true) creates it with size bytes and runs init on them.
    // An existing object keeps its size. False with error set on failure, also when the name
    // belongs to an object of another kind.
    bool Open(TNamedObjectKind kind, const std::string &name, size_t size, bool create,
              const std::function<void(void *)> &init, std::string &error);
    void Close();
    // Closes without unmapping: for a block that a thread still uses (an owned robust mutex stays
    // linked into its owner's list of robust mutexes until that thread ends).
    void Leave();

    bool IsOpen() const { return FBase != nullptr; }
    void *Data() const;
    size_t Size() const { return FSize; }
    bool AlreadyExisted() const { return FExisted; }

private:
    void *FBase = nullptr;
    size_t FMapped = 0;
    size_t FSize = 0;
    int FFd = -1;
    bool FExisted = false;
    std::string FPosixName;

    friend void ForgetNamesAtExit();
    void ForgetNameIfLast();
};

// The name space of the run: KORVANE_OBJECT_NAMESPACE with every character outside [A-Za-z0-9_]
// dropped. The test main sets one for each test program, so that the objects, one-instance locks
// and message sockets of the programs a test starts never meet those of the user's own programs;
// a user's run has none.
std::string NamedObjectNamespace();

// "Global\KvWebREPThred2" -> "/korvane-1000-KvWebREPThred2" ("/korvane-1000.NS-KvWebREPThred2" in
// the name space NS): the "Global\" and "Local\" prefixes fall away (both name the objects of
// the user), characters outside [A-Za-z0-9._-] become %XX, and names too long for the system end
// in a hash of the whole name. As on Windows, mutexes, events and shared memory share one name
// space.
std::string PosixObjectName(const std::string &windowsName);

// Removes the blocks of the user, in every name space, that no live process holds: those of
// programs that were killed or ended without closing them. Runs by itself before a process opens
// its first named object.
void RemoveUnheldNamedObjects();
