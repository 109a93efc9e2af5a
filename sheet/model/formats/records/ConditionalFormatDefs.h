// What a conditional-format rule shows: the thresholds, colour lists and the three drawn formats
// (data bar, icon set, colour scale), the format change of a standard rule, and the XLSX words of
// the threshold kinds and icon sets.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sheet/model/core/ZoduVerObject.h"
#include "sheet/model/formats/records/CellBorders.h"
#include "sheet/model/formats/records/ConditionalFormats.h"

namespace sheet {

enum TCfvoType : int {
    cfvoNum = 0,
    cfvoPercent,
    cfvoMax,
    cfvoMin,
    cfvoFormula,
    cfvoPercentile,
    cfvoAutoMin,
    cfvoAutoMax
};

enum TDataBarDirection : int { dbdContext = 0, dbdLeftToRight, dbdRightToLeft };
enum TDataBarAxisPosition : int { dbaAutomatic = 0, dbaMiddle, dbaNone };

enum TCondFmtIconSet : int {
    cisNone = 0,
    cis3Arrows,
    cis3ArrowsGray,
    cis3Flags,
    cis3TrafficLights1,
    cis3TrafficLights2,
    cis3Signs,
    cis3Symbols,
    cis3Symbols2,
    cis4Arrows,
    cis4ArrowsGray,
    cis4RedToBlack,
    cis4Rating,
    cis4TrafficLights,
    cis5Arrows,
    cis5ArrowsGray,
    cis5Rating,
    cis5Quarters,
    cis3Triangles,
    cis3Stars,
    cis5Boxes
};
constexpr int CondFmtIconSetCount = 21;

// XLSX words: "num" .. "autoMax" (empty outside); an unknown word gives -1.
std::u16string CfvoTypeWord(int type);
int CfvoTypeFromWord(std::u16string_view word);
// "3Arrows" .. "5Boxes"; code 0 and codes outside give an empty word, unknown words give 0.
std::u16string IconSetWord(int iconSet);
int IconSetFromWord(std::u16string_view word);

// The number a threshold of valueType stands for over the numbers of the applied range, sorted
// ascending; p is what the threshold's Value evaluates to. Nothing for a percent or percentile
// outside 0..100, or for a kind that needs numbers when the range has none.
std::optional<double> ResolveThreshold(int valueType, double p, const std::vector<double> &sorted);
// The 0-based icon of x: the last whose threshold x reaches (thresholds of icons 2..n, each with
// its greater-or-equal flag), searching from the last down; the first icon when none is reached.
int IconIndexFor(double x, const std::vector<double> &thresholds, const std::vector<bool> &greaterOrEqual);
// The colour-scale RGB of x between thresholds t0..t(n-1) with colours c0..c(n-1) (0xRRGGBB).
std::uint32_t ColorScaleRgbFor(double x, const std::vector<double> &thresholds, const std::vector<std::uint32_t> &rgb);

class TConditionalFormatValueObject;
using TCfValuePtr = std::unique_ptr<TConditionalFormatValueObject>;

// One threshold.
class TConditionalFormatValueObject : public TZoduVerObject {
public:
    TConditionalFormatValueObject(bool greaterOrEqual, int valueType, std::u16string value)
        : GreaterOrEqual(greaterOrEqual), ValueType(valueType), Value(std::move(value)) {}
    static TCfValuePtr Create(bool greaterOrEqual, int valueType, std::u16string value) {
        return std::make_unique<TConditionalFormatValueObject>(greaterOrEqual, valueType, std::move(value));
    }
    std::u16string ClassName() const override { return u"TConditionalFormatValueObject"; }
    TCfValuePtr Duplicate() const { return Create(GreaterOrEqual, ValueType, Value); }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    bool GreaterOrEqual;
    int ValueType;
    std::u16string Value;
};

// Nil equals only nil.
bool ValueObjectsEqual(const TConditionalFormatValueObject *a, const TConditionalFormatValueObject *b);

class TConditionalFormatValueList : public TZoduVerObject {
public:
    TConditionalFormatValueList() { FItems.reserve(4); }
    std::u16string ClassName() const override { return u"TConditionalFormatValueList"; }
    void Add(TCfValuePtr item); // a nil item is ignored
    void Clear() { FItems.clear(); }
    int Count() const { return static_cast<int>(FItems.size()); }
    TConditionalFormatValueObject *ItemAt(int index) const; // "Index out of bounds"
    std::shared_ptr<TConditionalFormatValueList> Duplicate() const;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    std::vector<TCfValuePtr> FItems;
};

class TConditionalFormatColorList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TConditionalFormatColorList"; }
    int Add(const TExcelColor &color);
    int Count() const { return static_cast<int>(FColors.size()); }
    const TExcelColor &ItemAt(int index) const; // "Index out of bounds"
    void AssignFrom(const TConditionalFormatColorList &other) { FColors = other.FColors; }
    std::shared_ptr<TConditionalFormatColorList> Duplicate() const {
        return std::make_shared<TConditionalFormatColorList>(*this);
    }
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

private:
    std::vector<TExcelColor> FColors;
};

