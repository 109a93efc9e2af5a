// The in-memory workbook's palette and theme, comments, data validation, conditional formats, page
// setup records, sheet views, autofit marks and calculation states; the operations that need the
// drawing layer or the file layers raise their "not loaded" errors.
#include "sheet/formula/tests/MemoryWorkbook.h"

#include <algorithm>

#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/records/ExcelColorOps.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// The drawing objects, pictures and charts live in the drawing layer of the file workbook.
[[noreturn]] void DrawingLayerMissing() {
    // Must not return: the value-returning operations below have no return statement after calling
    // this and rely on the exception to leave. Callers see an adapter exception with code 20.
    RaiseXlsAdapterError(20);
}

// Names, references, sorting, search and the file forms live in the record layers.
[[noreturn]] void FileLayerMissing() {
    // The counterpart with code 29; the different number tells a caller which layer the operation
    // needs.
    RaiseXlsAdapterError(29);
}

// Maps 256 to 259 onto positions 0 to 3 and passes other values through, so 257 and 1 name the
// same slot. No range check happens here.
int ThemeSlot(int themeColor) {
    return themeColor >= 256 && themeColor <= 259 ? themeColor - 256 : themeColor;
}

} // namespace

TMemoryWorkbook::TModel::TModel() : Theme(CreateTheme()) {
    // The palette is 1-based, so n indexes it directly. The alpha byte is set on each entry
    // because the comparisons further down expect opaque colors.
    for (int n = 1; n <= 56; ++n)
        Palette[n] = TUIColor::FromArgb(0xFF000000u | StandardPaletteRgb(n));
}

// --- Sheets, page setup and calculation states.

TSheetView TMemoryWorkbook::ActiveSheetViewSettings() {
    // Returned by value, so changing the result has no effect on the sheet until it is passed to
    // the setter.
    return Active().View;
}

void TMemoryWorkbook::SetActiveSheetViewSettings(const TSheetView &view) {
    Active().View = view;
}

TPaperDimensions TMemoryWorkbook::PrintPaperDimensions() {
    // Computed from the paper size code on each call, so it follows a later change of that code.
    return PaperDimensionsOf(Active().Settings.PaperSize);
}

void TMemoryWorkbook::PushCalcState(TCalcState *state) {
    // Stores the pointer alone. The caller keeps ownership and must pop the state before it is
    // destroyed.
    FModel->CalcStates.push_back(state);
}

void TMemoryWorkbook::PopCalcState() {
    // Popping an empty vector is undefined behavior, so a surplus pop is ignored.
    if (!FModel->CalcStates.empty())
        FModel->CalcStates.pop_back();
}

THeaderAndFooter TMemoryWorkbook::PageHeaderAndFooter() {
    // The header and footer live in the page settings next to the paper size, while the margins
    // are a separate member of the sheet.
    return Active().Settings.HeaderFooter;
}

void TMemoryWorkbook::SetPageHeaderAndFooter(const THeaderAndFooter &headerAndFooter) {
    Active().Settings.HeaderFooter = headerAndFooter;
}

TXlsMargins TMemoryWorkbook::PrintMargins() {
    return Active().Margins;
}

void TMemoryWorkbook::SetPrintMargins(const TXlsMargins &margins) {
    Active().Margins = margins;
}

TPrinterDriverSettings TMemoryWorkbook::PrinterDriverSettings() {
    return Active().PrinterSettings;
}

void TMemoryWorkbook::SetPrinterDriverSettings(const TPrinterDriverSettings &settings) {
    Active().PrinterSettings = settings;
}

// --- Names.

int TMemoryWorkbook::FindNamedRangeIndex(std::u16string_view name, int sheet, bool local) {
    // Scope 0 stands for workbook-wide names, so the sheet number is dropped unless a local name
    // is asked for.
    return NamedRangeIndexByName(name, local ? sheet : 0);
}

int TMemoryWorkbook::NamedRangeIndexByName(std::u16string_view name, int scopeSheet) {
    // Takes the first name whose scope and text both match; a sheet's own name and a workbook-wide
    // one of the same text do not find each other. The result is 1-based.
    for (std::size_t i = 0; i < FModel->Names.size(); ++i)
        if (FModel->Names[i].Scope == scopeSheet && StrEqualsByMode(FModel->Names[i].Name, name, 5))
            return static_cast<int>(i) + 1;
    // Not found is -1 here, unlike the data validation lookup, which answers 0.
    return -1;
}

// --- Palette and theme.

namespace {

// Accepts 1 to 56 and raises error 31 otherwise, passing the index and both limits for the
// message. It runs before the palette array is indexed.
void CheckPaletteIndex(int index) {
    if (index < 1 || index > 56)
        RaiseXlsAdapterError(31, {index, u"Palette Color Index", 1, 56});
}

} // namespace

void TMemoryWorkbook::UsedPaletteEntries(std::vector<bool> &used) {
    // 57 flags let a palette index be used directly; flag 0 stays false.
    used.assign(57, false);
    // Returns the color unchanged, so RemapColors serves here as a way to visit every color it
    // would remap. Indexed colors outside 1 to 56 are skipped so they cannot write past the flags.
    auto mark = [&](const TExcelColor &c) {
        if (c.ColorType == ctIndexed) {
            const int n = ExcelColorIndex(c);
            if (n >= 1 && n <= 56)
                used[n] = true;
        }
        return c;
    };
    // Iterates over copies, because RemapColors works on the format it is given and the stored
    // formats must stay untouched.
    for (TZvFormat format : FModel->Formats)
        TZvFormat::RemapColors(format, mark);
    for (const TZvFont &font : FModel->Fonts)
        mark(font.Color);
}

