// What the workbook API object does itself: its settings and owned objects, the clone, the event
// raisers, the range checks, the overloads that need more than a call, and the row and column
// measures over the operations.
#include "sheet/formula/workbook/ExcelFile.h"

#include <algorithm>

#include "sheet/formula/calc/CalcState.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/workbook/WorkbookSet.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/model/images/ImageData.h"

namespace sheet {

namespace {

std::u16string LowerExtension(std::u16string_view fileName) {
    std::size_t dot = fileName.find_last_of(u'.');
    std::size_t slash = fileName.find_last_of(u"/\\");
    // A dot before the last separator belongs to a folder name, so "a.b/file" has no extension.
    // Folding below covers only A to Z and does not depend on the locale.
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && slash > dot))
        return {};
    std::u16string ext(fileName.substr(dot + 1));
    for (char16_t &c : ext)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return ext;
}

} // namespace

// Judges by the name alone and never opens the file. An unknown or absent extension gives
// ffAutomatic, and a template gets the format of its workbook type; IsTemplateExtension tells
// those two apart.
int FileFormatFromExtension(std::u16string_view fileName) {
    std::u16string ext = LowerExtension(fileName);
    if (ext == u"txt" || ext == u"csv" || ext == u"tsv" || ext == u"prn" || ext == u"tab")
        return ffText;
    if (ext == u"pxl")
        return ffPxl;
    if (ext == u"xls" || ext == u"xlt")
        return ffXls;
    if (ext == u"xlsm" || ext == u"xltm")
        return ffXlsm;
    if (ext == u"xlsx" || ext == u"xltx")
        return ffXlsx;
    return ffAutomatic;
}

bool IsTemplateExtension(std::u16string_view fileName) {
    std::u16string ext = LowerExtension(fileName);
    return ext == u"xlt" || ext == u"xltx" || ext == u"xltm";
}

void SplitHeaderFooterText(std::u16string_view text, std::u16string &left, std::u16string &center,
                           std::u16string &right) {
    // The copy is taken before any output is cleared, so text may be a view of one of the output
    // strings.
    std::u16string all(text);
    // Text that does not start with a section code belongs to the centre, so "Page 1" is read as
    // "&CPage 1". head views into all and is no longer usable once all is assigned.
    const std::u16string_view head = std::u16string_view(all).substr(0, 2);
    if (head != u"&L" && head != u"&C" && head != u"&R")
        all = u"&C" + all;
    // Only the first occurrence of each code counts; a repeated one stays in the text of its
    // section.
    const std::size_t codes[3] = {all.find(u"&L"), all.find(u"&C"), all.find(u"&R")};
    std::u16string *sections[3] = {&left, &center, &right};
    for (int i = 0; i < 3; ++i) {
        sections[i]->clear();
        if (codes[i] == std::u16string::npos)
            continue;
        // A section runs to the nearest code after its own, whatever the order of the codes. In
        // "&LA&RB" the codes are at 0 and 3: left takes one character from 2, "A", and right one
        // from 5, "B". The centre has no code and stays empty.
        std::size_t end = all.size();
        for (std::size_t other : codes)
            if (other != std::u16string::npos && other > codes[i] && other + 1 < end)
                end = other;
        *sections[i] = all.substr(codes[i] + 2, end - codes[i] - 2);
    }
}

TExcelFile::TExcelFile()
    : FProtection(std::make_shared<TProtection>(this)),
      FDocumentProperties(std::make_shared<TDocumentProperties>(this)),
      FAggregateCache(std::make_unique<TAggregateCache>()) {}

TExcelFile::~TExcelFile() = default;

// The handler runs synchronously and gets the caller's own args object, so what it writes there is
// seen when this returns. Without a handler args is left as it came. The other two raisers work
// alike.
void TExcelFile::RaiseVirtualCellRead(TVirtualCellReadEventArgs &args) {
    if (VirtualCellReadHandler)
        VirtualCellReadHandler(*this, args);
}

void TExcelFile::RaiseVirtualCellStartReading(TVirtualCellStartReadingEventArgs &args) {
    if (VirtualCellStartReadingHandler)
        VirtualCellStartReadingHandler(*this, args);
}

void TExcelFile::RaiseVirtualCellEndReading(TVirtualCellEndReadingEventArgs &args) {
    if (VirtualCellEndReadingHandler)
        VirtualCellEndReadingHandler(*this, args);
}