class TConditionalFormatValueAndColorList : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TConditionalFormatValueAndColorList"; }
    // Both lists shared with this one.
    virtual std::shared_ptr<TConditionalFormatValueAndColorList> ShallowCopy() const {
        return std::make_shared<TConditionalFormatValueAndColorList>(*this);
    }
    std::shared_ptr<TConditionalFormatValueAndColorList> Duplicate() const;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::shared_ptr<TConditionalFormatValueList> Values = std::make_shared<TConditionalFormatValueList>();
    std::shared_ptr<TConditionalFormatColorList> Colors = std::make_shared<TConditionalFormatColorList>();
};

class TDataBarColors : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TDataBarColors"; }
    virtual std::shared_ptr<TDataBarColors> ShallowCopy() const { return std::make_shared<TDataBarColors>(*this); }
    void AssignFrom(const TDataBarColors &other) { *this = other; }

    TExcelColor FillColor, BorderColor, NegativeFillColor, NegativeBorderColor, AxisColor;
};

class TConditionalFormatDef;
using IConditionalFormatDef = std::shared_ptr<TConditionalFormatDef>;

class TConditionalFormatDef : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TConditionalFormatDef"; }
    // Owned objects shared with this definition.
    virtual IConditionalFormatDef ShallowCopy() const = 0;
    virtual IConditionalFormatDef DeepCopy() const { return ShallowCopy(); }
    // 0 when valid, else a conditional-format message code.
    virtual int ValidityError() const = 0;
};

// Nil equals only nil.
bool DefsEqual(const TConditionalFormatDef *a, const TConditionalFormatDef *b);

class TConditionalFormatDefDataBar : public TConditionalFormatDef {
public:
    std::u16string ClassName() const override { return u"TConditionalFormatDefDataBar"; }
    IConditionalFormatDef ShallowCopy() const override { return std::make_shared<TConditionalFormatDefDataBar>(*this); }
    IConditionalFormatDef DeepCopy() const override;
    int ValidityError() const override { return 0; }
    // The colours, border, gradient, direction, negative-bar flags and axis take no part.
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::shared_ptr<TConditionalFormatValueObject> MinValue; // nil: automatic minimum
    std::shared_ptr<TConditionalFormatValueObject> MaxValue; // nil: automatic maximum
    std::shared_ptr<TDataBarColors> Colors = std::make_shared<TDataBarColors>();
    int MaxLength = 0;
    int MinLength = 0;
    bool ShowValue = false;
    bool Border = false;
    bool Gradient = false;
    int Direction = dbdContext;
    bool NegativeBarColorSameAsPositive = false;
    bool NegativeBarBorderColorSameAsPositive = false;
    int AxisPosition = dbaAutomatic;
};

