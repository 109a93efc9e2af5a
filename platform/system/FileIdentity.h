// A file's identity, which a name does not give: a file deleted and made again under the same name
// is another file. Device and inode say which file; as a file system hands a freed inode to the
// next file made, the time of the inode's last change (to the nanosecond) goes with them. Written
// as "DEVICE:INODE:SECONDS:NANOSECONDS" where programs pass it on.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct TFileIdentity {
    dev_t Device = 0;
    ino_t Inode = 0;
    long long ChangedSeconds = 0;
    long ChangedNanoseconds = 0;
    bool operator==(const TFileIdentity &) const = default;
};

// The identity of what path names (a final link is not followed); false when nothing is there.
bool TryFileIdentity(const std::string &path, TFileIdentity &identity);
std::string FileIdentityText(const TFileIdentity &identity);
// False for a text that is not "DEVICE:INODE:SECONDS:NANOSECONDS".
bool TryParseFileIdentity(const std::string &text, TFileIdentity &identity);
// The identities of a blank-separated list; words that do not read are passed over.
std::vector<TFileIdentity> ParseFileIdentities(const std::string &text);
