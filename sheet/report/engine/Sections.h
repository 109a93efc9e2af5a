// The sections of the main road: constant text, a value standing in for another (=, expression
// parameters and defaults), report variables, table fields with their pseudo fields, all-column
// captions, page breaks and user functions.
#pragma once

#include "sheet/report/engine/DataSourceRegistry.h"
#include "sheet/report/engine/OneCellValue.h"

namespace sheet {

// Holds the pieces a parsed cell is evaluated through: a constructor stores what was read from the
// template, and Evaluate later writes the outcome into the TValueAndXF handed in by the caller.
// The inline constructors pass the base a name, a numeric value type and a font. Ownership differs
// between the types: argument lists and the captions' data source belong to their section, while a
// band is borrowed and has to outlive it. CreateFieldSection builds the section for a table
// reference and hands its ownership to the caller.
class TZoduVerReport;
class TZoduVerUserFunction;
struct TParseContext;

class TSectionConst : public TOneSectionValue {
public:
    explicit TSectionConst(TCellValue value) : TOneSectionValue(u"Constant", 0, TZvFont()), FValue(std::move(value)) {}
    void Evaluate(int, int, int, int, TValueAndXF &context) override;
    const TCellValue &Value() const { return FValue; }

private:
    TCellValue FValue;
};

// The value of another parsed cell, owned or borrowed.
class TSectionEqual : public TOneSectionValue {
public:
    TSectionEqual(std::u16string name, TZvFont font, TOneCellValue *value, bool ownsValue,
                  std::unique_ptr<TOneCellValueList> parameters = nullptr)
        : TOneSectionValue(std::move(name), 9, std::move(font)), FValue(value), FOwnsValue(ownsValue),
          FParameters(std::move(parameters)) {}
    // The body runs before the members are destroyed, so an owned value is deleted while
    // FParameters still exists.
    ~TSectionEqual() override {
        if (FOwnsValue)
            delete FValue;
    }
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override;
    // Position and depth are ignored, since there is only one candidate; the caller gets a
    // borrowed pointer.
    TOneCellValue *ChooseValue(int, int, int, int, TDebugStack *, int) override { return FValue; }

private:
    // Deleted by this section only when FOwnsValue is set. The unique_ptr in FParameters makes the
    // class non-copyable, so two sections can't end up deleting the same value.
    TOneCellValue *FValue;
    bool FOwnsValue;
    std::unique_ptr<TOneCellValueList> FParameters;
};

class TSectionProperty : public TOneSectionValue {
public:
    // Carriage returns of a text become spaces.
    TSectionProperty(std::u16string name, TZvFont font, const TReportValue &value);
    void Evaluate(int, int, int, int, TValueAndXF &context) override;

private:
    // Filled when the section is built; Evaluate works from this member and has no link back to
    // the variable.
    TReportValue FValue;
};

class TSectionVozoFeeder : public TOneSectionValue {
public:
    TSectionVozoFeeder(std::u16string name, TZvFont font, TBand *band, int column, int valueType)
        : TOneSectionValue(std::move(name), valueType, std::move(font)), FBand(band), FColumn(column) {}
    void Evaluate(int, int, int, int, TValueAndXF &context) override;
    TBand *DataBand() override { return FBand; }
    int Column() const { return FColumn; }

private:
    // Borrowed: DataBand hands the same pointer out, and the section never deletes it.
    TBand *FBand;
    int FColumn;
};

class TSectionVozoFeederFullCaptions : public TOneSectionValue {
public:
    TSectionVozoFeederFullCaptions(std::u16string name, TZvFont font, std::unique_ptr<TZoduVerDataSource> source)
        : TOneSectionValue(std::move(name), 4, std::move(font)), FSource(std::move(source)) {}
    void Evaluate(int, int, int, int, TValueAndXF &context) override;

private:
    // Owned here, unlike the band of a plain field, so it lives exactly as long as the section.
    std::unique_ptr<TZoduVerDataSource> FSource;
};

class TSectionHPageBreak : public TOneSectionValue {
public:
    explicit TSectionHPageBreak(std::u16string name) : TOneSectionValue(std::move(name), 19, TZvFont()) {}
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override;
};

class TSectionVPageBreak : public TOneSectionValue {
public:
    explicit TSectionVPageBreak(std::u16string name) : TOneSectionValue(std::move(name), 20, TZvFont()) {}
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override;
};

class TSectionUserFunction : public TOneSectionValue {
public:
    // Core error 55 when the function is missing.
    TSectionUserFunction(std::u16string text, TZvFont font, std::vector<std::unique_ptr<TOneCellValue>> arguments,
                         TZoduVerUserFunction *function);
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override;

private:
    // A plain pointer with no destructor to release it, while the arguments below are owned and go
    // with the section.
    TZoduVerUserFunction *FFunction;
    std::vector<std::unique_ptr<TOneCellValue>> FArguments;
};

// A table.field reference (with #ROWCOUNT, #ROWPOS, *, ** and a default after ";").
std::unique_ptr<TOneSectionValue> CreateFieldSection(const TRichString &reference, const TZvFont &font,
                                                     TExcelFile *workbook, TStackData *stack, TParseContext &context);

} // namespace sheet
