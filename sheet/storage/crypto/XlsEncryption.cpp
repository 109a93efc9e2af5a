// XOR obfuscation, RC4 and RC4 CryptoAPI of XLS workbook streams.
#include "sheet/storage/crypto/XlsEncryption.h"

#include <algorithm>
#include <cstring>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/storage/crypto/BaseCrypto.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/crypto/Md5Stream.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Reads and writes the FILEPASS record of an XLS stream and runs the cipher it describes.
// OpenFilePass parses the record into an engine, checks the password against the stored verifier,
// asks the password handler once if that fails, and hands over the engine only after a match;
// EngineForSave builds one from a password. The XOR engine works from record length and stream
// position alone, while both RC4 engines share TransformAt, which keys the cipher block by block
// through KeyForBlock. An engine parsed from a record must verify a password before it decrypts,
// since verifying also derives its key material.
TSecretText &DefaultPasswordSetting() {
    static TSecretText password(u"VelvetSweatshop");
    return password;
}

// Raises instead of truncating. XorKey and MakeXorArray index fixed tables by the password length,
// so they call this first.
void CheckPasswordLength(std::u16string_view password) {
    if (password.size() > static_cast<std::size_t>(MaxPasswordLength))
        RaiseXlsAdapterError(53);
}

// Lets an opening attempt without a password try the default one before a handler is asked.
std::u16string_view OrDefault(std::u16string_view password) {
    return password.empty() ? DefaultOpenPassword() : password;
}

