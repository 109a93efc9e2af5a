// Password protection for the settings documents over OpenSSL: a random 96-bit nonce per
// value, the GCM tag after the cipher text, and a 256-bit key file created with mode 0600.
#include "shared/services/secrets/PasswordProtection.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

// Turns passwords into prefixed base64 text and back with AES-256-GCM. Protect and Unprotect both
// fetch the key through Key, which loads it on first use, creates the file if it can't be read,
// and then keeps it in memory. The sealed bytes are laid out as nonce, cipher text, tag, and both
// directions rely on that order. FGiven links the two: text that was made or opened earlier is
// handed out again for the same password instead of being sealed under a new nonce.
const char Prefix[] = "KVWP:";
constexpr size_t PrefixLength = sizeof Prefix - 1;
constexpr int KeyBytes = 32, NonceBytes = 12, TagBytes = 16;

// A variable that is set but empty counts as unset. With HOME=/home/u and no XDG_CONFIG_HOME the
// result is /home/u/.config/korvane/settings.key; with neither, the path is relative to the
// working directory.
std::string DefaultKeyPath() {
    std::string base;
    if (const char *config = std::getenv("XDG_CONFIG_HOME"); config && *config)
        base = config;
    else if (const char *home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        base = ".";
    return base + "/korvane/settings.key";
}

std::string ReadKeyFile(const std::string &path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    std::string key(KeyBytes, '\0');
    ssize_t n = ::read(fd, key.data(), key.size());
    ::close(fd);
    // Empty means no usable key, whether the file is missing or shorter than 32 bytes.
    return n == KeyBytes ? key : std::string();
}

// Creates the key file exclusively, so that two programs starting together agree on one key.
std::string MakeKeyFile(const std::string &path) {
    // A failure here is not reported on its own: the open below then fails too, the read returns
    // empty, and Key throws.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    std::string key(KeyBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(key.data()), KeyBytes) != 1)
        throw EPasswordProtection("no random bytes for the password key");
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // Usually the file exists already, and its key must win over the one just drawn. An existing
    // file is never overwritten, since values sealed under its key could no longer be opened.
    if (fd < 0)
        return ReadKeyFile(path);
    bool written = ::write(fd, key.data(), key.size()) == KeyBytes;
    ::close(fd);
    if (!written)
        throw EPasswordProtection("cannot write the password key " + path);
    return key;
}

using TCipher = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::string Base64(const std::string &bytes) {
    // EVP_EncodeBlock ends its output with a NUL, hence the extra byte; the count it returns
    // leaves that out.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(out.data()),
                            reinterpret_cast<const unsigned char *>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

bool FromBase64(const std::string &text, std::string &bytes) {
    if (text.empty() || text.size() % 4 != 0)
        return false;
    bytes.assign(3 * text.size() / 4 + 1, '\0');
    int n = EVP_DecodeBlock(reinterpret_cast<unsigned char *>(bytes.data()),
                            reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
    if (n < 0)
        return false;
    // EVP_DecodeBlock counts padding as zero bytes. A one-letter password gives 29 bytes, so 40
    // characters with one =; decoding reports 30, and taking off the padding restores 29. Without
    // this the tag would be looked for in the wrong place.
    size_t pad = text.size() - text.find_last_not_of('=') - 1;
    bytes.resize(static_cast<size_t>(n) - pad);
    return true;
}

} // namespace

TPasswordProtector::TPasswordProtector(std::string keyPath)
    : FKeyPath(keyPath.empty() ? DefaultKeyPath() : std::move(keyPath)) {}

bool TPasswordProtector::IsProtected(const std::string &stored) {
    // A value shorter than the prefix compares unequal, so it counts as clear text.
    return stored.compare(0, PrefixLength, Prefix) == 0;
}

const std::string &TPasswordProtector::Key() {
    if (FKey.empty()) {
        FKey = ReadKeyFile(FKeyPath);
        if (FKey.empty())
            FKey = MakeKeyFile(FKeyPath);
        if (FKey.empty())
            throw EPasswordProtection("cannot read the password key " + FKeyPath);
    }
    return FKey;
}

std::string TPasswordProtector::Protect(const std::string &clear) {
    if (clear.empty())
        return {};
    // A new nonce would give different text for the same password, so the earlier text is reused.
    if (auto it = FGiven.find(clear); it != FGiven.end())
        return it->second;
    const std::string &key = Key();
    std::string nonce(NonceBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(nonce.data()), NonceBytes) != 1)
        throw EPasswordProtection("no random bytes for a password");
    TCipher ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    // GCM cipher text is as long as the clear text, so the tag starts right at clear.size().
    std::string sealed(clear.size() + TagBytes, '\0');
    int n = 0, last = 0;
    auto *out = reinterpret_cast<unsigned char *>(sealed.data());
    if (!ctx ||
        EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char *>(key.data()),
                           reinterpret_cast<const unsigned char *>(nonce.data())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out, &n, reinterpret_cast<const unsigned char *>(clear.data()),
                          static_cast<int>(clear.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), out + n, &last) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, TagBytes, out + clear.size()) != 1)
        throw EPasswordProtection("cannot protect a password");
    std::string text = Prefix + Base64(nonce + sealed);
    FGiven[clear] = text;
    return text;
}

std::string TPasswordProtector::Unprotect(const std::string &stored) {
    if (!IsProtected(stored))
        return stored;
    std::string bytes;
    // The size check must come before the subtraction below, which would wrap around for fewer
    // than 28 bytes.
    if (!FromBase64(stored.substr(PrefixLength), bytes) || bytes.size() < NonceBytes + TagBytes)
        throw EPasswordProtection("a protected password is damaged");
    const std::string &key = Key();
    const size_t length = bytes.size() - NonceBytes - TagBytes;
    auto *in = reinterpret_cast<unsigned char *>(bytes.data());
    std::string clear(length, '\0');
    auto *out = reinterpret_cast<unsigned char *>(clear.data());
    TCipher ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    int n = 0, last = 0;
    // The tag has to be set before EVP_DecryptFinal_ex, the step that compares it. Until that
    // succeeds the decrypted bytes are unverified, so a wrong key or altered text throws before
    // they are returned.
    if (!ctx ||
        EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, reinterpret_cast<const unsigned char *>(key.data()),
                           in) != 1 ||
        EVP_DecryptUpdate(ctx.get(), out, &n, in + NonceBytes, static_cast<int>(length)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, TagBytes, in + NonceBytes + length) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), out + n, &last) != 1)
        throw EPasswordProtection("a protected password cannot be opened with this user's key");
    // Remembering the stored text lets a later Protect of this password return it unchanged, so a
    // document that is read and written back keeps its value.
    FGiven[clear] = stored;
    return clear;
}

TPasswordProtector &UserPasswordProtector() {
    // Built on the first call and shared from then on, so its callers use one key and one set of
    // remembered texts.
    static TPasswordProtector protector;
    return protector;
}
