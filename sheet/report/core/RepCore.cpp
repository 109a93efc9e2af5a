/*
 * Loads a report template and fills it. LoadFromStream reads the workbook, collects settings and
 * query definitions from its shapes, removes those boxes, reads the query dialog and keeps the
 * resulting workbook in fsr. ShowXls then runs the report engine over fsr; for each table the
 * engine asks for, DoLoadTable supplies a virtual table whose rows come through RequestTableData
 * from the fDataNotify handler. The dates and definitions are shared through members, so a
 * template must be loaded before ShowXls.
 */
#include "sheet/report/core/RepCore.h"

#include <memory>
#include <set>

#include "platform/system/CodePage.h"
#include "sheet/formula/names/NamedRange.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/report/core/DrawingPartCheck.h"
#include "sheet/report/core/NoImagePicture.h"
#include "sheet/report/core/ReportVirtualTable.h"
#include "sheet/report/engine/ZoduVerReport.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/file/XlsFile.h"

namespace sheet {

namespace {

constexpr int kRectangle = 1;
constexpr int kTextBox = 202;
// The most input lines the query dialog reads; rows beyond it are ignored.
constexpr std::size_t kDialogLines = 30;

// Accepts both line endings and keeps blank lines in the middle: "A\r\n\r\nB\r\n" gives A, a blank
// line and B. A text without content gives no lines at all.
std::vector<std::u16string> SplitLines(const std::u16string &text) {
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(u'\n', start);
        if (end == std::u16string::npos)
            end = text.size();
        std::u16string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == u'\r')
            line.pop_back();
        if (end == text.size() && line.empty() && !lines.empty())
            break; // a final line break ends the last line
        lines.push_back(std::move(line));
        start = end + 1;
    }
    if (lines.size() == 1 && lines[0].empty())
        lines.clear();
    return lines;
}

// The leading whole number of the text (after its sign); 0 when it starts with none.
int LeadingNumber(const std::u16string &text) {
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == u'-';
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        ++i;
    long long value = 0;
    // Digits are taken only while the value is below 100000000, so the result has at most
    // 999999999 and fits an int. "-7 days" gives -7.
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9' && value < 100000000; ++i)
        value = value * 10 + (text[i] - u'0');
    return static_cast<int>(negative ? -value : value);
}

bool IsDefinitionKind(const std::u16string &line) {
    return line == u"QUERY_SQL" || line == u"QUERY_KSV" || line == u"QUERY_TABLE" || line == u"QUERY_ZAVOZEDEDA";
}

// The words must match exactly. A dash yields a line of its own type, whereas tyNone, also for an
// empty cell, tells ParseQuery that the table has ended.
TQueryLineType LineType(const std::u16string &word) {
    if (word == u"TEXT")
        return TQueryLineType::tyText;
    if (word == u"DATE")
        return TQueryLineType::tyDate;
    if (word == u"NUM")
        return TQueryLineType::tyNum;
    if (word == u"DATETIME")
        return TQueryLineType::tyDateTime;
    if (word == u"TIME")
        return TQueryLineType::tyTime;
    if (word == u"-")
        return TQueryLineType::tySkip;
    return TQueryLineType::tyNone;
}

// The shapes of the active sheet: rectangles and text boxes, with their names and lines.
struct TShape {
    int Index = 0; // the drawing object's index on its sheet
    std::u16string Name;
    std::vector<std::u16string> Lines;
};

// Works on the active sheet, so callers select the sheet first. The stored indexes hold only until
// an object is deleted.
std::vector<TShape> ShapesOfSheet(TExcelFile &xls) {
    std::vector<TShape> shapes;
    for (int i = 1; i <= xls.ObjectCount(); ++i) {
        std::shared_ptr<TObjectProperties> properties = xls.ObjectPropertiesAt(i, u"", true);
        if (!properties || !properties->ShapeOptions)
            continue;
        const int type = properties->ShapeOptions->ShapeType;
        if (type != kRectangle && type != kTextBox)
            continue;
        shapes.push_back({i, xls.ObjectNameAt(i), SplitLines(properties->GetText(nullptr).Text)});
    }
    return shapes;
}

