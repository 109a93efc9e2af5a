// The read password of the alarm pages, kept as a salted SHA-256 hash rather than as text or as
// the weak 32-bit digest the clients receive, and compared in constant time.
#pragma once

#include <array>
#include <string>

class TPagePassword {
public:
    TPagePassword() = default;
    // An empty password sets none.
    explicit TPagePassword(const std::string &password);
    bool IsSet() const { return FSet; }
    // True when no password is set or typed is it.
    bool Matches(const std::string &typed) const;

private:
    std::array<unsigned char, 32> Hash(const std::string &text) const;
    bool FSet = false;
    std::array<unsigned char, 16> FSalt{};
    std::array<unsigned char, 32> FHash{};
};
