// INCLUDE: another template (or a plain workbook) run as a child report over the same data, its
// range inserted at the tag's place when the waiting ranges are applied.
#include <filesystem>

#include "platform/system/CodePage.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/engine/SheetLimits.h"
#include "sheet/report/engine/TagSections.h"
#include "sheet/report/engine/WaitingRanges.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/sheetdata/RowColList.h"

namespace sheet {

namespace {

using namespace tagargs;

// An include file is read whole; larger ones are refused.
constexpr std::uintmax_t MaxIncludeBytes = 64u << 20;

// Relative names are taken from the template's folder (the working folder for a template without
// a file name), and the file must lie inside that folder: the name may come from data.
TBytes ResolveIncludeFile(std::u16string &fileName, TExcelFile &workbook) {
    namespace fs = std::filesystem;
    const std::u16string templateName = workbook.CurrentFileName();
    std::error_code error;
    fs::path root = templateName.empty() ? fs::current_path(error) : fs::path(Utf16ToUtf8(templateName)).parent_path();
    // The folder test below compares path names only. Bringing root and path to canonical form
    // first resolves links and ".." parts as far as the path exists, so that a name like
    // sub/../../other.xls is judged by where it leads.
    root = fs::weakly_canonical(fs::absolute(root, error), error);
    fs::path path(Utf16ToUtf8(fileName));
    if (path.is_relative())
        path = root / path;
    path = fs::weakly_canonical(path, error);
    // The caller's name becomes the full path. TInclude hands it to the loaded book as its file
    // name, from which the folder for that book's own relative names is taken.
    fileName = Utf8ToUtf16(path.string());
    // The relative path is empty when the two share no root, and begins with ".." when path leads
    // out of the folder.
    const auto relative = path.lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..")
        throw EZoduVerException(u"The include file \"" + fileName + u"\" lies outside the template's folder.");
    // On failure file_size returns the largest value of its type, so without the test of error a
    // missing file would be reported as too large. Such a file goes on to ReadAllBytes instead.
    if (fs::file_size(path, error) > MaxIncludeBytes && !error)
        throw EZoduVerException(u"The include file \"" + fileName + u"\" is too large.");
    return ReadAllBytes(path.string());
}

// Keeps the include file's bytes and builds a new workbook from them for each output, so that a
// filled result does not become the template of the next one. Parent is held by reference and must
// outlive this object.
class TInclude {
public:
    // Loads the book and looks up its range as a trial, then drops both. An unreadable file or an
    // unknown range name is thus reported while the tag is parsed and not halfway through the
    // output.
    TInclude(TBytes bytes, TZoduVerReport &parent, bool isStatic, std::u16string fileName, std::u16string includeText,
             int rangeType, std::u16string rangeName)
        : Bytes(std::move(bytes)), Parent(parent), Static(isStatic), FileName(std::move(fileName)),
          IncludeText(std::move(includeText)), RangeType(rangeType), RangeName(std::move(rangeName)) {
        Wrapped([this] {
            auto book = Load();
            FindRange(*book);
        });
    }

    TBytes Bytes;
    TZoduVerReport &Parent;
    bool Static;
    std::u16string FileName, IncludeText;
    int RangeType;
    std::u16string RangeName;

    // The filled included workbook, its range's sheet active; the range in range.
    std::unique_ptr<TXlsFile> BuildResult(TXlsCellRange &range) {
        std::unique_ptr<TXlsFile> book;
        Wrapped([&] {
            book = Load();
            if (!Static)
                RunChild(*book);
            // The range is looked up only after the child has run, because filling the book can
            // move or stretch it.
            range = FindRange(*book);
        });
        return book;
    }

private:
    // Puts the include's text around an error once. In nested includes the inner levels let the
    // exception pass as it is, and the level with depth 0 wraps it.
    template <class F> void Wrapped(F &&action) {
        if (Parent.IncludeDepth > 0) {
            action(); // the outermost include wraps the message
            return;
        }
        try {
            action();
        } catch (const Exception &e) {
            RaiseCoreError(49, {IncludeText, e.Message()});
        }
    }

