// Named mutexes, events and shared memory, within one process and across processes, including a
// process that dies holding a mutex and a block left behind by a crashed program.
#include "platform/system/NamedEvent.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/Process.h"
#include "platform/system/SharedMemory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <thread>

namespace {

// Names unique to this test run, so that parallel runs never meet.
std::string UniqueName(const std::string &base) {
    // The process id keeps parallel runs apart and the counter keeps calls within one run apart.
    // Each call gives a new name, so a test that needs the name twice has to store it.
    static std::atomic<int> counter{0};
    return "Global\\KvTest." + base + "." + std::to_string(getpid()) + "." + std::to_string(counter++);
}

// Answers the helper's exit code, or -1 when it did not start or did not end within 10 seconds.
// The helper itself gives 3 when a named object could not be opened, made or used, and 2 for a
// command it does not know.
int RunHelper(const std::vector<std::string> &arguments) {
    std::vector<std::string> argv{KV_HELPER};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    TProcess process;
    if (!process.Start(argv) || !process.Wait(10000))
        return -1;
    return process.ExitCode();
}

// Linux shows POSIX shared memory objects as files in /dev/shm. The mapped name begins with a
// slash, so it can be appended as it is; it also depends on the name space set at the time of the
// call.
bool Named(const std::string &name) {
    return std::filesystem::exists("/dev/shm" + PosixObjectName(name));
}

// The name space of the run set to a value (or unset) for one scope.
class TScopedNameSpace {
public:
    explicit TScopedNameSpace(const char *value) {
        // Copied into a string because the setenv or unsetenv below may invalidate the pointer
        // getenv gave.
        if (const char *old = std::getenv(Variable))
            FOld = old;
        value ? setenv(Variable, value, 1) : unsetenv(Variable);
    }
    ~TScopedNameSpace() { FOld.empty() ? unsetenv(Variable) : setenv(Variable, FOld.c_str(), 1); }

private:
    static constexpr const char *Variable = "KORVANE_OBJECT_NAMESPACE";
    std::string FOld;
};

TEST(NamedObjectTest, WindowsNamesBecomeValidPosixNames) {
    // The expected names have no name space part, so one set for the whole run must be out of the
    // way here.
    TScopedNameSpace users(nullptr);
    std::string uid = std::to_string(getuid());
    EXPECT_EQ(PosixObjectName("KvWebREPThred2"), "/korvane-" + uid + "-KvWebREPThred2");
    EXPECT_EQ(PosixObjectName("Global\\Ryx_PROCESS-12"), "/korvane-" + uid + "-Ryx_PROCESS-12");
    // The "local\" prefix goes in lower case too. What is left is percent-encoded, since a POSIX
    // name may have no further slash: '/' becomes %2F, the blank %20 and the backslash %5C.
    EXPECT_EQ(PosixObjectName("local\\a/b c\\d"), "/korvane-" + uid + "-a%2Fb%20c%5Cd");
    std::string longName = PosixObjectName(std::string(300, 'x'));
    EXPECT_LT(longName.size(), 255u);
    // Shortening a long name by cutting alone would make 300 and 301 letters the same object, so
    // the difference has to survive it.
    EXPECT_NE(longName, PosixObjectName(std::string(301, 'x')));
}

TEST(NamedObjectTest, ARunInANameSpaceNeverMeetsTheUsersObjects) {
    const std::string uid = std::to_string(getuid());
    const std::string name = UniqueName("space");
    // Declared outside the scopes below so that it is held to the end of the test, where the last
    // Create has to meet it again.
    TNamedMutex users;
    {
        TScopedNameSpace none(nullptr);
        ASSERT_TRUE(users.Create(name)) << users.LastError();
        // An empty value counts as no name space. The two scopes end in reverse order, so each
        // puts back what it found.
        TScopedNameSpace empty("");
        EXPECT_EQ(PosixObjectName("RyxKvFTPS"), "/korvane-" + uid + "-RyxKvFTPS");
    }
    {
        // Only [A-Za-z0-9_] are kept, so that no name space reads as a name of another one.
        TScopedNameSpace run("run-1.a/b_2");
        EXPECT_EQ(NamedObjectNamespace(), "run1ab_2");
        // A dot leads in the name space and a dash ends it. Neither can occur inside it, as
        // "run-1.a/b_2" loses its dash, dot and slash.
        EXPECT_EQ(PosixObjectName("RyxKvFTPS"), "/korvane-" + uid + ".run1ab_2-RyxKvFTPS");
        TNamedMutex runs;
        ASSERT_TRUE(runs.Create(name)) << runs.LastError();
        EXPECT_FALSE(runs.AlreadyExisted()) << "the user's object of the same name is another one";
        // Within the name space sharing works as usual: the second Create finds the first one's
        // object.
        TNamedMutex again;
        ASSERT_TRUE(again.Create(name));
        EXPECT_TRUE(again.AlreadyExisted());
    }
    TScopedNameSpace none(nullptr);
    TNamedMutex second;
    ASSERT_TRUE(second.Create(name));
    EXPECT_TRUE(second.AlreadyExisted());
}

TEST(NamedObjectTest, NothingIsLeftOnceTheLastHolderEnds) {
    // Ended normally without closing: the name goes at its exit.
    const std::string ended = UniqueName("Ryx_PROCESS");
    // The helper never closes its event but returns from main, so the removal has to happen during
    // a normal exit.
    ASSERT_EQ(RunHelper({"hold-event", ended, "exit"}), 0);
    EXPECT_FALSE(Named(ended));

    // Still held here: it stays, and goes when this process closes it.
    const std::string shared = UniqueName("shared");
    {
        TNamedEvent event;
        ASSERT_TRUE(event.Create(shared, true, false));
        // The helper opens and leaves the same object, and its exit must not take the name from
        // the holder here.
        ASSERT_EQ(RunHelper({"hold-event", shared, "exit"}), 0);
        EXPECT_TRUE(Named(shared));
        EXPECT_EQ(RunHelper({"set-event", shared}), 0);
        // Had the name been removed and made anew, the helper would have set a different event and
        // this wait would time out.
        EXPECT_EQ(event.Wait(0), TWaitResult::Signaled) << "the same object";
    }
    EXPECT_FALSE(Named(shared));

    // Killed: nobody could remove the name, so the next program that starts does.
    const std::string killed = UniqueName("KvGuard");
    TProcess holder;
    ASSERT_TRUE(holder.Start({KV_HELPER, "hold-event", killed, "wait"})) << holder.LastError();
    // Waits up to about 10 seconds for the helper to create its event, and stops early if the
    // helper ends, so that a failed start does not use up the whole time.
    for (int i = 0; i < 10000 && !Named(killed) && holder.Running(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(Named(killed));
    ASSERT_TRUE(holder.Kill());
    // The name is looked at only after the helper has really ended, because Kill does not wait for
    // that.
    ASSERT_TRUE(holder.Wait(10000));
    EXPECT_TRUE(Named(killed));
    // This helper creates an event of another name, so the clean-up has to cover names that are
    // left over and not just the one asked for.
    ASSERT_EQ(RunHelper({"hold-event", UniqueName("next"), "exit"}), 0);
    EXPECT_FALSE(Named(killed));
}

TEST(NamedMutexTest, ExclusiveRecursiveAndOwnedByAThread) {
    std::string name = UniqueName("mutex");
    TNamedMutex first, second;
    // The second argument asks for ownership at once, which is granted only to the one who creates
    // the mutex.
    ASSERT_TRUE(first.Create(name, true)) << first.LastError();
    EXPECT_FALSE(first.AlreadyExisted());
    ASSERT_TRUE(second.Create(name, true));
    EXPECT_TRUE(second.AlreadyExisted()); // and therefore not taken

    EXPECT_EQ(first.Wait(0), TWaitResult::Signaled); // recursive for its owner
    // The waits have to run on another thread: ownership belongs to the thread, so the owner would
    // pass through its own lock and prove nothing.
    std::thread([&] {
        EXPECT_EQ(second.Wait(50), TWaitResult::TimedOut);
        EXPECT_FALSE(second.Release());
    }).join();
    EXPECT_TRUE(first.Release());
    EXPECT_TRUE(first.Release());
    // The mutex was taken twice, by Create and by Wait, so two releases free it and a third has
    // nothing to give back.
    EXPECT_FALSE(first.Release());
    std::thread([&] {
        EXPECT_EQ(second.Wait(1000), TWaitResult::Signaled);
        EXPECT_TRUE(second.Release());
    }).join();

    TNamedMutex other;
    EXPECT_FALSE(other.Open(UniqueName("missing")));
    // A mutex that was never opened fails at once and does not block.
    EXPECT_EQ(other.Wait(0), TWaitResult::Failed);
    TNamedEvent event;
    EXPECT_FALSE(event.Create(name, true, false)); // one name space for all kinds
}

TEST(NamedMutexTest, OwnerDyingInAnotherProcessAbandonsIt) {
    std::string name = UniqueName("abandoned");
    TNamedMutex mutex;
    ASSERT_TRUE(mutex.Create(name));
    // The helper takes the mutex and leaves by _exit, with no release and no destructor run.
    ASSERT_EQ(RunHelper({"hold-mutex-and-die", name}), 0);
    EXPECT_EQ(mutex.Wait(5000), TWaitResult::Abandoned);
    // Abandoned still makes the waiter the owner, so it has to release. The next wait is an
    // ordinary one: the death is reported once.
    EXPECT_TRUE(mutex.Release());
    EXPECT_EQ(mutex.Wait(0), TWaitResult::Signaled);
    EXPECT_TRUE(mutex.Release());
}

TEST(NamedMutexTest, ClosingReleasesWhatTheThreadOwns) {
    std::string name = UniqueName("closed");
    TNamedMutex holder, owner;
    // Keeps the mutex in being after the owner closes, so that there is something left to wait
    // for.
    ASSERT_TRUE(holder.Create(name));
    ASSERT_TRUE(owner.Open(name));
    ASSERT_EQ(owner.Wait(0), TWaitResult::Signaled);
    // Taken twice on purpose: closing has to give up every level of ownership, not just one.
    ASSERT_EQ(owner.Wait(0), TWaitResult::Signaled);
    owner.Close();
    // Checked from another thread, because this one could take the mutex even if it still owned
    // it.
    std::thread([&] {
        EXPECT_EQ(holder.Wait(0), TWaitResult::Signaled);
        EXPECT_TRUE(holder.Release());
    }).join();
}

TEST(NamedMutexTest, UnnamedMutexWorksWithinTheProcess) {
    TNamedMutex mutex;
    // An empty name makes a mutex that only this object leads to, which is why it cannot be opened
    // by name below.
    ASSERT_TRUE(mutex.Create(""));
    EXPECT_EQ(mutex.Wait(), TWaitResult::Signaled);
    std::thread([&] { EXPECT_EQ(mutex.Wait(20), TWaitResult::TimedOut); }).join();
    EXPECT_TRUE(mutex.Release());
    EXPECT_FALSE(mutex.Open(""));
}

TEST(NamedEventTest, ManualResetReleasesEveryWaiterUntilReset) {
    std::string name = UniqueName("manual");
    TNamedEvent event;
    ASSERT_TRUE(event.Create(name, true, false)) << event.LastError();
    EXPECT_EQ(event.Wait(0), TWaitResult::TimedOut);
    EXPECT_EQ(event.Wait(30), TWaitResult::TimedOut);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] {
            // Each waiter opens the event for itself, so the signal has to travel through the
            // shared object and not through one C++ object.
            TNamedEvent mine;
            ASSERT_TRUE(mine.Open(name));
            if (mine.Wait(10000) == TWaitResult::Signaled)
                ++released;
        });
    // Gives the waiters time to block. The result does not hang on it, since a manual-reset event
    // stays set and lets late waiters through as well.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(event.Set());
    for (auto &waiter : waiters)
        waiter.join();
    EXPECT_EQ(released, 3);
    EXPECT_EQ(event.Wait(0), TWaitResult::Signaled); // stays signalled
    EXPECT_TRUE(event.Reset());
    EXPECT_EQ(event.Wait(0), TWaitResult::TimedOut);
}

TEST(NamedEventTest, AutoResetReleasesOneWaiterPerSet) {
    TNamedEvent event;
    // Created signalled with automatic reset, so the first wait passes and uses the signal up.
    ASSERT_TRUE(event.Create(UniqueName("auto"), false, true));
    EXPECT_EQ(event.Wait(0), TWaitResult::Signaled);
    EXPECT_EQ(event.Wait(0), TWaitResult::TimedOut); // reset by the wait
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            if (event.Wait(300) == TWaitResult::Signaled)
                ++released;
        });
    // If no thread is waiting yet, the signal stays until one takes it. The other thread then runs
    // into its 300 ms limit, so the count is 1 in either order.
    EXPECT_TRUE(event.Set());
    for (auto &waiter : waiters)
        waiter.join();
    EXPECT_EQ(released, 1);
}

