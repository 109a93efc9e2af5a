// Encrypted package streams.
#include "sheet/storage/packagecrypto/EncryptedPackage.h"

#include <algorithm>
#include <cstring>

#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/Protection.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/storage/ole2/Ole2File.h"
// Only the inline namespace texts: nothing of the package library is linked.
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/xml/XmlMessages.h"
#include "sheet/storage/xml/XmlReader.h"

namespace sheet {

namespace {

// Reads and writes password-encrypted packages held in a compound file with an EncryptionInfo and
// an EncryptedPackage stream. OpenEncryptedPackage picks the standard or agile scheme from the
// version in the first stream, has the password checked, and gives the resulting key and settings
// to a reader that decrypts one segment at a time on demand. The writer gathers the plain package
// in memory; Finish encrypts it and writes the destination, so it must follow the last Write. Both
// directions share one layout: an 8-byte unencrypted size, then the encrypted segments.
constexpr char16_t EncryptionInfoName[] = u"EncryptionInfo";
constexpr char16_t EncryptedPackageName[] = u"EncryptedPackage";
constexpr std::uint32_t ExternalEncryptionFlag = 0x10;
constexpr std::uint32_t AgileFlags = 0x40;
// Least number of bytes the descriptor takes up after the 8-byte version and flags; Finish fills a
// shorter one with spaces, so the stream has at least 4106 bytes.
constexpr std::size_t DescriptorRoom = 4098;
// New files hash with SHA-1, but 256-bit keys with SHA-512: LibreOffice reads AES-128 only with
// SHA-1 and AES-256 only with SHA-512.
const char16_t *WrittenHashAlgorithm(int keyBytes) {
    return keyBytes == 32 ? u"SHA512" : u"SHA1";
}
constexpr std::size_t CopyPiece = 8192;

// Being noreturn, it lets functions that end in a call to it, such as Base64Attribute, go without
// a return value on that path.
[[noreturn]] void RaiseDamaged(std::u16string_view where) {
    RaiseInvalidFile(where);
}

// Works on the stream currently selected in the file, so the caller must call FindStream first. It
// rewinds before reading, and the selected stream stays selected.
TBytes ReadWholeStream(TOle2File &file) {
    const std::int64_t size = file.StreamSize();
    TBytes bytes(static_cast<std::size_t>(size));
    file.SeekTo(0);
    file.ReadFromStream(bytes.data(), size);
    return bytes;
}

// HMAC over the key's hash (block size 64 bytes, 128 for SHA-512).
TBytes Hmac(const TEncryptionKey &key, const TBytes &secret, std::span<const std::uint8_t> data) {
    std::unique_ptr<THashAlgorithm> hasher = key.CreateHasher();
    const std::size_t block = hasher->HashBits() > 256 ? 128 : 64;
    // A secret longer than one block is replaced by its hash; a shorter one is filled up with
    // zeros by the resize. A 20-byte SHA-1 secret thus becomes 20 bytes plus 44 zeros.
    TBytes k = secret.size() > block ? hasher->ComputeHash(secret) : secret;
    k.resize(block, 0);
    TBytes inner(block), outer(block);
    for (std::size_t i = 0; i < block; ++i) {
        inner[i] = k[i] ^ 0x36;
        outer[i] = k[i] ^ 0x5C;
    }
    inner.insert(inner.end(), data.begin(), data.end());
    const TBytes innerHash = hasher->ComputeHash(inner);
    outer.insert(outer.end(), innerHash.begin(), innerHash.end());
    return hasher->ComputeHash(outer);
}

// --- EncryptionInfo -------------------------------------------------------------------------

struct TKeyAttributes {
    // Only the declared length, kept to be checked against the decoded Salt.
    int SaltSize = 0;
    int KeyBits = 0;
    // Either acCBC or acCFB once ReadKeyAttributes has returned.
    int Chaining = 0;
    std::u16string HashAlgorithm;
    TBytes Salt;
};

// Text that is not an integer raises the same error 54 as an unsupported setting, so callers only
// need to check the range.
int NumberAttribute(const TXmlReader &xml, const std::u16string &name) {
    int value = 0;
    if (!TryTextToInt(xml.GetAttribute(name), value))
        RaiseXlsAdapterError(54);
    return value;
}

TBytes Base64Attribute(const TXmlReader &xml, const std::u16string &name) {
    try {
        // The conversion error is turned into an invalid-file error that names the attribute, so
        // that a damaged descriptor is reported as a damaged file.
        return EncryptionFactory().DecodeBase64(xml.GetAttribute(name));
    } catch (const EConvertError &) {
        RaiseDamaged(u"the encryption descriptor has a damaged \"" + name + u"\" value");
    }
}

// Reads the attributes that keyData and encryptedKey have in common, from the element the reader
// stands on. Whatever the code below cannot process is refused here, which lets SettingsOf and
// KeyOf use the result without checking it again.
TKeyAttributes ReadKeyAttributes(const TXmlReader &xml) {
    TKeyAttributes a;
    a.SaltSize = NumberAttribute(xml, u"saltSize");
    // Segment lengths and IVs are worked out for 16-byte AES blocks, so no other block size can be
    // accepted.
    if (NumberAttribute(xml, u"blockSize") != 16)
        RaiseXlsAdapterError(54);
    a.KeyBits = NumberAttribute(xml, u"keyBits");
    if (a.KeyBits != 128 && a.KeyBits != 192 && a.KeyBits != 256)
        RaiseXlsAdapterError(54);
    if (xml.GetAttribute(u"cipherAlgorithm") != u"AES")
        RaiseXlsAdapterError(54);
    const std::u16string chaining = xml.GetAttribute(u"cipherChaining");
    if (chaining == u"ChainingModeCBC")
        a.Chaining = acCBC;
    else if (chaining == u"ChainingModeCFB")
        a.Chaining = acCFB;
    else
        RaiseXlsAdapterError(54);
    a.HashAlgorithm = xml.GetAttribute(u"hashAlgorithm");
    // Both spellings of SHA-1 pass, and the text is kept as it was written in the file. The digest
    // length is not taken from the descriptor; it comes later from the hasher made for this name.
    if (a.HashAlgorithm != u"SHA1" && a.HashAlgorithm != u"SHA-1" && a.HashAlgorithm != u"SHA256" &&
        a.HashAlgorithm != u"SHA512")
        RaiseXlsAdapterError(54);
    a.Salt = Base64Attribute(xml, u"saltValue");
    // The salt must be present and have exactly the declared length: saltSize 16 with a value that
    // decodes to 15 bytes is refused.
    if (a.Salt.empty() || static_cast<int>(a.Salt.size()) != a.SaltSize)
        RaiseXlsAdapterError(54);
    return a;
}

// Relies on KeyBits having been checked: 128 gives code 0, 192 gives 1, and anything else would
// fall through to 2, the code for 256.
TAesParameters SettingsOf(const TKeyAttributes &a) {
    TAesParameters settings;
    settings.Defaults();
    settings.KeySizeCode = a.KeyBits == 128 ? 0 : a.KeyBits == 192 ? 1 : 2;
    settings.Chaining = a.Chaining;
    return settings;
}

// Fills in only what the descriptor states openly. Key is still unset, and so is the spin count,
// which the caller sets for the password key alone.
std::unique_ptr<TAgileEncryptionKey> KeyOf(const TKeyAttributes &a) {
    auto key = std::make_unique<TAgileEncryptionKey>();
    key->KeySize = a.KeyBits / 8;
    key->HashAlgorithm = a.HashAlgorithm;
    key->Salt = a.Salt;
    return key;
}

// Moves to the next tag and insists that it is a start tag with this local name. The descriptor is
// therefore read in one fixed order, and an extra, missing or reordered element makes the file
// invalid.
void NextDescriptorElement(TXmlReader &xml, std::u16string_view localName) {
    if (!xml.NextTag() || xml.IsEndElement() || xml.LocalName() != localName)
        throw Exception(XmlMessages::InvalidXmlFile);
}

struct TOpened {
    // Cipher settings for the package data, which in the agile scheme can differ from those that
    // protect the password values.
    TAesParameters Settings;
    // Ready for decrypting the package: the password has been accepted by the time a TOpened is
    // returned.
    std::unique_ptr<TEncryptionKey> Key;
};

// Parses the binary layout: 8 bytes of version and flags, the header size at offset 8, the header
// from offset 12 and the password verifier right behind it. Each length is compared with the bytes
// left before anything at that place is read.
TOpened OpenStandard(const TBytes &info, std::uint32_t flags, TEncryptionData &encryptionData) {
    if (flags == ExternalEncryptionFlag)
        RaiseXlsAdapterError(54);
    if (info.size() < 12)
        RaiseDamaged(u"the encryption header is cut short");
    const std::uint32_t headerSize = ReadUInt32LE(info, 8);
    // The lower bound of 20 covers the last field used, the four key-size bytes at header offset
    // 16. The upper bound keeps the verifier offset within the stream, so the unsigned
    // subtractions below cannot wrap.
    if (headerSize < 20 || headerSize > info.size() - 12)
        RaiseDamaged(u"the encryption header is cut short");
    const std::size_t header = 12;
    const std::uint32_t algorithm = ReadUInt32LE(info, header + 8);
    const std::uint32_t keyBits = ReadUInt32LE(info, header + 16);
    int code;
    switch (algorithm) {
    case 0x660E:
        code = 0;
        break;
    case 0x660F:
        code = 1;
        break;
    case 0x6610:
        code = 2;
        break;
    default:
        RaiseXlsAdapterError(65);
    }
    // The algorithm and the key size have to agree: 0x660F gives code 1, and 128 + 64 * 1 = 192 is
    // the only size accepted with it.
    if (keyBits != 128u + 64u * static_cast<std::uint32_t>(code))
        RaiseXlsAdapterError(54);
    const std::size_t verifier = header + headerSize;
    if (info.size() - verifier < 4)
        RaiseDamaged(u"the password verifier is cut short");
    const std::uint32_t saltSize = ReadUInt32LE(info, verifier);
    // The verifier holds the salt size (4 bytes), the salt, 16 bytes of encrypted verifier, a
    // 4-byte hash size and 32 bytes of encrypted hash. A 16-byte salt therefore needs 4 + 16 + 16
    // + 4 + 32 = 72 bytes.
    if (saltSize == 0 || saltSize > 64 || info.size() - verifier < 4 + std::size_t(saltSize) + 16 + 4 + 32)
        RaiseDamaged(u"the password verifier is cut short");
    // Copies a range whose offset counts from the start of the verifier. It does no checking
    // itself and depends on the length test above.
    const auto at = [&](std::size_t offset, std::size_t count) {
        return TBytes(info.begin() + static_cast<std::ptrdiff_t>(verifier + offset),
                      info.begin() + static_cast<std::ptrdiff_t>(verifier + offset + count));
    };
    TBytes salt = at(4, saltSize);
    TStandardEncryptionVerifier check(at(4 + saltSize, 16), ReadUInt32LE(info, verifier + 4 + saltSize + 16),
                                      at(4 + saltSize + 20, 32));
    TOpened opened;
    opened.Settings = TAesParameters::ForStandard(code);
    opened.Key = std::make_unique<TStandardEncryptionKey>(std::move(salt), static_cast<int>(keyBits / 8));
    // Takes the key by reference and has to run before the key is handed out, since the reader
    // decrypts with whatever the key then holds.
    CheckPasswordOrAsk(encryptionData, check, opened.Settings, opened.Key->KeySize, *opened.Key);
    return opened;
}

// Two keys are involved: the password key unlocks the data key, and the data key decrypts the
// package. The caller has made sure that info has at least the 8 bytes skipped here. The file is
// left on the EncryptedPackage stream.
TOpened OpenAgile(const TBytes &info, TEncryptionData &encryptionData, TOle2File &file) {
    TMemoryStream descriptor(TBytes(info.begin() + 8, info.end()));
    TXmlReader xml(descriptor);
    if (!xml.NextTag() || xml.LocalName() != u"encryption" || xml.NamespaceURI() != OfficeUri(u"2006/encryption"))
        throw Exception(XmlMessages::InvalidXmlFile);
    NextDescriptorElement(xml, u"keyData");
    const TKeyAttributes data = ReadKeyAttributes(xml);
    NextDescriptorElement(xml, u"dataIntegrity");
    const TBytes hmacKey = Base64Attribute(xml, u"encryptedHmacKey");
    const TBytes hmacValue = Base64Attribute(xml, u"encryptedHmacValue");
    NextDescriptorElement(xml, u"keyEncryptors");
    NextDescriptorElement(xml, u"keyEncryptor");
    NextDescriptorElement(xml, u"encryptedKey");
    const TKeyAttributes password = ReadKeyAttributes(xml);
    const int spinCount = NumberAttribute(xml, u"spinCount");
    // The count sets how many times the password is hashed, so the upper limit keeps a damaged
    // descriptor from stalling the program.
    if (spinCount < 0 || spinCount > 10000000)
        RaiseXlsAdapterError(54);
    // The hash value goes first and the hash input second, the reverse of the order in which
    // Finish writes the attributes.
    TAgileEncryptionVerifier check(Base64Attribute(xml, u"encryptedVerifierHashValue"),
                                   Base64Attribute(xml, u"encryptedVerifierHashInput"),
                                   Base64Attribute(xml, u"encryptedKeyValue"));

    std::unique_ptr<TAgileEncryptionKey> passwordKey = KeyOf(password);
    passwordKey->SpinCount = spinCount;
    std::unique_ptr<TAgileEncryptionKey> dataKey = KeyOf(data);
    // The length passed is that of the data key, not the password key, because the two elements
    // may state different key sizes. Afterwards passwordKey->Key holds the unlocked data key,
    // which the next line copies; the copy must not be made before this call.
    CheckPasswordOrAsk(encryptionData, check, SettingsOf(password), dataKey->KeySize, *passwordKey);
    dataKey->Key = passwordKey->Key;

    // The integrity code covers the whole encrypted stream; a package changed after it was
    // encrypted is refused instead of being read.
    TOpened opened;
    opened.Settings = SettingsOf(data);
    std::unique_ptr<TAESEngine> engine = CreateAesEngine(opened.Settings);
    std::unique_ptr<THashAlgorithm> hasher = dataKey->CreateHasher();
    const int hashSize = hasher->HashBits() / 8;
    // The HMAC secret and the expected HMAC are both encrypted with the data key but under
    // different block keys, so each needs an IV of its own.
    const TBytes keyIv = dataKey->MakeIv(*hasher, DataIntegrityHmacKeyBlockKey);
    const TBytes valueIv = dataKey->MakeIv(*hasher, DataIntegrityHmacValueBlockKey);
    // Only hashSize bytes are wanted back, for instance 20 with SHA-1, although the encrypted
    // value fills whole 16-byte blocks and takes up 32.
    const TBytes secret = DecryptBytes(hmacKey, engine->NewDecryptor(dataKey->Key, keyIv), hashSize);
    const TBytes expected = DecryptBytes(hmacValue, engine->NewDecryptor(dataKey->Key, valueIv), hashSize);
    file.FindStream(EncryptedPackageName);
    if (Hmac(*dataKey, secret, ReadWholeStream(file)) != expected)
        RaiseDamaged(u"the encrypted package fails its integrity check");
    // Gives the key a valid IV from the start; LoadSegment sets it anew for each segment it loads.
    dataKey->SetSegmentIv(0);
    opened.Key = std::move(dataKey);
    return opened;
}

} // namespace

// Answers yes only when the stream is a compound file with both streams in it. An Exception on the
// way counts as no, and in either case the stream goes back to where it stood, so the caller can
// go on to open it as another format.
bool IsEncryptedPackage(TStream &stream) {
    const std::int64_t start = stream.Position();
    bool result = false;
    try {
        TOle2File file(stream, true);
        result = !file.NotOle2() && file.SelectStream(EncryptionInfoName, true) &&
                 file.SelectStream(EncryptedPackageName, true);
    } catch (const Exception &) {
        result = false;
    }
    stream.Seek(start, 0);
    return result;
}

std::unique_ptr<TXlsxCryptoStreamReader> OpenEncryptedPackage(TStream &stream, TEncryptionData &encryptionData) {
    auto file = std::make_unique<TOle2File>(stream);
    file->FindStream(EncryptionInfoName);
    const TBytes info = ReadWholeStream(*file);
    // Version and flags take up 8 bytes, and OpenAgile skips that many without testing the length
    // again.
    if (info.size() < 8)
        RaiseDamaged(u"the encryption header is cut short");
    const std::uint16_t major = ReadUInt16LE(info, 0);
    const std::uint16_t minor = ReadUInt16LE(info, 2);
    const std::uint32_t flags = ReadUInt32LE(info, 4);
    TOpened opened;
    // Versions 3.2 and 4.2 are the standard binary header. Version 4.4 is the XML descriptor,
    // accepted only when the flags are exactly 0x40; other combinations raise error 54.
    if ((major == 3 || major == 4) && minor == 2)
        opened = OpenStandard(info, flags, encryptionData);
    else if (major == 4 && minor == 4 && flags == AgileFlags)
        opened = OpenAgile(info, encryptionData, *file);
    else
        RaiseXlsAdapterError(54);
    // The reader takes over the compound file and the key. It selects the EncryptedPackage stream
    // itself, so it does not matter which stream is current here.
    return std::make_unique<TXlsxCryptoStreamReader>(std::move(file), opened.Settings, std::move(opened.Key));
}

// --- reading --------------------------------------------------------------------------------

TXlsxCryptoStreamReader::TXlsxCryptoStreamReader(std::unique_ptr<TOle2File> file, const TAesParameters &settings,
                                                 std::unique_ptr<TEncryptionKey> key)
    : FFile(std::move(file)), FKey(std::move(key)) {
    FFile->FindStream(EncryptedPackageName);
    if (FFile->StreamSize() < 8)
        RaiseDamaged(u"the encrypted package has no size");
    std::uint8_t size[8];
    FFile->SeekTo(0);
    FFile->ReadFromStream(size, 8);
    // The plain length of the package, stored unencrypted ahead of the segments. The encrypted
    // data may be longer because of block padding, and this value tells where the real data stops.
    FSize = ReadInt64LE(size, 0);
    if (FSize < 0 || FSize > FFile->StreamSize() - 8)
        RaiseDamaged(u"the encrypted package is shorter than its size says");
    FEngine = CreateAesEngine(settings);
    // A key without per-segment IVs needs just one decryptor for the whole stream. Otherwise the
    // pointer stays empty, which is how LoadSegment knows that it must make one for each segment.
    if (!FKey->PerSegmentIv)
        FFixedDecryptor = FEngine->NewDecryptor(FKey->Key, FKey->Iv);
}

TXlsxCryptoStreamReader::~TXlsxCryptoStreamReader() = default;

// Puts one decrypted segment into FBuffer and remembers its number, so small reads in the same
// segment decrypt it once. The segment must begin before FSize, which Read ensures; beyond that
// the plain length would come out as zero or negative.
void TXlsxCryptoStreamReader::LoadSegment(std::int64_t segment) {
    if (segment == FSegment)
        return;
    // No segment counts as loaded while the work is under way, so after an exception the next read
    // loads again.
    FSegment = -1;
    const std::int64_t plain = std::min<std::int64_t>(PackageSegmentSize, FSize - segment * PackageSegmentSize);
    // Rounds up to whole cipher blocks: 10 plain bytes need (10 + 15) / 16 * 16 = 16 encrypted
    // ones, and 16 need 16.
    const std::int64_t encrypted = (plain + 15) / 16 * 16;
    if (8 + segment * PackageSegmentSize + encrypted > FFile->StreamSize())
        RaiseDamaged(u"the encrypted package is cut short");
    TBytes bytes(static_cast<std::size_t>(encrypted));
    FFile->SeekTo(8 + segment * PackageSegmentSize);
    FFile->ReadFromStream(bytes.data(), encrypted);
    std::shared_ptr<ICryptoTransform> decryptor = FFixedDecryptor;
    if (!decryptor) {
        // The IV depends on the segment number, so it must be set before the decryptor is created
        // from it.
        FKey->SetSegmentIv(segment);
        decryptor = FEngine->NewDecryptor(FKey->Key, FKey->Iv);
    }
    // The ECB decryptor of standard files is shared by every segment; blocks are independent.
    int produced = 0;
    // Called with final set to false, as the padding is not removed by the cipher: the copy below
    // takes only the plain bytes and leaves the rest behind.
    decryptor->DecryptBuffer(bytes.data(), static_cast<int>(encrypted), produced, false);
    if (produced != encrypted)
        RaiseDamaged(u"the encrypted package cannot be decrypted");
    std::memcpy(FBuffer.data(), bytes.data(), static_cast<std::size_t>(plain));
    FSegment = segment;
}

// Returns fewer bytes than asked for at the end of the package and 0 once there, or for a negative
// count. With FSize 100 and the position at 90, a request for 50 gives 10.
std::int64_t TXlsxCryptoStreamReader::Read(void *buffer, std::int64_t count) {
    count = std::max<std::int64_t>(0, std::min(count, FSize - FPosition));
    std::int64_t done = 0;
    auto *out = static_cast<std::uint8_t *>(buffer);
    while (done < count) {
        const std::int64_t segment = FPosition / PackageSegmentSize;
        const std::int64_t offset = FPosition % PackageSegmentSize;
        LoadSegment(segment);
        const std::int64_t available = std::min<std::int64_t>(PackageSegmentSize, FSize - segment * PackageSegmentSize);
        // Stops at the end of the current segment or of the package, whichever comes first; a
        // request that crosses a segment boundary goes round the loop again.
        const std::int64_t n = std::min(count - done, available - offset);
        std::memcpy(out + done, FBuffer.data() + offset, static_cast<std::size_t>(n));
        done += n;
        FPosition += n;
    }
    return done;
}

std::int64_t TXlsxCryptoStreamReader::Write(const void *, std::int64_t) {
    RaiseXlsAdapterError(0);
}

// Origin 0 counts from the start, 1 from the current position and any other value from the end.
// Going exactly to FSize is allowed, and Read then returns 0. A target outside the package raises
// an error and leaves the position as it was.
std::int64_t TXlsxCryptoStreamReader::Seek(std::int64_t offset, int origin) {
    const std::int64_t base = origin == 0 ? 0 : origin == 1 ? FPosition : FSize;
    const std::int64_t target = base + offset;
    if (target < 0)
        throw Exception(std::u16string(XlsAdapterMessageText(4)));
    if (target > FSize)
        throw Exception(FormatXlsAdapterMessage(13, {target - FSize}));
    FPosition = target;
    return FPosition;
}

// --- writing --------------------------------------------------------------------------------

TXlsxCryptoStreamWriter::TXlsxCryptoStreamWriter(TStream &destination, const TProtection &protection)
    : FDestination(destination), FProtection(protection) {
    // Holds the place of the size header, whose value is known only in Finish. Callers never see
    // these 8 bytes, because Seek hides them.
    const std::uint8_t room[8] = {};
    FPackage.Write(room, 8);
}

std::int64_t TXlsxCryptoStreamWriter::Read(void *buffer, std::int64_t count) {
    return FPackage.Read(buffer, count);
}

std::int64_t TXlsxCryptoStreamWriter::Write(const void *buffer, std::int64_t count) {
    return FPackage.Write(buffer, count);
}

// Positions are those of the plain package, 8 less than in FPackage. Only an offset from the start
// has to be shifted, since the other origins are relative to a place that already includes the
// header; Seek(0, 0) goes to byte 8 of FPackage and returns 0.
std::int64_t TXlsxCryptoStreamWriter::Seek(std::int64_t offset, int origin) {
    if (origin == 0)
        offset += 8;
    return FPackage.Seek(offset, origin) - 8;
}

namespace {

std::u16string Base64(const TBytes &bytes) {
    std::u16string text = BytesToBase64Text(bytes);
    // The text goes into XML attribute values, where a parser would turn line breaks into spaces.
    std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    return text;
}

// Writes the attributes that ReadKeyAttributes expects. The chaining mode is fixed text here, so
// it has to match the acCBC that Finish sets for the engine.
std::u16string KeyAttributes(const TEncryptionKey &key, int hashSize) {
    return u" saltSize=\"" + IntToString(static_cast<std::int64_t>(key.Salt.size())) +
           u"\" blockSize=\"16\" keyBits=\"" + IntToString(key.KeySize * 8) + u"\" hashSize=\"" +
           IntToString(hashSize) + u"\" cipherAlgorithm=\"AES\" cipherChaining=\"ChainingModeCBC\" hashAlgorithm=\"" +
           key.HashAlgorithm + u"\" saltValue=\"" + Base64(key.Salt) + u"\"";
}

void CopyIntoStream(TOle2File &file, const TBytes &bytes) {
    // Writes in pieces of at most CopyPiece bytes: 20000 bytes go out as 8192, 8192 and 3616.
    // Empty input writes nothing.
    for (std::size_t at = 0; at < bytes.size(); at += CopyPiece) {
        const std::size_t n = std::min(CopyPiece, bytes.size() - at);
        file.WritePlainBytesRange(bytes, static_cast<int>(at), static_cast<int>(n));
    }
}

} // namespace

// Encrypts the collected package in the agile scheme and writes the whole compound file. The steps
// build on one another: the HMAC needs the finished encrypted stream, the descriptor needs the
// HMAC and the wrapped keys, and the file needs both streams.
void TXlsxCryptoStreamWriter::Finish() {
    TAesParameters settings;
    settings.Defaults();
    // An algorithm outside 0 to 2 is brought to the nearest valid code, so -1 gives 0 and 7 gives
    // 2.
    settings.KeySizeCode = std::clamp(FProtection.EncryptionAlgorithm, 0, 2);
    settings.Chaining = acCBC;
    std::unique_ptr<TAESEngine> engine = CreateAesEngine(settings);
    const int keyBytes = engine->KeyBits() / 8;

    const std::u16string_view password = FProtection.GetOpenPassword();
    std::unique_ptr<TAgileEncryptionKey> dataKey = NewAgileEncryptionKey(nullptr, keyBytes, WrittenHashAlgorithm(keyBytes));
    // The package is encrypted with a random key rather than one made from the password; the
    // password key only wraps it, further down.
    dataKey->Key = RandomBytes(keyBytes);
    std::unique_ptr<TAgileEncryptionKey> passwordKey = NewAgileEncryptionKey(&password, keyBytes, WrittenHashAlgorithm(keyBytes));

    // The size header, then every segment encrypted in place with its own IV.
    TBytes stream = FPackage.Data();
    // The 8 reserved bytes do not count as package data; the reader takes this value as FSize and
    // ignores whatever padding follows.
    const std::int64_t size = static_cast<std::int64_t>(stream.size()) - 8;
    WriteInt64At(stream, 0, size);
    TBytes encrypted(stream.begin(), stream.begin() + 8);
    // An empty package skips the loop and leaves just the size header.
    for (std::int64_t segment = 0; segment * PackageSegmentSize < size; ++segment) {
        const std::size_t from = 8 + static_cast<std::size_t>(segment) * PackageSegmentSize;
        const std::size_t count = std::min<std::size_t>(PackageSegmentSize, stream.size() - from);
        dataKey->SetSegmentIv(segment);
        const TBytes piece = EncryptBytes(TBytes(stream.begin() + static_cast<std::ptrdiff_t>(from),
                                                 stream.begin() + static_cast<std::ptrdiff_t>(from + count)),
                                          engine->NewEncryptor(dataKey->Key, dataKey->Iv));
        encrypted.insert(encrypted.end(), piece.begin(), piece.end());
    }

    // The compound file would pad a shorter stream to a size that is no whole number of cipher
    // blocks after the size header; the integrity code covers the stream as stored.
    if (encrypted.size() < PackageSegmentSize)
        encrypted.resize(8 + PackageSegmentSize, 0);

    // From here on the encrypted stream must not change, or the HMAC computed below would no
    // longer match what OpenAgile reads back.
    std::unique_ptr<THashAlgorithm> hasher = dataKey->CreateHasher();
    const int hashSize = hasher->HashBits() / 8;
    const TBytes hmacSecret = RandomBytes(hashSize);
    const TBytes hmacKey = EncryptBytes(
        hmacSecret, engine->NewEncryptor(dataKey->Key, dataKey->MakeIv(*hasher, DataIntegrityHmacKeyBlockKey)));
    const TBytes hmacValue =
        EncryptBytes(Hmac(*dataKey, hmacSecret, encrypted),
                     engine->NewEncryptor(dataKey->Key, dataKey->MakeIv(*hasher, DataIntegrityHmacValueBlockKey)));

    const TBytes verifierInput = RandomBytes(static_cast<int>(passwordKey->Salt.size()));
    // Each UseBlockKey call prepares passwordKey's Key and Iv for one value, so it has to come
    // before the encryptor for that value is made. The verifier input, its hash and the data key
    // each get their own block key, and OpenAgile's password check depends on the same pairing.
    passwordKey->UseBlockKey(VerifierHashInputBlockKey);
    const TBytes encryptedInput = EncryptBytes(verifierInput, engine->NewEncryptor(passwordKey->Key, passwordKey->Iv));
    passwordKey->UseBlockKey(VerifierHashValueBlockKey);
    const TBytes encryptedValue =
        EncryptBytes(passwordKey->Hash(verifierInput), engine->NewEncryptor(passwordKey->Key, passwordKey->Iv));
    passwordKey->UseBlockKey(EncryptedKeyValueBlockKey);
    const TBytes encryptedKey = EncryptBytes(dataKey->Key, engine->NewEncryptor(passwordKey->Key, passwordKey->Iv));

    // The elements stand in the order in which OpenAgile steps through them. Both keys use the
    // same hash algorithm, so one hashSize serves for both.
    const std::u16string descriptor =
        u"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><encryption xmlns=\"" +
        OfficeUri(u"2006/encryption") + u"\" xmlns:p=\"" + OfficeUri(u"2006/keyEncryptor/password") + u"\"><keyData" +
        KeyAttributes(*dataKey, hashSize) + u"/><dataIntegrity encryptedHmacKey=\"" + Base64(hmacKey) +
        u"\" encryptedHmacValue=\"" + Base64(hmacValue) + u"\"/><keyEncryptors><keyEncryptor uri=\"" +
        OfficeUri(u"2006/keyEncryptor/password") + u"\"><p:encryptedKey spinCount=\"" +
        IntToString(passwordKey->SpinCount) + u"\"" + KeyAttributes(*passwordKey, hashSize) +
        u" encryptedVerifierHashInput=\"" + Base64(encryptedInput) + u"\" encryptedVerifierHashValue=\"" +
        Base64(encryptedValue) + u"\" encryptedKeyValue=\"" + Base64(encryptedKey) +
        u"\"/></keyEncryptor></keyEncryptors></encryption>";
    // Version 4.4 as two little-endian 16-bit numbers, then the flags in four bytes, as
    // OpenEncryptedPackage reads them. The last three bytes are the UTF-8 byte order mark that
    // starts the XML.
    TBytes info = {4, 0, 4, 0, AgileFlags, 0, 0, 0, 0xEF, 0xBB, 0xBF};
    const TBytes xml = TUTF8Encoding().GetBytes(descriptor);
    info.insert(info.end(), xml.begin(), xml.end());
    if (info.size() < 8 + DescriptorRoom)
        info.resize(8 + DescriptorRoom, 0x20);

    // Each pass replaces one stream, so the file is made in two: the first puts EncryptionInfo
    // into the empty template and writes to memory, the second adds EncryptedPackage and writes to
    // the destination.
    TMemoryStream template_(EmptyEncryptedFile());
    TMemoryStream withInfo;
    {
        TOle2File file(template_);
        file.PrepareForWrite(withInfo, EncryptionInfoName, {});
        CopyIntoStream(file, info);
        file.FinishWrite();
    }
    // The first pass leaves the memory stream positioned after what it wrote; the second has to
    // read it from the beginning.
    withInfo.Seek(0, 0);
    TOle2File file(withInfo);
    file.PrepareForWrite(FDestination, EncryptedPackageName, {});
    CopyIntoStream(file, encrypted);
    file.FinishWrite();
}

} // namespace sheet