// Settings are copied one by one, so a new setting has to be added here or the clone starts with
// its default. The aggregate cache is left out on purpose of the list: the clone has its own from
// its constructor.
std::unique_ptr<TExcelFile> TExcelFile::CloneSharingWorkbook() {
    std::unique_ptr<TExcelFile> clone = NewWorkbookObject();
    clone->AllowOverwritingFiles = AllowOverwritingFiles;
    // Protection and document properties are shared pointers, so both files work on the same
    // objects and a change through one shows in the other.
    clone->FProtection = FProtection;
    clone->FDocumentProperties = FDocumentProperties;
    clone->OptionSet = OptionSet;
    clone->ReaderOption = ReaderOption;
    clone->CopyOption = CopyOption;
    clone->FWorkspace = FWorkspace;
    clone->DefaultFileFormat = DefaultFileFormat;
    clone->WriterOption = WriterOption;
    clone->VirtualMode = VirtualMode;
    clone->TraceCapacity = TraceCapacity;
    clone->FSharesModel = true;
    clone->FReferenceStyleForText = FReferenceStyleForText;
    clone->FSkipFormulaText = FSkipFormulaText;
    // The clone raises its events to the handlers set at this moment; setting another handler on
    // the original later does not reach it.
    clone->VirtualCellReadHandler = VirtualCellReadHandler;
    clone->VirtualCellStartReadingHandler = VirtualCellStartReadingHandler;
    clone->VirtualCellEndReadingHandler = VirtualCellEndReadingHandler;
    clone->AcceptUnrecognisedIdentifiers = AcceptUnrecognisedIdentifiers;
    clone->KeepEmptyStrings = KeepEmptyStrings;
    ShareModelWith(*clone);
    return clone;
}

void TExcelFile::EnsureInRange(int value, int minimum, int maximum, int paramKind) {
    // An empty range, such as 1 to 0 for an index into an empty list, gets its own error, since no
    // value could satisfy the bounds that the other error reports.
    if (maximum < minimum)
        RaiseCoreError(6, {ZvParamName(paramKind), value});
    if (value < minimum || value > maximum)
        RaiseCoreError(5, {ZvParamName(paramKind), value, minimum, maximum});
}

void TExcelFile::EnsureInRangeUnlessPath(std::u16string_view objectPath, int value, int minimum, int maximum,
                                         int paramKind) {
    // A path that begins with one of these characters identifies the object itself, so the index
    // is not checked. Any other text, an empty one included, leaves the index in charge.
    if (!objectPath.empty() && (objectPath[0] == u'\\' || objectPath[0] == u'@' || objectPath[0] == u'|'))
        return;
    EnsureInRange(value, minimum, maximum, paramKind);
}

const TEncoding &TExcelFile::EncodingOrUtf8(const TEncoding *encoding) {
    // One shared instance that lives to the end of the program, so the returned reference stays
    // valid. With a given encoding the reference is only as good as the caller's object.
    static const TUTF8Encoding utf8;
    return encoding ? *encoding : utf8;
}

void TExcelFile::KeepAllRowsAndColsTogether() {
    int rows = RowCount();
    if (rows >= 1) {
        KeepRowsTogether(1, rows, false, 1);
        // Workbooks whose second row bound is not included leave the last row out: it is kept too.
        if (rows <= ActiveMaxRowIndex() && RowKeepTogetherLevel(rows) < 1)
            KeepRowsTogether(rows, rows + 1, false, 1);
    }
    int cols = ColCountCells();
    if (cols > 0)
        KeepColsTogether(1, cols, false, 1);
}

void TExcelFile::SetImageData(int objectIndex, const TBytes *data, std::u16string_view objectPath, bool pathGiven) {
    // Without pathGiven the path is ignored even when it holds text, and the object is found by
    // index alone.
    std::u16string_view path = pathGiven ? objectPath : std::u16string_view();
    if (!data) {
        // Null data is passed on as null; the image type is then only a filler, as there are no
        // bytes for it to describe.
        SetImageData(objectIndex, path, nullptr, xitBmp);
        return;
    }
    // The header is stripped before the type is detected, so that detection looks at the image
    // bytes and not at the wrapper around them.
    TBytes bytes = StripOleObjectHeader(*data);
    TXlsImgType type = DetectImageType(bytes);
    try {
        NormalizeImageType(bytes, type, true);
    } catch (const EConvertError &) {
        // Only a conversion failure becomes a core error; other exceptions pass through unchanged.
        // The object has not been touched at this point.
        RaiseCoreError(47);
    }
    SetImageData(objectIndex, path, &bytes, type);
}

