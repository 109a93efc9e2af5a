// THEME records and the built-in themes.
#include "sheet/workbook/styles/ThemeRecord.h"

#include <map>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/values/Trace.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Keeps two forms of a workbook theme in step: the record bytes and the model. Reading first looks
// the version up among the built-in themes, and only for other versions joins the continuation
// bytes and hands the package to a reader. FullSize and WriteBiff look at StoredBytes alone, so
// PrepareForSave has to run before them for a record that has none. It never replaces existing
// bytes, so a changed theme must pass through MarkCustom first or the old bytes are written again.
struct TBuiltInTheme {
    TExcelFileFormat Format;
    const char16_t *PartName;
    int Version;
};

constexpr TBuiltInTheme BuiltInThemes[] = {
    {TExcelFileFormat::v2003, u"", -1},
    {TExcelFileFormat::v2007, u"", 124226},
    {TExcelFileFormat::v2010, u"theme2010.xml", 124226},
    {TExcelFileFormat::v2013, u"theme2013.xml", 153222},
    {TExcelFileFormat::v2016, u"theme2016.xml", 164011},
    {TExcelFileFormat::v2019, u"theme2019.xml", 166925},
};

// The id goes in low byte first: 2198 is 0x0896 and gives 96 08. The other ten bytes stay zero.
TBytes FutureHeader(int id) {
    TBytes header(TThemeRecord::FutureHeaderSize, 0);
    header[0] = static_cast<std::uint8_t>(id);
    header[1] = static_cast<std::uint8_t>(id >> 8);
    return header;
}

// The vector must already reach at + 4 bytes, since nothing here grows it.
void PutUInt32(TBytes &bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

TThemePtr DefaultThemeWithVersion(int version) {
    TThemePtr theme = CreateTheme();
    theme->SetVersion(version);
    return theme;
}

std::shared_ptr<const TFutureStorage> CloneStorage(const std::shared_ptr<const TFutureStorage> &storage) {
    return storage ? std::shared_ptr<const TFutureStorage>(storage->Clone()) : nullptr;
}

// Version -> built-in theme, made once and only read afterwards.
const std::map<int, std::unique_ptr<TThemeRecord>> &BuiltInTable() {
    // A local static is initialised once even with several threads. The table must stay unchanged
    // afterwards, which is why FindBuiltInTheme hands out copies.
    static const std::map<int, std::unique_ptr<TThemeRecord>> Table = [] {
        std::map<int, std::unique_ptr<TThemeRecord>> table;
        for (const auto &row : BuiltInThemes) {
            // The rows for 2003 and 2007 have no part name and are skipped, so version -1 never
            // becomes a key and 124226 comes from the 2010 row.
            if (BuiltInThemePartName(row.Format).empty())
                continue;
            auto record = std::make_unique<TThemeRecord>();
            record->Theme->SetVersion(row.Version);
            table[row.Version] = std::move(record); // a later row of one version replaces an earlier one
        }
        return table;
    }();
    return Table;
}

} // namespace

TThemeRecord::TThemeRecord() : Theme(CreateTheme()) {}

std::unique_ptr<TThemeRecord> TThemeRecord::Copy() const {
    auto copy = std::make_unique<TThemeRecord>();
    copy->Theme = Theme ? Theme->Clone() : nullptr;
    copy->StoredBytes = StoredBytes;
    copy->ThemeElements = CloneStorage(ThemeElements);
    copy->ThemeElementsElements = CloneStorage(ThemeElementsElements);
    copy->ColorSchemeElements = CloneStorage(ColorSchemeElements);
    copy->FontSchemeElements = CloneStorage(FontSchemeElements);
    copy->MajorFontElements = CloneStorage(MajorFontElements);
    copy->MinorFontElements = CloneStorage(MinorFontElements);
    return copy;
}

std::unique_ptr<TBaseRecord> TThemeRecord::CopyForSheet(const TSheetInfo *) const {
    return Copy();
}

std::unique_ptr<TBaseRecord> TThemeRecord::ShallowCopy() const {
    auto copy = std::make_unique<TThemeRecord>();
    // Both records now point at one model, so a change made through either is seen by both, while
    // StoredBytes is separate for each.
    copy->Theme = Theme;
    copy->StoredBytes = StoredBytes;
    copy->ThemeElements = ThemeElements;
    copy->ThemeElementsElements = ThemeElementsElements;
    copy->ColorSchemeElements = ColorSchemeElements;
    copy->FontSchemeElements = FontSchemeElements;
    copy->MajorFontElements = MajorFontElements;
    copy->MinorFontElements = MinorFontElements;
    return copy;
}

