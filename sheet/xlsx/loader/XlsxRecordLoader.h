// The loader of an XML spreadsheet package into the record model: the workbook part, shared
// strings, connections and XML maps, and the sheet parts with their tables and kept parts. It walks
// the parts through the OpenXML reader (which owns the package) and keeps no state after the load;
// the load order itself is LoadXlsxWorkbook's. The style, rule, VML and package-part readers are
// classes of their own that it calls at their places.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/xlsx/reader/XlsxRecordLoaderBase.h"

namespace sheet {

class TEncryptionData;
class TOpenXmlNamespaces;
class TPageSetup;
class TSST;
class TSheetList;
class TVirtualReader;
class TWorkbookGlobals;

// Bits of the file object's error actions the loader reads: a defined name whose formula does not
// read, and a hyperlink with neither a target nor a location, fail the load instead of being mended.
inline constexpr std::uint8_t ErrorActionInvalidName = 0x04;
inline constexpr std::uint8_t ErrorActionInvalidHyperlink = 0x08;

class TXlsxRecordLoader : public TBaseXlsxRecordLoader {
public:
    // The reader, the virtual reader (may be null), the shared string table (may be null) and the
    // file stay the caller's.
    TXlsxRecordLoader(TOpenXmlReader &reader, TVirtualReader *virtualReader, TSST *sharedStrings, TExcelFile &file);
    ~TXlsxRecordLoader() override;
    std::u16string ClassName() const override { return u"TXlsxRecordLoader"; }

    // Reads the main part into the globals; answers whether the package is macro-enabled.
    // externalRefIds receives the relationship ids of the external references in document order,
    // nameFormulas the formula text of each defined name, aligned with the globals' names.
    bool LoadWorkbookPart(TWorkbookGlobals &globals, std::vector<std::u16string> &externalRefIds,
                          std::vector<std::u16string> &nameFormulas);
    // The kept name formulas become parsed ones; an unreadable one is #REF! unless the file asks
    // for errors on invalid names.
    void ConvertNameFormulas(TWorkbookGlobals &globals, const std::vector<std::u16string> &nameFormulas);
    void LoadStylesPart(TWorkbookGlobals &globals);
    void LoadConnectionsPart(TWorkbookGlobals &globals);
    void LoadSheetMetadataPart(TWorkbookGlobals &globals);
    void LoadXmlMaps(TWorkbookGlobals &globals);
    void LoadSharedStrings(TWorkbookGlobals &globals);
    // Reads the sheet part the relationship names and appends exactly one sheet to the list
    // (an empty worksheet for an empty id). sheetIndex is the new sheet's 0-based position.
    void LoadSheet(const std::u16string &relationshipId, int sheetIndex, TSheetList &sheets, TWorkbookGlobals &globals);
    // After the whole load: every structured reference binds to its table.
    void ResolvePendingStructRefs();
    // In virtual mode: the per-sheet lists of pending formulas go.
    void ClearVirtualSheetState();
    TEncryptionData *GetEncryptionData() const;

    TOpenXmlReader &Reader() const { return FReader; }
    TExcelFile &File() const { return FFile; }
    const TOpenXmlNamespaces &Namespaces() const;

    // The base's callbacks.
    void LoadShapeXml(TObjectProperties &properties) override;
    void LoadThemePart(TThemeRecord &theme, bool fromWorkbook) override;
    void LoadChartDrawing(TSheet &sheet, int index, TChartShapePropsList &objects,
                          const std::u16string &partName) override;
    void LoadDifferentialFormats(TDXFRecordList &formats) override;
    void LoadTableStyles(TXlsxTableStyleRecordList &styles, int dxfOffset) override;
    TPendingStructRefList &PendingStructRefs() override { return FPendingStructRefs; }

private:
    // The globals of the load for the style callbacks.
    TWorkbookGlobals &StylesGlobals();

    TOpenXmlReader &FReader;
    TExcelFile &FFile;
    TPendingStructRefList FPendingStructRefs;
    TSST *FSharedStrings;
    TVirtualReader *FVirtualReader;
    TWorkbookGlobals *FGlobals = nullptr; // of the load, from the workbook part on
    std::unique_ptr<TWorkbookGlobals> FCallbackGlobals;
};

// Makes loaders for code that knows only the base.
class TXlsxRecordLoaderFactory : public TBaseXlsxRecordLoaderFactory {
public:
    std::u16string ClassName() const override { return u"TXlsxRecordLoaderFactory"; }
    // No virtual reader and no shared string table.
    std::unique_ptr<TBaseXlsxRecordLoader> CreateLoader(TOpenXmlReader &reader, TExcelFile &workbook) override;
};

// The process's factory, for readers of embedded package fragments.
TXlsxRecordLoaderFactory &XlsxRecordLoaderFactory();

} // namespace sheet
