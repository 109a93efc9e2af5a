// The column objects of the suite's editable grid: how each column's cells look (font, colour,
// alignment), whether they can be edited and which editor they get (list, check box, spin,
// calendar, button, ...), kept in a collection whose size follows the grid's column count.
#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Graphics.h"

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class TMOStringGrid;
class TMOGridColumns;

// Scoped: the pen records have their own dtString and dtFloat.
enum class TInputDataType { dtString, dtInteger, dtFloat };
enum TMOColumnButtonStyle {
    cbsList,
    cbsDropList,
    cbsEllipsis,
    cbsCheckBox,
    cbsSimple,
    cbsSpin,
    cbsCalendar,
    cbsButton
};
enum TAlignmentV { tavTop, tavCenter, tavBottom };
enum TMODateFormat { dtLong, dtShort };
enum TMOGridStyle { mgsNormal, mgsStriped };
enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TImeMode {
    imDisable,
    imClose,
    imOpen,
    imDontCare,
    imSAlpha,
    imAlpha,
    imHira,
    imSKata,
    imKata,
    imChinese,
    imSHanguel,
    imHanguel
};
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// An index outside a collection or list.
class EListError : public std::out_of_range {
public:
    explicit EListError(int index);
};

class TMOSpinButtonOption {
public:
    int Increment = 1;
    int MaxValue = 0;
    int MinValue = 0;
    void Assign(const TMOSpinButtonOption &source);
};

class TMOMonthCalColors {
public:
    explicit TMOMonthCalColors(class TMOGridColumn *column);
    TMOGridColumn *Column() const { return fColumn; }

    TColor GetColor(int index) const { return fColors.at(index); }
    void SetColor(int index, TColor color) { fColors.at(index) = color; }
    TColor MonthFixedColor() const { return fColors[0]; }
    TColor SaturDayColor() const { return fColors[1]; }
    TColor TitleBackColor() const { return fColors[2]; }
    TColor TitleTextColor() const { return fColors[3]; }
    TColor MonthBackColor() const { return fColors[4]; }
    TColor WeekEndColor() const { return fColors[5]; }
    TColor DayTextColor() const { return fColors[6]; }
    void Assign(const TMOMonthCalColors &source);

private:
    TMOGridColumn *fColumn;
    std::array<TColor, 7> fColors;
};

class TMOGridColumn {
public:
    // A new column takes the grid's colour and font.
    explicit TMOGridColumn(TMOGridColumns *collection);
    TMOGridColumn(const TMOGridColumn &) = delete;
    TMOGridColumn &operator=(const TMOGridColumn &) = delete;

    TMOGridColumns *Collection() const { return fCollection; }
    int Index() const;

    TMODateFormat DateFormat() const { return FDateFormat; }
    void SetDateFormat(TMODateFormat format) { FDateFormat = format; }
    TAlignment Alignment() const { return FAlignment; }
    void SetAlignment(TAlignment alignment);
    TAlignmentV AlignmentV() const { return FAlignmentV; }
    void SetAlignmentV(TAlignmentV alignment);
    bool CanEdit() const { return FCanEdit; }
    void SetCanEdit(bool canEdit) { FCanEdit = canEdit; }
    const std::string &Caption() const { return FColumnName; }
    void SetColumnName(const std::string &caption); // empty becomes one blank
    void SetCaption(const std::string &caption) { SetColumnName(caption); }
    TColor Color() const { return FColor; }
    void SetColor(TColor color);
    TInputDataType DataType() const { return FDataType; }
    void SetDataType(TInputDataType type) { FDataType = type; }
    const TFont &Font() const { return FFont; }
    void SetFont(const TFont &font);
    const TFont &FixCellFont() const { return FFixCellFont; }
    void SetFixCellFont(const TFont &font);
    TAlignment FixAlignment() const { return FFixAlignment; }
    void SetFixAlignment(TAlignment alignment);
    TAlignmentV FixAlignmentV() const { return FFixAlignmentV; }
    void SetFixAlignmentV(TAlignmentV alignment);
    TImeMode ImeMode() const { return FImeMode; }
    void SetImeMode(TImeMode mode) { FImeMode = mode; }
    TMOColumnButtonStyle ButtonStyle() const { return FButtonStyle; }
    // The data type follows: dtInteger for cbsSpin, dtString for every other style.
    void SetButtonStyle(TMOColumnButtonStyle style);
    const std::vector<std::string> &ListStrings() const { return FListStrings; }
    void SetListStrings(const std::vector<std::string> &items);
    TMOSpinButtonOption &SpinButtonOption() { return FSpinButtonOption; }
    const TMOSpinButtonOption &SpinButtonOption() const { return FSpinButtonOption; }
    void SetSpinButtonOption(const TMOSpinButtonOption &option) { FSpinButtonOption.Assign(option); }
    TMOMonthCalColors &CalColors() { return FCalColors; }
    const TMOMonthCalColors &CalColors() const { return FCalColors; }
    void SetCalColors(const TMOMonthCalColors &colors);

    // Copies the look and editing settings (not the button style, list, spin option, vertical
    // alignment, case or length limit); the fixed-cell alignments go back to centred.
    void Assign(const TMOGridColumn &source);

    TEditCharCase fCharCase = ecNormal;
    int fMaxLength = 0; // 0: no limit

private:
    void Repaint();
    void Changed();

    TMOGridColumns *fCollection;
    TAlignment FFixAlignment = taCenter;
    TAlignmentV FFixAlignmentV = tavCenter;
    TMOSpinButtonOption FSpinButtonOption;
    TAlignment FAlignment = taLeftJustify;
    TAlignmentV FAlignmentV = tavCenter;
    bool FCanEdit = true;
    TColor FColor = clWindow;
    std::string FColumnName;
    TInputDataType FDataType = TInputDataType::dtString;
    TFont FFixCellFont;
    TFont FFont;
    TImeMode FImeMode = imDontCare;
    TMOColumnButtonStyle FButtonStyle = cbsSimple;
    std::vector<std::string> FListStrings;
    TMOMonthCalColors FCalColors;
    TMODateFormat FDateFormat = dtShort;
};

class TMOGridColumns {
public:
    explicit TMOGridColumns(TMOStringGrid *grid);
    TMOGridColumns(const TMOGridColumns &) = delete;
    TMOGridColumns &operator=(const TMOGridColumns &) = delete;

    TMOStringGrid *MOStringGrid() const { return FMOStringGrid; }
    int Count() const { return int(fItems.size()); }
    TMOGridColumn *Add();
    void Delete(int index);
    // EListError outside 0..Count-1.
    TMOGridColumn *GetItems(int index) const;
    void SetItems(int index, const TMOGridColumn &value);
    TMOGridColumn *operator[](int index) const { return GetItems(index); }
    // Same number of columns as the source, each assigned from it.
    void Assign(const TMOGridColumns &source);

    // The grid's column count follows a change of the collection while this is on.
    bool FCanSizing = true;
    void Changed();

private:
    friend class TMOStringGrid;
    // Grows or shrinks at the end without telling the grid.
    void Resize(int count);

    TMOStringGrid *FMOStringGrid;
    std::vector<std::unique_ptr<TMOGridColumn>> fItems;
};