// Low byte first and no terminator: the letter A becomes 41 00.
TBytes Utf16Bytes(std::u16string_view text) {
    TBytes bytes;
    bytes.reserve(text.size() * 2);
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

// Wipes the bytes of a password when they go.
struct TWipedBytes {
    TBytes Bytes;
    ~TWipedBytes() { std::fill(Bytes.begin(), Bytes.end(), 0); }
};

void PutU16(TBytes &b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(TBytes &b, std::uint32_t v) {
    PutU16(b, static_cast<std::uint16_t>(v));
    PutU16(b, static_cast<std::uint16_t>(v >> 16));
}

void Append(TBytes &b, const TBytes &more) {
    b.insert(b.end(), more.begin(), more.end());
}

TBytes Sha1(std::span<const std::uint8_t> bytes) {
    return EncryptionFactory().NewShaHash(160)->ComputeHash(bytes);
}

// The offset is tested first so that the subtraction cannot wrap, and offset + count is never
// formed for the test. In a 54-byte body, 16 bytes at 38 just fit; at 39 they raise.
TBytes BytesAt(std::span<const std::uint8_t> body, std::size_t offset, std::size_t count) {
    if (offset > body.size() || count > body.size() - offset)
        RaiseInvalidFile(u"FILEPASS record too short for its encryption header");
    return TBytes(body.begin() + static_cast<std::ptrdiff_t>(offset),
                  body.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// The operands are promoted to int, so the cast is what drops the bits above the eighth: 0x81
// rotated by 2 gives 0x06.
std::uint8_t Rotl(std::uint8_t b, int n) {
    return static_cast<std::uint8_t>((b << n) | (b >> (8 - n)));
}

std::uint8_t Rotr(std::uint8_t b, int n) {
    return static_cast<std::uint8_t>((b >> n) | (b << (8 - n)));
}

// One entry per password length, found at length minus 1.
constexpr std::uint16_t InitialCode[15] = {0xE1F0, 0x1D0F, 0xCC9C, 0x84C0, 0x110C, 0x0E10, 0xF1CE, 0x313E,
                                           0x1872, 0xE139, 0xD40F, 0x84F9, 0x280C, 0xA96A, 0x4EC3};
// Seven entries per character, used up from the end: the last character takes 104 down to 98, and
// in a 15-character password the first takes 6 down to 0.
constexpr std::uint16_t XorMatrix[105] = {
    0xAEFC, 0x4DD9, 0x9BB2, 0x2745, 0x4E8A, 0x9D14, 0x2A09, 0x7B61, 0xF6C2, 0xFDA5, 0xEB6B, 0xC6F7, 0x9DCF, 0x2BBF,
    0x4563, 0x8AC6, 0x05AD, 0x0B5A, 0x16B4, 0x2D68, 0x5AD0, 0x0375, 0x06EA, 0x0DD4, 0x1BA8, 0x3750, 0x6EA0, 0xDD40,
    0xD849, 0xA0B3, 0x5147, 0xA28E, 0x553D, 0xAA7A, 0x44D5, 0x6F45, 0xDE8A, 0xAD35, 0x4A4B, 0x9496, 0x390D, 0x721A,
    0xEB23, 0xC667, 0x9CEF, 0x29FF, 0x53FE, 0xA7FC, 0x5FD9, 0x47D3, 0x8FA6, 0x0F6D, 0x1EDA, 0x3DB4, 0x7B68, 0xF6D0,
    0xB861, 0x60E3, 0xC1C6, 0x93AD, 0x377B, 0x6EF6, 0xDDEC, 0x45A0, 0x8B40, 0x06A1, 0x0D42, 0x1A84, 0x3508, 0x6A10,
    0xAA51, 0x4483, 0x8906, 0x022D, 0x045A, 0x08B4, 0x1168, 0x76B4, 0xED68, 0xCAF1, 0x85C3, 0x1BA7, 0x374E, 0x6E9C,
    0x3730, 0x6E60, 0xDCC0, 0xA9A1, 0x4363, 0x86C6, 0x1DAD, 0x3331, 0x6662, 0xCCC4, 0x89A9, 0x0373, 0x06E6, 0x0DCC,
    0x1021, 0x2042, 0x4084, 0x8108, 0x1231, 0x2462, 0x48C4};
// Indexed by the distance past the password's end: with 3 characters, position 3 takes entry 0 and
// position 15 takes entry 12.
constexpr std::uint8_t PadArray[15] = {0xBB, 0xFF, 0xFF, 0xBA, 0xFF, 0xFF, 0xB9, 0x80,
                                       0x00, 0xBE, 0x0F, 0x00, 0xBF, 0x0F, 0x00};

const char16_t ProviderName[] = u"Microsoft Enhanced Cryptographic Provider v1.0";

} // namespace

std::u16string_view DefaultOpenPassword() {
    return DefaultPasswordSetting().View();
}

// The setting is shared by the whole process: it changes what every engine here tries when it
// verifies an empty password.
void SetDefaultOpenPassword(std::u16string_view password) {
    DefaultPasswordSetting().Set(password);
}

// XOR obfuscation.

std::uint16_t TXorEncryption::PasswordVerifier(std::u16string_view password) {
    CheckPasswordLength(password);
    std::uint16_t verifier = 0;
    // Rotates the low 15 bits left by one, bit 14 coming back as bit 0, then mixes in the byte:
    // 0x4001 with byte 0 becomes 0x0003.
    auto step = [&](std::uint8_t b) {
        const std::uint16_t high = (verifier & 0x4000) ? 1 : 0;
        verifier = static_cast<std::uint16_t>((((verifier << 1) & 0x7FFF) | high) ^ b);
    };
    // Runs from the last character to the first, with the length mixed in afterwards; only the low
    // byte of a character counts. For "a" the steps give 0x0061 and then 0x00C3, and the final XOR
    // makes 0xCE88.
    for (std::size_t i = password.size(); i-- > 0;)
        step(static_cast<std::uint8_t>(password[i]));
    step(static_cast<std::uint8_t>(password.size()));
    return static_cast<std::uint16_t>(verifier ^ 0xCE4B);
}

std::uint16_t TXorEncryption::XorKey(std::u16string_view password) {
    CheckPasswordLength(password);
    // There is no InitialCode entry for length 0, and length minus 1 would wrap.
    if (password.empty())
        return 0xFFFF;
    std::uint16_t key = InitialCode[password.size() - 1];
    int element = 0x68;
    for (std::size_t i = password.size(); i-- > 0;) {
        std::uint8_t c = static_cast<std::uint8_t>(password[i]);
        // Looks at bits 6 to 0 of the character, and element moves down for clear bits too, so the
        // table stays aligned. For "a" (0x61) entries 104, 103 and 98 apply: 0xE1F0 becomes
        // 0xA934, 0x8D56 and finally 0x9D77.
        for (int bit = 0; bit < 7; ++bit, --element) {
            if (c & 0x40)
                key ^= XorMatrix[element];
            c = static_cast<std::uint8_t>(c << 1);
        }
    }
    return key;
}

std::array<std::uint8_t, 16> TXorEncryption::MakeXorArray(std::uint16_t key, std::u16string_view password) {
    CheckPasswordLength(password);
    std::array<std::uint8_t, 16> array{};
    for (std::size_t i = 0; i < array.size(); ++i) {
        const std::uint8_t source =
            i < password.size() ? static_cast<std::uint8_t>(password[i]) : PadArray[i - password.size()];
        // Even positions take the key's low byte, odd ones the high byte. With key 0x9D77 and
        // password "a", position 0 is 0x61 ^ 0x77 = 0x16, rotated to 0x58; position 1 is 0xBB ^
        // 0x9D = 0x26, rotated to 0x98.
        const std::uint8_t keyByte = static_cast<std::uint8_t>(i % 2 == 0 ? key : key >> 8);
        array[i] = Rotl(static_cast<std::uint8_t>(source ^ keyByte), 2);
    }
    return array;
}

// Stores key and verifier as given and does not compare the password with them; VerifyPassword
// does that.
std::unique_ptr<TXorEncryption> TXorEncryption::CreateFromFile(std::uint16_t key, std::u16string_view password,
                                                               std::uint16_t verifier) {
    auto engine = std::make_unique<TXorEncryption>();
    engine->Key = key;
    engine->Verifier = verifier;
    engine->XorArray = MakeXorArray(key, OrDefault(password));
    return engine;
}

std::unique_ptr<TXorEncryption> TXorEncryption::CreateForPassword(std::u16string_view password) {
    auto engine = std::make_unique<TXorEncryption>();
    engine->Verifier = PasswordVerifier(password);
    engine->Key = XorKey(password);
    // Comes after the key is set, because the array mixes in its bytes.
    engine->XorArray = MakeXorArray(engine->Key, password);
    return engine;
}

// Both stored values must match. The array is rebuilt only on success, so a failed try keeps the
// previous one; an engine from EngineFromFilePass has its array filled here. A password over the
// length limit raises instead of answering false.
bool TXorEncryption::VerifyPassword(std::u16string_view password) {
    password = OrDefault(password);
    if (PasswordVerifier(password) != Verifier || XorKey(password) != Key)
        return false;
    XorArray = MakeXorArray(Key, password);
    return true;
}

TBytes TXorEncryption::DecryptBytes(const TBytes &data, int offset, int recordLength, int count,
                                    std::int64_t position) {
    TBytes out = data;
    for (int i = 0; i < count; ++i) {
        // The array position depends on the record length as well as the stream offset: length 20
        // at position 100 starts at 120 % 16 = 8. Reader and writer must pass the same two values
        // or the bytes come out wrong.
        const std::size_t index = static_cast<std::size_t>((recordLength + position + i) % 16);
        std::uint8_t &b = out[static_cast<std::size_t>(offset + i)];
        // Undoes EncryptBuffer in reverse order: first the rotation by 3, then the XOR.
        b = static_cast<std::uint8_t>(Rotl(b, 3) ^ XorArray[index]);
    }
    return out;
}

void TXorEncryption::EncryptBuffer(std::uint8_t *buffer, int count, int recordLength, std::int64_t position) {
    for (int i = 0; i < count; ++i) {
        const std::size_t index = static_cast<std::size_t>((recordLength + position + i) % 16);
        buffer[i] = Rotr(static_cast<std::uint8_t>(buffer[i] ^ XorArray[index]), 3);
    }
}

// Answers a copy of all of data in which only the count bytes from offset are changed.
TBytes TXorEncryption::EncryptBytes(const TBytes &data, int offset, int recordLength, int count,
                                    std::int64_t position) {
    TBytes out = data;
    if (count > 0)
        EncryptBuffer(out.data() + offset, count, recordLength, position);
    return out;
}

std::uint8_t TXorEncryption::EncryptByte(std::uint8_t value, int recordLength, std::int64_t position) {
    EncryptBuffer(&value, 1, recordLength, position);
    return value;
}

// The low byte is enciphered at position and the high byte at position + 1, so storing the result
// little-endian puts the right cipher bytes in the stream.
std::uint16_t TXorEncryption::EncryptUInt16(std::uint16_t value, int recordLength, std::int64_t position) {
    std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    EncryptBuffer(b, 2, recordLength, position);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t TXorEncryption::EncryptUInt32(std::uint32_t value, int recordLength, std::int64_t position) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(value >> (8 * i));
    EncryptBuffer(b, 4, recordLength, position);
    // The top byte is widened to unsigned before its shift, as shifting it by 24 in an int could
    // reach the sign bit.
    return static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<std::uint32_t>(b[3]) << 24;
}

// The first two values are the record id and the body length; the 6 body bytes are type 0, key and
// verifier, in the order EngineFromFilePass reads them.
TBytes TXorEncryption::MakeFilePassRecord() {
    TBytes r;
    PutU16(r, FilePassRecordId);
    PutU16(r, 6);
    PutU16(r, 0);
    PutU16(r, Key);
    PutU16(r, Verifier);
    return r;
}

// RC4.

void TZoduVerRC4::SetKey(std::span<const std::uint8_t> key) {
    // Starting from the identity order makes the state depend on the new key alone. The key is
    // repeated over the 256 entries and must not be empty, since its size is the divisor.
    for (int i = 0; i < 256; ++i)
        FState[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i);
    std::uint8_t j = 0;
    for (int i = 0; i < 256; ++i) {
        j = static_cast<std::uint8_t>(j + FState[static_cast<std::size_t>(i)] + key[static_cast<std::size_t>(i) % key.size()]);
        std::swap(FState[static_cast<std::size_t>(i)], FState[j]);
    }
    // Puts the key stream back at its first byte; Skip and Transform count from here.
    FFirst = FSecond = 0;
}

// XORs with the key stream, so the same call encrypts and decrypts. The state carries over: two
// calls of 8 bytes equal one of 16.
void TZoduVerRC4::Transform(std::uint8_t *bytes, std::size_t count) {
    for (std::size_t n = 0; n < count; ++n) {
        FFirst = static_cast<std::uint8_t>(FFirst + 1);
        FSecond = static_cast<std::uint8_t>(FSecond + FState[FFirst]);
        std::swap(FState[FFirst], FState[FSecond]);
        bytes[n] ^= FState[static_cast<std::uint8_t>(FState[FFirst] + FState[FSecond])];
    }
}

// RC4 cannot jump ahead, so the key stream is generated and thrown away; 600 bytes go as 256, 256
// and 88. Zero or a negative count does nothing.
void TZoduVerRC4::Skip(std::int64_t count) {
    std::uint8_t scratch[256];
    while (count > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(count, sizeof scratch));
        std::memset(scratch, 0, n);
        Transform(scratch, n);
        count -= static_cast<std::int64_t>(n);
    }
}

// Leaves the cipher at the start of the block's key stream; a caller that begins inside the block
// must skip to its place.
void TRC4EncryptionEngine::Rekey(std::int64_t block) {
    FCurrentBlock = block;
    KeyForBlock(static_cast<std::uint32_t>(block));
}

// Transforms bytes in place as part of a stream whose key changes every BlockSize bytes. The
// cipher is kept between calls, so writing in sequence costs no rekeying inside a block.
void TRC4EncryptionEngine::TransformAt(std::uint8_t *bytes, int count, std::int64_t position) {
    if (count <= 0)
        return;
    const std::int64_t block = position / BlockSize;
    // Moving forward within the keyed block only skips the gap: from 100 to 104 it drops 4 key
    // bytes. Going back or to another block needs a new key setup, because the key stream does not
    // run backwards.
    if (block == FCurrentBlock && position >= FLastPosition) {
        FCipher.Skip(position - FLastPosition);
    } else {
        Rekey(block);
        FCipher.Skip(position % BlockSize);
    }
    std::int64_t at = position;
    int remaining = count;
    // Splits the run at block borders. Four bytes starting 2 before a border go as 2 under the old
    // key and 2 under the next. A run ending exactly on a border also enters, leaving remaining at
    // 0 and the next block keyed, so the following call can carry on with nothing to skip.
    while ((at + remaining) / BlockSize > FCurrentBlock) {
        const int part = static_cast<int>(BlockSize - at % BlockSize);
        FCipher.Transform(bytes, static_cast<std::size_t>(part));
        bytes += part;
        at += part;
        remaining -= part;
        Rekey(FCurrentBlock + 1);
    }
    FCipher.Transform(bytes, static_cast<std::size_t>(remaining));
    // Uses the original count, since at and remaining have been moved by the loop.
    FLastPosition = position + count;
}

TBytes TRC4EncryptionEngine::DecryptBytes(const TBytes &data, int offset, int, int count, std::int64_t position) {
    TBytes out = data;
    if (count > 0)
        TransformAt(out.data() + offset, count, position);
    return out;
}

// RC4 applies the same XOR both ways, so encrypting is decrypting; the record length plays no
// part.
TBytes TRC4EncryptionEngine::EncryptBytes(const TBytes &data, int offset, int recordLength, int count,
                                          std::int64_t position) {
    return DecryptBytes(data, offset, recordLength, count, position);
}

void TRC4EncryptionEngine::EncryptBuffer(std::uint8_t *buffer, int count, int, std::int64_t position) {
    TransformAt(buffer, count, position);
}

// Uses up one key byte at position; a following call at position + 1 goes on without a skip.
std::uint8_t TRC4EncryptionEngine::EncryptByte(std::uint8_t value, int, std::int64_t position) {
    TransformAt(&value, 1, position);
    return value;
}

std::uint16_t TRC4EncryptionEngine::EncryptUInt16(std::uint16_t value, int, std::int64_t position) {
    std::uint8_t b[2] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
    TransformAt(b, 2, position);
    return static_cast<std::uint16_t>(b[0] | b[1] << 8);
}

std::uint32_t TRC4EncryptionEngine::EncryptUInt32(std::uint32_t value, int, std::int64_t position) {
    std::uint8_t b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<std::uint8_t>(value >> (8 * i));
    TransformAt(b, 4, position);
    return static_cast<std::uint32_t>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<std::uint32_t>(b[3]) << 24;
}

// RC4 with the MD5 key of binary documents.

void TStandardEncryption::DeriveKey(std::u16string_view password) {
    CheckPasswordLength(password);
    TWipedBytes text{Utf16Bytes(password)};
    const TMd5Stream::TDigest first = TMd5Stream::Of(text.Bytes);
    TWipedBytes buffer;
    // Builds 16 copies of the first 5 digest bytes followed by the salt; with a 16-byte salt that
    // is 16 * 21 = 336 bytes to hash.
    for (int i = 0; i < 16; ++i) {
        buffer.Bytes.insert(buffer.Bytes.end(), first.begin(), first.begin() + 5);
        Append(buffer.Bytes, Salt);
    }
    const TMd5Stream::TDigest material = TMd5Stream::Of(buffer.Bytes);
    FKeyMaterial.assign(material.begin(), material.end());
    // No stream block is -1, so the next TransformAt must rekey and cannot go on with a cipher
    // from an earlier password.
    FCurrentBlock = -1;
}

void TStandardEncryption::KeyForBlock(std::uint32_t block) {
    // Hashes 5 bytes of key material plus the block number as 4 little-endian bytes, 9 in all,
    // into a 16-byte key. DeriveKey must have run, or there is no material to take them from.
    TBytes seed(FKeyMaterial.begin(), FKeyMaterial.begin() + 5);
    PutU32(seed, block);
    const TMd5Stream::TDigest key = TMd5Stream::Of(seed);
    FCipher.SetKey(key);
}

// Takes the hash before the verifier, although the record stores them the other way round. No key
// exists until VerifyPassword derives one.
std::unique_ptr<TStandardEncryption> TStandardEncryption::CreateFromFile(const TBytes &salt,
                                                                         const TBytes &encryptedVerifierHash,
                                                                         const TBytes &encryptedVerifier) {
    auto engine = std::make_unique<TStandardEncryption>();
    engine->Salt = salt;
    engine->EncryptedVerifierHash = encryptedVerifierHash;
    engine->EncryptedVerifier = encryptedVerifier;
    return engine;
}

std::unique_ptr<TStandardEncryption> TStandardEncryption::CreateForPassword(std::u16string_view password) {
    auto engine = std::make_unique<TStandardEncryption>();
    engine->Salt = EncryptionFactory().FillRandom(16);
    // Random bytes serve directly as the encrypted verifier; decrypting them below yields the
    // plain one whose hash is stored.
    engine->EncryptedVerifier = EncryptionFactory().FillRandom(16);
    engine->DeriveKey(password);
    engine->Rekey(0);
    TBytes verifier = engine->EncryptedVerifier;
    engine->FCipher.Transform(verifier.data(), verifier.size());
    const TMd5Stream::TDigest hash = TMd5Stream::Of(verifier);
    engine->EncryptedVerifierHash.assign(hash.begin(), hash.end());
    // The cipher is not restarted after the verifier, so the hash takes key bytes 16 to 31.
    // VerifyPassword must decrypt the two in this same order.
    engine->FCipher.Transform(engine->EncryptedVerifierHash.data(), engine->EncryptedVerifierHash.size());
    engine->FCurrentBlock = -1;
    return engine;
}

bool TStandardEncryption::VerifyPassword(std::u16string_view password) {
    // Wrong sizes count as a failed password. The comparison at the end reads 16 bytes of the
    // hash, so its length has to be settled here.
    if (Salt.size() != 16 || EncryptedVerifier.size() != 16 || EncryptedVerifierHash.size() != 16)
        return false;
    DeriveKey(OrDefault(password));
    Rekey(0);
    TBytes verifier = EncryptedVerifier, hash = EncryptedVerifierHash;
    FCipher.Transform(verifier.data(), verifier.size());
    FCipher.Transform(hash.data(), hash.size());
    // The check has used 32 key bytes that FLastPosition knows nothing of, so the stream must
    // start from a new key setup.
    FCurrentBlock = -1;
    const TMd5Stream::TDigest expected = TMd5Stream::Of(verifier);
    return std::equal(expected.begin(), expected.end(), hash.begin());
}

TBytes TStandardEncryption::MakeFilePassRecord() {
    TBytes r;
    PutU16(r, FilePassRecordId);
    // The body is three 2-byte values and three 16-byte arrays: 6 + 48 = 54.
    PutU16(r, 54);
    PutU16(r, 1);
    PutU16(r, 1);
    PutU16(r, 1);
    Append(r, Salt);
    Append(r, EncryptedVerifier);
    Append(r, EncryptedVerifierHash);
    return r;
}

// RC4 CryptoAPI.

void TXls2003EncryptionKey::SetPassword(std::u16string_view password) {
    // Keeps only the SHA-1 of salt followed by password; BlockKey works from that hash, so this
    // has to come first.
    CheckPasswordLength(password);
    TWipedBytes input{Salt};
    Append(input.Bytes, Utf16Bytes(password));
    FPasswordHash = Sha1(input.Bytes);
}

TBytes TXls2003EncryptionKey::BlockKey(std::uint32_t block) const {
    TBytes input = FPasswordHash;
    PutU32(input, block);
    TBytes key = Sha1(input);
    // Cuts the 20-byte hash to the key length. A 5-byte key is then filled with zeros to 16, which
    // matters because SetKey repeats the key: 5 bytes alone would give a different key stream.
    key.resize(static_cast<std::size_t>(KeyBytes));
    if (KeyBytes == 5)
        key.resize(16, 0);
    return key;
}

std::unique_ptr<TXls2003EncryptionVerifier> TXls2003EncryptionVerifier::CreateFromKey(const TXls2003EncryptionKey &key) {
    TBytes verifier = EncryptionFactory().FillRandom(16);
    // The hash is taken while the verifier is still plain; both are then encrypted as one run
    // under the key of block 0.
    TBytes hash = Sha1(verifier);
    TZoduVerRC4 cipher;
    cipher.SetKey(key.BlockKey(0));
    cipher.Transform(verifier.data(), verifier.size());
    cipher.Transform(hash.data(), hash.size());
    return std::make_unique<TXls2003EncryptionVerifier>(std::move(verifier), std::move(hash));
}

// Decrypts copies in the order CreateFromKey encrypted them, so the hash continues the verifier's
// key stream. Other lengths than 16 and 20 answer false.
bool TXls2003EncryptionVerifier::Check(const TXls2003EncryptionKey &key) const {
    if (EncryptedVerifier.size() != 16 || EncryptedVerifierHash.size() != 20)
        return false;
    TBytes verifier = EncryptedVerifier, hash = EncryptedVerifierHash;
    TZoduVerRC4 cipher;
    cipher.SetKey(key.BlockKey(0));
    cipher.Transform(verifier.data(), verifier.size());
    cipher.Transform(hash.data(), hash.size());
    return Sha1(verifier) == hash;
}

std::unique_ptr<TStrongEncryption> TStrongEncryption::CreateFromFile(int keyBits, const TBytes &encryptedVerifierHash,
                                                                     const TBytes &encryptedVerifier, const TBytes &salt) {
    // A size outside 40 to 128 bits, including 0, is taken as 40. The division by 8 below then
    // gives 5 to 16 bytes, which the 20-byte hash can always fill.
    if (keyBits < 40 || keyBits > 128)
        keyBits = 40;
    auto engine = std::make_unique<TStrongEncryption>();
    engine->Key = std::make_unique<TXls2003EncryptionKey>(salt, keyBits / 8);
    engine->Verifier = std::make_unique<TXls2003EncryptionVerifier>(encryptedVerifier, encryptedVerifierHash);
    return engine;
}

std::unique_ptr<TStrongEncryption> TStrongEncryption::CreateForPassword(std::u16string_view password) {
    auto engine = std::make_unique<TStrongEncryption>();
    engine->Key = std::make_unique<TXls2003EncryptionKey>(EncryptionFactory().FillRandom(16), 16);
    // The password must be set before the verifier is made, since that encrypts with the key of
    // block 0.
    engine->Key->SetPassword(password);
    engine->Verifier = TXls2003EncryptionVerifier::CreateFromKey(*engine->Key);
    return engine;
}

// Replaces the key's password hash even when the check fails. The block is reset so that no later
// call goes on with a cipher keyed from the previous password.
bool TStrongEncryption::VerifyPassword(std::u16string_view password) {
    Key->SetPassword(OrDefault(password));
    FCurrentBlock = -1;
    return Verifier->Check(*Key);
}

void TStrongEncryption::KeyForBlock(std::uint32_t block) {
    FCipher.SetKey(Key->BlockKey(block));
}

TBytes TStrongEncryption::MakeFilePassRecord() {
    TBytes r;
    PutU16(r, FilePassRecordId);
    // Body length: 14 bytes before the encryption header, 126 of header and 60 of verifier data
    // make 200.
    PutU16(r, 200);
    PutU16(r, 1);
    PutU16(r, 4);
    PutU16(r, 2);
    PutU32(r, 4);
    // The header is eight 4-byte values and the provider name: 32 + 94 = 126. Changing the name
    // changes this number and the record length.
    PutU32(r, 126);
    PutU32(r, 4);
    PutU32(r, 0);
    PutU32(r, 0x6801);
    PutU32(r, 0x8004);
    PutU32(r, static_cast<std::uint32_t>(Key->KeyBytes * 8));
    PutU32(r, 1);
    PutU32(r, 0);
    PutU32(r, 0);
    // std::size counts the terminating zero, which belongs in the record: 46 characters and the
    // zero take 94 bytes.
    for (char16_t c : std::u16string_view(ProviderName, std::size(ProviderName)))
        PutU16(r, c);
    PutU32(r, 16);
    Append(r, Key->Salt);
    Append(r, Verifier->EncryptedVerifier);
    PutU32(r, 20);
    Append(r, Verifier->EncryptedVerifierHash);
    // The lengths above are fixed numbers, so salt, verifier or hash of another size would
    // contradict them. The total is the 200-byte body plus 4 bytes of id and length.
    if (r.size() != 204)
        RaiseCoreError(0);
    return r;
}

// FILEPASS.

std::unique_ptr<TEncryptionEngine> EngineFromFilePass(std::span<const std::uint8_t> body) {
    // The body starts after the record's id and length, so its offsets are 4 lower than in the
    // records built above. Every read goes through BytesAt, which turns a short record into an
    // invalid-file error.
    const TBytes type = BytesAt(body, 0, 2);
    if (ReadUInt16LE(type, 0) == 0) {
        const TBytes xor_ = BytesAt(body, 2, 4);
        auto engine = std::make_unique<TXorEncryption>();
        engine->Key = ReadUInt16LE(xor_, 0);
        engine->Verifier = ReadUInt16LE(xor_, 2);
        return engine;
    }
    if (ReadUInt16LE(type, 0) != 1)
        RaiseXlsAdapterError(54);
    const TBytes version = BytesAt(body, 2, 4);
    const int major = ReadUInt16LE(version, 0), minor = ReadUInt16LE(version, 2);
    // Salt is at 6, verifier at 22 and its hash at 38, 54 bytes in all; the arguments follow
    // CreateFromFile's order, hash before verifier.
    if (major == 1 && minor == 1)
        return TStandardEncryption::CreateFromFile(BytesAt(body, 6, 16), BytesAt(body, 38, 16), BytesAt(body, 22, 16));
    if (major < 2 || major > 4 || minor != 2)
        RaiseXlsAdapterError(54);
    const TBytes sizes = BytesAt(body, 6, 8);
    const std::uint32_t headerSize = ReadUInt32LE(sizes, 4);
    // 32 is the fixed part of the header read next. The upper bound keeps the sum for the
    // verifier's place small; BytesAt then checks that the verifier data really fits.
    if (headerSize < 32 || headerSize > body.size())
        RaiseInvalidFile(u"FILEPASS record with an encryption header of " + std::u16string(u"wrong size"));
    const TBytes header = BytesAt(body, 14, 32);
    // Of the masked flag bits, 0x04 must be set and 0x10 and 0x20 clear; the other bits are
    // ignored.
    if ((ReadUInt32LE(header, 0) & 0x34) != 4 || ReadUInt32LE(header, 8) != 0x6801 || ReadUInt32LE(header, 12) != 0x8004)
        RaiseXlsAdapterError(54);
    // The provider name's length varies, so the verifier data is found from the header size: 126
    // puts it at 140.
    const std::size_t at = 14 + headerSize;
    const TBytes verifier = BytesAt(body, at, 4 + 16 + 16 + 4 + 20);
    if (ReadUInt32LE(verifier, 0) != 16 || ReadUInt32LE(verifier, 36) != 20)
        RaiseXlsAdapterError(54);
    // Within these 60 bytes the salt is at 4, the verifier at 20 and the hash at 40, after the two
    // length values just checked.
    return TStrongEncryption::CreateFromFile(static_cast<int>(ReadUInt32LE(header, 16)), BytesAt(verifier, 40, 20),
                                             BytesAt(verifier, 20, 16), BytesAt(verifier, 4, 16));
}

void OpenFilePass(std::span<const std::uint8_t> body, TEncryptionData &data) {
    auto engine = EngineFromFilePass(body);
    // The password already held is tried first, and an empty one means the default, so the handler
    // is asked only when that fails.
    if (!engine->VerifyPassword(data.Password.View())) {
        if (!data.HasPasswordHandler())
            RaiseXlsAdapterError(52);
        TOnPasswordEventArgs args(data.Workbook());
        data.AskPassword(args);
        // Parses the record again so that the second attempt starts from an engine the first one
        // has not touched.
        engine = EngineFromFilePass(body);
        if (!engine->VerifyPassword(args.Password.View()))
            RaiseXlsAdapterError(52);
        // Kept only once it has matched, so a wrong answer never replaces the password held
        // before.
        data.Password = args.Password;
    }
    // Reached only with a verified engine; each failure above raises and leaves data.Engine as it
    // was.
    data.Engine = std::move(engine);
}

// The password goes to the engine as given, without the default that opening puts in for an empty
// one. Unknown types raise, so null is not answered.
std::unique_ptr<TEncryptionEngine> EngineForSave(int encryptionType, std::u16string_view password) {
    switch (encryptionType) {
    case etXor:
        return TXorEncryption::CreateForPassword(password);
    case etStandard:
        return TStandardEncryption::CreateForPassword(password);
    case etStrong:
        return TStrongEncryption::CreateForPassword(password);
    default:
        RaiseXlsAdapterError(54);
    }
}

} // namespace sheet