void TMemoryWorkbook::SetPaletteColor(int index, TUIColor color) {
    CheckPaletteIndex(index);
    // Entries are kept opaque, whatever alpha the caller passes. The equality test below and the
    // palette searches depend on that.
    const TUIColor opaque = TUIColor::FromArgb(color.Argb | 0xFF000000u);
    // Setting the color that is already there leaves the version alone, so a holder of derived
    // colors is not made to rebuild them for nothing.
    if (FModel->Palette[index] == opaque)
        return;
    FModel->Palette[index] = opaque;
    ++FModel->PaletteVersion;
}

TUIColor TMemoryWorkbook::PaletteColor(int index) {
    CheckPaletteIndex(index);
    return FModel->Palette[index];
}

int TMemoryWorkbook::NearestPaletteIndex(TUIColor color) {
    // The qualified name calls the base implementation directly; an unqualified call would come
    // back to this override and recurse without end.
    return IFormatsWorkbook::NearestPaletteIndex(color);
}

// Returns the nearest entry when it matches exactly or when no usage list is given. Otherwise it
// claims an unused entry for the color, which changes the palette, and falls back to the nearest
// one when none is free.
int TMemoryWorkbook::NearestPaletteIndexUsing(TUIColor color, std::vector<bool> *used) {
    const int nearest = NearestPaletteIndex(color);
    if (!used || PaletteColor(nearest).Argb == (color.Argb | 0xFF000000u))
        return nearest;
    // The size test keeps a shorter list from being read past its end; entries beyond the list are
    // not offered as free.
    for (int n = 1; n <= 56 && n < static_cast<int>(used->size()); ++n)
        if (!(*used)[n]) {
            // The entry is marked as used right after it is filled, so the next call with the same
            // list cannot overwrite this color.
            SetPaletteColor(n, color);
            (*used)[n] = true;
            return n;
        }
    return nearest;
}

bool TMemoryWorkbook::PaletteContainsColor(TUIColor color) {
    for (int n = 1; n <= 56; ++n)
        if (FModel->Palette[n].Argb == (color.Argb | 0xFF000000u))
            return true;
    return false;
}

void TMemoryWorkbook::ResetUnusedPaletteColors() {
    std::vector<bool> used;
    // Usage is collected first, because an entry that a format or font still points to must keep
    // its color.
    UsedPaletteEntries(used);
    for (int n = 1; n <= 56; ++n)
        if (!used[n])
            SetPaletteColor(n, TUIColor::FromArgb(0xFF000000u | StandardPaletteRgb(n)));
}

int TMemoryWorkbook::PaletteVersion() {
    return FModel->PaletteVersion;
}

void TMemoryWorkbook::SetThemeColorDefinition(int themeColor, const TDrawingColor &color) {
    // The theme number is turned into a position first; the variant ending in At takes the
    // position itself and does no mapping.
    SetThemeColorDefinitionAt(ThemeSlot(themeColor), color);
}

void TMemoryWorkbook::SetThemeColorDefinitionAt(int position, const TDrawingColor &color) {
    // Without sheets there is no workbook whose theme could be changed, so core error 2 is raised
    // before the theme is touched.
    if (SheetCount() == 0)
        RaiseCoreError(2);
    FModel->Theme->Elements()->ColorScheme()->SetColor(position, color);
}

TDrawingColor TMemoryWorkbook::ThemeColorDefinition(int themeColor) {
    return ThemeColorDefinitionAt(ThemeSlot(themeColor));
}

TDrawingColor TMemoryWorkbook::ThemeColorDefinitionAt(int position) {
    return FModel->Theme->Elements()->ColorScheme()->GetColor(position);
}

TUIColor TMemoryWorkbook::ThemeColorToRgb(const TExcelColor &color, double &tint) {
    // The tint is handed back separately and is not applied here: the returned RGB is the plain
    // theme color, and the caller has to combine the two.
    tint = color.Tint;
    return DrawingColorToRgb(ThemeColorDefinition(ExcelColorTheme(color)), this);
}

std::shared_ptr<TThemeFont> TMemoryWorkbook::ThemeFont(int fontSchemeKind) {
    // The fonts are cloned before they are returned, so editing the result does not alter the
    // theme. A kind other than minor or major gives null.
    const TThemeFontScheme &fonts = *FModel->Theme->Elements()->FontScheme();
    if (fontSchemeKind == fsMinor)
        return fonts.MinorFont().Clone();
    if (fontSchemeKind == fsMajor)
        return fonts.MajorFont().Clone();
    return nullptr;
}

void TMemoryWorkbook::SetThemeFont(int fontSchemeKind, std::shared_ptr<TThemeFont> font) {
    TThemeFontScheme &fonts = *FModel->Theme->Elements()->FontScheme();
    // Stores a clone, so the caller's font stays independent of the theme. A null font is passed
    // on as null, and any other scheme kind is ignored without an error.
    if (fontSchemeKind == fsMinor)
        fonts.SetMinorFont(font ? font->Clone() : nullptr);
    else if (fontSchemeKind == fsMajor)
        fonts.SetMajorFont(font ? font->Clone() : nullptr);
}

TThemePtr TMemoryWorkbook::ThemeCopy() {
    // A separate copy. The two functions below return the workbook's own theme object instead, so
    // edits made through that pointer show at once.
    return FModel->Theme->Clone();
}

TThemePtr TMemoryWorkbook::ThemeForReading() {
    return FModel->Theme;
}

TThemePtr TMemoryWorkbook::ThemeForChange() {
    return FModel->Theme;
}

// --- Comments of the active sheet.

