// Structured references to worksheet tables (Sales[Amount], Sales[[#Headers],[Region]:[Amount]],
// Sales[@Amount], [Amount] inside the table): the specifier parsed from the bracket text, its
// resolution against the table, its evaluation as a range and its formula text.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sheet/formula/tokens/ParsedToken.h"

namespace sheet {

class TExcelFile;
class IFormulaTable;

enum : std::uint8_t { srAll = 1, srHeaders = 2, srData = 4, srTotals = 8, srThisRow = 16 };

// The column id of a reference found stale while a workbook loaded: it evaluates to #REF!.
constexpr int StaleStructRefColumnId = -2;

struct TStructRefArgs {
    int FirstColumnId = -1;
    int LastColumnId = -1;
    std::uint8_t SpecialItems = 0;
    std::u16string FirstColumnName;
    std::u16string LastColumnName;
    bool SpaceAfterComma = false;
    bool OuterSpaces = false;
    // How a file wrote it, so that a save writes it back the same: [#This Row] rather than @, and a
    // last column without brackets after the items ([[#This Row],Q1], as xlsxwriter writes).
    bool LongThisRow = false;
    bool BareColumn = false;
};

class TStructRefToken : public TBaseParsedToken {
public:
    // From parsing: resolved at once unless storedMode (then the converter queues it as pending).
    TStructRefToken(TExcelFile *workbook, bool storedMode, int parserPosition, const std::u16string &formulaText,
                    const std::u16string &bracketText, std::u16string tableName, int referenceIndex);
    // From a specifier: column ids are looked up by name when the workbook knows the table.
    TStructRefToken(TExcelFile *workbook, const TStructRefArgs &args, std::u16string tableName, int referenceIndex);

    int ReferenceIndex;
    std::u16string TableName;
    TStructRefArgs Args;
    // Written without a table name ([Q1] inside a table): the table is the one the cell lies in,
    // and the text leaves its name out again.
    bool ImplicitTable = false;

    TBaseParsedToken *CopyToken() const override;
    int GetId() const override { return 28; }
    int GetBaseId() const override { return -1; }
    int GetParsedId() const override { return -1; }
    int GetExternSheet() const override { return ReferenceIndex; }
    void ReplaceTableName(const std::u16string &oldName, const std::u16string &newName) override;
    void EvalValue(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                   TCalcState *calcState, TBaseAggregate *aggregate) override;
    void EvalRef(TParsedTokenList &list, TWorkbookInfo *info, TFormulaValue &result, std::uint8_t calcFlag,
                 TCalcState *calcState) override;
    bool SameToken(const TBaseParsedToken *other) const override;

    std::u16string StructRefFormulaText(bool useLongThisRow, TExcelFile *workbook) const;
    // errorCode 23 when a column no longer exists (the text is then "#REF!").
    std::u16string StructRefSpecifierText(bool useLongThisRow, const IFormulaTable *table, int &errorCode) const;

    // Fills Args from the bracket text; core errors 14, 18 and 200 for malformed texts.
    static TStructRefArgs ParseSpecifier(const std::u16string &bracketText, const IFormulaTable *table,
                                         const std::u16string &tableName);

    // The 1-based area the reference stands for in a formula of workbook at the 0-based row, with
    // the book and 1-based sheet of the table; an error code or 255.
    int ResolveArea(TExcelFile *workbook, int formulaRow, TExcelFile *&book, int &sheet, int &row1, int &col1,
                    int &row2, int &col2);
};

struct TPendingStructRef {
    TStructRefToken *Token; // not owned
    int Sheet;              // 1-based
    int Row, Col;           // 0-based formula cell
    std::u16string BracketText;
};

using TPendingStructRefList = std::vector<TPendingStructRef>;

// Resolves a queued reference once the workbook's tables are known. A table of the workbook or a
// column that does not exist, or a malformed specifier, makes the token a #REF! reference and records
// an unsupported formula (kind 0 with the message), so one stale reference does not
// abort a load.
void ResolvePendingStructRef(TStructRefToken &token, TExcelFile *workbook, const TPendingStructRef &pending);

} // namespace sheet
