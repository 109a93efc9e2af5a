// A formula handed out as presentation tokens: one object per element of the formula text (a
// reference, a function call, an operator, a space, a constant ...) that names sheets and books by
// text and counts rows and columns from 1, so that a caller can walk or inspect a formula without
// parsing its text. The setters check what they are given.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/FormulaValue.h"
#include "sheet/model/values/TokenList.h"

namespace sheet {

class TTokenCellAddress : public TToken {
public:
    TTokenCellAddress(std::u16string text, TCellAddress address);
    std::u16string Text;
    const TCellAddress &Address() const { return FAddress; }
    void SetAddress(TCellAddress address); // core error 170 for an empty address

private:
    TCellAddress FAddress;
};

class TTokenRelativeCellAddress : public TToken {
public:
    TTokenRelativeCellAddress(std::u16string text, std::u16string sheet, int row, int col)
        : TToken(ttRelativeCellAddress), Text(std::move(text)), Sheet(std::move(sheet)), Row(row), Column(col) {}
    std::u16string Text, Sheet;
    int Row, Column;
};

class TTokenCellRange : public TToken {
public:
    // Corners as first row, first column, last row, last column, with their absolute flags.
    TTokenCellRange(std::u16string text, std::u16string sheet1, std::u16string sheet2, std::array<int, 4> coords,
                    std::array<bool, 4> absolute)
        : TToken(ttCellRange), Text(std::move(text)), Sheet1(std::move(sheet1)), Sheet2(std::move(sheet2)),
          Coords(coords), Absolute(absolute) {}
    std::u16string Text, Sheet1, Sheet2;
    std::array<int, 4> Coords;
    std::array<bool, 4> Absolute;
};

class TTokenRelativeCellRange : public TToken {
public:
    TTokenRelativeCellRange(std::u16string text, std::u16string sheet1, std::u16string sheet2,
                            std::array<int, 4> coords)
        : TToken(ttRelativeCellRange), Text(std::move(text)), Sheet1(std::move(sheet1)), Sheet2(std::move(sheet2)),
          Coords(coords) {}
    std::u16string Text, Sheet1, Sheet2;
    std::array<int, 4> Coords;
};

class TTokenFunction : public TToken {
public:
    // An empty name is a call of a user function, whose name is its first argument.
    TTokenFunction(std::u16string functionName, int argumentCount);
    const std::u16string &FunctionName() const { return FFunctionName; }
    int ArgumentCount() const { return FArgumentCount; }
    void SetFunctionName(std::u16string name); // core error 24 for a name no table knows
    void SetArgumentCount(int count);          // core error 5 outside 0..255

private:
    std::u16string FFunctionName;
    int FArgumentCount = 0;
};

class TTokenOperator : public TToken {
public:
    explicit TTokenOperator(int op) : TToken(ttOperator), Operator(op) {}
    int Operator; // the BIFF token number: 3 + ... 14 <>, 18 unary +, 19 unary -, 20 %
};

class TTokenRangeOp : public TToken {
public:
    explicit TTokenRangeOp(int op) : TToken(ttRangeOp), RangeOperator(op) {}
    int RangeOperator; // 0 union, 1 intersection, 2 range
};

class TTokenWhitespace : public TToken {
public:
    TTokenWhitespace(int count, int lineBreak, int position);
    int WhitespaceCount() const { return FCount; }
    void SetWhitespaceCount(int count); // core error 5 below 1
    int LineBreak;                      // 0 spaces, 1 line breaks
    int Position;                       // 0 before the next token, 1 before "(", 2 before ")"

private:
    int FCount = 1;
};

class TTokenParenthesis : public TToken {
public:
    TTokenParenthesis() : TToken(ttParenthesis) {}
};

class TTokenName : public TToken {
public:
    TTokenName(std::u16string name, std::u16string sheet, std::u16string book);
    const std::u16string &Name() const { return FName; }
    void SetName(std::u16string name); // core error 173 for a text that is no valid name
    std::u16string Sheet, Book;

private:
    std::u16string FName;
};

class TTokenData : public TToken {
public:
    explicit TTokenData(const TFormulaValue &value);
    const TFormulaValue &Data() const { return FData; }
    void SetData(const TFormulaValue &value); // core error 170 for the empty value

private:
    TFormulaValue FData;
};

class TTokenDataArray : public TToken {
public:
    explicit TTokenDataArray(TFormulaValueArray2 data);
    const TFormulaValueArray2 &Data() const { return FData; }
    void SetData(TFormulaValueArray2 data); // core error 170 for none; shared, not copied

private:
    TFormulaValueArray2 FData;
};

class TTokenMissingArgument : public TToken {
public:
    TTokenMissingArgument() : TToken(ttMissingArgument) {}
};

class TTokenReferenceError : public TToken {
public:
    TTokenReferenceError(std::uint8_t isArea, std::uint8_t is3D, std::uint8_t reserved)
        : TToken(ttReferenceError), IsArea(isArea), Is3D(is3D), Reserved(reserved) {}
    std::uint8_t IsArea, Is3D, Reserved;
};

class TTokenStructuredReference : public TToken {
public:
    TTokenStructuredReference(std::u16string text, std::u16string tableName, std::u16string firstColumn,
                              std::u16string lastColumn, std::u16string specifier, std::uint8_t specialItems,
                              std::uint8_t spaceAfterComma, std::uint8_t outerSpaces)
        : TToken(ttStructuredReference), Text(std::move(text)), TableName(std::move(tableName)),
          FirstColumn(std::move(firstColumn)), LastColumn(std::move(lastColumn)), Specifier(std::move(specifier)),
          SpecialItems(specialItems), SpaceAfterComma(spaceAfterComma), OuterSpaces(outerSpaces) {}
    std::u16string Text, TableName, FirstColumn, LastColumn, Specifier;
    std::uint8_t SpecialItems, SpaceAfterComma, OuterSpaces;
};

class TTokenUnsupported : public TToken {
public:
    TTokenUnsupported() : TToken(ttUnsupported) {}
};

} // namespace sheet