// A QUERY_TABLE definition as the SQL definition it stands for.
void ExpandQueryTable(std::vector<std::u16string> &lines) {
    lines[0] = u"QUERY_SQL";
    std::u16string table, timeField, value;
    for (const std::u16string &line : lines) {
        if (GetKeyValue(line, u"TABLE:", value))
            table = value;
        else if (GetKeyValue(line, u"TIME_FIELD:", value))
            timeField = value;
    }
    std::u16string sql = u"select * from " + table;
    if (!timeField.empty())
        sql += u" where " + timeField + u">={DATE1} and " + timeField + u"<{DATE2} order by " + timeField;
    lines.push_back(u"SQL:");
    lines.push_back(sql);
}

} // namespace

std::u16string ReadCellText(TExcelFile &xls, int row, int col) {
    int format = 0;
    const TCellValue value = xls.ReadCell(row, col, format);
    return value.IsEmpty() ? std::u16string() : value.ToString();
}

TRyxRepCore::TRyxRepCore()
    : fsr(std::make_unique<TMemoryStream>()), fProp(std::make_unique<std::vector<std::u16string>>()),
      fReps(std::make_unique<std::map<std::u16string, std::vector<std::u16string>>>()) {}

TRyxRepCore::~TRyxRepCore() {
    Clear(true);
}

// With bFree the containers themselves go, and the other methods would then meet null pointers;
// only the destructor asks for that. Otherwise they are emptied for the next template.
void TRyxRepCore::Clear(bool bFree) {
    fQuery.fDialog = false;
    fQuery.fLines.clear();
    if (bFree) {
        fsr.reset();
        fProp.reset();
        fReps.reset();
        return;
    }
    fsr = std::make_unique<TMemoryStream>();
    fProp->clear();
    fReps->clear();
}

void TRyxRepCore::LoadFromStream(TStream &sr) {
    // Settings go back to their defaults first, since ReadProperties changes only those the
    // template names.
    fRepType = repNone;
    fRepOffset = 0;
    fbRepSaveSeq = false;
    fRepSaveFolder = kDefaultSaveFolder;
    Clear(false);
    sr.Seek(0, 0);
    const std::int64_t size = sr.Size();
    TBytes bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    ReadFully(sr, bytes.data(), static_cast<std::int64_t>(bytes.size()));
    const TBytes &noImage = NoImagePicture();

    TXlsFile xls(true);
    std::u16string damaged;
    try {
        // The collector has to exist before the workbook is read, to catch the notices of that
        // read.
        TZoduVerNoticeCollector notices;
        TMemoryStream source(bytes);
        xls.ReadWorkbookStream(source);
        damaged = DamagedDrawingPart(notices);
    } catch (...) {
        fsr = std::make_unique<TMemoryStream>();
        throw;
    }
    // The reader passes over what a damaged drawing part holds past the fault, and with it the
    // template's control texts.
    if (!damaged.empty()) {
        fsr = std::make_unique<TMemoryStream>();
        throw EZoduVerException(damaged);
    }
    // The template is kept as far as it was read, also when reading its control texts fails.
    struct TKeep {
        TRyxRepCore &Core;
        TXlsFile &Xls;
        ~TKeep() {
            Core.fsr = std::make_unique<TMemoryStream>();
            try {
                Xls.WriteWorkbookStream(*Core.fsr, Xls.LoadedFileFormat());
            } catch (...) {
                Core.fsr = std::make_unique<TMemoryStream>();
            }
            Core.fsr->Seek(0, 0);
        }
    } keep{*this, xls};

    for (int sheet = 1; sheet <= xls.SheetCount(); ++sheet) {
        xls.SetActiveSheet(sheet);
        // Pictures whose name starts with "<#" are placeholders and get the neutral picture.
        for (int image = 1; image <= xls.ImageCount(); ++image)
            if (StrStartsWith(xls.ImageNameAt(image), u"<#"))
                xls.SetImageData(xls.ImageObjectIndex(image), u"", &noImage, xitPng);
        ReadShapes(xls);
    }
    // Only now, because the settings box may be on any sheet.
    ReadProperties();
    ParseQuery(xls);
}