TMemoryWorkbook::TCommentEntry &TMemoryWorkbook::CommentInRowAt(int row, int position) {
    CheckRow(row);
    auto &comments = Active().Comments;
    // The map is ordered by row, then column, and columns start at 1, so {row, 0} leads to the
    // first comment of the row.
    auto it = comments.lower_bound({row, 0});
    const int count = CommentCountInRow(row);
    // Has to come before the iterator is advanced: a position past the row's count would run into
    // the next row or off the end of the map.
    EnsureInRange(position, 1, count, zpCommentIndex);
    std::advance(it, position - 1);
    return it->second;
}

int TMemoryWorkbook::CommentRowCount() {
    const auto &comments = Active().Comments;
    // The last key holds the highest row: with comments in rows 2 and 7 the result is 7, not 2. It
    // is an upper bound for a loop over rows, not the number of rows that have comments.
    return comments.empty() ? 0 : comments.rbegin()->first.first;
}

int TMemoryWorkbook::CommentCountInRow(int row) {
    CheckRow(row);
    const auto &comments = Active().Comments;
    // Counts the entries between the first possible key of this row and that of the next, so no
    // column has to be probed.
    return static_cast<int>(std::distance(comments.lower_bound({row, 0}), comments.lower_bound({row + 1, 0})));
}

TRichString TMemoryWorkbook::CommentInRow(int row, int position) {
    return CommentInRowAt(row, position).Text;
}

int TMemoryWorkbook::CommentColInRow(int row, int position) {
    // Called for its checks alone, since the entry does not hold its own column. Once the position
    // is known to be valid, the walk is repeated to read the column from the map key.
    CommentInRowAt(row, position);
    auto it = Active().Comments.lower_bound({row, 0});
    std::advance(it, position - 1);
    return it->first.second;
}

TRichString TMemoryWorkbook::CommentAtCell(int row, int col) {
    CheckRow(row);
    CheckCol(col);
    const auto &comments = Active().Comments;
    auto it = comments.find({row, col});
    // A cell without a comment gives an empty text, which cannot be told apart from a comment
    // whose text is empty.
    return it == comments.end() ? TRichString() : it->second.Text;
}

void TMemoryWorkbook::WriteCommentInRow(int row, int position, const TRichString &text) {
    // Replaces the text in place; author and properties stay as they were.
    CommentInRowAt(row, position).Text = text;
}

void TMemoryWorkbook::WriteCommentAtCell(int row, int col, bool removeWhenEmpty, const TCommentProperties *properties,
                                         std::u16string author, const TRichString &text) {
    CheckRow(row);
    CheckCol(col);
    auto &comments = Active().Comments;
    // An empty text removes the comment only when the caller asks for it; otherwise a comment with
    // empty text is stored. Erasing a cell that has no comment does nothing.
    if (removeWhenEmpty && text.Text.empty()) {
        comments.erase({row, col});
        return;
    }
    auto it = comments.find({row, col});
    // With properties, or for a new comment, the whole entry is replaced, author included. The
    // properties are deep-copied, so later changes to the caller's object do not reach the sheet.
    if (properties || it == comments.end()) {
        auto copy = properties ? std::static_pointer_cast<TCommentProperties>(properties->DeepCopy())
                               : std::make_shared<TCommentProperties>();
        comments[{row, col}] = {text, std::move(author), std::move(copy)};
        return;
    }
    // An existing comment written without properties changes its text only; the author argument is
    // not used on this path.
    it->second.Text = text;
}

std::shared_ptr<TCommentProperties> TMemoryWorkbook::CommentPropertiesInRow(int row, int position) {
    // Hands out the stored pointer itself, so a change made through it changes the comment. The
    // setter further down copies instead.
    return CommentInRowAt(row, position).Properties;
}

std::shared_ptr<TCommentProperties> TMemoryWorkbook::CommentPropertiesAtCell(int row, int col) {
    CheckRow(row);
    CheckCol(col);
    const auto &comments = Active().Comments;
    auto it = comments.find({row, col});
    return it == comments.end() ? nullptr : it->second.Properties;
}

void TMemoryWorkbook::SetCommentPropertiesInRow(int row, int position, const TCommentProperties &properties) {
    CommentInRowAt(row, position).Properties = std::static_pointer_cast<TCommentProperties>(properties.DeepCopy());
}

void TMemoryWorkbook::SetCommentPropertiesAtCell(int row, int col, const TCommentProperties &properties) {
    // Text and author are read before the write, because passing properties replaces the whole
    // entry. With no comment there, one with empty text and author is created, which is why
    // removal on empty is switched off.
    const TRichString text = CommentAtCell(row, col);
    auto it = Active().Comments.find({row, col});
    WriteCommentAtCell(row, col, false, &properties, it == Active().Comments.end() ? u"" : it->second.Author, text);
}

TXlsFile *TMemoryWorkbook::AsXlsFile() {
    // Callers that need the file-based workbook have to handle null; this class is not one.
    return nullptr;
}

// --- Data validation of the active sheet.

TMemoryWorkbook::TValidationEntry &TMemoryWorkbook::ValidationAt(int index) {
    auto &validations = Active().Validations;
    // Rule numbers are 1-based, so the 0 that DataValidationIndexAt returns for no rule is refused
    // here. Callers test for it first.
    EnsureInRange(index, 1, static_cast<int>(validations.size()), zpDataValidationIndex);
    return validations[index - 1];
}

bool TMemoryWorkbook::DataValidationList(int row, int col, std::vector<std::u16string> &values) {
    values.clear();
    const int index = DataValidationIndexAt(row, col);
    if (index == 0)
        return false;
    values = ValidationAt(index).Definition.ExplicitListItems();
    // False covers two cases: no rule at the cell, or a rule that yields no explicit items. The
    // list is empty in both.
    return !values.empty();
}

