// The live sheet's loading, scan, subscription, rendering, hit tests and modes. Editing and
// validation live in FormExcelEditing.cpp.
#include "sheet/report/view/FormExcel.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/system/CodePage.h"
#include "platform/system/DateTime.h"
#include "platform/system/MessageBox.h"
#include "shared/remote/sql/WebData.h"
#include "shared/remote/weblink/WebLink.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Streams.h"
#include "sheet/report/client/ClientSocket.h"
#include "sheet/report/client/LiveSheetBlocks.h"
#include "sheet/report/client/Registration.h"
#include "sheet/report/view/LenientDates.h"
#include "sheet/report/view/SheetPages.h"
#include "sheet/report/view/SheetRenderer.h"

namespace sheet {

namespace {

// One lock shared by the forms, guarding fTagTypes. ClearLists and Subscribe write that list, and
// OnTagValuesChanged reads it from the runtime's callback to size an incoming block, so neither
// side may touch it unlocked.
std::mutex gTypesLock;

// Excel files store a built-in name as a one-character code, and code 6 is the print area.
// RefreshView finds the range to show by it.
constexpr char16_t PrintAreaName[] = u"\x06";
const char *const RegistrationFailed = "登録に失敗しました。";

// The form's own strings are UTF-8 while the workbook takes and returns UTF-16; this and U8
// convert at that border.
std::u16string U16(const std::string &s) {
    return QString::fromStdString(s).toStdU16String();
}

std::string U8(const std::u16string &s) {
    return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size())).toStdString();
}

// Leading blanks stay: ScanCells cuts a text right after its DBCOL or DISP marker and wants just
// the tail cleaned.
std::string RightTrimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.pop_back();
    return s;
}

std::string Upper(std::string s) {
    // The cast to unsigned char is required: toupper is undefined for a negative char, which bytes
    // of non-ASCII UTF-8 text can be.
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

void RemoveJoins(std::string &s) {
    // A first argument written as joined strings: quote, ampersand (with or without one space on
    // either side), quote.
    for (const char *join : {"\" & \"", "\" &\"", "\"& \"", "\"&\""}) {
        // The search resumes at the cut, so several joins fall in one pass. With ab" & "cd"&"ef
        // the first join form leaves abcd"&"ef, and the last form leaves abcdef.
        for (size_t at = s.find(join); at != std::string::npos; at = s.find(join, at))
            s.erase(at, std::strlen(join));
    }
}

void ReplaceAll(std::string &s, const std::string &from, const std::string &to) {
    // The search resumes behind the inserted text, so a replacement is not matched again. Four
    // quotes in a row, with two replaced by one, end as two and not as one.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Prefixes are compared with the upper-cased cell text. The blank that ends each one keeps the
// kinds apart: ":DATE " does not match a text that starts with ":DATETIME ", so the order of the
// entries does not matter.
const std::pair<const char *, TDBType> DBPrefixes[] = {
    {":TEXT ", tyText},
    {":MEMO ", tyMemo},
    {":NUM ", tyNum},
    {":CHECK ", tyCheck},
    {":DATETIME ", tyDateTime},
    {":DATE ", tyDate},
    {":TIME ", tyTime},
    {":EXCEL_TEXT ", tyExcelText},
    {":EXCEL_NUM ", tyExcelNum},
    {":EXCEL_DATETIME ", tyExcelDateTime},
    {":EXCEL_DATE ", tyExcelDate},
    {":EXCEL_TIME ", tyExcelTime},
};

double WholeDays(double x) {
    return std::trunc(x);
}

// The absolute value keeps a time positive for a day count below zero: -1.25 gives 0.25, which is
// 06:00.
double DayFraction(double x) {
    return std::abs(x - std::trunc(x));
}

// A point is 1/72 inch and a pixel here 1/96, hence 4/3. Adding a half before the cut rounds
// positive values: 10 points are 13.33 pixels and give 13, 11 points are 14.67 and give 15.
int32_t ToPixels(double points) {
    return static_cast<int32_t>(std::trunc(points * 4 / 3 + 0.5));
}

} // namespace

// Builds the whole widget tree once, with the editors and the bottom panel hidden; RefreshView and
// SetMode later decide what shows. Widgets get a Qt parent, which deletes them, so the destructor
// frees none. fNow is a callable clock, asked when a registration request is built.
TFormExcel::TFormExcel(QWidget *owner) : TForm(owner), fRegistrationPort(RegistrationPort), fNow([] { return Now(); }) {
    setWindowFlags(owner ? Qt::Widget : windowFlags());
    SetClientSize(959, 667);
    setFont(QFont(QStringLiteral("Tahoma")));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ScrollBoxExcel = new QScrollArea(this);
    ScrollBoxExcel->setFrameShape(QFrame::NoFrame);
    // The canvas has no parent until setWidget hands it to the scroll area. The picture and the
    // editors are its children, so they scroll together and share one coordinate system.
    auto *canvas = new QWidget;
    ImageExcel = new QLabel(canvas);
    ImageExcel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The label has no click handler of its own; its mouse presses reach ImageExcelMouseDown
    // through eventFilter.
    ImageExcel->installEventFilter(this);
    // Nothing to show until a sheet is drawn: the picture and its canvas grow with it.
    ImageExcel->resize(0, 0);
    canvas->resize(0, 0);
    ScrollBoxExcel->setWidget(canvas);
    ScrollBoxExcel->setWidgetResizable(false);
    layout->addWidget(ScrollBoxExcel, 1);

    EditInputTag = new TTagEditBox(canvas);
    EditInputDB = new QLineEdit(canvas);
    MemoInputDB = new QPlainTextEdit(canvas);
    NumericInputDB = new QDoubleSpinBox(canvas);
    // A spin box starts with a range of 0 to 99.99 and two decimals and would clamp or round cell
    // values, so both limits are widened.
    NumericInputDB->setRange(-1e15, 1e15);
    NumericInputDB->setDecimals(6);
    NumericInputDB->setButtonSymbols(QAbstractSpinBox::NoButtons);
    DateInputDB = new QDateEdit(canvas);
    DateInputDB->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    TimeInputDB = new QTimeEdit(canvas);
    TimeInputDB->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    CheckBoxInputDB = new QCheckBox(canvas);
    for (QWidget *editor : std::initializer_list<QWidget *>{EditInputDB, MemoInputDB, NumericInputDB, DateInputDB,
                                                            TimeInputDB, CheckBoxInputDB}) {
        editor->setStyleSheet(QStringLiteral("border: 1px solid red;"));
        // The filter catches Tab and Enter before the editor handles them, which is how
        // eventFilter turns them into moves between cells.
        editor->installEventFilter(this);
    }
    EditInputTag->installEventFilter(this);

    PanelBottom = new QWidget(this);
    PanelBottom->setFixedHeight(38);
    auto *bottom = new QHBoxLayout(PanelBottom);
    bottom->addStretch(1);
    ToggleSwitchEditMode = new QPushButton(QStringLiteral("表示"), PanelBottom);
    ToggleSwitchEditMode->setCheckable(true);
    ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelBottom);
    ButtonOK = new QPushButton(QStringLiteral("OK"), PanelBottom);
    for (QPushButton *b : {ToggleSwitchEditMode, ButtonCancel, ButtonOK}) {
        // Without this a click on a button would take the keyboard focus away from an open cell
        // editor before the button's handler runs.
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("Cancel")) + 24);
        bottom->addWidget(b);
    }
    // The toggled signal also fires when code calls setChecked, so RefreshView and SetMode block
    // signals around that call.
    QObject::connect(ToggleSwitchEditMode, &QPushButton::toggled, this,
                     [this](bool on) { ToggleSwitchEditModeClick(on); });
    QObject::connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });
    QObject::connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
    layout->addWidget(PanelBottom);

    ShowEditors(false);
    PanelBottom->setVisible(false);
    ButtonOK->setVisible(false);
    ButtonCancel->setVisible(false);
}

