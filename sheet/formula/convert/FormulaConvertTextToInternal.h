// Formula text to parsed tokens: the parser's hooks answered by building tokens (constants,
// references in plain, relative and 3-D forms, names, shared operator and function tokens,
// whitespace attributes) and fixing each operand's class from its context.
#pragma once

#include <memory>
#include <string>

#include "sheet/formula/convert/TokenListBuilder.h"
#include "sheet/formula/parser/BaseFormulaParser.h"
#include "sheet/formula/tokens/StructRefToken.h"

namespace sheet {

class TArrayDataToken;
class TFunctionCache;

// The shared-token cache of formulas parsed without a workbook; lives as long as the process.
TFunctionCache *DefaultFunctionCache();

class TFormulaConvertTextToInternal : public TBaseFormulaParser {
public:
    TFormulaConvertTextToInternal(TExcelFile *workbook, int sheet, std::u16string formulaText,
                                  bool raiseOnUnsupported = true, bool relativeRefs = false, int resultClass = 0,
                                  bool forceSheetRefs = false, std::u16string defaultSheetName = u"",
                                  bool allRefsAbsolute = false);
    // The text is read in place: the caller keeps it alive and unchanged while the converter lives.
    TFormulaConvertTextToInternal(TExcelFile *workbook, int sheet, const std::u16string *borrowedText);
    ~TFormulaConvertTextToInternal() override;

    // 0-based cell that relative references are measured from.
    void SetBaseCell(int row, int col);
    // Text as a file stores it: A1 style whatever the workbook uses, "_xlfn." dropped, unknown
    // names accepted, structured references queued in the pending list (resolved at once when there
    // is none); a stale structured reference becomes #REF! and is recorded as unsupported.
    void UseFileTextMode(TPendingStructRefList *pending);
    void SetAcceptUndefinedNames(bool value) { FAcceptUndefinedNames = value; }
    // The formula of a workbook name: its bare names are the workbook's, whatever the sheet.
    void UseWorkbookNames() { FWorkbookNames = true; }
    // The formula of a sheet's name: a name qualified with that very sheet keeps its qualifier, as
    // written, where a bare one would read the same name.
    void KeepOwnSheetQualifiers() { FKeepOwnSheetQualifiers = true; }
    // Plain names become external names on the book's own reference entry.
    void ResolveNamesAsExternal() { FNamesAsExternal = true; }
    // "Book.xlsx!Name": a prefix that names a linked workbook of the workspace means that book.
    void AllowBareBookNames() { FAllowBareBookNames = true; }
    // With file text: "[Book.xlsx]" names a file rather than a link index, and "!A1" is the current sheet.
    void UseBookNamesInFileMode() { FBookNamesInFileMode = true; }
    // String constants over 255 characters raise core error 167 (for the binary file formats).
    void SetCheckStringLength(bool value) { FCheckStringLength = value; }

    void Parse();
    std::unique_ptr<TParsedTokenList> DetachResult() { return std::move(FResult); }
    bool HadUnsupported() const { return FHadUnsupported; }

protected:
    void AddIntConstant(int value) override;
    void AddNumberConstant(double value) override;
    void AddStringConstant(const std::u16string &text) override;
    void AddBooleanConstant(bool value) override;
    void AddErrorConstant(int code) override;
    void AddName(int nameIndex) override;
    void AddExternName(int referenceIndex, int nameIndex) override;
    // A name of a closed book that the workbook's link to it lists (core error 27 when none).
    void AddLinkListedName(const std::u16string &book, const std::u16string &sheetText, const std::u16string &name,
                           const std::u16string &shown);
    void AddQualifiedName(const std::u16string &qualifier, const std::u16string &name) override;
    void AddCellRef(int row, int col, bool rowAbsolute, bool colAbsolute) override;
    void AddRefError() override;
    void AddAreaRef(int firstRow, int lastRow, int firstCol, int lastCol, bool firstRowAbsolute, bool lastRowAbsolute,
                    bool firstColAbsolute, bool lastColAbsolute) override;
    void AddQualifiedCellRef(const std::u16string &qualifier, int row, int col, bool rowAbsolute,
                             bool colAbsolute) override;
    void AddQualifiedRefError(const std::u16string &qualifier) override;
    void AddQualifiedAreaRef(const std::u16string &qualifier, int firstRow, int lastRow, int firstCol, int lastCol,
                             bool firstRowAbsolute, bool lastRowAbsolute, bool firstColAbsolute,
                             bool lastColAbsolute) override;
    void AddStructuredRef(int referenceIndex, const std::u16string &tableName,
                          const std::u16string &bracketText) override;
    void AddWhitespace(int count, int kind) override;
    void AddParentheses() override;
    void AddReferenceOperator(int code) override;
    void AddOperator(int code) override;
    void AddFunctionCall(const TCellFunctionData &functionData, int argCount) override;
    void AddMissingArgument() override;
    void AddArrayConstant(const TFormulaValueArray2 &items) override;
    void SetOperandClass(int requestedClass, const TParseContext &context, bool keepArrays) override;
    bool LastOperandIsReference() override;
    void MakeLastOperandReference() override;
    const TCellFunctionData *LookupFunction(const std::u16string &upperCaseName) override;

    // Appends a token after the whitespace recorded before its element.
    void AddToken(TBaseParsedToken *token, bool isOperand = true);

private:
    bool FRaiseOnUnsupported;
    bool FRelativeRefs;
    // Every plain reference is built as a 3-D one on this sheet (the definitions of names).
    bool FForceSheetRefs;
    std::u16string FDefaultSheetName;
    bool FHadUnsupported = false;
    bool FCheckStringLength = false;
    bool FNamesAsExternal = false;
    bool FKeepOwnSheetQualifiers = false;
    int FLastOperand = -1;
    int FNewArrays = 0; // array constants this parse made
    TFunctionCache *FCache;
    TPendingStructRefList *FPending = nullptr;
    TParsedTokenListBuilder FBuilder;
    std::unique_ptr<TParsedTokenList> FResult;

    void UseCacheOf(TExcelFile *workbook);
    // The builder's token at index when it is an array constant of this parse no cache owns yet.
    TArrayDataToken *NewArrayAt(int index) const;
    int SheetReference(const std::u16string &qualifier);
    // The qualifier with a file text's link index ("[1]Sheet1") turned into the book's file name.
    std::u16string BookQualifier(const std::u16string &qualifier) const;
    void Unsupported(int argCount, int id);
};

// Parses formula text on a sheet (1-based) of a workbook (or none); core errors for bad texts.
std::unique_ptr<TParsedTokenList> ParseFormulaText(TExcelFile *workbook, int sheet, const std::u16string &text,
                                                   int row = 0, int col = 0);

} // namespace sheet