int TMemoryWorkbook::DataValidationIndexAt(int row, int col) {
    CheckRow(row);
    CheckCol(col);
    const auto &validations = Active().Validations;
    // Rules are searched in the order they were added, so where two overlap the earlier one
    // decides. Not found is 0.
    for (std::size_t i = 0; i < validations.size(); ++i)
        for (const TXlsCellRange &r : validations[i].Ranges)
            if (r.HasRow(row) && r.HasCol(col))
                return static_cast<int>(i) + 1;
    return 0;
}

void TMemoryWorkbook::ClearAllDataValidation() {
    Active().Validations.clear();
}

void TMemoryWorkbook::ClearDataValidation(const TXlsCellRange &range) {
    CheckRow(range.Top);
    CheckRow(range.Bottom);
    CheckCol(range.Left);
    CheckCol(range.Right);
    auto &validations = Active().Validations;
    // Cuts the cleared rectangle out of each range. Clearing rows 3-4, columns 2-3 from rows 1-5,
    // columns 1-4 leaves column 4 and column 1 of rows 3-4, all of row 5, and all of rows 1-2: 16
    // of 20 cells.
    for (TValidationEntry &entry : validations) {
        std::vector<TXlsCellRange> kept;
        for (const TXlsCellRange &r : entry.Ranges) {
            const int top = std::max(r.Top, range.Top), bottom = std::min(r.Bottom, range.Bottom);
            const int left = std::max(r.Left, range.Left), right = std::min(r.Right, range.Right);
            // An inverted overlap means that the two rectangles do not meet, so the range is kept
            // whole.
            if (top > bottom || left > right) {
                kept.push_back(r);
                continue;
            }
            // The pieces outside: right of it, below, left of it, above.
            if (r.Right > right)
                kept.push_back(TXlsCellRange::Create(top, right + 1, bottom, r.Right));
            // The pieces above and below take the full width, while those at the sides take only
            // the overlapping rows. No cell ends up in two pieces.
            if (r.Bottom > bottom)
                kept.push_back(TXlsCellRange::Create(bottom + 1, r.Left, r.Bottom, r.Right));
            if (r.Left < left)
                kept.push_back(TXlsCellRange::Create(top, r.Left, bottom, left - 1));
            if (r.Top < top)
                kept.push_back(TXlsCellRange::Create(r.Top, r.Left, top - 1, r.Right));
        }
        entry.Ranges = std::move(kept);
    }
    // Rules with nothing left are removed, so a stored rule keeps at least one range. The numbers
    // of the rules after a removed one move down.
    std::erase_if(validations, [](const TValidationEntry &entry) { return entry.Ranges.empty(); });
}

// Goes to the end of the list with a single range, so it gets the highest number and gives way to
// earlier rules where they overlap.
void TMemoryWorkbook::AddDataValidation(const TXlsCellRange &range, const TDataValidationInfo &definition) {
    Active().Validations.push_back({definition, {range}});
}

int TMemoryWorkbook::TestDataValidation(int, int, const TCellValue &, bool) {
    // The rules are stored and can be read back, but judging a value against them needs the file
    // layers.
    FileLayerMissing();
}

std::vector<TCellAddress> TMemoryWorkbook::InvalidCellsOfRule(int, int) {
    FileLayerMissing();
}

std::vector<TCellAddress> TMemoryWorkbook::InvalidCellsOfSheet(int, int) {
    FileLayerMissing();
}

std::vector<TCellAddress> TMemoryWorkbook::InvalidCellsOfWorkbook(int) {
    FileLayerMissing();
}

TDataValidationInfo TMemoryWorkbook::DataValidationAtCell(int row, int col, TXlsCellRange &range) {
    // Cleared before the lookup, so a cell without a rule leaves no stale range with the caller
    // next to the default definition.
    range.Clear();
    const int index = DataValidationIndexAt(row, col);
    if (index == 0)
        return {};
    const TValidationEntry &entry = ValidationAt(index);
    for (const TXlsCellRange &r : entry.Ranges)
        if (r.HasRow(row) && r.HasCol(col))
            range = r;
    return entry.Definition;
}

void TMemoryWorkbook::SetDataValidationAt(int index, const TDataValidationInfo &definition) {
    // Replaces the definition only; the cells that the rule covers stay the same.
    ValidationAt(index).Definition = definition;
}

std::vector<TXlsCellRange> TMemoryWorkbook::DataValidationRangesAt(int index) {
    return ValidationAt(index).Ranges;
}

TXlsCellRange TMemoryWorkbook::DataValidationRangeAt(int index) {
    // Taking the first range relies on a rule never having none: adding gives it one, and clearing
    // drops rules that run out.
    return ValidationAt(index).Ranges.front();
}

std::vector<TCellAddress> TMemoryWorkbook::CellsWithDataValidation(int sheet) {
    std::vector<TCellAddress> cells;
    TSheet &data = SheetData(sheet);
    // The walk stops at the used rows and columns. A rule set on whole columns would otherwise
    // list every row that a sheet can have.
    const int lastRow = RowCountOnSheet(sheet), lastCol = ColCountOnSheet(sheet, true);
    // Ranges may overlap, within a rule or between rules. The set lets each cell be listed once,
    // at the place where it is first met.
    std::set<std::pair<int, int>> seen;
    for (const TValidationEntry &entry : data.Validations)
        for (const TXlsCellRange &r : entry.Ranges)
            for (int row = r.Top; row <= std::min(r.Bottom, lastRow); ++row)
                for (int col = r.Left; col <= std::min(r.Right, lastCol); ++col)
                    if (seen.insert({row, col}).second)
                        cells.emplace_back(data.Name, row, col, false, false);
    return cells;
}