// Ends the live connections in order: the subscription goes before the network connection it runs
// on. The API entries are function pointers that stay null while the library is not loaded, hence
// the checks before each call.
TFormExcel::~TFormExcel() {
    if (fSyncID >= 0 && KorCoreApiD::KvRemoveAsync)
        KorCoreApiD::KvRemoveAsync(fSyncID);
    fSyncID = -1;
    if (fbConnect && KorCoreApiD::DisconnectNet)
        KorCoreApiD::DisconnectNet();
    if (fWebHandle)
        WebDisconnect(fWebHandle);
}

void TFormExcel::FreeWorkbook() {
    fXls.reset();
}

// The old workbook goes first, so after a failed load the form has none. A path is tried as given
// and then as an absolute path; a file found by neither returns false without a message, while a
// reader's exception is shown to the user.
bool TFormExcel::LoadFromFile(const std::string &path) {
    FreeWorkbook();
    std::string name = path;
    if (!QFileInfo::exists(QString::fromStdString(name))) {
        name = QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
        if (!QFileInfo::exists(QString::fromStdString(name)))
            return false;
    }
    try {
        fXls = std::make_unique<TXlsFile>(U16(name));
    } catch (const std::exception &e) {
        // A damaged workbook: its reader's message, the view stays empty.
        fXls.reset();
        KvMessageBox(e.what(), "KvSheetReport", MB_OK | MB_ICONERROR);
        return false;
    }
    // A full rebuild: the new workbook brings its own conventions, cells and tags, and nothing
    // scanned from the old one fits it.
    RefreshView(true);
    return true;
}

// Same contract as LoadFromFile. An empty stream returns false without a message.
bool TFormExcel::LoadFromStream(TMemoryStream &stream) {
    FreeWorkbook();
    if (stream.Size() == 0)
        return false;
    // The caller may have left the position at the end after filling the stream, so reading starts
    // from the beginning again.
    stream.Seek(0, 0);
    try {
        fXls = std::make_unique<TXlsFile>(stream, false);
    } catch (const std::exception &e) {
        fXls.reset();
        KvMessageBox(e.what(), "KvSheetReport", MB_OK | MB_ICONERROR);
        return false;
    }
    RefreshView(true);
    return true;
}

// Returns the text of the top left cell of a named range. A name that is not found, a range
// without a valid corner, or a cell that holds no string gives an empty string, which
// ReadConventions takes as "not set".
std::string TFormExcel::DefinedNameText(const char16_t *name) {
    // Indexes start at 1, so a result above 0 means found. The lookup with true as the last
    // argument wins over the one with false.
    const int index = fXls->FindNamedRangeIndex(name, 1, true) > 0 ? fXls->FindNamedRangeIndex(name, 1, true)
                                                                   : fXls->FindNamedRangeIndex(name, 1, false);
    if (index <= 0)
        return {};
    const TXlsNamedRange range = fXls->NamedRangeAt(index);
    if (range.Top <= 0 || range.Left <= 0)
        return {};
    // A range that names no sheet is read from sheet 1, the sheet the rest of the form works on.
    int xf = 0;
    const TCellValue value =
        fXls->ReadCellOnSheet(range.RangeSheet > 0 ? range.RangeSheet : 1, range.Top, range.Left, xf);
    return value.IsString() ? U8(value.RichText.Text) : std::string();
}

// The tag and database entries hold indexes into fslTagCache, so the lists are emptied together.
// End a local subscription before calling this, as its callback measures blocks with fTagTypes.
void TFormExcel::ClearLists() {
    fTagList.clear();
    fEventList.clear();
    fDBList.clear();
    fslTagCache.clear();
    std::lock_guard<std::mutex> lock(gTypesLock);
    fTagTypes.clear();
}

// Reads how the workbook wants to be used from the first letter of its defined names, in either
// case. KvEMode "D" gives database cells in viewer mode, "U" gives tags in viewer mode, and
// anything else, a missing name included, gives tags in mdReal.
void TFormExcel::ReadConventions() {
    const std::string mode = Upper(DefinedNameText(u"KvEMode").substr(0, 1));
    fTarget = mode == "D" ? taDB : taTag;
    fMode = mode == "U" || mode == "D" ? mdViewer : mdReal;
    const std::string direction = Upper(DefinedNameText(u"InputDirection").substr(0, 1));
    fInputDirection = direction == "H" ? idHorizontal : direction == "V" ? idVertical : idNone;
    if (fTarget == taDB) {
        fServerName = DefinedNameText(u"ServerName");
        fDBTable = DefinedNameText(u"DBTable");
    }
}

