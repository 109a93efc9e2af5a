// Column settings of the editable grid and the collection that keeps them in step with the grid.
#include "shared/services/widgets/MOGridColumn.h"

#include "shared/services/widgets/MOStringGrid.h"

EListError::EListError(int index) : std::out_of_range("List index out of bounds (" + std::to_string(index) + ")") {}

void TMOSpinButtonOption::Assign(const TMOSpinButtonOption &source) {
    Increment = source.Increment;
    MaxValue = source.MaxValue;
    MinValue = source.MinValue;
}

TMOMonthCalColors::TMOMonthCalColors(TMOGridColumn *column)
    : fColumn(column), fColors{clWhite, clBlue, clActiveCaption, clWhite, clWhite, clRed, clWindowText} {}

// Copies the colours alone; fColumn stays, so the target remains tied to its own column.
void TMOMonthCalColors::Assign(const TMOMonthCalColors &source) {
    fColors = source.fColors;
}

// A column starts with the grid's colour and font when there is a grid, and its fixed-cell font
// starts as a copy of that font. Later changes to either font leave the other alone.
TMOGridColumn::TMOGridColumn(TMOGridColumns *collection) : fCollection(collection), FCalColors(this) {
    if (TMOStringGrid *grid = collection ? collection->MOStringGrid() : nullptr) {
        FColor = grid->Color();
        FFont = grid->Font();
    }
    FFixCellFont = FFont;
}

// Searches the collection by address, so the result follows deletions before this column. It is -1
// without a collection.
int TMOGridColumn::Index() const {
    if (fCollection)
        for (int i = 0; i < fCollection->Count(); ++i)
            if (fCollection->GetItems(i) == this)
                return i;
    return -1;
}

void TMOGridColumn::Repaint() {
    if (fCollection && fCollection->MOStringGrid())
        fCollection->MOStringGrid()->Invalidate();
}

void TMOGridColumn::Changed() {
    if (fCollection)
        fCollection->Changed();
}

void TMOGridColumn::SetAlignment(TAlignment alignment) {
    if (alignment != FAlignment) {
        FAlignment = alignment;
        Repaint();
    }
}

void TMOGridColumn::SetAlignmentV(TAlignmentV alignment) {
    if (alignment != FAlignmentV) {
        FAlignmentV = alignment;
        Repaint();
    }
}

void TMOGridColumn::SetColumnName(const std::string &caption) {
    // An empty caption is stored as one space, so setting "" twice repaints only once.
    std::string value = caption.empty() ? " " : caption;
    if (value != FColumnName) {
        FColumnName = value;
        Repaint();
    }
}

void TMOGridColumn::SetColor(TColor color) {
    if (color != FColor) {
        FColor = color;
        Repaint();
    }
}

// Fonts are not compared with the old value, so every call repaints and notifies the grid.
void TMOGridColumn::SetFont(const TFont &font) {
    FFont = font;
    Repaint();
    Changed();
}

void TMOGridColumn::SetFixCellFont(const TFont &font) {
    FFixCellFont = font;
    Repaint();
    Changed();
}

void TMOGridColumn::SetFixAlignment(TAlignment alignment) {
    if (alignment != FFixAlignment) {
        FFixAlignment = alignment;
        Repaint();
    }
}

void TMOGridColumn::SetFixAlignmentV(TAlignmentV alignment) {
    if (alignment != FFixAlignmentV) {
        FFixAlignmentV = alignment;
        Repaint();
    }
}

void TMOGridColumn::SetButtonStyle(TMOColumnButtonStyle style) {
    if (style == FButtonStyle)
        return;
    FButtonStyle = style;
    // A new style resets the data type, so a caller that wants another type must set it after the
    // style. Setting the same style again returns early and leaves the type alone.
    FDataType = style == cbsSpin ? TInputDataType::dtInteger : TInputDataType::dtString;
    Changed();
}

void TMOGridColumn::SetListStrings(const std::vector<std::string> &items) {
    FListStrings = items;
    Changed();
}

void TMOGridColumn::SetCalColors(const TMOMonthCalColors &colors) {
    if (&colors != &FCalColors)
        FCalColors.Assign(colors);
}

void TMOGridColumn::Assign(const TMOGridColumn &source) {
    if (&source == this)
        return;
    FColumnName = source.FColumnName;
    FAlignment = source.FAlignment;
    FDataType = source.FDataType;
    FDateFormat = source.FDateFormat;
    FCalColors.Assign(source.FCalColors);
    FCanEdit = source.FCanEdit;
    FColor = source.FColor;
    FFixCellFont = source.FFixCellFont;
    FFont = source.FFont;
    FImeMode = source.FImeMode;
    // The fixed-cell alignments become centred whatever the source holds.
    FFixAlignment = taCenter;
    FFixAlignmentV = tavCenter;
    Repaint();
    Changed();
}

TMOGridColumns::TMOGridColumns(TMOStringGrid *grid) : FMOStringGrid(grid) {}

// The collection owns the column; the returned pointer survives further additions, since only the
// unique_ptr moves, but dies when the column is deleted or cut off by Resize.
TMOGridColumn *TMOGridColumns::Add() {
    fItems.push_back(std::make_unique<TMOGridColumn>(this));
    TMOGridColumn *column = fItems.back().get();
    Changed();
    return column;
}

void TMOGridColumns::Delete(int index) {
    if (index < 0 || index >= Count())
        throw EListError(index);
    fItems.erase(fItems.begin() + index);
    Changed();
}

TMOGridColumn *TMOGridColumns::GetItems(int index) const {
    if (index < 0 || index >= Count())
        throw EListError(index);
    return fItems[index].get();
}

// An index out of range throws EListError from GetItems before anything is copied.
void TMOGridColumns::SetItems(int index, const TMOGridColumn &value) {
    GetItems(index)->Assign(value);
}

// Each column's Assign notifies the grid through Changed, so FCanSizing is held false until all
// are copied and then restored for the closing call. With three source columns the grid gets three
// calls with it false and a fourth with the saved value.
void TMOGridColumns::Assign(const TMOGridColumns &source) {
    if (&source == this)
        return;
    bool sizing = FCanSizing;
    FCanSizing = false;
    Resize(source.Count());
    for (int i = 0; i < Count(); ++i)
        fItems[i]->Assign(*source.fItems[i]);
    FCanSizing = sizing;
    Changed();
}

// Adds or drops columns at the end and does not notify the grid; Assign does that afterwards.
// Going from 5 to 3 destroys the last two, and pointers to the first three stay valid.
void TMOGridColumns::Resize(int count) {
    while (Count() < count)
        fItems.push_back(std::make_unique<TMOGridColumn>(this));
    while (Count() > count)
        fItems.pop_back();
}

void TMOGridColumns::Changed() {
    if (FMOStringGrid)
        FMOStringGrid->ColumnsChanged();
}
