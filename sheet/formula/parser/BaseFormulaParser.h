// The formula text parser: reads one worksheet formula (=A1+SUM(B1:B3), or {=...} for an array
// formula) by recursive descent and hands every element, in reverse Polish order, to a hook that a
// subclass implements. It owns the lexical rules, operator precedence, A1 and R1C1 references,
// name and function resolution against the workbook and the function table, argument counts, the
// preservation of whitespace and every syntax error (core errors). Nesting is limited so that a
// crafted formula cannot exhaust the stack.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sheet/formula/functions/FunctionTable.h"
#include "sheet/formula/parser/WhiteSpaceStack.h"
#include "sheet/model/values/FormulaValue.h"

namespace sheet {

class TExcelFile;

// Deepest nesting of parentheses, function calls and array contexts a formula may have.
constexpr int MaxParseNesting = 256;

class TBaseFormulaParser {
public:
    // requestedClass: 0 value, 1 reference, 2 array for the formula's final operand.
    TBaseFormulaParser(TExcelFile *workbook, int sheet, bool storedFormulaMode, int requestedClass,
                       std::u16string formulaText);
    // Reads a text the caller keeps alive and unchanged while the parser lives, without a copy.
    TBaseFormulaParser(TExcelFile *workbook, int sheet, bool storedFormulaMode, int requestedClass,
                       const std::u16string *borrowedText);
    virtual ~TBaseFormulaParser() = default;
    TBaseFormulaParser(const TBaseFormulaParser &) = delete;
    TBaseFormulaParser &operator=(const TBaseFormulaParser &) = delete;

protected:
    // Hooks, in the order the grammar defines them.
    virtual void AddIntConstant(int value) = 0;
    virtual void AddNumberConstant(double value) = 0;
    virtual void AddStringConstant(const std::u16string &text) = 0;
    virtual void AddBooleanConstant(bool value) = 0;
    virtual void AddErrorConstant(int code) = 0;
    virtual void AddName(int nameIndex) = 0;
    virtual void AddExternName(int referenceIndex, int nameIndex) = 0;
    virtual void AddQualifiedName(const std::u16string &qualifier, const std::u16string &name) = 0;
    virtual void AddCellRef(int row, int col, bool rowAbsolute, bool colAbsolute) = 0;
    virtual void AddRefError() = 0;
    virtual void AddAreaRef(int firstRow, int lastRow, int firstCol, int lastCol, bool firstRowAbsolute,
                            bool lastRowAbsolute, bool firstColAbsolute, bool lastColAbsolute) = 0;
    virtual void AddQualifiedCellRef(const std::u16string &qualifier, int row, int col, bool rowAbsolute,
                                     bool colAbsolute) = 0;
    virtual void AddQualifiedRefError(const std::u16string &qualifier) = 0;
    virtual void AddQualifiedAreaRef(const std::u16string &qualifier, int firstRow, int lastRow, int firstCol,
                                     int lastCol, bool firstRowAbsolute, bool lastRowAbsolute, bool firstColAbsolute,
                                     bool lastColAbsolute) = 0;
    virtual void AddStructuredRef(int referenceIndex, const std::u16string &tableName,
                                  const std::u16string &bracketText) = 0;
    virtual void AddWhitespace(int count, int kind) = 0;
    virtual void AddParentheses() = 0;
    virtual void AddReferenceOperator(int code) = 0;
    virtual void AddOperator(int code) = 0;
    virtual void AddFunctionCall(const TCellFunctionData &functionData, int argCount) = 0;
    virtual void AddMissingArgument() = 0;
    virtual void AddArrayConstant(const TFormulaValueArray2 &items) = 0;
    virtual void SetOperandClass(int requestedClass, const TParseContext &context, bool keepArrays) = 0;
    virtual bool LastOperandIsReference() = 0;
    virtual void MakeLastOperandReference() = 0;
    virtual const TCellFunctionData *LookupFunction(const std::u16string &upperCaseName) = 0;
    virtual bool HandleExtraChar(char16_t ch);

    void ParseFormula();
    // Pops the record of the element about to be emitted and emits its whitespace attributes.
    void EmitPendingWhitespace();
    std::u16string RemainingText() const;
    void SkipChar();
    // The sheet whose names a bare name may be (0: the workbook's only).
    int NameSheet() const { return FWorkbookNames ? 0 : FSheet; }