std::vector<TCellAddress> TMemoryWorkbook::CellsWithDataValidationOnActive() {
    return CellsWithDataValidation(ActiveSheet());
}

// --- Conditional formats of the active sheet.

void TMemoryWorkbook::AddConditionalFormat(const TConditionalFormat &format) {
    Active().ConditionalFormats.push_back(format);
}

void TMemoryWorkbook::SetConditionalFormat(int index, const TConditionalFormat &format) {
    // Checked before the subtraction in the next line: index 0 would otherwise address the element
    // before the first.
    EnsureInRange(index, 1, ConditionalFormatCount(), zpConditionalFormatIndex);
    Active().ConditionalFormats[index - 1] = format;
}

TConditionalFormat TMemoryWorkbook::ConditionalFormatAt(int index) {
    EnsureInRange(index, 1, ConditionalFormatCount(), zpConditionalFormatIndex);
    return Active().ConditionalFormats[index - 1];
}

void TMemoryWorkbook::DeleteConditionalFormat(int index) {
    EnsureInRange(index, 1, ConditionalFormatCount(), zpConditionalFormatIndex);
    auto &formats = Active().ConditionalFormats;
    // Later formats move down by one, so a caller that deletes several by number should go from
    // the last to the first.
    formats.erase(formats.begin() + (index - 1));
}

// --- Rows and columns: autofit requests.

void TMemoryWorkbook::SetRowAutofitMark(int row, bool autofit) {
    CheckRow(row);
    // The marks are a set of row numbers: marking twice changes nothing, and clearing a row that
    // was not marked is harmless. No height is measured here.
    if (autofit)
        Active().AutofitRows.insert(row);
    else
        Active().AutofitRows.erase(row);
}

void TMemoryWorkbook::SetColAutofitMark(int col, bool autofit) {
    CheckCol(col);
    if (autofit)
        Active().AutofitCols.insert(col);
    else
        Active().AutofitCols.erase(col);
}

bool TMemoryWorkbook::RowHasAutofitMark(int row) {
    CheckRow(row);
    return Active().AutofitRows.count(row) != 0;
}

bool TMemoryWorkbook::ColAutofitMark(int col) {
    CheckCol(col);
    // Tells only whether the mark was set; the operations that would act on the marks raise the
    // file layer error.
    return Active().AutofitCols.count(col) != 0;
}

// --- Tables.

bool TMemoryWorkbook::SubtotalFunctionName(int kind, std::u16string &name) {
    // Indexed by the kind itself, so slot 0 is a filler that the range check keeps out of reach.
    // Kinds 2 and 3 share the name Count, so a name does not lead back to one kind; 9 gives Total.
    static const char16_t *const names[12] = {u"",        u"Average", u"Count",   u"Count", u"Max", u"Min",
                                              u"Product", u"StdDev",  u"StdDevp", u"Total", u"Var", u"Varp"};
    if (kind < 1 || kind > 11) {
        name.clear();
        return false;
    }
    name = names[kind];
    return true;
}

// --- Files and sheets.

void TMemoryWorkbook::ImportFixedWidthText(std::u16string_view text, const std::vector<int> &columnWidths,
                                           int firstRow, int firstCol, const std::vector<int> *columnFormats) {
    // Cut into fields (trailing blanks dropped, what passes the last width one more field) and read as
    // quoted tab-separated text.
    auto quoted = [](std::u16string_view field) {
        // Only blanks at the end are padding; leading ones belong to the field, as in " 1,5".
        while (!field.empty() && field.back() == u' ')
            field.remove_suffix(1);
        // Every field is quoted, even one that looks like a number, so ImportText keeps "21.5" as
        // text. Quoting also protects a tab inside a field.
        std::u16string out = u"\"";
        for (char16_t c : field) {
            // A quote inside the field is doubled, so ab"c is written as "ab""c" and read back
            // unchanged.
            if (c == u'"')
                out += u'"';
            out += c;
        }
        return out + u"\"";
    };
    std::u16string delimited;
    for (std::u16string line : StrSplit(text, u"\n")) {
        // The text is split at line feeds, so a Windows line end leaves a carriage return that
        // would otherwise end up in the last field.
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        // A view into line, which is not changed after this point, so cutting the fields copies
        // nothing until they are quoted.
        std::u16string_view rest = line;
        std::u16string row;
        // Ends early on a short line, which then gives fewer fields. An empty line gives an empty
        // row, so the lines after it keep their row numbers.
        for (std::size_t i = 0; i < columnWidths.size() && !rest.empty(); ++i) {
            // A negative width counts as 0 and gives an empty field, instead of turning into a
            // huge unsigned number that would swallow the rest of the line.
            const std::size_t width = static_cast<std::size_t>(std::max(columnWidths[i], 0));
            if (i > 0)
                row += u'\t';
            row += quoted(rest.substr(0, width));
            // Removing more than is left would be undefined behavior, so the last field of a short
            // line takes what there is.
            rest.remove_prefix(std::min(width, rest.size()));
        }
        // Characters past the last width form one more field. The tab is left out when the row is
        // still empty, as it is when no widths were given.
        if (!rest.empty())
            row += (row.empty() ? u"" : u"\t") + quoted(rest);
        delimited += row + u"\n";
    }
    ImportText(delimited, u'\t', firstRow, firstCol, columnFormats);
}

void TMemoryWorkbook::CopySheetsFromFiles(const std::vector<TExcelFile *> &sources, int insertBefore) {
    // The insert position moves up with each copied sheet, which keeps the source order. Two
    // workbooks with 2 and 1 sheets inserted before 1 fill positions 1, 2 and 3.
    for (TExcelFile *source : sources)
        for (int sheet = 1; sheet <= source->SheetCount(); ++sheet)
            InsertSheetCopies(sheet, insertBefore++, 1, source);
}