    std::unique_ptr<TXlsFile> Load() const {
        auto book = std::make_unique<TXlsFile>(true);
        TMemoryStream stream(Bytes);
        book->ReadWorkbookStream(stream);
        book->SetCurrentFileName(FileName);
        return book;
    }

    // Without a name the range runs from A1 to the active sheet's last row and column, and is at
    // least one cell for an empty sheet. A name is looked up for the active sheet first and then
    // for sheet 0. Its sheet is made active, because Execute reads widths, heights and formats
    // without naming a sheet.
    TXlsCellRange FindRange(TXlsFile &book) const {
        if (RangeName.empty())
            return TXlsCellRange::Create(1, 1, std::max(1, book.RowCount()), std::max(1, book.ColCount()));
        TXls3DRange range;
        if (!book.GetNamedRange(RangeName, book.ActiveSheet(), range) && !book.GetNamedRange(RangeName, 0, range))
            RaiseCoreError(52, {RangeName});
        if (range.Sheet1 < 1)
            RaiseCoreError(173, {RangeName});
        book.SetActiveSheet(range.Sheet1);
        return TXlsCellRange::Create(range.Top, range.Left, range.Bottom, range.Right);
    }

    // The child sees the parent's tables, relationships, connections, SQL parameters, expressions,
    // variables, functions and formats.
    void RunChild(TXlsFile &book) const {
        // The child exists only for this call, and the filled book is what remains. Relationships,
        // adapters and expressions are copied into objects of its own, so its end leaves the
        // parent's untouched. All settings must be in place before RunOnWorkbook. The raised
        // IncludeDepth is what ends a chain of templates that include each other.
        TZoduVerReport child;
        child.IncludeDepth = Parent.IncludeDepth + 1;
        child.MaxIncludeDepth = Parent.MaxIncludeDepth;
        child.MaxNestedExpressions = Parent.MaxNestedExpressions;
        for (TDataSourceInfo *info : Parent.DataSources.Values())
            child.AddTable(info->Name, info->Table, 0);
        for (const auto &relationship : Parent.Relationships)
            child.Relationships.Add(std::make_unique<TDataRelationship>(*relationship));
        for (const auto &name : Parent.Adapters.Names())
            child.Adapters.Add(name, std::make_unique<TAdapterData>(*Parent.Adapters.Find(name)));
        for (const auto &name : Parent.SqlParameters.Names())
            child.SqlParameters.Set(name, Parent.SqlParameters.Get(name));
        child.SqlParameterFormat = Parent.SqlParameterFormat;
        child.DisableSQLValidation = Parent.DisableSQLValidation;
        for (const auto &name : Parent.UserExpressions.Names())
            child.UserExpressions.Set(name, std::make_unique<TExpression>(Parent.UserExpressions.Get(name)));
        child.Values = Parent.Values;
        child.UserFunctions = Parent.UserFunctions;
        child.UserFormats = Parent.UserFormats;
        child.OnGetInclude = Parent.OnGetInclude;
        child.OnGetImageData = Parent.OnGetImageData;
        child.OnUserTable = Parent.OnUserTable;
        child.RunOnWorkbook(book);
    }
};

// Opens room in the parent sheet, carries over the wanted widths, heights and formats, and copies
// the cells last. Clones share the section's one TInclude through a plain pointer, so the section
// must live until the last of them has been executed.
class TIncludeWaitingRange : public TWaitingRange {
public:
    TIncludeWaitingRange(int row, int col, TInclude *include, bool copyColumnFormats, bool copyRowFormats)
        : TWaitingRange(include->RangeType, row, col, row, col), Include(include), CopyColumnFormats(copyColumnFormats),
          CopyRowFormats(copyRowFormats) {}
    TInclude *Include; // borrowed from the section
    bool CopyColumnFormats, CopyRowFormats;