// Walks sheet 1 once and sorts its cells into events, database cells and tags. The variable text
// is handed from step to step and narrowed on the way, so one cell can land in several lists: a
// link whose caption is [T1] becomes both an event and a tag.
void TFormExcel::ScanCells() {
    // Both arguments must be quoted strings. In =HYPERLINK("go","Start") group 2 is go and group 4
    // is Start; groups 1, 3 and 5 take the blanks around them. Dot matches line breaks because the
    // first argument may contain a carriage return.
    static const QRegularExpression eventPattern(QStringLiteral("^=HYPERLINK\\(( *)\"(.*)\",( *)\"(.*)\"( *)\\)$"),
                                                 QRegularExpression::CaseInsensitiveOption |
                                                     QRegularExpression::DotMatchesEverythingOption);
    std::map<std::string, int> names;
    const int rows = fXls->RowCount(), cols = fXls->ColCount();
    for (int row = 1; row <= rows; ++row)
        for (int col = 1; col <= cols; ++col) {
            int xf = 0;
            const TCellValue value = fXls->ReadCellOnSheet(1, row, col, xf);
            if (!value.IsString() && !value.IsFormula())
                continue;
            std::string text = U8(value.RichText.Text);
            if (value.IsFormula()) {
                // The formula text may come with or without its equals sign, while the pattern
                // expects one, so both forms are brought to the same shape.
                const std::string formula = text.starts_with("=") ? text : "=" + text;
                text = formula.substr(1);
                const QRegularExpressionMatch match = eventPattern.match(QString::fromStdString(formula));
                if (match.hasMatch() && match.lastCapturedIndex() > 5 - 1) {
                    TDynaEvent event;
                    event.ARow = row;
                    event.ACol = col;
                    std::string p1 = match.captured(2).toStdString();
                    // Doubled quotes are Excel's escape for one quote inside a string. They are
                    // undone before the joins are removed.
                    ReplaceAll(p1, "\"\"", "\"");
                    RemoveJoins(p1);
                    // A carriage return splits the first argument into the two event parameters:
                    // "A", return, "B" gives AParam1 "A" and AParam2 "B". Without one AParam2
                    // stays as it was created.
                    const size_t cr = p1.find('\r');
                    if (cr != std::string::npos) {
                        event.AParam2 = p1.substr(cr + 1);
                        p1 = p1.substr(0, cr);
                    }
                    event.AParam1 = p1;
                    event.AText = match.captured(4).toStdString();
                    RemoveJoins(event.AText);
                    // From here the caption stands for the cell, so the checks for database cells
                    // and tags below look at it instead of the formula.
                    text = event.AText;
                    fEventList.push_back(std::move(event));
                }
            }
            TDynaDB *db = nullptr;
            // The marker counts only on sheets ReadConventions set to taDB, and it is matched in
            // capitals, unlike the type prefix.
            if (fTarget == taDB && text.find(" DBCOL:") != std::string::npos) {
                TDynaDB cell;
                cell.ARow = row;
                cell.ACol = col;
                // Only a copy is upper-cased, for the prefix test; the column name and the shown
                // text keep their case.
                const std::string upper = Upper(text);
                for (const auto &[prefix, type] : DBPrefixes)
                    if (upper.starts_with(prefix)) {
                        cell.AType = type;
                        break;
                    }
                // The marker is seven characters long. In ":NUM DBCOL:Qty DISP:0" it starts at 4,
                // the rest from 11 is "Qty DISP:0", and the cut at the first blank leaves the
                // column Qty.
                std::string column = RightTrimmed(text.substr(text.find(" DBCOL:") + 7));
                cell.AColumn = column.substr(0, column.find(' '));
                const size_t disp = text.find(" DISP:");
                if (disp != std::string::npos) {
                    cell.AText = RightTrimmed(text.substr(disp + 6));
                    // The shown text replaces the cell's text, so DISP:[T1] goes on to the tag
                    // step below and ties the database cell to that tag.
                    text = cell.AText;
                }
                // The format is kept from the scan, because WriteLiveValues writes the cell again
                // and again and must give it back the same look.
                cell.fDefXF = fXls->CellFormatIndexOnSheet(1, row, col);
                fDBList.push_back(std::move(cell));
                // This pointer holds until the list grows again; it is used just below, for the
                // same cell.
                db = &fDBList.back();
            }
            if (text.starts_with("[")) {
                TDynaTag tag;
                tag.ARow = row;
                tag.ACol = col;
                tag.ATag = text;
                // "[T1]" gives T1. The size test keeps a lone bracket from an underflowing length;
                // its name is empty.
                const std::string name = text.size() >= 2 ? text.substr(1, text.size() - 2) : std::string();
                auto found = names.find(name);
                if (found == names.end()) {
                    // The count before insertion is the new tag's index, and fslTagCache grows in
                    // the same step, so the two stay aligned. Cells that repeat a name share one
                    // cache entry: [A], [B], [A] get the indexes 0, 1, 0.
                    found = names.emplace(name, static_cast<int>(names.size())).first;
                    fslTagCache.push_back({name, TTagCache()});
                }
                tag.AIndex = found->second;
                if (db)
                    db->AIndex = tag.AIndex;
                fTagList.push_back(std::move(tag));
            }
        }
}

// Resolves the scanned names to ids and types, reads the first values and asks for changes,
// through the web server or the local runtime. Positions are the link throughout: entry i of the
// records, of fslTagCache, of fTagTypes and of the id list is the same tag.
void TFormExcel::Subscribe() {
    fLiveProblem.clear();
    const int count = static_cast<int>(fslTagCache.size());
    if (count == 0)
        return;
    // One flat buffer of fixed-size records. The zero fill ends each name with its NUL, and the id
    // starts at -1, which later code takes as "unknown tag".
    std::vector<char> records(static_cast<size_t>(count) * TagRecordSize, 0);
    for (int i = 0; i < count; ++i) {
        char *record = records.data() + static_cast<size_t>(i) * TagRecordSize;
        const int32_t unknown = -1;
        std::memcpy(record + TagRecordIdOffset, &unknown, 4);
        // Names longer than the field are cut to it, keeping the NUL and whole characters.
        const std::string ansi = AnsiCutBytes(Utf8ToAnsi(fslTagCache[static_cast<size_t>(i)].first), 255);
        std::memcpy(record + TagRecordNameOffset, ansi.data(), ansi.size());
    }
    // Copies the ids and types out of the records and resets values and flags. It runs on every
    // path past this point, so the cache is usable even when nothing answers: the numbers are
    // NoValue and show as blanks.
    auto fillCache = [&] {
        std::lock_guard<std::mutex> lock(gTypesLock);
        fTagTypes.assign(static_cast<size_t>(count), 0);
        for (int i = 0; i < count; ++i) {
            const char *record = records.data() + static_cast<size_t>(i) * TagRecordSize;
            TTagCache &cache = fslTagCache[static_cast<size_t>(i)].second;
            std::memcpy(&cache.fId, record + TagRecordIdOffset, 4);
            cache.fType = static_cast<uint8_t>(record[TagRecordTypeOffset]);
            cache.fDbl = cache.fchgDbl = NoValue;
            cache.fStr.clear();
            cache.fchgStr.clear();
            cache.fbChange = cache.fbError = false;
            fTagTypes[static_cast<size_t>(i)] = cache.fType;
        }
    };
    if (fbInWeb) {
        std::string error;
        // Changes may arrive before fillCache has run. OnWebTagValues merely queues them to this
        // thread, so they are applied after this method has returned and are not wiped by the
        // reset.
        fWebHandle = WebConnectTags(fClientSite, fHttpServer, fWebFile, true, error, &TFormExcel::OnWebTagValues, this,
                                    TagRecordIdOffset, TagRecordNameOffset, TagRecordSize, records.data(), count);
        if (!fWebHandle && !error.empty())
            fLiveProblem = "the live session did not start: " + error;
        fillCache();
        return;
    }
    if (!KorCoreApiD::KorCoreApiLoaded())
        KorCoreApiD::LoadKorCoreApi();
    if (!KorCoreApiD::KvGetTagIDS2) {
        // Without the core API the sheet shows without live values.
        fillCache();
        return;
    }
    // The connection is kept across reloads, and fbConnect tells the destructor to close it.
    if (!fbConnect)
        fbConnect = KorCoreApiD::ConnectNet() != 0;
    if (!fbConnect)
        fLiveProblem = "the runtime does not answer: no live values";
    // The same buffer is passed for names and results, so the ids and types land in the records
    // that hold the names.
    KorCoreApiD::KvGetTagIDS2(count, records.data(), TagRecordSize, TagRecordNameOffset, records.data(), TagRecordSize,
                              TagRecordIdOffset, TagRecordTypeOffset, -1);
    // Has to come before the read and the subscription: the read needs the ids and types, and the
    // change callback measures its blocks with fTagTypes.
    fillCache();
    std::vector<KorCoreApiD::TCoreTagValue> reads(static_cast<size_t>(count));
    std::vector<int32_t> ids(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        reads[static_cast<size_t>(i)].Id = fslTagCache[static_cast<size_t>(i)].second.fId;
        reads[static_cast<size_t>(i)].Type = fslTagCache[static_cast<size_t>(i)].second.fType;
        ids[static_cast<size_t>(i)] = fslTagCache[static_cast<size_t>(i)].second.fId;
    }
    KorCoreApiD::KvRead_LS(0, nullptr, count, reads.data(),
                           reinterpret_cast<KorCoreApiD::TReadCallback>(&TFormExcel::OnTagsRead), this, 0);
    if (fSyncID >= 0) {
        KorCoreApiD::KvRemoveAsync(fSyncID);
        fSyncID = -1;
    }
    // The callback reports a tag by its position in this id list, which is the index into
    // fslTagCache. The returned id is what RefreshView and the destructor need to end the
    // subscription.
    fSyncID = KorCoreApiD::KvAsyncSelect(0, nullptr, 6, &TFormExcel::OnTagValuesChanged, this, 0, count, ids.data());
}