std::unique_ptr<TUnsupportedFormulaList> TMemoryWorkbook::UnsupportedFormulasList() {
    // The list is created for this call and belongs to the caller. The recalculation only borrows
    // it, so results of an earlier call are not mixed in.
    auto list = std::make_unique<TUnsupportedFormulaList>();
    RecalcAndReport(true, list.get(), nullptr);
    return list;
}

// --- What needs the drawing layer or the record layers.

std::unique_ptr<TZoduVerObject> TMemoryWorkbook::CreateXlsxRecordLoader(TOpenXmlReader &) {
    FileLayerMissing();
}

int TMemoryWorkbook::CellFormatKind(int, int) {
    FileLayerMissing();
}

bool TMemoryWorkbook::CellFormatHasKind(int, int, int) {
    FileLayerMissing();
}

TParsedTokenList *TMemoryWorkbook::ExternalNamedRangeTokens(int, int, bool &) {
    FileLayerMissing();
}

INameResolver *TMemoryWorkbook::NameResolverInterface() {
    FileLayerMissing();
}

TFormulaValue TMemoryWorkbook::EvaluateNamedRange(int, int, int, int, TCalcState *) {
    FileLayerMissing();
}

int TMemoryWorkbook::PlaceImage(const TBytes &, int, const TImageProperties &, std::u16string_view, std::u16string_view) {
    // The short forms of PlaceImage end in this overload, so they raise the same error unless a
    // derived class overrides it.
    DrawingLayerMissing();
}

TCellValue TMemoryWorkbook::DocumentPropertyValue(int) {
    FileLayerMissing();
}

void TMemoryWorkbook::ResolveExternalSheetRef(int, int &, int &) {
    FileLayerMissing();
}

int TMemoryWorkbook::AddExternalReference(std::u16string_view, std::u16string_view, std::u16string_view) {
    FileLayerMissing();
}

int TMemoryWorkbook::AddSheetReference(int, int) {
    FileLayerMissing();
}

int TMemoryWorkbook::AddLocalSheetReference(int sheet) {
    // An ordinary sheet goes through its name, so it shares the entry that a formula naming that
    // sheet would get. 0xFFFF takes the path below instead.
    if (sheet != 0xFFFF)
        return ResolveQualifier(SheetNameAt(sheet));
    // The book's own entry, naming no sheet: workbook-wide names reached as external ones.
    for (std::size_t i = 0; i < FModel->ExternSheets.size(); ++i) {
        const TExternSheet &e = FModel->ExternSheets[i];
        // The entry looked for is not external and names neither file nor sheet. Reusing it keeps
        // repeated calls from adding more; the returned index is 0-based.
        if (!e.IsExternal && e.File.empty() && e.First.empty())
            return static_cast<int>(i);
    }
    FModel->ExternSheets.push_back({false, u"", u"", u""});
    return static_cast<int>(FModel->ExternSheets.size()) - 1;
}

int TMemoryWorkbook::AddSheetReferenceByName(std::u16string_view, std::u16string_view, std::u16string_view) {
    FileLayerMissing();
}

int TMemoryWorkbook::AddSheetRangeReference(std::u16string_view, std::u16string_view) {
    FileLayerMissing();
}

void TMemoryWorkbook::ReadStreamFromBytes(const TBytes &, int) {
    FileLayerMissing();
}

int TMemoryWorkbook::SortRangeGather(const TXlsCellRange &, bool) {
    FileLayerMissing();
}

int TMemoryWorkbook::SortRangeApply(const TXlsCellRange &, bool, const std::vector<int> &) {
    FileLayerMissing();
}


std::u16string TMemoryWorkbook::ExportFixedWidthText(const std::vector<int> &) {
    FileLayerMissing();
}

void TMemoryWorkbook::SaveRepeatable(TStream &, bool) {
    FileLayerMissing();
}

int TMemoryWorkbook::SheetIndexById(int) {
    FileLayerMissing();
}


int TMemoryWorkbook::InsertAutoPageBreaks(int, int) {
    FileLayerMissing();
}

int TMemoryWorkbook::InsertAutoPageBreaksForPage(int, const TPaperDimensions &) {
    FileLayerMissing();
}

void TMemoryWorkbook::WriteCellFromHtml(int, int, int, std::u16string_view) {
    FileLayerMissing();
}

std::u16string TMemoryWorkbook::ReadCellAsHtml(int, int, int) {
    FileLayerMissing();
}

void TMemoryWorkbook::CopyCellsFromFile(TExcelFile &, int, const TXlsCellRange &, int, int) {
    FileLayerMissing();
}

TZvFormat TMemoryWorkbook::EffectiveCellFormat(const TZvFormat &, int, int, bool) {
    FileLayerMissing();
}

int TMemoryWorkbook::ConditionalFormatStyleCount() {
    FileLayerMissing();
}

std::u16string TMemoryWorkbook::BuiltInStyleName(int, int) {
    FileLayerMissing();
}

bool TMemoryWorkbook::TryParseBuiltInStyleName(std::u16string_view, int &, int &) {
    FileLayerMissing();
}

void TMemoryWorkbook::ApplyRowFormatRecord(int, int, int, int) {
    FileLayerMissing();
}

void TMemoryWorkbook::ApplyColFormatRecord(int, int, int, int, int) {
    FileLayerMissing();
}

void TMemoryWorkbook::AutofitRowHeights(int, int, bool, bool, double, int, int, int, int, int) {
    // The marks set through SetRowAutofitMark are kept, but measuring text to get a height is not
    // available in this workbook.
    FileLayerMissing();
}