// The nearest format wins: cell, then row, then column, then the workbook default. A negative
// index means that none is set at that level. With -1 for the cell and 12 for the row the result
// is 12, and the column is not asked.
int TExcelFile::VisibleFormatIndex(int sheet, int row, int col) {
    int index = CellFormatIndexOnSheet(sheet, row, col);
    if (index < 0)
        index = RowFormatOnSheet(sheet, row);
    if (index < 0)
        index = ColFormatOnSheet(sheet, col);
    return index < 0 ? DefaultFormatIndex() : index;
}

TZvFormat TExcelFile::VisibleFormat(int row, int col) {
    return FormatAt(VisibleFormatIndex(row, col));
}

TZvFormat TExcelFile::VisibleFormat(int sheet, int row, int col) {
    return FormatAt(VisibleFormatIndex(sheet, row, col));
}

TZvFormat TExcelFile::StyleFormatByName(std::u16string_view name) {
    return StyleFormatByName(name, 0);
}

TZvFormat TExcelFile::DefaultFormat() {
    return FormatAt(DefaultFormatIndex());
}

void TExcelFile::SelectCell(int row, int col, bool scroll) {
    // The selection becomes this one cell, replacing a former range; scrolling follows only on
    // request.
    SelectRanges({TXlsCellRange::Create(row, col, row, col)});
    if (scroll)
        ScrollToCell(row, col);
}

int TExcelFile::DefaultRowHeight(int) const {
    // The const measures reach the workbook's operations through Self(), which gives a non-const
    // pointer. The argument is ignored, so every sheet index gets the same answer.
    return Self()->EffectiveDefaultRowHeight(true);
}

int TExcelFile::DefaultColWidth() const {
    // On the non-const pointer the call picks the non-const overload of the same name. Called
    // directly on this const object it would choose itself and recurse without end; the same holds
    // for the other methods here that forward to their own name.
    return Self()->DefaultColWidth();
}

TCachedFontWidth TExcelFile::GetCachedFontWidth() const {
    return Self()->CachedFontWidth();
}

bool TExcelFile::IsRowDefault(int row) const {
    return Self()->RowIsEmpty(row);
}

int TExcelFile::RowHeight(int row, bool hiddenIsZero) const {
    TExcelFile *self = Self();
    // A hidden row counts as 0 only when the caller asks for it; otherwise its own height is
    // returned.
    return hiddenIsZero && self->RowHidden(row) ? 0 : self->RowHeight(row);
}

int TExcelFile::ColWidth(int col, bool hiddenIsZero) const {
    return Self()->ColWidthWithHidden(col, hiddenIsZero);
}

bool TExcelFile::ShowFormulas() const {
    return Self()->ShowFormulaText();
}

TZvFont TExcelFile::DefaultFont() const {
    return Self()->NormalStyleFont();
}

double TExcelFile::WidthCorrection() const {
    return Self()->ColWidthScale();
}

double TExcelFile::HeightCorrection() const {
    return Self()->RowHeightScale();
}

int TExcelFile::ScreenScale() const {
    return Self()->ScreenScaling();
}

bool TExcelFile::Dates1904() const {
    return Self()->Dates1904();
}

std::uint32_t TExcelFile::PaletteColor(int n) const {
    return Self()->PaletteColor(n).Argb;
}

int TExcelFile::NearestPaletteIndex(TUIColor color) const {
    return Self()->NearestPaletteIndex(color);
}

int TExcelFile::PaletteVersion() const {
    return Self()->PaletteVersion();
}

TThemePtr TExcelFile::GetTheme() const {
    return Self()->ThemeForReading();
}

TDrawingColor TExcelFile::ThemeSchemeColor(int themeColor) const {
    return Self()->ThemeColorDefinition(themeColor);
}

std::vector<TRTFRun> TExcelFile::DefaultCommentRuns() {
    TZvFont font = TZvFont::InitDefault();
    font.Name = u"Tahoma";
    font.Size20 = 180;
    font.Color = TExcelColor::Automatic();
    // The single run starts at character 0, so the font applies to the whole comment.
    return {TRTFRun::Create(0, font)};
}

bool TExcelFile::HideZeroValues() const {
    return Self()->HideZeroValues();
}

bool TExcelFile::HasWorkbookPassword() const {
    return Self()->WorkbookProtectedWithPassword();
}

bool TExcelFile::ReadOnlyRecommended() const {
    return Self()->IsRecommendedReadOnly();
}

bool TExcelFile::HasSharedWorkbookPassword() const {
    return Self()->SharedWorkbookProtectedWithPassword();
}