std::int64_t TThemeRecord::ContinuationCount(std::int64_t length) {
    // Subtracting 1 before dividing keeps a full chunk from counting twice: 8224 to 16434 bytes
    // need one continuation, and 16435 need two.
    return length <= FirstChunk ? 0 : (length - FirstChunk - 1) / ContinueChunk + 1;
}

std::int64_t TThemeRecord::FullSize() const {
    const auto length = static_cast<std::int64_t>(StoredBytes.size());
    if (length == 0)
        return 0;
    std::int64_t size;
    // Each continuation costs 16 bytes, a 4-byte record header and the 12-byte future header; the
    // first record costs 4. For 10000 bytes that is 16 + 10004 = 10020, which must match what
    // WriteBiff produces.
    if (__builtin_mul_overflow(ContinuationCount(length), std::int64_t{16}, &size) ||
        __builtin_add_overflow(size, length + 4, &size))
        throw EIntOverflow();
    return size;
}

void TThemeRecord::WriteBiff(IDataStream &stream, TSaveData *, int) {
    const int length = static_cast<int>(StoredBytes.size());
    if (length == 0)
        return;
    int chunk = std::min(length, static_cast<int>(FirstChunk));
    stream.WriteRecordHeader(Id, static_cast<std::uint16_t>(chunk));
    // The future header of the first record is already at the start of StoredBytes, so only
    // continuations get one added.
    stream.WriteBytesRange(StoredBytes, 0, chunk);
    const TBytes header = FutureHeader(ContinueId);
    // The step uses the size just written, so chunk may change only inside the body. 20000 bytes
    // go out as 8223, 8211 and 3566.
    for (int at = chunk; at < length; at += chunk) {
        chunk = std::min(length - at, static_cast<int>(ContinueChunk));
        stream.WriteRecordHeader(ContinueId, static_cast<std::uint16_t>(FutureHeaderSize + chunk));
        stream.WriteBytes(header, FutureHeaderSize);
        stream.WriteBytesRange(StoredBytes, at, chunk);
    }
}

void TThemeRecord::PrepareForSave(IThemePackageWriter *writer) {
    // Bytes that came from the file, or from an earlier call, are kept as they are.
    if (!StoredBytes.empty())
        return;
    TBytes bytes = FutureHeader(Id);
    // Twelve header bytes and four for the version, which stays 0 unless the theme is a default
    // one.
    bytes.resize(16, 0);
    if (Theme->IsDefaultTheme()) {
        PutUInt32(bytes, 12, DefaultThemeVersion);
    } else {
        if (!writer)
            RaiseCoreError(0);
        TBytes package = writer->WriteThemePackage(*this);
        bytes.insert(bytes.end(), package.begin(), package.end());
    }
    // Assigned last, so a writer that throws leaves the record without bytes and not with half of
    // them.
    StoredBytes = std::move(bytes);
}

void TThemeRecord::MarkCustom() {
    Theme->SetVersion(0);
    // Empty bytes are what makes the next PrepareForSave rebuild the record from the model.
    StoredBytes.clear();
}

void TThemeRecord::Keep(std::shared_ptr<const TFutureStorage> &storage,
                        std::unique_ptr<TFutureStorageRecord> element) {
    TFutureStorage::AppendShared(storage, std::move(element));
}

void TThemeRecord::KeepThemeElement(std::unique_ptr<TFutureStorageRecord> element) {
    Keep(ThemeElements, std::move(element));
}

void TThemeRecord::KeepThemeElementsElement(std::unique_ptr<TFutureStorageRecord> element) {
    Keep(ThemeElementsElements, std::move(element));
}

void TThemeRecord::KeepColorSchemeElement(std::unique_ptr<TFutureStorageRecord> element) {
    Keep(ColorSchemeElements, std::move(element));
}

void TThemeRecord::KeepFontSchemeElement(std::unique_ptr<TFutureStorageRecord> element) {
    Keep(FontSchemeElements, std::move(element));
}