class TConditionalFormatDefIconSet : public TConditionalFormatDef {
public:
    std::u16string ClassName() const override { return u"TConditionalFormatDefIconSet"; }
    IConditionalFormatDef ShallowCopy() const override { return std::make_shared<TConditionalFormatDefIconSet>(*this); }
    IConditionalFormatDef DeepCopy() const override;
    int ValidityError() const override;
    // Custom icons take no part.
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    // Icons of a set; 0 for none and codes outside the table.
    static int IconCountOf(int iconSet);

    std::shared_ptr<TConditionalFormatValueList> Values = std::make_shared<TConditionalFormatValueList>();
    int IconSet = cisNone;
    std::shared_ptr<std::vector<TConditionalFormatCustomIconDef>> CustomIcons;
    bool Reverse = false;
    bool ShowValue = false;
};

class TConditionalFormatDefColorScale : public TConditionalFormatDef {
public:
    std::u16string ClassName() const override { return u"TConditionalFormatDefColorScale"; }
    IConditionalFormatDef ShallowCopy() const override {
        return std::make_shared<TConditionalFormatDefColorScale>(*this);
    }
    IConditionalFormatDef DeepCopy() const override;
    int ValidityError() const override;
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;

    std::shared_ptr<TConditionalFormatValueAndColorList> ValuesAndColors =
        std::make_shared<TConditionalFormatValueAndColorList>();
};

struct TCondFmtApplyFont {
    bool Size = false, Color = false, BoldItalic = false, StrikeOut = false, SubSuperscript = false,
         Underline = false;
    bool Any() const { return Size || Color || BoldItalic || StrikeOut || SubSuperscript || Underline; }
    bool operator==(const TCondFmtApplyFont &) const = default;
};

struct TCondFmtFont {
    std::int32_t Size20 = 0;
    TExcelColor Color;
    int Style = 0; // 1 bold, 2 italic, 4 strike-out, 8 superscript, 16 subscript
    int Underline = 0;
};

struct TCondFmtApplyFill {
    bool Pattern = false, FgColor = false, BgColor = false;
    bool operator==(const TCondFmtApplyFill &) const = default;
};

struct TCondFmtApplyBorders {
    bool Left = false, Top = false, Right = false, Bottom = false;
    bool Any() const { return Left || Top || Right || Bottom; }
    bool operator==(const TCondFmtApplyBorders &) const = default;
};

// Left, top, right, bottom: not the side order of TZvBorders.
struct TCondFmtBorders {
    TZvOneBorder Left, Top, Right, Bottom;
};

class TConditionalFormatDefStandard : public TConditionalFormatDef {
public:
    std::u16string ClassName() const override { return u"TConditionalFormatDefStandard"; }
    IConditionalFormatDef ShallowCopy() const override {
        return std::make_shared<TConditionalFormatDefStandard>(*this);
    }
    int ValidityError() const override { return 0; }
    // Font values and border lines count only where their flag is set; the fill counts whole.
    bool Equals(const TZoduVerObject *other) const override;
    int GetHashCode() const override;
    bool HasFontChanges() const { return ApplyFont.Any(); }
    bool HasBorderChanges() const { return ApplyBorders.Any(); }

    bool ApplyNumberFormat = false;
    std::u16string NumberFormat;
    TCondFmtApplyFont ApplyFont;
    TCondFmtFont Font;
    TCondFmtApplyFill ApplyFill;
    TZvFillPattern Fill;
    TCondFmtApplyBorders ApplyBorders;
    TCondFmtBorders Borders;
};

// The nine alignment apply flags of differential formats: horizontal, vertical, rotation, wrap,
// indent, one flag nothing reads, shrink, reading order, relative indent.
struct TZvApplyCellAlignment {
    bool Horizontal = false, Vertical = false, Rotation = false, Wrap = false, Indent = false, Unused = false,
         Shrink = false, ReadingOrder = false, RelativeIndent = false;
    void Clear() { *this = {}; }
    static bool Equal(const TZvApplyCellAlignment &a, const TZvApplyCellAlignment &b) { return a == b; }
    int Hash() const;
    bool operator==(const TZvApplyCellAlignment &) const = default;
};

} // namespace sheet