void TMemoryWorkbook::AutofitColWidths(int, int, bool, double, int, int, int, int) {
    FileLayerMissing();
}

void TMemoryWorkbook::AutofitAllSheets(bool, double) {
    FileLayerMissing();
}

void TMemoryWorkbook::AutofitMarkedRowsAndCols(bool, bool, bool, double, int, int) {
    FileLayerMissing();
}

int TMemoryWorkbook::MeasureRowHeights(const TRichString &, int, int) {
    FileLayerMissing();
}

TXlsNamedRange TMemoryWorkbook::NamedRangeAt(int) {
    // A name can be looked up by text through FindNamedRangeIndex, but its definition cannot be
    // read or changed here.
    FileLayerMissing();
}

void TMemoryWorkbook::SetNamedRangeAt(int, const TXlsNamedRange &) {
    FileLayerMissing();
}

int TMemoryWorkbook::AddNamedRange(const TXlsNamedRange &) {
    FileLayerMissing();
}

void TMemoryWorkbook::SetNamedRangeByIndex(int, const TXlsNamedRange &, bool) {
    FileLayerMissing();
}

void TMemoryWorkbook::DeleteNamedRange(int) {
    FileLayerMissing();
}

void TMemoryWorkbook::DeleteUnusedNamedRanges() {
    FileLayerMissing();
}

void TMemoryWorkbook::SaveAsXmlSpreadsheet(int, const TXlsCellRange &, TStream &) {
    FileLayerMissing();
}

void TMemoryWorkbook::LoadRangeFromStream(int, int, int, int, TStream &) {
    FileLayerMissing();
}

void TMemoryWorkbook::LoadRangeFromText(int, int, int, std::u16string_view, char16_t, int) {
    FileLayerMissing();
}

std::u16string TMemoryWorkbook::HeaderFooterToHtml(std::u16string_view, std::u16string_view, int, int, int) {
    FileLayerMissing();
}

bool TMemoryWorkbook::HeaderFooterImage(int, int, int &, TBytes &) {
    // Raised before the output arguments are assigned, so the caller's image type and bytes keep
    // their earlier values.
    DrawingLayerMissing();
}