// Receives the first values and stores them in the cache by position; it does not redraw, since
// RefreshView renders after Subscribe. The loop stops at the shorter of the answer and the cache.
int32_t TFormExcel::OnTagsRead(void *context, int32_t, int32_t, int32_t count, void *records) {
    auto *form = static_cast<TFormExcel *>(context);
    const auto *reads = static_cast<const KorCoreApiD::TCoreTagValue *>(records);
    for (int i = 0; i < count && i < static_cast<int>(form->fslTagCache.size()); ++i) {
        TTagCache &cache = form->fslTagCache[static_cast<size_t>(i)].second;
        const KorCoreApiD::TCoreTagValue &read = reads[i];
        // A tag the server does not know has no value: the record's zeros would show as 0.
        if (cache.fId < 0)
            continue;
        // The value field is read according to the type: type 4 uses its first element alone,
        // types 5 and 8 hold a pointer to ANSI text, which may be null, and the others hold the
        // eight bytes of a double.
        if (read.Type == 4) {
            cache.fDbl = read.Value[0];
        } else if (read.Type == 5 || read.Type == 8) {
            const char *text = nullptr;
            std::memcpy(&text, read.Value, sizeof text);
            cache.fStr = text ? AnsiToUtf8(text) : std::string();
        } else {
            std::memcpy(&cache.fDbl, read.Value, 8);
        }
    }
    return 0;
}

// Called by the runtime with a raw block of changes. It measures and copies the block here and
// leaves the cache and the widgets to ApplyLocalChanges on the form's thread.
void TFormExcel::OnTagValuesChanged(void *context, int32_t, int32_t count, const void *entries) {
    auto *form = static_cast<TFormExcel *>(context);
    if (count <= 0 || !entries)
        return;
    std::string block;
    {
        // The lock covers the measuring, because the walk has to know for each entry whether it
        // holds text, and a reload could replace the types meanwhile.
        std::lock_guard<std::mutex> lock(gTypesLock);
        const std::vector<uint8_t> &types = form->fTagTypes;
        const size_t length = MeasureLocalChangeBlock(
            static_cast<const uint8_t *>(entries), count,
            [&](int32_t i) { return types[static_cast<size_t>(i)] == 5 || types[static_cast<size_t>(i)] == 8; },
            static_cast<int32_t>(types.size()));
        block.assign(static_cast<const char *>(entries), length);
    }
    // The view lives on the user-interface thread: the copy goes there.
    QPointer<TFormExcel> target(form);
    // The lambda owns its copy of the block, so nothing refers to the caller's memory when it
    // runs. The guarded pointer turns the call into nothing once the form is gone.
    QMetaObject::invokeMethod(
        form,
        [target, block, count] {
            if (target)
                target->ApplyLocalChanges(block, count);
        },
        Qt::QueuedConnection);
}

// The web counterpart of OnTagValuesChanged. Its blocks are measured without the tag types, so no
// lock is taken.
void TFormExcel::OnWebTagValues(void *context, int32_t, int32_t count, const void *entries) {
    auto *form = static_cast<TFormExcel *>(context);
    if (count <= 0 || !entries)
        return;
    const size_t length = MeasureWebChangeBlock(static_cast<const uint8_t *>(entries), count);
    std::string block(static_cast<const char *>(entries), length);
    QPointer<TFormExcel> target(form);
    QMetaObject::invokeMethod(
        form,
        [target, block, count] {
            if (target)
                target->ApplyWebChanges(block, count);
        },
        Qt::QueuedConnection);
}

// Puts a copied block into the cache and redraws. The text test has to agree with the one used for
// measuring, or the entries would be read at wrong places.
void TFormExcel::ApplyLocalChanges(const std::string &block, int count) {
    try {
        const auto changes = ReadLocalChangeBlock(
            block, count, [&](int32_t i) { return fslTagCache[static_cast<size_t>(i)].second.IsText(); },
            static_cast<int32_t>(fslTagCache.size()));
        for (const TTagChange &change : changes) {
            TTagCache &cache = fslTagCache[static_cast<size_t>(change.Index)].second;
            if (change.IsText)
                cache.fStr = AnsiToUtf8(change.Text);
            else
                cache.fDbl = change.Number;
        }
    } catch (const std::exception &) {
        return; // what was applied stays; no render
    }
    // While the user edits, new values go into the cache but the sheet is not drawn again; they
    // appear when SetMode leaves mdUpdate and renders.
    if (fMode != mdUpdate)
        RefreshView(false);
}

