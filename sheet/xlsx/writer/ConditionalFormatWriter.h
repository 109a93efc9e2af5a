// The conditional formats and data validations of one sheet as the sheet part carries them: in
// the body (main variant) and inside the sheet's extension list (x14 variant). Each rule goes to
// the variant that can express it; data bars without extension-only settings go to both, with one
// id shared by the two copies. Rule formulas of the text, blank, error and date kinds are built
// from the entry's top-left cell.
#pragma once

#include <functional>

#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/xlsx/writer/WriterSources.h"

namespace sheet {

class TExcelFile;
class TSheet;
class TConditionalFormatDXF;
class TConditionalFormatRuleDXF;
class TConditionalFormatValueObjectDXF;
class TDataValidation;
class TParsedTokenList;
struct TExcelColor;

class TXlsxConditionalFormatWriter {
public:
    // Writes differential format dxfIndex inline, as the styles writer's WriteDxf does (an
    // "x14:dxf" with unprefixed children in the x14 variant).
    using TDxfWriter = std::function<void(int dxfIndex)>;

    // file gives the formula texts (names, sheets, tables); indexedAsRgb is the save's option for
    // palette colours; guids gives the rule and data-bar ids.
    TXlsxConditionalFormatWriter(TOpenXmlWriter &writer, TExcelFile &file, bool indexedAsRgb, TGuidSource guids,
                                 TDxfWriter writeDxf);

    // Whether the variant has anything to write: the frame opens the x14 "ext" wrappers only then.
    static bool HasConditionalFormats(const TSheet &sheet, bool x14);
    static bool HasDataValidations(const TSheet &sheet, bool x14);

    // Called by the worksheet writer at the conditionalFormatting position of the body (x14 false,
    // default prefix none) and inside the "{78C0D931-...}" ext of the sheet's extLst (x14 true, the
    // frame has set the default prefix to "x14"). sheetIndex is 1-based. Data bars get fresh ids.
    // dxfIds gives, for each of the sheet's differential formats, its place in the styles part's
    // list.
    void WriteConditionalFormats(TSheet &sheet, int sheetIndex, bool x14, const std::vector<int> &dxfIds);
    // Called at the dataValidations position of the body (x14 false) and inside the
    // "{CCE6A557-...}" ext of the extLst (x14 true, default prefix "x14"). sheetIndex is 1-based.
    void WriteDataValidations(TSheet &sheet, int sheetIndex, bool x14);

private:
    void WriteEntry(const TConditionalFormatDXF &entry, bool x14);
    void WriteRule(const TConditionalFormatDXF &entry, TConditionalFormatRuleDXF &rule, bool x14);
    void WriteRuleContent(const TConditionalFormatDXF &entry, TConditionalFormatRuleDXF &rule, bool x14,
                          bool alsoInMain);
    void WriteFormula(const std::u16string &text, bool x14);
    void WriteTokens(const TParsedTokenList *tokens, bool x14);
    void WriteValueObject(const TConditionalFormatValueObjectDXF &value, bool x14);
    void WriteColorScale(const TConditionalFormatRuleDXF &rule);
    void WriteDataBar(const TConditionalFormatRuleDXF &rule, bool x14, bool alsoInMain);
    void WriteIconSet(const TConditionalFormatRuleDXF &rule, bool x14);
    void WriteColor(const std::u16string &name, const TExcelColor &color);
    void WriteValidation(const TDataValidation &validation, bool x14);
    std::u16string FormulaText(const TParsedTokenList &tokens) const;

    TOpenXmlWriter &FWriter;
    TExcelFile &FFile;
    bool FIndexedAsRgb;
    TGuidSource FGuids;
    TDxfWriter FWriteDxf;
    int FSheetIndex = 1;
    const std::vector<int> *FDxfIds = nullptr;
    int FBaseRow = 0, FBaseCol = 0; // top-left cell of the entry being written, 0-based
};

} // namespace sheet
