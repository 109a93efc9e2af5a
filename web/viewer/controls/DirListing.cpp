// Directory listings of the list and combo box.
#include "web/viewer/controls/DirListing.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>

// Lists the process's current folder through one wildcard: a wildcard that reaches outside the
// folder is refused first, then entries matched without regard to case go into separate file and
// folder lists, which are sorted and joined into names.
bool ListDirectory(const std::string &wildcard, int attributes, std::vector<std::string> &names) {
    if (wildcard.empty() || wildcard.find_first_of("/\\") != std::string::npos ||
        wildcard.find("..") != std::string::npos)
        return false;
    // "*.*" matches every name, with or without a dot.
    const std::string pattern = wildcard == "*.*" ? "*" : wildcard;
    std::error_code code;
    std::vector<std::string> files, folders;
    for (const auto &entry : std::filesystem::directory_iterator(std::filesystem::current_path(code), code)) {
        const std::string name = entry.path().filename().string();
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) != 0)
            continue;
        if (entry.is_directory(code)) {
            if (attributes & DDL_DIRECTORY)
                folders.push_back("[" + name + "]");
        } else {
            files.push_back(name);
        }
    }
    if (code)
        return false;
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    // names is written only here, so a false return leaves the caller's list as it was. Files come
    // before folders: b.txt, then [a].
    names = std::move(files);
    names.insert(names.end(), folders.begin(), folders.end());
    return true;
}