// Unlike the local path, each change says itself whether it is text, and the cached type follows
// it, so a tag can turn from number to text with its next value.
void TFormExcel::ApplyWebChanges(const std::string &block, int count) {
    try {
        for (const TTagChange &change : ReadWebChangeBlock(block, count, static_cast<int32_t>(fslTagCache.size()))) {
            TTagCache &cache = fslTagCache[static_cast<size_t>(change.Index)].second;
            // Tags without an id stay blank, whatever the block says about them.
            if (cache.fId == -1)
                continue;
            if (change.IsText) {
                cache.fType = 5;
                cache.fStr = AnsiToUtf8(change.Text);
            } else {
                cache.fType = 0;
                cache.fDbl = change.Number;
            }
        }
    } catch (const std::exception &) {
        return;
    }
    if (fMode != mdUpdate)
        RefreshView(false);
}

// With rebuild false this only writes the values and draws. With rebuild true it first drops the
// subscription, the lists and the editors and then scans the workbook anew. Without a workbook or
// rows it does nothing.
void TFormExcel::RefreshView(bool rebuild) {
    if (!fXls || fXls->RowCount() == 0)
        return;
    // Fitting to one page across and one down is what gives TSheetPages the scale that Render
    // draws with.
    fXls->SetPrintFitToPages(true);
    fXls->SetPrintPagesWide(1);
    fXls->SetPrintPagesTall(1);
    if (rebuild) {
        // The old subscription ends before its types go.
        if (fSyncID >= 0 && KorCoreApiD::KvRemoveAsync) {
            KorCoreApiD::KvRemoveAsync(fSyncID);
            fSyncID = -1;
        }
        if (fWebHandle)
            WebDisconnect(fWebHandle);
        // An inverted rectangle: the first cell CellDrawn reports replaces all four sides through
        // min and max. It is reset here and not on each drawing.
        fImageRect = {100000, 100000, -100000, -100000};
        ClearLists();
        ScrollBoxExcel->horizontalScrollBar()->setValue(0);
        ScrollBoxExcel->verticalScrollBar()->setValue(0);
        ShowEditors(false);
        PanelBottom->setVisible(false);
        // With signals on, this would call ToggleSwitchEditModeClick and could switch the mode in
        // the middle of the rebuild.
        ToggleSwitchEditMode->blockSignals(true);
        ToggleSwitchEditMode->setChecked(false);
        ToggleSwitchEditMode->blockSignals(false);
        ButtonOK->setVisible(false);
        ButtonCancel->setVisible(false);

        const int index = fXls->FindNamedRangeIndex(PrintAreaName, 1, true);
        fnrPrint = index > 0 ? fXls->NamedRangeAt(index) : TXlsNamedRange();
        // Without a usable print area the view shows the sheet from A1 to its last counted row and
        // column.
        if (index <= 0 || fnrPrint.Right == 0) {
            fnrPrint.Top = fnrPrint.Left = 1;
            fnrPrint.Right = fXls->ColCountOnSheet(1, true);
            fnrPrint.Bottom = fXls->RowCountOnSheet(1);
        }
        // An empty corner cell of the shown range gets a single blank in its own format, so that
        // both corners hold a value.
        for (const auto &[row, col] :
             {std::pair{fnrPrint.Top, fnrPrint.Left}, std::pair{fnrPrint.Bottom, fnrPrint.Right}}) {
            int xf = 0;
            if (fXls->ReadCellOnSheet(1, row, col, xf).IsEmpty())
                fXls->WriteCellValueOnSheet(1, row, col, fXls->CellFormatIndexOnSheet(1, row, col),
                                            TCellValue::FromText(u" "));
        }
        // The order matters: the scan needs the target read from the conventions, the subscription
        // needs the names found by the scan, and SetMode copies the values the subscription
        // brought.
        ReadConventions();
        ScanCells();
        Subscribe();
        SetMode(fMode);
    }
    Render();
}

// Writes what should be seen into the workbook, because the renderer draws from it. Events go
// first, then tags, then database cells, so for a cell in several lists the later one wins and a
// caption like [T1] gives way to the tag's value.
void TFormExcel::WriteLiveValues() {
    auto write = [&](int row, int col, int xf, const TCellValue &value) {
        fXls->WriteCellValueOnSheet(1, row, col, xf, value);
    };
    // Asks for the text as the cell's format shows it. Where that is empty the callers write a
    // single blank instead.
    auto shownBlank = [&](int row, int col) {
        TUIColor colour;
        return fXls->ReadCellAsDisplayText(1, row, col, colour, -1).Text.empty();
    };
    for (const TDynaEvent &event : fEventList)
        write(event.ARow, event.ACol, fXls->CellFormatIndexOnSheet(1, event.ARow, event.ACol),
              TCellValue::FromRichString(TRichString::Create(U16(event.AText.empty() ? " " : event.AText))));
    for (const TDynaTag &tag : fTagList) {
        TTagCache &cache = fslTagCache[static_cast<size_t>(tag.AIndex)].second;
        const int xf = fXls->CellFormatIndexOnSheet(1, tag.ARow, tag.ACol);
        if (cache.IsText()) {
            // In mdUpdate the pending value is shown, otherwise the live one. The same choice is
            // made for numbers and for database cells.
            write(tag.ARow, tag.ACol, xf, TCellValue::FromText(U16(fMode == mdUpdate ? cache.fchgStr : cache.fStr)));
        } else {
            const double x = fMode == mdUpdate ? cache.fchgDbl : cache.fDbl;
            // The flag does more than blank the cell: ImageExcelMouseDown opens no editor on a tag
            // without a value.
            cache.fbError = IsNoValue(x);
            write(tag.ARow, tag.ACol, xf, cache.fbError ? TCellValue::FromText(u" ") : TCellValue::FromNumber(x));
        }
        if (cache.fbError || shownBlank(tag.ARow, tag.ACol))
            write(tag.ARow, tag.ACol, xf, TCellValue::FromText(u" "));
    }
    if (fTarget != taDB)
        return;
    for (TDynaDB &cell : fDBList) {
        // A cell tied to no tag shows its own text; one with an index shows the tag's value as
        // text. Either way it is read back below and brought to the column's type.
        if (cell.AIndex < 0) {
            const std::string &shown = fMode == mdUpdate ? cell.fchgText : cell.AText;
            write(cell.ARow, cell.ACol, cell.fDefXF,
                  TCellValue::FromRichString(TRichString::Create(U16(shown.empty() ? " " : shown))));
        } else {
            const TTagCache &cache = fslTagCache[static_cast<size_t>(cell.AIndex)].second;
            const std::string text = cache.IsText() ? cache.fStr : GeneralNumberText(cache.fDbl);
            if (fMode != mdUpdate && !cache.IsText())
                cell.fbError = IsNoValue(cache.fDbl);
            // These three stand only when the cell reads back as a formula; otherwise the values
            // read back below replace them.
            cell.fStr = text;
            if (!TryTextToNumber(text, cell.fDbl))
                cell.fDbl = 0;
            cell.fDateTime = StrToDateTimeLenient(text);
            write(cell.ARow, cell.ACol, cell.fDefXF, TCellValue::FromText(U16(text)));
        }
        int xf = 0;
        const TCellValue now = fXls->ReadCellOnSheet(1, cell.ARow, cell.ACol, xf);
        if (now.IsFormula())
            continue;
        cell.fDbl = now.ToNumber();
        TUIColor colour;
        cell.fStr = U8(fXls->ReadCellAsDisplayText(1, cell.ARow, cell.ACol, colour, -1).Text);
        cell.fDateTime = now.ToDateTime(false);
        const bool update = fMode == mdUpdate;
        const std::string str = update ? cell.fchgStr : cell.fStr;
        const double dbl = update ? cell.fchgDbl : cell.fDbl;
        const double dt = update ? cell.fchgDateTime : cell.fDateTime;
        TCellValue value = now;
        switch (cell.AType) {
        case tyText:
        case tyMemo:
            value = TCellValue::FromText(U16(str));
            break;
        case tyNum:
            value = TCellValue::FromNumber(dbl);
            break;
        case tyCheck:
            // A check is on for anything above zero. NoValue is ruled out explicitly, so a missing
            // value counts as off.
            value = TCellValue::FromBoolean(dbl > 0 && !IsNoValue(dbl));
            break;
        case tyDate:
            // A date column keeps the whole days and a time column the fraction: 45000.75 becomes
            // 45000 or 0.75, which is 18:00.
            value = TCellValue::FromNumber(WholeDays(dt));
            break;
        case tyTime:
            value = TCellValue::FromNumber(DayFraction(dt));
            break;
        case tyDateTime:
            value = TCellValue::FromNumber(dt);
            break;
        // The Excel kinds and cells without a type keep the value as read back.
        default:
            break;
        }
        const bool noValue = (value.IsNumber() && IsNoValue(value.Number));
        const int keepXf = cell.AType == tyMemo ? xf : cell.fDefXF;
        write(cell.ARow, cell.ACol, keepXf, noValue ? TCellValue::FromText(u" ") : value);
        if (cell.fbError || shownBlank(cell.ARow, cell.ACol))
            write(cell.ARow, cell.ACol, keepXf, TCellValue::FromText(u" "));
    }
}