    // Configuration (set by subclasses before ParseFormula).
    TExcelFile *FWorkbook;
    int FSheet;
    bool FStoredFormulaMode;
    int FRequestedClass;
    std::u16string FOwnedText;
    const std::u16string &FFormulaText; // FOwnedText or the caller's text
    int FFormulaLength;
    int FMaxFormulaLength;
    int FPosition = 0;
    bool FMayRegisterNames = true;
    bool FForceAbsolute = false;
    bool FAcceptUndefinedNames = false;
    // A workbook name's own formula: a bare name is one of the workbook's, not of FSheet.
    bool FWorkbookNames = false;
    // A sheet prefix without brackets may name a linked workbook as a whole.
    bool FAllowBareBookNames = false;
    // File text names books by file name (not link index) and may start a reference with "!".
    bool FBookNamesInFileMode = false;
    bool FR1C1Mode = false;
    int FFormulaRow = 0, FFormulaCol = 0; // 0-based
    bool FArrayFormula = false;
    TWhiteSpaceStack FWhiteSpace;

private:
    int FNesting = 0;

    // Scanning.
    bool AtEnd() const { return FPosition >= FFormulaLength; }
    char16_t Peek() const { return AtEnd() ? char16_t(0) : FFormulaText[FPosition]; }
    char16_t PeekNext() const { return FPosition + 1 < FFormulaLength ? FFormulaText[FPosition + 1] : char16_t(0); }
    char16_t PeekSignificant() const;
    void Advance();
    void RecordWhitespace();
    [[noreturn]] void RaiseUnexpected(char16_t ch, int position);

    // Grammar; each returns false when it consumed nothing (an empty argument).
    bool ParseExpression(const TParseContext &context);
    // The binary operators of minLevel and tighter (comparison 0, "&" 1, "+ -" 2, "* /" 3, "^" 4).
    bool ParseBinary(int minLevel, const TParseContext &context);
    bool ParsePercent(const TParseContext &context);
    bool ParseUnary(const TParseContext &context);
    bool ParseRangeUnion(const TParseContext &context);
    bool ParseIntersection(const TParseContext &context);
    bool ParsePrimary(const TParseContext &context);

    void ParseParenthesised(const TParseContext &context);
    void ParseStringLiteral();
    void ParseArrayConstant();
    void ParseErrorLiteral();
    void ParseIdentifier(const TParseContext &context);
    void ParseQualifiedReference(const std::u16string &qualifier, const TParseContext &context);
    void ParseQuotedQualifier(const TParseContext &context);
    void ParseBracketedPrefix(const TParseContext &context);
    void ParseStructuredReference(const std::u16string &qualifier, const std::u16string &table);
    // name upper-cased; asRead as the text has it.
    void ParseFunctionCall(std::u16string name, const std::u16string &qualifier, const TParseContext &context,
                           const std::u16string &asRead);
    void AddDefinedNameOrRaise(const std::u16string &text);

    // References read from a text position; they leave FPosition alone.
    struct TRefPart {
        int Row = 0, Col = 0;
        bool HasRow = false, HasCol = false, RowAbs = false, ColAbs = false;
    };
    struct TRefRead {
        bool IsArea = false;
        TRefPart First, Last;
        int End = 0;
    };
    bool ReadRefPart(int pos, TRefPart &part, int &end) const;
    bool ReadR1C1Part(int pos, TRefPart &part, int &end) const;
    bool IsRefEnd(int pos) const;
    // A cell or area starting at pos; false when none reads there.
    bool ReadReference(int pos, TRefRead &ref) const;
    void EmitReference(const TRefRead &ref, const std::u16string *qualifier);
};

// The internal one-character code of a built-in name text ("Print_Area" and the like), if any.
std::u16string TranslateBuiltInName(const std::u16string &text, bool &isBuiltIn);
// 1 to 254 characters, none forbidden, not starting below "A", with U+061F or a digit, and no cell text.
bool IsValidNewName(const std::u16string &text, bool &isBuiltIn);

} // namespace sheet
