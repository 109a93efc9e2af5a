// Package encryption keys and verifiers.
#include "sheet/storage/packagecrypto/EncryptionKeys.h"

#include <algorithm>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/Protection.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/crypto/XlsEncryption.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Turns a password into AES keys and initialisation vectors and tests it against a file's verifier
// values. Everything passes through the TEncryptionKey object: SetPasswordOnKey stores the
// password and fills PasswordHash with the slow iterated hash, and UseBlockKey then derives Key
// and Iv from that hash for one purpose at a time. Salt, SpinCount and HashAlgorithm must
// therefore be set before the password, and KeySize before UseBlockKey. The verifiers run these
// steps, decrypt the stored values through DecryptBytes and leave the resulting key on the object
// for the caller.
constexpr std::uint8_t BlockNumberZero[4] = {0, 0, 0, 0};

// Lowest byte first whatever the host's byte order: 258 gives 02 01 00 00.
TBytes LittleEndian32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// The volatile pointer keeps the compiler from dropping these writes as dead stores. The zeroing
// has to precede clear(), which sets the size that bounds the loop to 0.
void Wipe(TBytes &bytes) {
    volatile std::uint8_t *p = bytes.data();
    for (std::size_t i = 0; i < bytes.size(); ++i)
        p[i] = 0;
    bytes.clear();
}

} // namespace

TBytes ConcatBytes(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    TBytes result(a.begin(), a.end());
    result.insert(result.end(), b.begin(), b.end());
    return result;
}

// The min keeps the copy inside the input, and resize pads only a short one: a 20-byte hash fitted
// to 32 bytes gains twelve pad bytes, fitted to 16 it loses its last four.
TBytes FitBytes(std::span<const std::uint8_t> bytes, std::size_t length, std::uint8_t padByte) {
    TBytes result(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(length, bytes.size())));
    result.resize(length, padByte);
    return result;
}

TBytes RandomBytes(int count) {
    return EncryptionFactory().FillRandom(count);
}

// --- keys -----------------------------------------------------------------------------------

TEncryptionKey::~TEncryptionKey() {
    Wipe(Password);
    Wipe(PasswordHash);
    Wipe(Key);
}

std::unique_ptr<THashAlgorithm> TEncryptionKey::CreateHasher() const {
    // Names are matched exactly; whatever is not one of these two, the empty string included,
    // selects SHA-1.
    const int bits = HashAlgorithm == u"SHA256" ? 256 : HashAlgorithm == u"SHA512" ? 512 : 160;
    return EncryptionFactory().NewShaHash(bits);
}

int TEncryptionKey::HashSizeBytes() const {
    return CreateHasher()->HashBits() / 8;
}

TBytes TEncryptionKey::Hash(std::span<const std::uint8_t> bytes) const {
    return CreateHasher()->ComputeHash(bytes);
}

void TEncryptionKey::HashPassword() {
    std::unique_ptr<THashAlgorithm> hasher = CreateHasher();
    TBytes hash = hasher->ComputeHash(ConcatBytes(Salt, Password));
    TBytes round(4 + hash.size());
    // The buffer is a 4-byte little-endian round number followed by the previous hash, 24 bytes
    // for SHA-1. The number starts at 0, and the order of the two parts is fixed by the format, so
    // changing either yields keys that open no existing file.
    for (int i = 0; i < SpinCount; ++i) {
        round.resize(4 + hash.size());
        round[0] = static_cast<std::uint8_t>(i);
        round[1] = static_cast<std::uint8_t>(i >> 8);
        round[2] = static_cast<std::uint8_t>(i >> 16);
        round[3] = static_cast<std::uint8_t>(i >> 24);
        std::copy(hash.begin(), hash.end(), round.begin() + 4);
        hash = hasher->ComputeHash(round);
    }
    // The buffer still holds the last hash but one, from which a single further hash gives
    // PasswordHash.
    Wipe(round);
    Wipe(PasswordHash);
    PasswordHash = std::move(hash);
}

// PasswordHash is left as it was, so this can be called again with another block key without
// repeating the spin rounds. Each call overwrites Key and Iv.
void TEncryptionKey::UseBlockKey(std::span<const std::uint8_t> blockKey) {
    std::unique_ptr<THashAlgorithm> hasher = CreateHasher();
    TBytes finalHash = hasher->ComputeHash(ConcatBytes(PasswordHash, blockKey));
    Key = MakeKey(*hasher, finalHash);
    Iv = MakeIv(*hasher, {});
    Wipe(finalHash);
}

TStandardEncryptionKey::TStandardEncryptionKey(TBytes salt, int keySizeBytes) {
    SpinCount = 50000;
    BlockSize = 16;
    KeySize = keySizeBytes;
    Salt = std::move(salt);
}