// The renderer's hook, called for a drawn cell with its place in points. It stores the cell's
// pixel box with its entries for hit testing and grows fImageRect to enclose the shown range;
// cells outside that range are ignored.
void TFormExcel::CellDrawn(int row, int col, double x, double y, double width, double height) {
    if (row < fnrPrint.Top || row > fnrPrint.Bottom || col < fnrPrint.Left || col > fnrPrint.Right)
        return;
    const TCellRect box{ToPixels(x), ToPixels(y), ToPixels(x + width), ToPixels(y + height)};
    fImageRect.Left = std::min(fImageRect.Left, box.Left);
    fImageRect.Top = std::min(fImageRect.Top, box.Top);
    fImageRect.Right = std::max(fImageRect.Right, box.Right);
    fImageRect.Bottom = std::max(fImageRect.Bottom, box.Bottom);
    for (TDynaTag &tag : fTagList)
        if (tag.ARow == row && tag.ACol == col)
            tag.ARect = box;
    for (TDynaEvent &event : fEventList)
        if (event.ARow == row && event.ACol == col)
            event.ARect = box;
    if (fTarget == taDB)
        for (TDynaDB &cell : fDBList)
            if (cell.ARow == row && cell.ACol == col)
                cell.ARect = box;
}

// Draws the shown range, crops the page to the cells and puts the result on the label. The values
// have to be in the workbook first, and CellDrawn fills the boxes during RenderImage, so the crop
// can be computed only after it.
void TFormExcel::Render() {
    WriteLiveValues();
    TSheetRenderer renderer(*fXls);
    TSheetDrawOptions options;
    options.Gridlines = fXls->ShowGridLines();
    const TXlsCellRange shown = TXlsCellRange::Create(fnrPrint.Top, fnrPrint.Left, fnrPrint.Bottom, fnrPrint.Right);
    // The sheet is shown as its one fitted page prints: at that page's scale, 96 dots per inch.
    const double scale = TSheetPages(*fXls).Scale();
    // The hook reaches the view that renders, so that each of several views keeps its own boxes.
    const QImage page = renderer.RenderImage(shown, options, 96, scale,
                                             [this, scale](int row, int col, double x, double y, double w, double h) {
                                                 // The hook's coordinates are unscaled while the page
                                                 // is drawn at scale, so they are multiplied here;
                                                 // otherwise clicks would miss the cells on a
                                                 // shrunken page.
                                                 CellDrawn(row, col, x * scale, y * scale, w * scale, h * scale);
                                             });
    const QImage png = QImage::fromData(TSheetRenderer::ToPng(page), "PNG");
    // If no cell was reported, the rectangle is still inverted and its width would be -200000; the
    // limit turns that into 0 and leaves a picture of 2 by 2 pixels.
    const int width = std::max(0, fImageRect.Right - fImageRect.Left),
              height = std::max(0, fImageRect.Bottom - fImageRect.Top);
    // Two spare pixels stay grey at the right and bottom. A rectangle from (10, 20) to (110, 70)
    // gives a picture of 102 by 52.
    fPicture = QImage(width + 2, height + 2, QImage::Format_RGB32);
    fPicture.fill(QColor(0x80, 0x80, 0x80));
    {
        // The inner block ends the painter before the picture is turned into a pixmap.
        QPainter painter(&fPicture);
        painter.drawImage(QPoint(0, 0), png, QRect(fImageRect.Left, fImageRect.Top, width, height));
    }
    ImageExcel->setPixmap(QPixmap::fromImage(fPicture));
    ImageExcel->resize(fPicture.size());
    ImageExcel->move(0, 0);
    ScrollBoxExcel->widget()->resize(fPicture.size());
}

