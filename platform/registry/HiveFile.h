// One hive file shared by every TRegistry of the process: a cached copy of its contents, refreshed
// when another object or process has replaced the file, and changes made under the file's lock on
// the latest contents, so that concurrent writers never lose each other's values.
#pragma once

#include "platform/registry/RegistryHive.h"

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

class THiveFile {
public:
    // The one object for the file at path; lives as long as the process.
    static THiveFile &For(const std::string &path, const std::string &title);

    // The contents as the file holds them now; ERegistryError when the file is damaged or unreadable.
    std::shared_ptr<const THiveData> Read();
    // Applies change to the latest contents and saves them at once; nothing is saved when change
    // answers false or throws, or when the file is damaged.
    void Change(const std::function<bool(THiveData &)> &change);

    const std::string &Path() const { return FPath; }

private:
    THiveFile(std::string path, std::string title) : FPath(std::move(path)), FTitle(std::move(title)) {}
    void Forget();
    void Keep(std::shared_ptr<const THiveData> data, int fd);

    std::mutex FMutex;
    std::string FPath;
    std::string FTitle;
    std::shared_ptr<const THiveData> FData;
    // The file the cache was read from stays open, so that its inode cannot be reused by a newer file.
    int FFd = -1;
    struct stat FStat {};
};