    std::unique_ptr<TWaitingRange> Clone() const override { return std::make_unique<TIncludeWaitingRange>(*this); }

    void Execute(TExcelFile &workbook, const TWaitingCoords &coords, TBand *band) override {
        TXlsCellRange range;
        std::unique_ptr<TXlsFile> book = Include->BuildResult(range);
        const int rows = range.Bottom - range.Top + 1, cols = range.Right - range.Left + 1;
        const int row = Row + coords.RowOffset, col = Col + coords.ColOffset;
        const bool columnKind = Kind == 3 || Kind == 5;
        const int maxRow = ReportMaxRow(&workbook);
        const int maxCol = ReportMaxCol(&workbook);
        // The tag's own column serves as the first one, so cols - 1 are inserted. Four columns at
        // column 6 take columns 6 to 8 as the source and open three new ones at 6. Kind 3 does
        // this over the full sheet height, Kind 5 only beside the rows of the include.
        if (columnKind && cols > 1) {
            const int top = Kind == 3 ? 1 : row;
            const int bottom = Kind == 3 ? maxRow : row + rows - 1;
            workbook.InsertCopiesOfRange(TXlsCellRange::Create(top, col, bottom, col + cols - 2), top, col, 1, Kind,
                                         nullptr, rcmNone);
            if (band) {
                band->DetailColumnsAdded += cols - 1;
                if (band->MasterBand)
                    band->MasterBand->RecordAddedColumns(cols - 1, top, bottom, coords.RowOffset);
            }
        } else if (!columnKind && rows > 1) {
            // The same for rows: Kind 2 moves whole rows, the remaining kinds only the columns
            // that the include covers.
            const int left = Kind == 2 ? 1 : col;
            const int right = Kind == 2 ? maxCol : col + cols - 1;
            workbook.InsertCopiesOfRange(TXlsCellRange::Create(row, left, row + rows - 2, right), row, left, 1, Kind,
                                         nullptr, rcmNone);
            if (band) {
                band->DetailRowsAdded += rows - 1;
                if (band->MasterBand)
                    band->MasterBand->RecordAddedRows(rows - 1, left, right, coords.ColOffset);
            }
        }
        const bool allRows = range.Top <= 1 && range.Bottom >= ReportMaxRow(book.get());
        const bool allCols = range.Left <= 1 && range.Right >= ReportMaxCol(book.get());
        // Column widths and formats come along on request, or unasked when a Kind 3 include spans
        // the full height of its sheet. A format number is valid only in its own workbook, so
        // AddFormat gives the number to use in the target.
        if (CopyColumnFormats || (Kind == 3 && allRows))
            for (int c = 0; c < cols; ++c) {
                workbook.StoreColWidth(col + c, book->ColWidth(range.Left + c));
                const int format = book->ColFormat(range.Left + c);
                if (format > 0)
                    workbook.ApplyColFormat(col + c, workbook.AddFormat(book->FormatAt(format)), false);
            }
        if (CopyRowFormats || (Kind == 2 && allCols))
            for (int r = 0; r < rows; ++r) {
                const int source = range.Top + r;
                // An empty source row is passed over, and the target row keeps its own height,
                // options and format.
                if (book->RowIsEmpty(source))
                    continue;
                workbook.StoreRowHeight(row + r, book->RowHeight(source));
                workbook.StoreRowOptions(row + r, book->RowOptions(source));
                const int format = book->RowFormat(source);
                if (format > 0)
                    workbook.ApplyRowFormat(row + r, workbook.AddFormat(book->FormatAt(format)), false);
            }
        if (!columnKind && (range.Top < 1 || range.Left < 1))
            return;
        workbook.InsertCopiesOfRange(range, row, col, 1, columnKind ? 1 : 0, book.get(), rcmAllCells);
    }
};

class TSectionInclude : public TOneSectionValue {
public:
    explicit TSectionInclude(const TKeywordTag &tag) : TOneSectionValue(tag.InnerText.Text, vtInclude, tag.Font) {
        TZoduVerReport &report = *tag.Context->Report;
        const auto items = SplitBetween(tag, 0, 5);
        for (int index : {0, 2})
            if (IsBlank(items[index]))
                RaiseCoreError(170, {u"<#include>[" + IntToString(index) + u"]"});
        // File name, range name and band kind are evaluated here, at parse time and at position 0,
        // so they are the same for all outputs of the tag and can't follow the current row.
        std::u16string texts[3];
        for (int i = 0; i < 3; ++i) {
            TValueAndXF value;
            Value(tag, items[i])->Evaluate(0, 0, 0, 0, value);
            texts[i] = StrTrim(value.Value.Value.ToString());
        }
        std::u16string fileName = texts[0];
        TGetIncludeEventArgs args(tag.Workbook, TBytes(), fileName);
        if (report.OnGetInclude)
            report.OnGetInclude(report, args);
        TBytes bytes;
        // Bytes from the handler win, and no file is then looked for. Without a handler, or when
        // it supplies none, the name is resolved on disk.
        if (!args.IncludeData.empty()) {
            bytes = std::move(args.IncludeData);
            fileName.clear();
        } else {
            bytes = ResolveIncludeFile(fileName, *tag.Workbook);
        }
        const std::u16string mode = Text(tag, items[3]);
        bool isStatic = false;
        if (StrEqualsByMode(mode, u"STATIC", 1))
            isStatic = true;
        else if (!mode.empty() && !StrEqualsByMode(mode, u"DYNAMIC", 1))
            RaiseCoreError(141, {mode, u"STATIC", u"DYNAMIC"});
        const std::u16string copy = Text(tag, items[4]);
        if (!copy.empty() && !StrEqualsByMode(copy, u"R", 1) && !StrEqualsByMode(copy, u"C", 1) &&
            !StrEqualsByMode(copy, u"RC", 1))
            RaiseCoreError(142, {copy, u"R", u"C", u"RC"});
        FCopyRows = StrEqualsByMode(copy, u"R", 1) || StrEqualsByMode(copy, u"RC", 1);
        FCopyColumns = StrEqualsByMode(copy, u"C", 1) || StrEqualsByMode(copy, u"RC", 1);
        const int kind = ParseBandKind(texts[2], tag.InnerText.Text);
        // The name as the template asks for it: a handler's bytes have no file name of their own.
        if (report.IncludeDepth + 1 > report.MaxIncludeDepth)
            RaiseCoreError(50, {texts[0]});
        // The depth is tested before this point, so a refused include is not loaded as a workbook.
        // With a MaxIncludeDepth of 3, a tag in a report at depth 3 counts as 4 and is refused.
        FInclude = std::make_unique<TInclude>(std::move(bytes), report, isStatic, fileName, tag.Arguments.Text, kind,
                                              texts[1]);
    }
    // Only a request is queued here, and none if the context has no list. The position is made
    // one-based but the offsets are left out, since Execute gets them in coords when the range is
    // placed.
    void Evaluate(int row, int col, int rowOffset, int colOffset, TValueAndXF &context) override {
        TOneSectionValue::Evaluate(row, col, rowOffset, colOffset, context);
        if (context.WaitingRanges)
            context.WaitingRanges->Add(
                std::make_unique<TIncludeWaitingRange>(row + 1, col + 1, FInclude.get(), FCopyColumns, FCopyRows));
    }

private:
    std::unique_ptr<TInclude> FInclude;
    bool FCopyRows = false, FCopyColumns = false;
};

} // namespace

void RegisterIncludeSection() {
    RegisterSectionFactory(vtInclude, [](const TKeywordTag &tag) -> std::unique_ptr<TOneSectionValue> {
        return std::make_unique<TSectionInclude>(tag);
    });
}

} // namespace sheet