// Switches the mode and resets the pending values and change flags. Viewer mode empties the
// pending values; the other modes start them as copies of the current ones, so an untouched cell
// looks the same while editing. Pending edits are lost here, so whoever wants them kept must store
// them first.
void TFormExcel::SetMode(TMode mode) {
    fMode = mode;
    const bool viewer = mode == mdViewer;
    for (auto &[name, cache] : fslTagCache) {
        if (viewer) {
            cache.fchgDbl = NoValue;
            cache.fchgStr.clear();
        } else {
            cache.fchgDbl = cache.fDbl;
            cache.fchgStr = cache.fStr;
        }
        cache.fbChange = false;
    }
    for (TDynaDB &cell : fDBList) {
        if (viewer) {
            cell.fchgDbl = cell.fchgDateTime = NoValue;
            cell.fchgStr.clear();
            cell.fchgText.clear();
        } else {
            cell.fchgDbl = cell.fDbl;
            cell.fchgStr = cell.fStr;
            cell.fchgDateTime = cell.fDateTime;
            cell.fchgText = cell.AText;
        }
        cell.fbChange = false;
    }
    ShowEditors(false);
    // The panel is hidden in mdReal; OK and Cancel join the switch only in mdUpdate.
    PanelBottom->setVisible(mode != mdReal);
    ToggleSwitchEditMode->blockSignals(true);
    ToggleSwitchEditMode->setChecked(mode == mdUpdate);
    ToggleSwitchEditMode->setText(mode == mdUpdate ? QStringLiteral("編集") : QStringLiteral("表示"));
    ToggleSwitchEditMode->blockSignals(false);
    ButtonOK->setVisible(mode == mdUpdate);
    ButtonCancel->setVisible(mode == mdUpdate);
    // Entering mdUpdate needs no drawing, since the pending values equal what is already on the
    // screen.
    if (mode != mdUpdate && fXls)
        Render();
}

void TFormExcel::ToggleSwitchEditModeClick(bool on) {
    // isVisibleTo asks whether the panel would show inside the form, so the answer does not depend
    // on the form itself being on screen.
    if (!PanelBottom->isVisibleTo(this))
        return;
    SetMode(on ? mdUpdate : mdViewer);
}

void TFormExcel::ButtonCancelClick() {
    // Returning to viewer mode is the whole cancel: SetMode clears the pending values and draws
    // the live ones.
    SetMode(mdViewer);
}

// Sends the pending values of the given cache entries in one write. Ids and values are gathered in
// the same loop, so their order matches. Returns false, after a message, when the write was not
// taken or no API is loaded.
bool TFormExcel::WriteTagValues(const std::vector<int> &indexes) {
    TTagValueBlock block;
    std::vector<int32_t> ids;
    for (int i : indexes) {
        TTagCache &cache = fslTagCache[static_cast<size_t>(i)].second;
        ids.push_back(cache.fId);
        if (cache.IsText())
            block.AddText(Utf8ToAnsi(cache.fchgStr));
        else
            block.AddNumber(cache.fchgDbl);
    }
    // With nothing changed there is nothing to send, and true lets OK return to viewer mode.
    if (ids.empty())
        return true;
    const std::string &bytes = block.Bytes();
    bool written = false;
    if (fbInWeb)
        written = WebRunWrite(fClientSite, fHttpServer, static_cast<int>(ids.size()), bytes.data(), ids.data(),
                              static_cast<int>(bytes.size()), LiveSheetWritePath);
    else if (KorCoreApiD::KvWrite_LS)
        written = KorCoreApiD::KvWrite_LS(0, nullptr, 1, static_cast<int32_t>(ids.size()),
                                          static_cast<int32_t>(bytes.size()), ids.data(), bytes.data()) == 0;
    // The cells would otherwise show values the tags never took.
    if (!written)
        KvMessageBox(fbInWeb ? "The tag values are not written: the web server did not take them"
                             : "The tag values are not written: the runtime did not take them",
                     "KvSheetReport", MB_OK | MB_ICONERROR);
    return written;
}

// Stores the edits as tag values or as a database registration, depending on the sheet's target.
// When that fails the form stays in mdUpdate with the pending values intact, so the user can press
// OK again.
void TFormExcel::ButtonOKClick() {
    // An open editor still holds the last input; committing it first lets that cell be counted
    // among the changed ones.
    if (IsEditorVisible())
        CommitEditor();
    if (fTarget == taTag) {
        std::vector<int> changed;
        for (size_t i = 0; i < fslTagCache.size(); ++i)
            if (fslTagCache[i].second.fbChange)
                changed.push_back(static_cast<int>(i));
        if (!WriteTagValues(changed))
            return;
        for (int i : changed) {
            TTagCache &cache = fslTagCache[static_cast<size_t>(i)].second;
            // The written values become the current ones at once, so viewer mode shows them
            // without waiting for the subscription to report them.
            cache.fDbl = cache.fchgDbl;
            cache.fStr = cache.fchgStr;
        }
        SetMode(mdViewer);
        return;
    }
    if (!SendRegistration()) {
        KvMessageBox(RegistrationFailed, "KvSheetReport", MB_OK | MB_ICONERROR);
        return;
    }
    SetMode(mdViewer);
}

// Builds one request from the database cells, sends it through the web server or straight to the
// registration server, and marks the cells as stored only when it was acknowledged. An exception
// while sending counts as a failure.
bool TFormExcel::SendRegistration() {
    TRegistrationRequest request(fDBTable, fNow());
    std::vector<TDynaDB *> sent;
    for (TDynaDB &cell : fDBList) {
        if (cell.AColumn.empty() || cell.AType == tyNone || cell.fbError)
            continue;
        // The Excel kinds go with each request, as their value comes from the sheet itself. The
        // others go when the user changed them or while they have not been registered yet.
        if (!IsExcelDBType(cell.AType) && !cell.fbChange && !cell.fbFirst)
            continue;
        int xf = 0;
        TCellValue value = fXls->ReadCellOnSheet(1, cell.ARow, cell.ACol, xf);
        if (value.IsFormula()) {
            value = value.Resolved();
            // A formula that was not registered before has no typed input, so its shown result
            // becomes the pending value in all three forms. Text that is no number gives 0 as the
            // number.
            if (cell.fbFirst) {
                TUIColor colour;
                const std::string shown = U8(fXls->ReadCellAsDisplayText(1, cell.ARow, cell.ACol, colour, -1).Text);
                if (!TryTextToNumber(shown, cell.fchgDbl))
                    cell.fchgDbl = 0;
                cell.fchgStr = shown;
                cell.fchgDateTime = StrToDateTimeLenient(shown);
            }
        }
        TUIColor colour;
        const std::string shownText = U8(fXls->ReadCellAsDisplayText(1, cell.ARow, cell.ACol, colour, -1).Text);
        switch (cell.AType) {
        case tyText:
        case tyMemo:
            request.AddText(cell.AColumn, cell.fchgStr);
            break;
        case tyNum:
            request.AddNumber(cell.AColumn, cell.fchgDbl);
            break;
        case tyCheck:
            request.AddCheck(cell.AColumn, cell.fchgDbl > 0 && !IsNoValue(cell.fchgDbl));
            break;
        case tyDate:
            request.AddDateTime(cell.AColumn, WholeDays(cell.fchgDateTime));
            break;
        case tyTime:
            request.AddDateTime(cell.AColumn, DayFraction(cell.fchgDateTime));
            break;
        case tyDateTime:
            request.AddDateTime(cell.AColumn, cell.fchgDateTime);
            break;
        case tyExcelText:
            request.AddText(cell.AColumn, shownText);
            break;
        case tyExcelNum:
            request.AddNumber(cell.AColumn, value.ToNumber());
            break;
        case tyExcelDate:
            request.AddDateTime(cell.AColumn, WholeDays(value.ToDateTime(false)));
            break;
        case tyExcelTime:
            request.AddDateTime(cell.AColumn, DayFraction(value.ToDateTime(false)));
            break;
        case tyExcelDateTime:
            request.AddDateTime(cell.AColumn, value.ToDateTime(false));
            break;
        default:
            break;
        }
        // The pointers stay valid because fDBList is not changed before they are used below.
        sent.push_back(&cell);
    }
    const std::string bytes = request.Bytes();
    bool ok = false;
    try {
        if (fbInWeb) {
            // The reply's bytes are not examined, but a server that did not take the request
            // (no answer, a cut answer, an error status) did not register anything.
            std::string reply;
            int status = 0;
            WebSpcDataRequest(fClientSite, fHttpServer, "KvExcelLog", reply, bytes.data(), bytes.size(), &status);
            ok = status == 200;
        } else {
            std::string host, reply;
            ResolveServerHost(fServerName, host);
            TClientSocket socket;
            socket.Connect(host, fRegistrationPort);
            ok = SendAndWaitAck(socket, bytes, reply);
        }
    } catch (const std::exception &) {
        ok = false;
    }
    // Committing after the answer keeps fbFirst set on a failure, so the next attempt sends the
    // same cells again.
    if (ok)
        for (TDynaDB *cell : sent)
            CommitSentCell(*cell);
    return ok;
}