TBytes TStandardEncryptionKey::MakeKey(THashAlgorithm &hasher, const TBytes &finalHash) {
    // XORs the hash into 64 bytes of the fill value and hashes the result. With SHA-1 the two
    // fills give 20 + 20 = 40 bytes: a 16-byte key comes from the first alone, a 32-byte key takes
    // 12 bytes of the second.
    auto derive = [&](std::uint8_t fill) {
        TBytes buffer(64, fill);
        for (std::size_t i = 0; i < finalHash.size() && i < buffer.size(); ++i)
            buffer[i] ^= finalHash[i];
        return hasher.ComputeHash(buffer);
    };
    TBytes both = ConcatBytes(derive(0x36), derive(0x5C));
    TBytes key = FitBytes(both, static_cast<std::size_t>(KeySize), 0);
    Wipe(both);
    return key;
}

// ECB does no chaining, so the vector is a constant block of zeros.
TBytes TStandardEncryptionKey::MakeIv(THashAlgorithm &, std::span<const std::uint8_t>) {
    return TBytes(16, 0);
}

TAgileEncryptionKey::TAgileEncryptionKey() {
    SpinCount = 100000;
    BlockSize = 16;
    PerSegmentIv = true;
}

// A 64-byte SHA-512 hash is cut to the key size; a 20-byte SHA-1 hash is padded with twelve 0x36
// bytes for a 32-byte key.
TBytes TAgileEncryptionKey::MakeKey(THashAlgorithm &, const TBytes &finalHash) {
    return FitBytes(finalHash, static_cast<std::size_t>(KeySize), 0x36);
}

TBytes TAgileEncryptionKey::MakeIv(THashAlgorithm &hasher, std::span<const std::uint8_t> blockKey) {
    // Without a block key the salt itself serves as the vector; with one it is the hash of salt
    // and block key.
    if (blockKey.empty())
        return FitBytes(Salt, static_cast<std::size_t>(BlockSize), 0x36);
    return FitBytes(hasher.ComputeHash(ConcatBytes(Salt, blockKey)), static_cast<std::size_t>(BlockSize), 0x36);
}

// Replaces Iv and leaves Key alone. Segment 1 hashes the salt followed by 01 00 00 00.
void TAgileEncryptionKey::SetSegmentIv(std::int64_t segmentIndex) {
    std::unique_ptr<THashAlgorithm> hasher = CreateHasher();
    Iv = MakeIv(*hasher, LittleEndian32(static_cast<std::uint32_t>(segmentIndex)));
}

std::unique_ptr<TAgileEncryptionKey> NewAgileEncryptionKey(const std::u16string_view *password, int keySizeBytes,
                                                           const std::u16string &hashAlgorithm) {
    auto key = std::make_unique<TAgileEncryptionKey>();
    key->KeySize = keySizeBytes;
    key->HashAlgorithm = hashAlgorithm;
    key->Salt = RandomBytes(16);
    // Comes last because hashing reads the salt and algorithm set above. With a null pointer
    // PasswordHash, Key and Iv stay empty.
    if (password)
        SetPasswordOnKey(*password, *key);
    return key;
}

