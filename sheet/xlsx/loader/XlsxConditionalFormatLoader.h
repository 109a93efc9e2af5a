// Conditional formats and data validations of a sheet part, in the main form (children of the
// worksheet element) and in the x14 form (inside the sheet's extension list), into the sheet's
// conditional-format list and validation list.
#pragma once

#include <memory>
#include <string>

namespace sheet {

class TConditionalFormatRuleDXF;
class TConditionalFormatValueListDXF;
class TParsedTokenList;
class TExcelFile;
class TOpenXmlReader;
class TSheet;
class TWorkbookGlobals;

class TXlsxConditionalFormatLoader {
public:
    // file parses the formulas; the globals hold the workbook's differential formats, which the
    // rules refer to (a rule's format is copied into the sheet's own list of them).
    TXlsxConditionalFormatLoader(TOpenXmlReader &reader, TExcelFile &file, TWorkbookGlobals &globals);

    // Sheet reader, at each conditionalFormatting child of the worksheet element (x14 false) and
    // for each conditionalFormatting of an x14 conditionalFormattings element (x14 true). The
    // reader ends after the element. sheetIndex is 0-based.
    void LoadConditionalFormatting(TSheet &sheet, int sheetIndex, bool x14);
    // One cfRule with its formulas relative to the base cell (0-based); none for an unknown type.
    std::unique_ptr<TConditionalFormatRuleDXF> LoadConditionalFormatRule(TSheet &sheet, int sheetIndex, bool x14,
                                                                         int baseRow, int baseCol);
    // Sheet extension list, at the ext of uri {78C0D931-6437-407d-A8EE-F0AAD7539E65}: its
    // conditionalFormattings child, merged into the main rules by id. Ends after the ext.
    void LoadX14ConditionalFormattings(TSheet &sheet, int sheetIndex);
    // Sheet extension list, at the ext of uri {CCE6A557-97BC-4b89-ADB6-D9C93CAAB3DF}: its
    // dataValidations child. Ends after the ext.
    void LoadX14DataValidations(TSheet &sheet, int sheetIndex);
    // Sheet reader, at the dataValidations child of the worksheet element (x14 false).
    void LoadDataValidations(TSheet &sheet, int sheetIndex, bool x14);
    // One dataValidation element, added once per range of its sqref.
    void LoadDataValidation(TSheet &sheet, int sheetIndex, bool x14);

    // The two ext uris above, compared without regard to case.
    static bool IsX14ConditionalFormatsUri(const std::u16string &uri);
    static bool IsX14DataValidationsUri(const std::u16string &uri);

private:
    // Formula text of a rule relative to the base cell (0-based), in the model's form.
    std::unique_ptr<TParsedTokenList> ParseRuleFormula(const std::u16string &text, int sheetIndex, int baseRow,
                                                       int baseCol);
    // The sheet's copy of a workbook differential format; -1 for none.
    int SheetDxfOf(TSheet &sheet, int workbookDxf);
    // The dxf element of an x14 rule, kept in the workbook's list (an equal one is reused) and
    // given to the sheet.
    int InlineDxf(TSheet &sheet);
    void LoadValuesRule(TConditionalFormatRuleDXF &rule, TSheet &sheet, int sheetIndex, bool x14, int baseRow,
                        int baseCol);
    void LoadValuesAndColors(TConditionalFormatRuleDXF &rule, TConditionalFormatValueListDXF &values, int sheetIndex,
                             bool x14, int baseRow, int baseCol);
    void LoadDataBarExtension(TConditionalFormatRuleDXF &rule);

    TOpenXmlReader &FReader;
    TExcelFile &FFile;
    TWorkbookGlobals &FGlobals;
};

} // namespace sheet