// Makes the registered value the cell's current one, cut to its type, and keeps it as text in
// AText for WriteLiveValues to show.
void TFormExcel::CommitSentCell(TDynaDB &cell) {
    cell.fbFirst = false;
    switch (cell.AType) {
    case tyText:
    case tyMemo:
        cell.fStr = cell.fchgStr;
        cell.AText = cell.fchgStr;
        break;
    case tyNum:
    case tyCheck:
        cell.fDbl = cell.fchgDbl;
        cell.AText = GeneralNumberText(cell.fchgDbl);
        break;
    case tyDate:
        cell.fDateTime = WholeDays(cell.fchgDateTime);
        cell.AText = DateText(cell.fDateTime);
        break;
    case tyTime:
        cell.fDateTime = DayFraction(cell.fchgDateTime);
        cell.AText = TimeText(cell.fDateTime);
        break;
    case tyDateTime:
        cell.fDateTime = cell.fchgDateTime;
        cell.AText = DateTimeText(cell.fDateTime);
        break;
    default:
        return; // the Excel kinds keep their fields
    }
    // The cell no longer follows a tag: from now on WriteLiveValues shows the registered text. The
    // Excel kinds returned above and keep their tag.
    cell.AIndex = -1;
}

// Handles a click in picture coordinates: closes an open editor, runs an event in mdReal or viewer
// mode, and opens an editor in mdReal or mdUpdate. In mdReal one click can do both, as the event
// search does not end the method.
void TFormExcel::ImageExcelMouseDown(int x, int y, bool shift) {
    if (IsEditorVisible()) {
        // A negative result means the input was not accepted; the editor stays open and the click
        // is dropped.
        if (CommitEditor() < 0)
            return;
        ShowEditors(false);
    }
    // The boxes are in page pixels but the picture starts at the corner of fImageRect. With Left
    // 10 and Top 20 a click at (5, 5) is tested as (15, 25).
    const int px = x + fImageRect.Left, py = y + fImageRect.Top;
    if (fMode == mdReal || fMode == mdViewer)
        for (const TDynaEvent &event : fEventList)
            if (event.ARect.Contains(px, py)) {
                if (fDoEvent)
                    fDoEvent(event.AParam1, event.AParam2);
                break;
            }
    if (fMode == mdViewer)
        return;
    if (fTarget == taTag) {
        for (size_t i = 0; i < fTagList.size(); ++i) {
            const TTagCache &cache = fslTagCache[static_cast<size_t>(fTagList[i].AIndex)].second;
            // Tags without a value or without a positive id cannot be edited; the search goes on
            // past them.
            if (cache.fbError || !fTagList[i].ARect.Contains(px, py) || cache.fId <= 0)
                continue;
            OpenTagEditor(static_cast<int>(i));
            return;
        }
        return;
    }
    for (size_t i = 0; i < fDBList.size(); ++i) {
        TDynaDB &cell = fDBList[i];
        if (!IsEditableDBType(cell.AType) || cell.AColumn.empty() || !cell.ARect.Contains(px, py))
            continue;
        int xf = 0;
        // The editor starts from the pending fields, so for a formula they are first filled from
        // the result it shows.
        if (fXls->ReadCellOnSheet(1, cell.ARow, cell.ACol, xf).IsFormula()) {
            TUIColor colour;
            const std::string shown = U8(fXls->ReadCellAsDisplayText(1, cell.ARow, cell.ACol, colour, -1).Text);
            if (!TryTextToNumber(shown, cell.fchgDbl))
                cell.fchgDbl = 0;
            cell.fchgStr = shown;
            cell.fchgDateTime = StrToDateTimeLenient(shown);
        }
        OpenDBEditor(static_cast<int>(i), shift);
        return;
    }
}

// Takes clicks on the picture and Tab or Enter in an editor. Returning true keeps the event from
// the widget, so Qt does not move the focus by its own tab order.
bool TFormExcel::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ImageExcel && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        ImageExcelMouseDown(static_cast<int>(mouse->position().x()), static_cast<int>(mouse->position().y()),
                            mouse->modifiers() == Qt::ShiftModifier);
        return true;
    }
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Qt reports Shift+Tab as its own key, Backtab, so that key counts as going backwards
        // whatever the modifiers say.
        const bool shift = key->modifiers() == Qt::ShiftModifier || key->key() == Qt::Key_Backtab;
        if (watched == MemoInputDB && enter)
            return false; // a line break
        if (tab || enter) {
            // Between the two halves of a date-time input, Tab moves inside the cell.
            if (tab && DateInputDB->isVisible() && TimeInputDB->isVisible()) {
                // Tab from the date and Shift+Tab from the time stay in the cell. The other two
                // directions, and Enter, fall through and leave it.
                if (watched == DateInputDB && !shift) {
                    TimeInputDB->setFocus();
                    return true;
                }
                if (watched == TimeInputDB && shift) {
                    DateInputDB->setFocus();
                    return true;
                }
            }
            if (watched == EditInputTag || watched == EditInputTag->lineEdit())
                EditInputTagKeyDown(tab, shift);
            else
                EditInputDBKeyDown(tab, shift);
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

} // namespace sheet