void TThemeRecord::KeepThemeFontElement(const TThemeFont &font, std::unique_ptr<TFutureStorageRecord> element) {
    const TThemeFontSchemePtr &fonts = Theme->Elements()->FontScheme();
    // Fonts are told apart by address, so a copy equal to the major font is still refused.
    if (&font == &fonts->MajorFont())
        Keep(MajorFontElements, std::move(element));
    else if (&font == &fonts->MinorFont())
        Keep(MinorFontElements, std::move(element));
    else
        RaiseCoreError(0);
}

std::uint32_t ThemeRecordVersion(std::span<const std::uint8_t> data) {
    if (data.size() < 16)
        return 0;
    // The top byte is cast before its shift because a value of 0x80 or more would run into the
    // sign bit of an int. Bytes 42 E5 01 00 give 124226.
    return static_cast<std::uint32_t>(data[12] | data[13] << 8 | data[14] << 16) |
           static_cast<std::uint32_t>(data[15]) << 24;
}

std::unique_ptr<TThemeRecord> ReadThemeRecord(TBytes data, std::unique_ptr<TContinueRecord> continueChain,
                                              IThemePackageReader *reader) {
    const std::uint32_t version = ThemeRecordVersion(data);
    // The version alone decides here: the data and the chain are dropped, and the copy has no
    // stored bytes until PrepareForSave makes them.
    if (auto builtIn = FindBuiltInTheme(static_cast<int>(version)))
        return builtIn;
    auto record = std::make_unique<TThemeRecord>();
    record->StoredBytes = std::move(data);
    record->Theme = DefaultThemeWithVersion(static_cast<int>(version));
    for (TxBaseRecord *next = continueChain.get(); next; next = next->Continue()) {
        // Each continuation repeats a 12-byte header that is not part of the package, so only what
        // follows it is joined. One of exactly 12 bytes adds nothing.
        if (next->DataLength() < TThemeRecord::FutureHeaderSize)
            RaiseInvalidFile(u"CONTINUEFRT12 of the THEME record shorter than its 12-byte header");
        record->StoredBytes.insert(record->StoredBytes.end(), next->Data.begin() + TThemeRecord::FutureHeaderSize,
                                   next->Data.end());
    }
    continueChain.reset();
    // The package starts at byte 16, after header and version. With no more than that, or without
    // a reader, the default model stays, carrying the version read.
    if (record->StoredBytes.size() > 16 && reader) {
        try {
            reader->ReadThemePackage(std::span<const std::uint8_t>(record->StoredBytes).subspan(16), *record);
        } catch (const Exception &e) {
            // A package the zip, XML or theme reader refuses shows as the default theme; the workbook itself still loads, and
            // the record goes back into the file as it came unless the theme is changed.
            record->Theme = DefaultThemeWithVersion(static_cast<int>(version));
            // The reader may have stored some elements before it failed; they must not stay beside
            // a default theme they do not belong to.
            for (auto *kept : {&record->ThemeElements, &record->ThemeElementsElements, &record->ColorSchemeElements,
                               &record->FontSchemeElements, &record->MajorFontElements, &record->MinorFontElements})
                kept->reset();
            if (TZoduVerTrace::HasListeners())
                TZoduVerTrace::Write(std::make_unique<TRecoveryInvalidTheme>(
                    u"The theme of the file cannot be read; the default theme is shown.", e.Message()));
        }
    }
    return record;
}

std::unique_ptr<TThemeRecord> FindBuiltInTheme(int version) {
    const auto &table = BuiltInTable();
    // An unknown version, 0 among them, gives null, which ReadThemeRecord takes as the sign to
    // read the package.
    auto it = table.find(version);
    return it == table.end() ? nullptr : it->second->Copy();
}

std::u16string BuiltInThemePartName(TExcelFileFormat format) {
    for (const auto &row : BuiltInThemes)
        if (row.Format == format)
            return row.PartName;
    RaiseCoreError(0);
}

std::unique_ptr<TThemeRecord> NewWorkbookThemeRecord() {
    auto builtIn = FindBuiltInTheme(DefaultThemeVersion);
    // If the table lacks the default version, a new workbook still gets a usable default model.
    return builtIn ? std::move(builtIn) : std::make_unique<TThemeRecord>();
}

} // namespace sheet