std::shared_ptr<THeaderOrFooterImageProperties> TMemoryWorkbook::HeaderFooterImageProperties(int, int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetHeaderFooterImage(int, int, std::shared_ptr<THeaderOrFooterImageProperties>, int, const TBytes *) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetImageData(int, std::u16string_view, const TBytes *, int) {
    DrawingLayerMissing();
}

std::shared_ptr<TImageProperties> TMemoryWorkbook::ImagePropertiesAt(int) {
    DrawingLayerMissing();
}

std::u16string TMemoryWorkbook::ImageNameAt(int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetImageNameAt(int, std::u16string) {
    DrawingLayerMissing();
}

TBytes TMemoryWorkbook::ImageDataAt(int, int &) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::DeleteImage(int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::ClearImage(int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetSheetBackground(const TBytes *, int) {
    DrawingLayerMissing();
}

TBytes TMemoryWorkbook::SheetBackground(int &) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::ImageObjectIndex(int) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::ObjectImageIndex(int) {
    DrawingLayerMissing();
}

std::u16string TMemoryWorkbook::ObjectNameAt(int) {
    DrawingLayerMissing();
}

std::int64_t TMemoryWorkbook::ObjectShapeIdAt(int) {
    DrawingLayerMissing();
}

std::u16string TMemoryWorkbook::FindObjectPath(std::u16string_view) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::ObjectIndexByShapeId(std::int64_t) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectAnchor(int, const TClientAnchor &) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectAnchorByPath(int, std::u16string_view, const TClientAnchor &) {
    DrawingLayerMissing();
}

std::shared_ptr<TObjectProperties> TMemoryWorkbook::ObjectPropertiesAt(int, std::u16string_view, bool) {
    // Raises instead of returning null, so a caller cannot mistake the unavailable layer for an
    // object without properties.
    DrawingLayerMissing();
}

std::shared_ptr<TObjectProperties> TMemoryWorkbook::ObjectPropertiesByIndex(bool, std::int64_t) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectText(int, std::u16string_view, std::u16string) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectRichText(int, std::u16string_view, const TRichString &) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectTextFromHtml(int, std::u16string_view, std::u16string_view) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectName(int, std::u16string_view, std::u16string) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectShapeOptionText(int, std::u16string_view, int, std::u16string) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectShapeOption(int, std::u16string_view, std::int64_t, int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectShapeOptionFixed(int, std::u16string_view, double, int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectShapeOptionBool(int, std::u16string_view, bool, int, int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectShapeOptionRecord(int, std::u16string_view, int, const TBytes &) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectHyperlink(int, std::u16string_view, const THyperLink &) {
    DrawingLayerMissing();
}

std::vector<std::int64_t> TMemoryWorkbook::ObjectsOfSheet(int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::DeleteObjectByPath(int, std::u16string_view) {
    // The index and path are not looked at, so the error is the same whether or not such an object
    // could exist.
    DrawingLayerMissing();
}

TUIRectangle TMemoryWorkbook::ObjectAnchorToBounds(const TClientAnchor &) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectCellAnchor(int, std::u16string_view, int, int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectRangeAnchor(int, std::u16string_view, const TXlsCellRange &) {
    DrawingLayerMissing();
}

TCellAddress TMemoryWorkbook::ObjectFormulaLink(int, std::u16string_view) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectInputRange(int, std::u16string_view, const TXls3DRange &) {
    DrawingLayerMissing();
}

std::u16string TMemoryWorkbook::ObjectLinkedCellText(int, std::u16string_view) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetObjectLinkedCellFormula(int, std::u16string_view, std::u16string_view) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::CheckboxState(int, std::u16string_view) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetCheckboxState(int, std::u16string_view, int) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddCheckbox(const TClientAnchor &, std::u16string_view, const TRichString &, int, const TCellAddress &) {
    DrawingLayerMissing();
}

bool TMemoryWorkbook::RadioButtonState(int, std::u16string_view) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetRadioButtonState(int, std::u16string_view, bool) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddRadioButton(const TClientAnchor &, std::u16string_view, const TRichString &, const TCellAddress &) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddGroupBox(const TClientAnchor &, std::u16string_view, const TRichString &) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::ComboBoxSelection(int, std::u16string_view) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetComboBoxSelection(int, std::u16string_view, int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetSpinProperties(int, std::u16string_view, const TSpinProperties &) {
    DrawingLayerMissing();
}

TSpinProperties TMemoryWorkbook::SpinProperties(int, std::u16string_view) {
    DrawingLayerMissing();
}

std::vector<bool> TMemoryWorkbook::ListBoxSelection(int, std::u16string_view) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SetListBoxSelection(int, std::u16string_view, const std::vector<bool> &) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddComboBox(const TClientAnchor &, std::u16string_view, const TXls3DRange &, const TCellAddress &) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddListBox(const TClientAnchor &, std::u16string_view, int, const TXls3DRange &, const TCellAddress &) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddButton(const TClientAnchor &, std::u16string_view, const TRichString &, std::u16string_view) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddLabel(const TClientAnchor &, std::u16string_view, const TRichString &) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddSpinControl(const TClientAnchor &, std::u16string_view, const TSpinProperties &, const TCellAddress &) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddScrollBar(const TClientAnchor &, std::u16string_view, const TSpinProperties &, const TCellAddress &) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddAutoShape(int, const TObjectProperties &, int, int) {
    // The shape operations return an index on success; here the exception takes its place, so no
    // made-up index reaches the caller.
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddAutoShapeAt(int, const TObjectProperties &, int, int, std::int64_t, int) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddAutoShapeSimple(int, const TClientAnchor &, std::u16string_view) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddShapeWithProperties(const TObjectProperties &) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddTextBox(const TClientAnchor &, const TRichString &) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SendObjectToBack(int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::BringObjectToFront(int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::BringObjectForward(int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::SendObjectBackward(int) {
    DrawingLayerMissing();
}

void TMemoryWorkbook::InsertCopiesOfRange(const TXlsCellRange &, int, int, int, int, TExcelFile *, int) {
    // Applies to every range copy, also one within the same sheet. Copying whole sheets through
    // InsertSheetCopies is a separate path.
    FileLayerMissing();
}

void TMemoryWorkbook::RemoveRangeShifting(int, int, const TXlsCellRange &, int) {
    FileLayerMissing();
}

void TMemoryWorkbook::RemoveRangeOnSheets(int, int, const TXlsCellRange &, int) {
    FileLayerMissing();
}

void TMemoryWorkbook::MoveCellRange(const TXlsCellRange &, int, int, int) {
    FileLayerMissing();
}

bool TMemoryWorkbook::ValidateCellValue(int, int, bool, std::u16string &) {
    FileLayerMissing();
}

int TMemoryWorkbook::CollapseRowOutlineToLevel(int, int, int, int) {
    FileLayerMissing();
}

int TMemoryWorkbook::CollapseColOutlineToLevel(int, int, int, int) {
    FileLayerMissing();
}

void TMemoryWorkbook::CollapseRowOutlineNode(int, bool) {
    FileLayerMissing();
}

void TMemoryWorkbook::CollapseColOutlineNode(int, bool) {
    FileLayerMissing();
}

void TMemoryWorkbook::AddSubtotals(const TXlsCellRange &, int, int, const std::vector<int> &, std::u16string_view) {
    FileLayerMissing();
}

IDataConnections TMemoryWorkbook::LoadDataConnections() {
    // An exception and not an empty result, so that unavailable connections are not taken for a
    // workbook that has none.
    FileLayerMissing();
}

void TMemoryWorkbook::SaveDataConnections(const IDataConnections &) {
    FileLayerMissing();
}

int TMemoryWorkbook::AddChart(const TClientAnchor &, int, const TXls3DRange &) {
    DrawingLayerMissing();
}

int TMemoryWorkbook::AddChartObject(const TClientAnchor &, const TBytes &) {
    DrawingLayerMissing();
}

bool TMemoryWorkbook::Find(const TCellValue &, const TXlsCellRange &, TCellAddress &, int) {
    // Raises before the found address is written, so this is distinct from a search that returns
    // false for no match.
    FileLayerMissing();
}

int TMemoryWorkbook::ReplaceMatches(const TCellValue &, const TCellValue &, const TXlsCellRange &, int, const std::function<void(TReplaceAction &)> &) {
    FileLayerMissing();
}

void TMemoryWorkbook::Sort(const TXlsCellRange &, bool, const std::vector<int> &, const std::vector<bool> &) {
    // The cells are not touched before the exception, so a failed sort leaves their order as it
    // was.
    FileLayerMissing();
}

TFormulaValue TMemoryWorkbook::EvaluateTokens(const TParsedTokenList &, int, int, int) {
    FileLayerMissing();
}


void TMemoryWorkbook::SetCellFormulaTokens(int, int, int, std::unique_ptr<TParsedTokenList>) {
    FileLayerMissing();
}

void TMemoryWorkbook::SetArrayFormula(const TXlsCellRange &, const std::u16string &) {
    FileLayerMissing();
}
} // namespace sheet
