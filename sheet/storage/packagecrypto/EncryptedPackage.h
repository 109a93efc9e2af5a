// Password-protected XLSX files: compound files whose EncryptionInfo stream describes the keys and
// whose EncryptedPackage stream holds the zip package, AES-encrypted in 4,096-byte segments.
// Reading decrypts one segment at a time on demand (standard and agile encryption); writing
// collects the package in memory and encrypts it whole (agile encryption).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "sheet/model/core/Streams.h"
#include "sheet/storage/packagecrypto/EncryptionKeys.h"

namespace sheet {

class TOle2File;
class TProtection;

inline constexpr int PackageSegmentSize = 4096;

// True only for a compound file holding both streams; the stream position is restored.
bool IsEncryptedPackage(TStream &stream);

class TXlsxCryptoStreamReader : public TStream {
public:
    TXlsxCryptoStreamReader(std::unique_ptr<TOle2File> file, const TAesParameters &settings,
                            std::unique_ptr<TEncryptionKey> key);
    ~TXlsxCryptoStreamReader() override;
    std::int64_t Read(void *buffer, std::int64_t count) override;
    std::int64_t Write(const void *buffer, std::int64_t count) override; // adapter error 0
    std::int64_t Seek(std::int64_t offset, int origin) override;

private:
    void LoadSegment(std::int64_t segment);

    std::unique_ptr<TOle2File> FFile;
    std::unique_ptr<TAESEngine> FEngine;
    std::unique_ptr<TEncryptionKey> FKey;
    std::shared_ptr<ICryptoTransform> FFixedDecryptor;
    std::int64_t FSize = 0;
    std::int64_t FPosition = 0;
    std::int64_t FSegment = -1;
    std::array<std::uint8_t, PackageSegmentSize> FBuffer{};
};

// Reads EncryptionInfo, checks the password (adapter error 52 when wrong) and, for agile files,
// the integrity code of the encrypted stream. The stream stays the caller's and must outlive the
// reader, which reads it through the compound file.
std::unique_ptr<TXlsxCryptoStreamReader> OpenEncryptedPackage(TStream &stream, TEncryptionData &encryptionData);

class TXlsxCryptoStreamWriter : public TStream {
public:
    // The destination stays the caller's; the protection gives the password and key size.
    TXlsxCryptoStreamWriter(TStream &destination, const TProtection &protection);
    std::int64_t Read(void *buffer, std::int64_t count) override;
    std::int64_t Write(const void *buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, int origin) override;
    // Encrypts the package written so far and writes the compound file to the destination.
    void Finish();

private:
    TMemoryStream FPackage; // 8 bytes of room for the size header, then the package
    TStream &FDestination;
    const TProtection &FProtection;
};

// The compound file the writer fills: the data-space streams of the strong encryption transform
// and empty EncryptionInfo and EncryptedPackage streams.
const TBytes &EmptyEncryptedFile();

} // namespace sheet