bool TExcelFile::GetStandardProperty(int propertyId, std::u16string &text) const {
    text = Self()->StandardDocumentProperty(propertyId);
    // An empty text counts as absent, so a property that is set to an empty string is reported as
    // missing too. text is overwritten in either case.
    return !text.empty();
}

int TExcelFile::SheetCount() const {
    return Self()->SheetCount();
}

std::u16string TExcelFile::SheetName(int sheet) const {
    return Self()->SheetNameAt(sheet);
}

bool TExcelFile::FormattedCellText(int sheet, int row, int col, TRichString &text) const {
    TExcelFile *self = Self();
    // Indexes are 1-based. They are checked before the read, so an outside address gives false and
    // leaves text alone instead of raising an error.
    if (sheet < 1 || sheet > self->SheetCount() || row < 1 || row > ActiveMaxRowCount() || col < 1 ||
        col > ActiveMaxColCount())
        return false;
    // The read needs somewhere to put the colour that the number format yields; it is dropped
    // here.
    TUIColor color;
    text = self->ReadCellAsDisplayText(sheet, row, col, color, -1);
    return true;
}

bool TExcelFile::DataTableAt(int, int, int, TXlsCellRange &range, TCellAddress &rowInput, TCellAddress &colInput) {
    // The outputs are cleared even though the answer is always no, so a caller never goes on with
    // a range from an earlier call.
    range.Clear();
    rowInput.Clear();
    colInput.Clear();
    return false;
}

const TParsedTokenList *TExcelFile::ArrayFormulaAt(int, int, int, int &rowCount, int &colCount) {
    rowCount = colCount = 0;
    return nullptr;
}

const TCalcState &TExcelFile::CurrentCalcState() {
    // Stands in when no calculation is running, so callers always get a valid reference and need
    // no null test. A reference to a running state is good only as long as that state is.
    static const TCalcState idle;
    const TCalcState *top = TopCalcState();
    return top ? *top : idle;
}

bool TExcelFile::ArrayFormulaValue(int, int, int, TCalcState *, TFormulaValue &) {
    return false;
}

bool TExcelFile::FindUserFunctionByStoredName(std::u16string_view name, std::u16string &registeredName,
                                              int &location) {
    // The stored name has priority; the display name is tried only when that finds nothing.
    TUserFunctionEntry entry = FindUserFunctionByStoredName(name);
    if (!entry)
        entry = FindUserFunctionByDisplayName(name); // as typed: "NETWORKDAYS.INTL" for its stored name
    registeredName = entry ? entry->Function().StoredName() : std::u16string();
    // location is written only on success, while registeredName is emptied on failure, so callers
    // have to test the result before they use location.
    if (entry)
        location = entry->Kind();
    return entry != nullptr;
}

TExcelFile *TExcelFile::LinkedWorkbookByName(std::u16string_view fileName) {
    if (!FWorkspace)
        return nullptr;
    // The name is tried as given, then without its folder, so "data/rates.xlsx" also finds an open
    // "rates.xlsx". Only when both fail is the file loaded, under the full name. Without a
    // workspace the answer is null.
    if (TExcelFile *found = FWorkspace->FindWorkbook(fileName))
        return found;
    std::size_t slash = fileName.find_last_of(u"/\\");
    if (slash != std::u16string_view::npos)
        if (TExcelFile *found = FWorkspace->FindWorkbook(fileName.substr(slash + 1)))
            return found;
    return FWorkspace->LoadLinkedWorkbook(std::u16string(fileName));
}

void TExcelFile::AddUnsupportedFormula(int kind, const std::u16string &text) {
    // Nothing is recorded unless a collector is set, which makes the call cheap to leave in normal
    // calculation.
    if (!FUnsupported)
        return;
    std::vector<TCellAddressWithFileName> chain;
    // Only a circular reference needs the chain of cells that led to it; other kinds are recorded
    // with an empty one.
    if (kind == ufCircularReference && FTrace)
        chain = FTrace->ToArray();
    // The entry is filed under the collector's current cell, so SetUnsupportedFormulaCell has to
    // be called before the cell's formula is looked at.
    FUnsupported->Add(std::make_unique<TUnsupportedFormula>(kind, std::move(chain), text, CurrentFileName(),
                                                            FUnsupported->CurrentCell));
}

void TExcelFile::SetUnsupportedFormulaCell(const std::u16string &sheetName, int row, int col) {
    if (FUnsupported)
        FUnsupported->CurrentCell = TCellAddress(sheetName, row, col, false, false);
}