void TRyxRepCore::ReadShapes(TExcelFile &xls) {
    // The report's settings and definitions (data sources, statements, passwords) are the
    // template's, not the report's: their boxes leave the workbook the engine fills.
    std::vector<int> definitionBoxes;
    for (TShape &shape : ShapesOfSheet(xls)) {
        if (shape.Name == u"INIT_PARAM") {
            *fProp = fsInit.empty() ? shape.Lines : SplitLines(fsInit);
            definitionBoxes.push_back(shape.Index);
            continue;
        }
        std::vector<std::u16string> &lines = shape.Lines;
        if (lines.size() < 3 || !IsDefinitionKind(lines[0]) || !StrStartsWith(lines[1], u"NAME:"))
            continue;
        // Noted before the name is checked, so a definition without a name also leaves the
        // workbook, though it is not registered.
        definitionBoxes.push_back(shape.Index);
        const std::u16string name = StrTrim(std::u16string_view(lines[1]).substr(5));
        if (name.empty())
            continue;
        // Expanded before it is stored, so handlers see an SQL definition in place of this kind.
        if (lines[0] == u"QUERY_TABLE")
            ExpandQueryTable(lines);
        fReps->emplace(name, std::move(lines)); // the first definition of a name stays
    }
    // From the highest index down, so that removing a box cannot shift the index of one still to
    // be removed.
    for (auto box = definitionBoxes.rbegin(); box != definitionBoxes.rend(); ++box)
        xls.DeleteObjectByPath(*box, u"");
}

// The first line decides the report kind and must match exactly. If a setting occurs twice, the
// later line wins; the offset counts only for a known kind, and the sequence flag is set only by
// the value 1.
void TRyxRepCore::ReadProperties() {
    const std::u16string first = fProp->empty() ? std::u16string() : fProp->front();
    fRepType = first == u"**DAILY_REPORT**"     ? repDaily
               : first == u"**MONTHLY_REPORT**" ? repMonthly
               : first == u"**ANNUAL_REPORT**"  ? repAnnual
                                                : repNone;
    std::u16string value;
    for (const std::u16string &line : *fProp) {
        if (fRepType != repNone && GetKeyValue(line, u"QUERY_OFFSET:", value))
            fRepOffset = LeadingNumber(value);
        if (GetKeyValue(line, u"SAVE_FOLDER:", value))
            fRepSaveFolder = value;
        if (GetKeyValue(line, u"SEQUENCE_NO:", value))
            fbRepSaveSeq = value == u"1";
    }
}

