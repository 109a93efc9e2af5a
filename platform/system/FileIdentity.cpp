/*
 * Identifies a file by device, inode and time of last status change, and carries that identity as
 * text of four numbers joined by colons. FileIdentityText writes the form that
 * TryParseFileIdentity reads back, and ParseFileIdentities reads a list of them separated by white
 * space.
 */
#include "platform/system/FileIdentity.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

bool TryFileIdentity(const std::string &path, TFileIdentity &identity) {
    struct stat st {};
    // lstat describes a symbolic link itself, not the file it points to.
    if (::lstat(path.c_str(), &st) != 0)
        return false;
    identity = {st.st_dev, st.st_ino, static_cast<long long>(st.st_ctim.tv_sec), st.st_ctim.tv_nsec};
    return true;
}

std::string FileIdentityText(const TFileIdentity &identity) {
    return std::to_string(static_cast<unsigned long long>(identity.Device)) + ":" +
           std::to_string(static_cast<unsigned long long>(identity.Inode)) + ":" +
           std::to_string(identity.ChangedSeconds) + ":" + std::to_string(identity.ChangedNanoseconds);
}

bool TryParseFileIdentity(const std::string &text, TFileIdentity &identity) {
    unsigned long long numbers[4] = {};
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t end = i < 3 ? text.find(':', at) : text.size();
        // No 64-bit unsigned number has more than 20 digits. The last field takes all the
        // remaining text, so a fifth number brings in a colon and fails the digit test.
        if (end == std::string::npos || end == at || end - at > 20)
            return false;
        const std::string digits = text.substr(at, end - at);
        // strtoull alone would accept leading blanks and a sign.
        if (digits.find_first_not_of("0123456789") != std::string::npos)
            return false;
        errno = 0;
        numbers[i] = std::strtoull(digits.c_str(), nullptr, 10);
        // Twenty digits can still be too large, as 99999999999999999999 is; strtoull then sets
        // ERANGE.
        if (errno != 0)
            return false;
        at = end + 1;
    }
    if (numbers[2] > static_cast<unsigned long long>(LLONG_MAX) || numbers[3] >= 1000000000ULL)
        return false;
    identity = {static_cast<dev_t>(numbers[0]), static_cast<ino_t>(numbers[1]), static_cast<long long>(numbers[2]),
                static_cast<long>(numbers[3])};
    return true;
}

// Words that do not parse are skipped; the others keep their order, duplicates included.
std::vector<TFileIdentity> ParseFileIdentities(const std::string &text) {
    std::vector<TFileIdentity> identities;
    std::istringstream words(text);
    for (std::string word; words >> word;)
        if (TFileIdentity identity; TryParseFileIdentity(word, identity))
            identities.push_back(identity);
    return identities;
}
