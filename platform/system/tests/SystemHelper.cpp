// A small program the system tests start as a child: it exits with a code, prints what it was
// given, or holds and signals named objects from another process.
#include "platform/system/NamedEvent.h"
#include "platform/system/NamedMutex.h"
#include "platform/system/SharedMemory.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

int main(int argc, char **argv) {
    if (argc < 2)
        return 2;
    std::string command = argv[1];
    if (command == "exit" && argc == 3)
        return std::atoi(argv[2]);
    if (command == "echo") {
        for (int i = 2; i < argc; ++i)
            std::printf("%s\n", argv[i]);
        return 0;
    }
    if (command == "env" && argc == 3) {
        const char *value = std::getenv(argv[2]);
        std::printf("%s\n", value ? value : "(unset)");
        return 0;
    }
    if (command == "cwd") {
        char folder[4096];
        std::printf("%s\n", getcwd(folder, sizeof folder) ? folder : "?");
        return 0;
    }
    if (command == "sleep" && argc == 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(argv[2])));
        return 0;
    }
    if (command == "fds") {
        int count = 0;
        if (DIR *folder = opendir("/proc/self/fd")) {
            while (dirent *entry = readdir(folder))
                if (entry->d_name[0] != '.' && std::atoi(entry->d_name) > 2)
                    ++count;
            closedir(folder);
        }
        std::printf("%d\n", count - 1); // the listing itself
        return 0;
    }
    if (command == "session" && argc == 3) {
        // Written by a detached child: its session and its parent, once its starter has gone.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::ofstream out(std::string(argv[2]) + ".part");
        out << getsid(0) << " " << getppid() << "\n";
        out.close();
        std::rename((std::string(argv[2]) + ".part").c_str(), argv[2]);
        return 0;
    }
    if (command == "hold-mutex-and-die" && argc == 3) {
        TNamedMutex mutex;
        if (!mutex.Create(argv[2]) || mutex.Wait() != TWaitResult::Signaled)
            return 3;
        std::printf("held\n");
        std::fflush(stdout);
        _exit(0);
    }
    if (command == "set-event" && argc == 3) {
        TNamedEvent event;
        return event.Open(argv[2]) && event.Set() ? 0 : 3;
    }
    if (command == "wait-event" && argc == 4) {
        TNamedEvent event;
        if (!event.Open(argv[2]))
            return 3;
        return event.Wait(std::atoi(argv[3])) == TWaitResult::Signaled ? 0 : 1;
    }
    if (command == "hold-event" && argc == 4) {
        // Never closed, as a program that keeps its stop event to the end: the name goes with the
        // last holder all the same. "exit" ends normally, "wait" waits to be killed.
        auto *event = new TNamedEvent;
        if (!event->Create(argv[2], true, false))
            return 3;
        if (std::string(argv[3]) == "exit")
            return 0;
        std::this_thread::sleep_for(std::chrono::minutes(5));
        return 1;
    }
    if (command == "write-memory" && argc == 4) {
        TSharedMemory memory;
        if (!memory.Open(argv[2]) || memory.Size() <= std::strlen(argv[3]))
            return 3;
        std::memcpy(memory.Data(), argv[3], std::strlen(argv[3]) + 1);
        return 0;
    }
    return 2;
}
