// The protected form of passwords in the suite's settings documents: AES-256-GCM under
// a key of the current user (a file only that user can read, made on first use), written as
// "KVWP:" and base64. A value without the prefix is clear text, as older documents hold it.
#pragma once

#include <map>
#include <stdexcept>
#include <string>

class EPasswordProtection : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TPasswordProtector {
public:
    // keyPath empty: the user's key, $XDG_CONFIG_HOME/korvane/settings.key.
    explicit TPasswordProtector(std::string keyPath = {});

    // The same password gives the same text for the life of this object, so that a document
    // built twice compares equal; the empty password stays empty.
    std::string Protect(const std::string &clear);
    // Clear text for a value as stored; EPasswordProtection when a protected value cannot be
    // opened with this user's key (made elsewhere, or altered).
    std::string Unprotect(const std::string &stored);
    static bool IsProtected(const std::string &stored);

    const std::string &KeyPath() const { return FKeyPath; }

private:
    const std::string &Key();

    std::string FKeyPath;
    std::string FKey;
    // Clear text to the protected text given for it.
    std::map<std::string, std::string> FGiven;
};

// The current user's protector, one per process, for the settings documents.
TPasswordProtector &UserPasswordProtector();
