// Schedule archives over sheet/storage/zip: the directory gives the entries, each entry is read
// through the container's checked stream.
#include "schedule/scheduler/archive/SciZipFile.h"

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/zip/ZipStreams.h"
#include "sheet/storage/zip/ZippyReader.h"
#include "sheet/storage/zip/ZippyWriter.h"

#include <memory>

namespace scheduler {

namespace {

std::string MessageOf(const sheet::Exception &e) {
    return Utf16ToUtf8(e.Message());
}

// The reader over a copy of the bytes; the reader owns the stream.
std::unique_ptr<sheet::TZippyReader> OpenReader(const std::string &bytes) {
    // The bytes are copied into the stream, so the caller's string may go away while the reader
    // lives on.
    auto reader = std::make_unique<sheet::TZippyReader>(false);
    auto stream = std::make_unique<sheet::TMemoryStream>(sheet::TBytes(bytes.begin(), bytes.end()));
    try {
        reader->Open(stream.release(), true);
    } catch (const sheet::Exception &e) {
        // Container exceptions are turned into EZipFileError here and in ReadEntry, so that
        // callers of this module need to know only its own types.
        throw EZipFileError("the schedule archive cannot be read: " + MessageOf(e));
    }
    return reader;
}

std::string ReadEntry(sheet::TZippyReader &reader, int index, const std::string &name) {
    const sheet::TZipFileInfo &info = reader.Files().Items(index);
    // The size stated in the directory is tested first, so an entry that admits to being too large
    // is refused before anything is decompressed. The limit is 64 * 1048576 = 67108864 bytes, and
    // an entry of exactly that size is accepted.
    if (info.UncompressedSize > TZipFile::MaxEntrySize)
        throw EZipFileError("the archive entry \"" + name + "\" is too large (" +
                            std::to_string(info.UncompressedSize) + " bytes)");
    std::string data;
    try {
        std::unique_ptr<sheet::TStream> stream = reader.OpenEntryAt(index);
        char buffer[16384];
        for (;;) {
            std::int64_t got = stream->Read(buffer, sizeof buffer);
            if (got <= 0)
                break;
            data.append(buffer, static_cast<std::size_t>(got));
            // Counts what really came out, whatever size the directory stated. Data can pass the
            // limit by at most one buffer of 16384 bytes before this stops it. The exception is no
            // sheet::Exception, so the handler below lets it through unchanged.
            if (data.size() > TZipFile::MaxEntrySize)
                throw EZipFileError("the archive entry \"" + name + "\" is too large");
        }
    } catch (const sheet::Exception &e) {
        std::string message = MessageOf(e);
        // A checksum failure is known only by "CRC" in the container's message; if that wording
        // changes, it becomes the general error below.
        if (message.find("CRC") != std::string::npos)
            throw EZipFileCRCError("CRC Error in \"" + name + "\".");
        throw EZipFileError("the archive entry \"" + name + "\" cannot be read: " + message);
    }
    return data;
}

bool HasLocalHeader(const std::string &bytes) {
    // The signature is looked for anywhere, so bytes in front of the archive do not hide it.
    return bytes.find(std::string("PK\x03\x04", 4)) != std::string::npos;
}

} // namespace

TZipFile::TZipFile() = default;
// Defined here because the header only declares TZippyReader, and destroying the unique_ptr needs
// the complete type.
TZipFile::~TZipFile() = default;

void TZipFile::LoadFromStream(const std::string &bytes) {
    // Both are emptied before anything can throw, so a failed load leaves Count at 0 and no names
    // of the previous archive.
    FReader.reset();
    FNames.clear();
    if (!HasLocalHeader(bytes))
        return;
    FReader = OpenReader(bytes);
    for (int i = 0; i < FReader->Files().Count(); ++i)
        FNames.push_back(Utf16ToUtf8(FReader->Files().Items(i).Name));
}

const std::string &TZipFile::GetName(int index) const {
    if (index < 0 || index >= Count())
        throw EZipFileError("Index out of range.");
    return FNames[index];
}

std::string TZipFile::GetData(int index) const {
    // GetName checks the index first; names exist only while a reader is open, so the dereference
    // below cannot meet a null reader.
    const std::string &name = GetName(index);
    return ReadEntry(*FReader, index, name);
}

std::uint32_t ZipCrc32(const std::string &text) {
    return sheet::ZipCrc32(0, text.data(), text.size());
}

std::vector<TArchiveEntry> ReadArchiveEntries(const std::string &bytes) {
    TZipFile zip;
    zip.LoadFromStream(bytes);
    // Bytes that hold no archive at all (not even an empty one's end record) are no schedule.
    if (zip.Count() == 0 && !bytes.empty() && bytes.find(std::string("PK\x05\x06", 4)) == std::string::npos)
        throw EZipFileError("the document is not a schedule archive");
    std::vector<TArchiveEntry> entries;
    for (int i = 0; i < zip.Count(); ++i)
        entries.push_back({zip.GetName(i), zip.GetData(i)});
    return entries;
}

std::string WriteArchive(const std::vector<TArchiveEntry> &entries) {
    sheet::TMemoryStream archive;
    sheet::TZippyWriter writer;
    writer.Open(&archive, false);
    for (const TArchiveEntry &entry : entries) {
        // Method 8 is deflate in the zip format.
        sheet::TStream &out = writer.NewEntry(Utf8ToUtf16(entry.Name), 8);
        sheet::WriteFully(out, entry.Data.data(), static_cast<std::int64_t>(entry.Data.size()));
    }
    // A zip's directory stands behind its entries, so the bytes are complete only after Close.
    writer.Close();
    const sheet::TBytes &data = archive.Data();
    return std::string(data.begin(), data.end());
}

} // namespace scheduler
