// The workbook theme as the BIFF8 THEME record carries it: the record's bytes (a future-record
// header, the theme version and a theme package) beside the theme model that formats, charts and
// drawings query. Bytes read are written back unchanged until the theme changes; then they are
// rebuilt from the model. Also the built-in themes of each file-format generation.
#pragma once

#include <span>

#include "sheet/model/drawingml/Theme.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/model/core/ExcelFileFormat.h"
#include "sheet/storage/package/FutureStorage.h"

namespace sheet {

class TThemeRecord;

// Reads a theme package into a theme record's model and kept elements; raises the pack's own
// exception (EZoduVerException) for a package it cannot read.
class IThemePackageReader {
public:
    virtual ~IThemePackageReader() = default;
    virtual void ReadThemePackage(std::span<const std::uint8_t> package, TThemeRecord &theme) = 0;
};

// Writes a theme record's model and kept elements as a theme package.
class IThemePackageWriter {
public:
    virtual ~IThemePackageWriter() = default;
    virtual TBytes WriteThemePackage(const TThemeRecord &theme) = 0;
};

class TThemeRecord : public TBaseRecord {
public:
    static constexpr int Id = 2198;
    static constexpr int ContinueId = 2175; // CONTINUEFRT12
    static constexpr int FirstChunk = 8223, ContinueChunk = 8211, FutureHeaderSize = 12;

    // A default theme model with no bytes.
    TThemeRecord();
    std::u16string ClassName() const override { return u"TThemeRecord"; }

    // Its own model, bytes and kept elements.
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *sheetInfo) const override;
    std::unique_ptr<TThemeRecord> Copy() const;
    // Shares the model and the kept elements.
    std::unique_ptr<TBaseRecord> ShallowCopy() const override;
    int RecordId() const override { return Id; }
    // THEME with the first 8223 bytes, then CONTINUEFRT12 records of 8211 more each.
    void WriteBiff(IDataStream &stream, TSaveData *saveData, int row) override;
    std::int64_t FullSize() const override;
    std::int64_t BodySize() const override { return static_cast<std::int64_t>(StoredBytes.size()); }
    static std::int64_t ContinuationCount(std::int64_t length);

    // Builds the bytes when there are none: the short standard form for a standard theme, else a
    // header and the package the writer makes (core error 0 without a writer).
    void PrepareForSave(IThemePackageWriter *writer);
    // The theme changed: version 0, bytes dropped.
    void MarkCustom();

    void KeepThemeElement(std::unique_ptr<TFutureStorageRecord> element);
    void KeepThemeElementsElement(std::unique_ptr<TFutureStorageRecord> element);
    void KeepColorSchemeElement(std::unique_ptr<TFutureStorageRecord> element);
    void KeepFontSchemeElement(std::unique_ptr<TFutureStorageRecord> element);
    // font must be the model's major or minor font: core error 0 for any other.
    void KeepThemeFontElement(const TThemeFont &font, std::unique_ptr<TFutureStorageRecord> element);

    TThemePtr Theme;
    TBytes StoredBytes;
    // Kept children of: theme, themeElements, clrScheme, fontScheme, majorFont, minorFont.
    std::shared_ptr<const TFutureStorage> ThemeElements, ThemeElementsElements, ColorSchemeElements,
        FontSchemeElements, MajorFontElements, MinorFontElements;

private:
    static void Keep(std::shared_ptr<const TFutureStorage> &storage, std::unique_ptr<TFutureStorageRecord> element);
};

// dwThemeVersion at byte 12 of THEME data of at least 16 bytes, else 0.
std::uint32_t ThemeRecordVersion(std::span<const std::uint8_t> data);
// A THEME record and its CONTINUEFRT12 chain (taken). A built-in version gives a copy of the
// built-in theme; otherwise the bytes are kept and the package read through reader (may be null).
// A package the reader refuses leaves the default theme with the bytes kept, and a recovery
// notice. Adapter error 4 for a continuation shorter than 12 bytes.
std::unique_ptr<TThemeRecord> ReadThemeRecord(TBytes data, std::unique_ptr<TContinueRecord> continueChain,
                                              IThemePackageReader *reader);
// A copy of the built-in theme of that version, or null.
std::unique_ptr<TThemeRecord> FindBuiltInTheme(int version);
// "theme2010.xml" .. "theme2019.xml"; empty for the formats without one; core error 0 outside.
std::u16string BuiltInThemePartName(TExcelFileFormat format);
// The theme a new workbook starts with.
std::unique_ptr<TThemeRecord> NewWorkbookThemeRecord();

} // namespace sheet
