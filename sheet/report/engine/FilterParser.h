// The row filter language of the configuration sheet and of FilterData: a text such as
// "[Amount] > 100 AND [Kind] = 'A'" compiled once into a postfix list and run for each record.
// Constants stay values and fields are checked against the table's columns; nothing of a filter
// ever reaches a query text.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/report/engine/ConfigFormat.h"
#include "sheet/report/engine/ReportValue.h"

namespace sheet {

// The fields a filter may name.
class TLinqFieldDefinitions : public TZoduVerObject {
public:
    virtual bool TryGetFieldIndex(const std::u16string &name, int &index) const = 0;
};

// Field names by position in the array.
class TArrayLinqFieldDefinitions : public TLinqFieldDefinitions {
public:
    explicit TArrayLinqFieldDefinitions(const std::vector<std::u16string> &names);
    bool TryGetFieldIndex(const std::u16string &name, int &index) const override;

private:
    std::map<std::u16string, int, TCaseInsensitiveLess> FIndexes;
};

// Field names answered by a function: an index of 0 or more is a field.
class TDelegatedLinqFieldDefinitions : public TLinqFieldDefinitions {
public:
    explicit TDelegatedLinqFieldDefinitions(std::function<int(const std::u16string &)> getColumn)
        : FGetColumn(std::move(getColumn)) {}
    bool TryGetFieldIndex(const std::u16string &name, int &index) const override;

private:
    std::function<int(const std::u16string &)> FGetColumn;
};

enum TFilterOperation {
    foConstant = 0,
    foField = 1,
    foNot = 2,
    foEqual = 3,
    foNotEqual = 4,
    foLess = 5,
    foLessOrEqual = 6,
    foGreater = 7,
    foGreaterOrEqual = 8,
    foAnd = 9,
    foOr = 10,
    foAdd = 11,
    foSubtract = 12,
    foMultiply = 13,
    foDivide = 14,
    foNegate = 15,
    foIsEmpty = 16,
    foYear = 17,
    foMonth = 18,
    foDay = 19,
    foTextEqual = 20,
    foTextEqualIgnoreCase = 21,
};

struct TFilterExpression {
    int Operation = foConstant;
    TReportValue Value; // the constant, or the field index as a number
};

// The value of a field index for the current record.
using TFilterRecordReader = std::function<void(int fieldIndex, TReportValue &value)>;

class TSimpleFilterParser : public TZoduVerObject {
public:
    // Compiles the filter; core errors 12, 13, 14, 17, 20, 43 and 181.
    TSimpleFilterParser(std::u16string filter, std::u16string tableName,
                        std::unique_ptr<TLinqFieldDefinitions> fieldDefinitions);

    // Core errors 23 and 150.
    bool Evaluate(const TFilterRecordReader &record) const;

    const std::vector<TFilterExpression> &Expressions() const { return FExpressions; }

private:
    std::u16string FFilter;
    int FPosition = 0;
    int FDepth = 0;
    std::u16string FToken;
    std::unique_ptr<TLinqFieldDefinitions> FFieldDefinitions;
    std::u16string FTableName;
    std::vector<TFilterExpression> FExpressions;

    void NextToken();
    char16_t PeekChar() const; // the next character that is not white space, 0 at the end
    void Emit(int operation, TReportValue value = {});
    void ParseExpression();
    void ParseLogical();
    void ParseNegation();
    void ParseComparison();
    void ParseAdditive();
    void ParseMultiplicative();
    void ParseSigned();
    void ParsePrimary();
    bool ParseFunction(const std::u16string &word);
    void ParseDateConstant(const std::u16string &kind, const std::u16string &text);
    void ExpectToken(const std::u16string &token, int messageIfMissing);
    std::u16string ReadQuotedText();
    void ParseConstant(const std::u16string &identifier);
};

} // namespace sheet