TEST(NamedEventTest, SignalledFromAnotherProcess) {
    std::string name = UniqueName("stop");
    TNamedEvent event;
    ASSERT_TRUE(event.Create(name, true, false));
    // The helper answers 1 for a wait that timed out and 0 for a signalled one.
    EXPECT_EQ(RunHelper({"wait-event", name, "0"}), 1);
    EXPECT_EQ(RunHelper({"set-event", name}), 0);
    EXPECT_EQ(event.Wait(0), TWaitResult::Signaled);
    EXPECT_EQ(RunHelper({"wait-event", name, "1000"}), 0);
    EXPECT_EQ(RunHelper({"set-event", UniqueName("nobody")}), 3); // opening a missing event fails
}

TEST(SharedMemoryTest, SharedBetweenProcessesAndRemovedWithTheLastHolder) {
    std::string name = UniqueName("memory");
    {
        TSharedMemory memory;
        ASSERT_TRUE(memory.Create(name, 4096)) << memory.LastError();
        EXPECT_FALSE(memory.AlreadyExisted());
        EXPECT_EQ(memory.Size(), 4096u);
        EXPECT_EQ(static_cast<const char *>(memory.Data())[100], 0);
        // The helper copies the closing zero as well, so the block can be read as a C string
        // afterwards.
        EXPECT_EQ(RunHelper({"write-memory", name, "from the child"}), 0);
        EXPECT_STREQ(static_cast<const char *>(memory.Data()), "from the child");

        TSharedMemory second;
        // Asks for 16 bytes but gets the existing 4096: the size asked for counts only for the
        // creator.
        ASSERT_TRUE(second.Create(name, 16));
        EXPECT_TRUE(second.AlreadyExisted());
        EXPECT_EQ(second.Size(), 4096u); // the creator's size
        EXPECT_STREQ(static_cast<const char *>(second.Data()), "from the child");
    }
    TSharedMemory again;
    EXPECT_FALSE(again.Open(name)); // gone with its last holder
    EXPECT_FALSE(again.Create(name, 0));
}

TEST(SharedMemoryTest, BlockLeftByACrashedProgramStartsAfresh) {
    std::string name = UniqueName("stale");
    // What a program that died without closing leaves behind: a block that nobody holds.
    std::string posixName = PosixObjectName(name);
    // Made with the system call under the mapped name, so no holder is registered for it. Closing
    // the descriptor leaves the name and the content in place.
    int fd = shm_open(posixName.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    ASSERT_EQ(write(fd, "junk", 4), 4);
    close(fd);
    TSharedMemory memory;
    ASSERT_TRUE(memory.Create(name, 64)) << memory.LastError();
    EXPECT_FALSE(memory.AlreadyExisted());
    EXPECT_EQ(memory.Size(), 64u);
    // The old block began with "junk" and was 4096 bytes long. A zero here and a size of 64 show
    // that neither was taken over.
    EXPECT_EQ(static_cast<const char *>(memory.Data())[0], 0);
    TNamedMutex mutex;
    EXPECT_FALSE(mutex.Open(name)); // the name is taken by shared memory
}

} // namespace