// Pushes the cell for the length of a scope, and the destructor pops it, also when an exception
// unwinds. The trace pointer is kept from here, so push and pop work on the same trace, which has
// to outlive the entry. Without a trace both do nothing.
TCalcTraceEntry::TCalcTraceEntry(TExcelFile &file, int sheet, int row, int col) : FTrace(file.CalcTrace()) {
    if (FTrace)
        FTrace->Push(TCellAddressWithFileName::Create(file.CurrentFileName(),
                                                      TCellAddress(file.SheetNameAt(sheet), row, col, false, false)));
}

TCalcTraceEntry::~TCalcTraceEntry() {
    // The depth test covers a trace that was emptied while this entry was alive.
    if (FTrace && FTrace->Depth() > 0) {
        TCellAddressWithFileName popped;
        FTrace->Pop(popped);
    }
}

void TExcelFile::ReadCellViewForCalc(int sheet, int row, int col, std::uint8_t calcFlag, TCalcState *calcState,
                                     TCellView &view, TCellValue &holder) {
    // For a string the view points into holder, so the caller has to keep holder alive and
    // unchanged while it uses the view.
    holder = ReadCellValueForCalc(sheet, row, col, calcFlag, calcState, -1);
    CellValueToView(holder, view);
    view.Row = row;
    view.Col = col;
}

// Walks rows downwards and each row from right to left, handing over one cell at a time. True
// means the walk was completed; false means the visitor or the stop check ended it, so what the
// visitor has gathered is partial.
bool TExcelFile::VisitStoredCellsForCalc(int sheet, int row1, int row2, int col1, int col2, std::uint8_t calcFlag,
                                         TCalcState *calcState, bool skipHiddenRows, bool checkStop,
                                         ICellVisitor &visitor) {
    // Rows below the last stored one have no cells, so a whole-column reference costs no more than
    // the rows in use.
    int last = std::min(row2, RowCountOnSheet(sheet));
    TCellView view;
    for (int row = row1; row <= last; ++row) {
        // Asked once per row, not per cell, so a stop takes effect at the next row.
        if (checkStop && calcState && calcState->ShouldStop())
            return false;
        if (skipHiddenRows && RowHiddenOnSheet(sheet, row))
            continue;
        // Positions count the stored cells of a row from 1, so gaps between them cost nothing. The
        // walk starts at the position for col2 and goes down.
        for (int index = PositionInRowFromColOnSheet(sheet, row, col2); index > 0; --index) {
            int c = ColFromPositionInRowOnSheet(sheet, row, index);
            // The position found for col2 may belong to a cell further right. With col2 = 5 and
            // stored columns 2 and 7, a start on column 7 is skipped and the walk goes on to 2.
            if (c <= 0 || c > col2)
                continue;
            // Columns fall as the position falls, so once one is left of col1 the rest of the row
            // is too.
            if (c < col1)
                break;
            // Lives for this pass only, so a visitor must copy any text it wants to keep.
            TCellValue value = ReadCellValueForCalc(sheet, row, c, calcFlag, calcState, -1);
            CellValueToView(value, view);
            view.Row = row;
            view.Col = c;
            if (!visitor.Visit(&view, 1))
                return false;
        }
    }
    return true;
}

int TExcelFile::CellFormatIndex(int, int, int) {
    return 0;
}

TZvFormat TExcelFile::FormatByIndex(int) {
    TZvFormat format;
    format.InitNormalStyle();
    return format;
}

int TExcelFile::ColumnWidth(int, int) {
    return 2340;
}

void TExcelFile::BeginCalcCaches() {
    // Results left from before must not be served in this calculation, so the cache is emptied
    // before it is switched on, and the lookup cache is a new object.
    FAggregateCache->ClearAggregateCache();
    FAggregateCache->EnableAggregateCache();
    FLookupCache = std::make_unique<TLookupCache>();
}

void TExcelFile::EndCalcCaches() {
    FAggregateCache->ClearAggregateCache();
    // The missing object is also the sign that no calculation caches are active;
    // InvalidateCalcCaches relies on it.
    FLookupCache.reset();
}

void TExcelFile::InvalidateCalcCaches() {
    // Read before the clear, because clearing may switch the cache off; restoring it lets a
    // calculation under way go on caching with fresh data.
    bool enabled = FAggregateCache->Enabled();
    FAggregateCache->ClearAggregateCache();
    if (enabled)
        FAggregateCache->EnableAggregateCache();
    // Replaced only if there is one, so a call outside BeginCalcCaches and EndCalcCaches does not
    // start caching lookups.
    if (FLookupCache)
        FLookupCache = std::make_unique<TLookupCache>();
}

} // namespace sheet