void SetPasswordOnKey(std::u16string_view password, TEncryptionKey &key) {
    if (password.empty())
        RaiseXlsAdapterError(52);
    // The length counts UTF-16 units, so a character stored as a surrogate pair counts twice.
    if (password.size() > MaxPackagePasswordLength)
        RaiseXlsAdapterError(53);
    Wipe(key.Password);
    // With the full size reserved, push_back never reallocates and leaves no unwiped copy of the
    // password in freed memory.
    key.Password.reserve(password.size() * 2);
    for (char16_t c : password) {
        key.Password.push_back(static_cast<std::uint8_t>(c));
        key.Password.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    key.HashPassword();
}

std::unique_ptr<TAESEngine> CreateAesEngine(const TAesParameters &settings) {
    return settings.NewEngine();
}

TBytes DecryptBytes(const TBytes &bytes, std::shared_ptr<ICryptoTransform> decryptor, int count) {
    TMemoryStream source(bytes);
    std::unique_ptr<TStream> stream = EncryptionFactory().NewCryptoStream(source, std::move(decryptor), false);
    // The 16 spare bytes leave room for a final part rounded up to a whole block, such as 20 bytes
    // coming out as 32.
    TBytes plain(bytes.size() + 16);
    std::int64_t total = 0;
    for (std::int64_t got;
         (got = stream->Read(plain.data() + total, static_cast<std::int64_t>(plain.size()) - total)) > 0;)
        total += got;
    plain.resize(static_cast<std::size_t>(total));
    // Cuts padding off but never lengthens, so a caller that needs an exact size must check it.
    if (count >= 0 && static_cast<std::size_t>(count) < plain.size())
        plain.resize(static_cast<std::size_t>(count));
    return plain;
}

TBytes EncryptBytes(const TBytes &bytes, std::shared_ptr<ICryptoTransform> encryptor) {
    TMemoryStream target;
    {
        // The inner scope destroys the stream before the target is read, so that output it holds
        // back until its end is included.
        std::unique_ptr<TStream> stream = EncryptionFactory().NewCryptoStream(target, std::move(encryptor), true);
        WriteFully(*stream, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    return target.Data();
}

// --- verifiers ------------------------------------------------------------------------------

bool TEncryptionVerifier::CheckPassword(std::u16string_view password, const TAesParameters &, int,
                                        TEncryptionKey &key) {
    // An unusable password raises here, so a false result comes from the subclasses' own checks.
    SetPasswordOnKey(password, key);
    return true;
}

bool TStandardEncryptionVerifier::CheckPassword(std::u16string_view password, const TAesParameters &settings,
                                                int keySizeBytes, TEncryptionKey &key) {
    if (!TEncryptionVerifier::CheckPassword(password, settings, keySizeBytes, key))
        return false;
    key.UseBlockKey(BlockNumberZero);
    std::unique_ptr<TAESEngine> engine = CreateAesEngine(settings);
    // Each value gets its own decryptor, so no chaining state passes from one to the next.
    TBytes verifier = DecryptBytes(EncryptedVerifier, engine->NewDecryptor(key.Key, key.Iv), -1);
    TBytes hash = DecryptBytes(EncryptedVerifierHash, engine->NewDecryptor(key.Key, key.Iv), -1);
    const TBytes expected = EncryptionFactory().NewShaHash(160)->ComputeHash(verifier);
    // Compares the stated number of bytes, since a 20-byte SHA-1 hash is stored padded to 32. The
    // min stops a larger stated size from reading past the computed hash, and a size of 0 is
    // refused because an empty comparison would succeed.
    const std::size_t size = std::min<std::size_t>(VerifierHashSize, expected.size());
    return hash.size() >= size && size > 0 && std::equal(expected.begin(), expected.begin() + size, hash.begin());
}

bool TAgileEncryptionVerifier::CheckPassword(std::u16string_view password, const TAesParameters &settings,
                                             int keySizeBytes, TEncryptionKey &key) {
    if (!TEncryptionVerifier::CheckPassword(password, settings, keySizeBytes, key))
        return false;
    std::unique_ptr<TAESEngine> engine = CreateAesEngine(settings);
    key.UseBlockKey(VerifierHashInputBlockKey);
    // The random input is as long as the salt; cutting to that length removes block padding, which
    // would otherwise be hashed too and change the result.
    const TBytes input = DecryptBytes(EncryptedVerifierHashInput, engine->NewDecryptor(key.Key, key.Iv),
                                      static_cast<int>(key.Salt.size()));
    const TBytes inputHash = key.Hash(input);
    key.UseBlockKey(VerifierHashValueBlockKey);
    const TBytes value = DecryptBytes(EncryptedVerifierHashValue, engine->NewDecryptor(key.Key, key.Iv),
                                      static_cast<int>(inputHash.size()));
    if (value != inputHash)
        return false;
    key.UseBlockKey(EncryptedKeyValueBlockKey);
    TBytes intermediate = DecryptBytes(EncryptedKeyValue, engine->NewDecryptor(key.Key, key.Iv), keySizeBytes);
    if (static_cast<int>(intermediate.size()) != keySizeBytes)
        return false;
    // From here Key is the package key and no longer one derived from the password; a later
    // UseBlockKey would overwrite it.
    key.Key = std::move(intermediate);
    return true;
}

void CheckPasswordOrAsk(TEncryptionData &encryptionData, TEncryptionVerifier &verifier, const TAesParameters &settings,
                        int keySizeBytes, TEncryptionKey &key) {
    const std::u16string_view fallback = DefaultOpenPassword();
    // Each attempt sets the password anew, so a failed default leaves nothing that affects the
    // second try, though it does cost a full run of the spin rounds.
    if (!fallback.empty() && verifier.CheckPassword(fallback, settings, keySizeBytes, key))
        return;
    if (encryptionData.HasPasswordHandler()) {
        TOnPasswordEventArgs args(encryptionData.Workbook());
        args.Password = encryptionData.Password;
        encryptionData.AskPassword(args);
        // The handler's answer is stored back, so the load's data holds the password that is tried
        // next.
        encryptionData.Password = args.Password;
    }
    if (!verifier.CheckPassword(encryptionData.Password.View(), settings, keySizeBytes, key))
        RaiseXlsAdapterError(52);
}

} // namespace sheet
