// Salted hash and constant-time comparison of the alarm pages' read password.
#include "web/server/gate/PagePassword.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>

// Draws a random salt for each password set and stores the SHA-256 of salt and password, against
// which Matches compares the typed text hashed the same way. The salt must be filled before Hash
// runs, because Hash reads it from the object.
TPagePassword::TPagePassword(const std::string &password) {
    if (password.empty())
        return;
    if (RAND_bytes(FSalt.data(), static_cast<int>(FSalt.size())) != 1)
        throw std::runtime_error("no random bytes for the page password");
    FHash = Hash(password);
    FSet = true;
}

std::array<unsigned char, 32> TPagePassword::Hash(const std::string &text) const {
    std::array<unsigned char, 32> out{};
    EVP_MD_CTX *context = EVP_MD_CTX_new();
    unsigned int length = 0;
    // The chain stops at the first failing step, so a null context is not used, and the context is
    // freed before the throw below.
    bool ok = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
              EVP_DigestUpdate(context, FSalt.data(), FSalt.size()) == 1 &&
              EVP_DigestUpdate(context, text.data(), text.size()) == 1 &&
              EVP_DigestFinal_ex(context, out.data(), &length) == 1;
    EVP_MD_CTX_free(context);
    if (!ok)
        throw std::runtime_error("page password hash failed");
    return out;
}

bool TPagePassword::Matches(const std::string &typed) const {
    if (!FSet)
        return true;
    std::array<unsigned char, 32> hash = Hash(typed);
    return CRYPTO_memcmp(hash.data(), FHash.data(), hash.size()) == 0;
}