// Reads the optional dialog sheet: its script from a shape, its caption and input lines from cells
// around a named range. The sheet that was active is selected again at the end.
void TRyxRepCore::ParseQuery(TExcelFile &xls) {
    const int active = xls.ActiveSheet();
    fQuery.fDialog = false;
    // Filled to the maximum so the loop can write by index; cut to the lines really found further
    // down.
    fQuery.fLines.assign(kDialogLines, TQueryLine());
    int dialogSheet = 0;
    for (int sheet = 1; sheet <= xls.SheetCount() && !dialogSheet; ++sheet)
        if (xls.SheetNameAt(sheet) == u"QUERY_DIALOG")
            dialogSheet = sheet;
    if (!dialogSheet) {
        fQuery.fLines.clear();
        return;
    }
    fQuery.fDialog = true;
    // ShapesOfSheet and the cell reads below refer to the active sheet.
    xls.SetActiveSheet(dialogSheet);
    for (const TShape &shape : ShapesOfSheet(xls))
        if (shape.Name == u"QUERY_FUNCTION") {
            fQuery.fScript.clear();
            for (std::size_t i = 0; i < shape.Lines.size(); ++i)
                fQuery.fScript += (i ? "\r\n" : "") + Utf16ToUtf8(shape.Lines[i]);
        }
    int anchor = 0;
    // Named ranges count from 1, which leaves 0 free to mean not found.
    for (int i = 1; i <= xls.NamedRangeCount() && !anchor; ++i)
        if (xls.NamedRangeAt(i).Name == u"QUERY_DESGIN")
            anchor = i;
    std::size_t count = 0;
    if (anchor) {
        const TXlsNamedRange range = xls.NamedRangeAt(anchor);
        // The range's top left cell is the anchor. If it is B3, the caption is in C2, the first
        // line's type in B4 and its five texts in C4 to G4.
        const int top = range.Top, left = range.Left;
        if (top > 1)
            fQuery.fCaption = Utf16ToUtf8(ReadCellText(xls, top - 1, left + 1));
        for (; count < kDialogLines; ++count) {
            const int row = top + 1 + static_cast<int>(count);
            const TQueryLineType type = LineType(ReadCellText(xls, row, left));
            if (type == TQueryLineType::tyNone)
                break;
            TQueryLine &line = fQuery.fLines[count];
            line.fType = type;
            for (int k = 1; k <= 5; ++k)
                line.fStr[static_cast<std::size_t>(k)] = Utf16ToUtf8(ReadCellText(xls, row, left + k));
        }
    }
    fQuery.fLines.resize(count);
    xls.SetActiveSheet(active);
}

// False means that the template has no such definition or no handler is set. True says only that
// the handler was called, not that it delivered rows.
bool TRyxRepCore::RequestTableData(const std::u16string &tableName, const std::vector<std::u16string> &columns,
                                   TDataManager &data) {
    const auto found = fReps->find(tableName);
    if (found == fReps->end() || !fDataNotify)
        return false;
    fDataNotify(tableName, fRepType, fDate1, fDate2, fPara, found->second, columns, data, fQuery.fQuery);
    return true;
}

// The callbacks hold this object, which outlives their use because the engine lives only within
// ShowXls.
void TRyxRepCore::DoLoadTable(TZoduVerReport &engine, TLoadTableEventArgs &args) {
    auto *table =
        new TMyVT(args.TableName, [this](const std::u16string &name, const std::vector<std::u16string> &columns,
                                         TDataManager &data) { return RequestTableData(name, columns, data); });
    // Every band over the table loads its own rows: what each would say again is said once.
    auto said = std::make_shared<std::set<std::u16string>>();
    table->Warn = [this, said](const std::u16string &text) {
        if (fOnWarning && said->insert(text).second)
            fOnWarning(text);
    };
    engine.AddTable(args.TableName, table, 1);
}

void TRyxRepCore::ShowXls(TExcelFile &AXls, TDateTime dt1, TDateTime dt2, const std::u16string &) {
    // Set before the engine runs, because RequestTableData reads them while tables are being
    // loaded.
    fDate1 = dt1;
    fDate2 = dt2;
    TMemoryStream result;
    TZoduVerReport engine;
    engine.OnLoadTable = [this](TZoduVerReport &report, TLoadTableEventArgs &args) { DoLoadTable(report, args); };
    engine.SetValue(u"DATE1", TCellValue::FromNumber(fDate1));
    engine.SetValue(u"DATE2", TCellValue::FromNumber(fDate2));
    // The template stream is reused from one report to the next, so each run has to start at its
    // beginning.
    fsr->Seek(0, 0);
    engine.Run(*fsr, result);
    result.Seek(0, 0);
    AXls.ReadWorkbookStream(result);
}

} // namespace sheet
