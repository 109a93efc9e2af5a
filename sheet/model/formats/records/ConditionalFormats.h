// Conditional formats of a sheet: the record that ties rules to cell ranges, the base of every rule
// (kind, priority, stop-if-true), the well-formedness check, and what a data-bar or icon-set rule
// asks the renderer to draw in one cell.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

enum TConditionalFormatKind : int {
    cfkExpression = 0,
    cfkCellIs = 1,
    cfkColorScale = 2,
    cfkDataBar = 3,
    cfkIconSet = 4,
    cfkTopN = 5,
    cfkUniqueValues = 6,
    cfkDuplicateValues = 7,
    cfkContainsText = 8,
    cfkNotContainsText = 9,
    cfkBeginsWith = 10,
    cfkEndsWith = 11,
    cfkContainsBlanks = 12,
    cfkNotContainsBlanks = 13,
    cfkContainsErrors = 14,
    cfkNotContainsErrors = 15,
    cfkTimePeriod = 16,
    cfkAboveAverage = 17
};

class TConditionalFormatRule;
using IConditionalFormatRule = std::shared_ptr<TConditionalFormatRule>;

class TConditionalFormatRule : public TRefCountObject {
public:
    TConditionalFormatRule(int kind, bool stopIfTrue, int priority)
        : FKind(kind), FPriority(priority), FStopIfTrue(stopIfTrue) {}
    std::u16string ClassName() const override { return u"TConditionalFormatRule"; }
    // A new rule of this rule's own class with its fields copied; subclasses copy theirs too.
    virtual IConditionalFormatRule DuplicateFields() const { return std::make_shared<TConditionalFormatRule>(*this); }
    // Rules that own a definition copy it too.
    virtual IConditionalFormatRule CopyRule() const { return DuplicateFields(); }
    // 0 when the rule is well formed, else a conditional-format message code.
    virtual int Validate() const { return FPriority >= 1 ? 0 : 9; }
    // Equal kind, priority and stop-if-true; subclasses add their own fields. Equal rules hash alike.
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    int Kind() const { return FKind; }
    void SetKind(int kind) { FKind = kind; }
    int Priority() const { return FPriority; }
    void SetPriority(int priority) { FPriority = priority; }
    bool StopIfTrue() const { return FStopIfTrue; }
    void SetStopIfTrue(bool value) { FStopIfTrue = value; }

private:
    int FKind;
    int FPriority;
    bool FStopIfTrue;
};

TConditionalFormatRule *AsConditionalFormatRule(TZoduVerObject *object);

struct TConditionalFormat {
    std::vector<IConditionalFormatRule> Rules;
    std::vector<TXlsCellRange> Ranges;
    bool Pivot = false;

    static TConditionalFormat Create(std::vector<TXlsCellRange> ranges, std::vector<IConditionalFormatRule> rules,
                                     bool pivot) {
        return {std::move(rules), std::move(ranges), pivot};
    }
    void Clear() { *this = TConditionalFormat(); }
    // The first error code (1..13), or 0 when the format is well formed.
    static int Validate(const TConditionalFormat &format);
};

struct TConditionalFormatCustomIconDef {
    int IconSet = 0;
    int IconIndex = 0;
    static TConditionalFormatCustomIconDef Create(int iconSet, int index) { return {iconSet, index}; }
    void Clear() { *this = {}; }
    bool operator==(const TConditionalFormatCustomIconDef &) const = default;
};

struct TDrawingConditionalFormatIconSet {
    bool HasIcon = false;
    bool ShowValue = false;
    TConditionalFormatCustomIconDef Icon;
    static TDrawingConditionalFormatIconSet Create(bool hasIcon, const TConditionalFormatCustomIconDef &icon,
                                                   bool showValue) {
        return {hasIcon, showValue, hasIcon ? icon : TConditionalFormatCustomIconDef{}};
    }
    void Clear() { *this = {}; }
    bool operator==(const TDrawingConditionalFormatIconSet &) const = default;
};

struct TDisplayColorPair {
    std::int32_t A = -1, B = -1; // -1 and -1: none
    bool operator==(const TDisplayColorPair &) const = default;
};

struct TBarExtent {
    double Left = 0, Top = 0, Right = 0, Bottom = 0; // fractions of the cell
    bool operator==(const TBarExtent &) const = default;
};

struct TDrawingConditionalFormatDataBar {
    bool HasBar = false;
    bool ShowValue = false;
    TBarExtent BarExtent;
    TDisplayColorPair FillColor, BorderColor, AxisColor;
    std::uint8_t BarFlag = 0;
    std::uint8_t DirectionFlag = 0;

    static TDrawingConditionalFormatDataBar Create(bool hasBar, bool showValue, const TBarExtent &extent,
                                                   std::uint8_t directionFlag, std::uint8_t barFlag,
                                                   TDisplayColorPair axisColor, TDisplayColorPair borderColor,
                                                   TDisplayColorPair fillColor) {
        return {hasBar, showValue, extent, fillColor, borderColor, axisColor, barFlag, directionFlag};
    }
    void Clear() { *this = {}; }
    bool operator==(const TDrawingConditionalFormatDataBar &) const = default;
};

class TDrawingConditionalFormat;
using IDrawingConditionalFormat = std::shared_ptr<TDrawingConditionalFormat>;

class TDrawingConditionalFormat : public TRefCountObject {
public:
    TDrawingConditionalFormat(const TDrawingConditionalFormatDataBar &bar, const TDrawingConditionalFormatIconSet &icon)
        : FDataBar(bar), FIcon(icon) {}
    TDrawingConditionalFormatDataBar GetDataBar() const { return FDataBar; }
    TDrawingConditionalFormatIconSet GetIcon() const { return FIcon; }
    void SetDataBar(const TDrawingConditionalFormatDataBar &bar) { FDataBar = bar; }
    void SetIcon(const TDrawingConditionalFormatIconSet &icon) { FIcon = icon; }

private:
    TDrawingConditionalFormatDataBar FDataBar;
    TDrawingConditionalFormatIconSet FIcon;
};

inline IDrawingConditionalFormat NewDrawingConditionalFormat(const TDrawingConditionalFormatDataBar &bar,
                                                             const TDrawingConditionalFormatIconSet &icon) {
    return std::make_shared<TDrawingConditionalFormat>(bar, icon);
}

// The state the renderer and the HTML exporter start their walks over conditional formats with.
inline std::int32_t EmptyWalkState() {
    return 0;
}

} // namespace sheet
