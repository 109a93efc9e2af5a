// The viewer window: start (points, tags, parser, core API subscription, database), reading the
// summary table by column position, the refresh with current values, acknowledgement state, the
// order of the rows, the summary bar, level shape and sound, and the grid's texts and colours.
#include "events/manager/view/FormVSumm.h"

#include "events/manager/engine/ChangeEntries.h"
#include "shared/services/db/SqlStatement.h"
#include "events/manager/rules/PointValue.h"
#include "events/manager/rules/RuleFunctions.h"
#include "events/manager/view/EventTime.h"
#include "events/manager/view/SortMarks.h"
#include "platform/system/CheckedNumber.h"
#include "platform/system/CodePage.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/Align.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/ScreenSaver.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "shared/remote/sound/KWavePlayer.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/expr/ExpressionParser.h"
#include "shared/services/net/InternetRequest.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "shared/services/xml/Encoding.h"

#include <QCursor>
#include <QFontMetrics>

#include <cmath>
#include <cstring>

using namespace KorCoreApiD;

namespace {

// Runs the alarm summary window from start to release. DoStart builds the tag list, point list and
// parser, subscribes to tag values, opens the database and then calls ReadSumm, SetColumns and
// Refresh in that order. ReadSumm fills one cache per point from the table; Refresh adds current
// values and acknowledgements, sorts the displayed list and updates bar, sound and grid. Later
// refreshes come from tag deliveries, from the timer when the change tag moves, and from clicks.
// fSummArray, fAcked and the point list share one index, and the displayed lists hold such
// indices.
constexpr int NameEntryBytes = 132;
// An entry is a name of up to 127 bytes with its closing zero, then a 4-byte id at offset 128:
// entry 2 starts at byte 264 and its id at 392.
constexpr int NameIdOffset = 128;
constexpr int MaxSortPriority = 11;

// Columns of the summary table, by position.
enum TSumColumn { cSid, cId, cRev, cPoint, cStatus1, cStatus2, cLevel, cEDate, cRDate, cEVal, cRVal, cAckId };

int TextOrder(const std::string &a, const std::string &b) {
    const int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

int NumberOrder(double a, double b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

QString ColourStyle(const char *widget, TColor text, TColor background) {
    return QString("%1 { color: %2; background: %3; }").arg(widget, ToQColor(text).name(), ToQColor(background).name());
}

double NumberOrEmpty(const std::string &text) {
    double value = 0;
    return TryTextToFloat(text, value) ? value : SummEmptyInDb;
}

// "None" (1e200 and above, empty in the table included) shows as an empty cell.
std::string ValueText(int decimals, double value) {
    return value >= NoRecordValue ? std::string() : FormatPointValue(decimals, value);
}

} // namespace

// Builds the controls and their handlers; nothing is read until DoStart, and the timer stays off
// until ReadSumm enables it.
TFormVSumm::TFormVSumm(QWidget *parent, std::shared_ptr<TWaveOut> soundOutput)
    : QWidget(parent), FSoundOutput(std::move(soundOutput)) {
    resize(806, 602);
    Panel1 = new TPanel(this, "Panel1");
    Panel1->SetBevelOuter(bvNone);
    Panel1->resize(width(), 24);
    SetAlign(Panel1, alTop);
    Shape1 = new TPaintBox(Panel1, "Shape1");
    Shape1->setGeometry(4, 4, 16, 16);
    Shape1->OnPaint = [this](TCanvas &c) {
        c.Brush.Color = fShapeColor;
        c.Rectangle(0, 0, Shape1->width(), Shape1->height());
    };
    ComboBox1 = new TComboBox(Panel1, "ComboBox1");
    ComboBox1->SetItems({"警報音なし", "警報音1", "警報音2", "警報音3"});
    // The item index is what PlaySound reads: 0 is no sound, 1 to 3 choose SOUND1 to SOUND3.
    ComboBox1->SetItemIndex(1);
    ComboBox1->setGeometry(24, 1, 90, 22);
    ComboBox1->OnChange = [this] { PlaySound(fLevelNACK); };
    SpeedButton1 = new TSpeedButton(Panel1, "SpeedButton1", "全確認");
    SpeedButton1->setToolTip("全て確認する");
    SpeedButton1->setGeometry(120, 1, 60, 22);
    btnSlient = new TSpeedButton(Panel1, "btnSlient", "消音");
    btnSlient->SetGroupIndex(1);
    btnSlient->AllowAllUp = true;
    btnSlient->setGeometry(186, 1, 50, 22);
    // Muting sets the volume and leaves the sound running, so releasing the button makes it
    // audible again.
    btnSlient->OnClick = [this] {
        if (fSound && fSound->Active())
            fSound->Volume(btnSlient->Down() ? 0 : SoundVolume);
    };
    Edit1 = new TEdit(Panel1, "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setGeometry(242, 1, 400, 22);
    Panel1->OnResize = [this] {
        const int w = Panel1->width() - Edit1->x() - 10;
        Edit1->resize(w <= 10 ? 20 : w, Edit1->height());
    };
    MOStringGrid1 = new TMOStringGrid(this, "MOStringGrid1");
    SetAlign(MOStringGrid1, alClient);
    MOStringGrid1->SetFixedCols(1);
    MOStringGrid1->SetFixedRows(1);
    MOStringGrid1->SetRowCount(2);
    MOStringGrid1->SetDefaultRowHeight(20);
    MOStringGrid1->SetStripeColor(clYellow);
    MOStringGrid1->SetOptions(MOStringGrid1->Options() | goColSizing | goEditing);
    // Grid columns are positions among the visible columns; fColIndex turns them into column ids.
    // With the first column hidden, grid column 1 shows id 2.
    MOStringGrid1->fOnGetTextEvent = [this](QObject *, int ACol, int ARow, std::string &Value) {
        Value = ARow == 0                                    ? std::string()
                : ACol == 0                                  ? GetInternalText(0, ARow)
                : ACol <= static_cast<int>(fColIndex.size()) ? GetInternalText(fColIndex[ACol - 1], ARow)
                                                             : std::string();
    };
    // Edited text is dropped; acknowledging goes through OnCheckCellClick instead.
    MOStringGrid1->fOnSetTextEvent = [](QObject *, int, int, const std::string &) {};
    MOStringGrid1->OnCheckCellClick = [this](QObject *, int, int ARow, bool) { CheckCellClick(ARow); };
    MOStringGrid1->OnDrawCell = [this](QObject *, int ACol, int ARow, TRect rect, TGridDrawState) {
        DrawCell(ACol, ARow, rect);
    };
    MOStringGrid1->OnMouseDown = [this](TMouseButton button, TShiftState, int x, int y) {
        if (button == mbLeft)
            HeaderClick(x, y);
    };
    MOStringGrid1->OnDblClick = [this](QObject *) {
        const QPoint at = MOStringGrid1->viewport()->mapFromGlobal(QCursor::pos());
        DblClick(at.x(), at.y());
    };
    Timer1 = std::make_unique<TTimer>();
    Timer1->SetInterval(1000);
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this] { Timer1Timer(); };
    ArrangeAligned(this);
}

TFormVSumm::~TFormVSumm() {
    Release();
}

// Used both before a new start and by the destructor, so the parts that may be missing are tested
// before use. The timer and the subscription end first, because their handlers reach into the
// tables freed below. Destroying FReceiver drops deliveries still queued for it.
void TFormVSumm::Release() {
    Timer1->SetEnabled(false);
    if (fSyncID >= 0 && KvRemoveAsync)
        KvRemoveAsync(fSyncID);
    fSyncID = -1;
    FReceiver.reset();
    if (!fbInWeb && fbKvC && DisconnectNet)
        DisconnectNet();
    fbKvC = false;
    fSummArray.clear();
    fAlarmList0.clear();
    fAlarmList1.clear();
    fTagList.reset();
    fParser.reset();
    fPointList.reset();
    if (fLua)
        fLua->Close();
    fLua.reset();
    fDB.reset();
    fColorList.reset();
    if (fSound)
        fSound->Stop();
    fSound.reset();
}

// Collects the columns by rising priority and gives the key the sign of fSort; 0 is left out. The
// default columns give 2, 5, -4, -6: status, acknowledgement, then level and start time
// descending.
void TFormVSumm::DefaultSort() {
    fSortList.clear();
    for (int p = 1; p <= MaxSortPriority; ++p)
        for (const TCol1Def &d : fData->fColsDef->col)
            if (std::abs(d.fSort) == p)
                fSortList.push_back(d.fSort < 0 ? -d.ColumnId() : d.ColumnId());
}

// An expression error is thrown as std::runtime_error with the text also in ErrMsg, and EPage and
// ELine set beside it. Data is kept as a pointer and must outlive its use by the window. The steps
// depend on each other: names before the parser run, the final tag count before the value table,
// and that table before the subscription.
bool TFormVSumm::DoStart(TDataObject *Data, std::string &ErrMsg, int &EPage, int &ELine) {
    Release();
    ErrMsg.clear();
    EPage = 0;
    ELine = -1;
    // 1.
    fLevel0 = fLevelNACK = -1;
    fData = Data;
    fbInWeb = SiteIsWebBrowser(fClientSite);
    DefaultSort();
    // 2.
    MOStringGrid1->SetRowHeights(0, 20);
    MOStringGrid1->SetColWidths(0, 40);
    // 3.
    if (!Data->fbShowHeaderV && !Data->fbShowGridV)
        Data->fbShowHeaderV = Data->fbShowGridV = true;
    // At least one part is shown by now, since hiding both was turned into showing both, in the
    // document object itself. A header without grid takes the whole window.
    SetAlign(Panel1, Data->fbShowGridV ? alTop : alClient);
    Panel1->setVisible(Data->fbShowHeaderV);
    MOStringGrid1->setVisible(Data->fbShowGridV);
    btnSlient->setVisible(Data->fiSilent >= 0);
    // 4.
    fTagList = std::make_unique<TTagList>();
    fPointList = std::make_unique<TPointList>();
    fPointList->RecToList(*Data->fPointRec);
    // 5.
    if (Data->fbLuaMode)
        fLua = std::make_unique<TMyLua>();
    // 6.
    const TDBDef &db = *Data->fDbDef;
    if (!db.fSumInc.empty())
        fTagList->Insert(db.fSumInc);
    EPage = 2;
    // SetExps runs twice: here without a parser, and again once the tag function and the SRC
    // variables are defined.
    ErrMsg = fPointList->SetExps(*fTagList, nullptr, ELine, fLua.get());
    if (!ErrMsg.empty())
        throw std::runtime_error(ErrMsg);
    // 7.
    fParser = std::make_unique<TExpressionParser>();
    // tag(i, c) gives value c of tag i: 0 the current, 1 the previous, 2 the one before. The
    // values are looked up at evaluation time, so the table may be filled later. An argument out
    // of range leaves the result untouched.
    fParser->DefineFunctionOfObject(
        "tag",
        [this](PExpressionRec r) {
            const int i = ClampTruncated<int>(*r->Args[0]);
            const int c = ClampTruncated<int>(*r->Args[1]);
            if (i < 0 || i >= fnTag || c < 0 || c > 2)
                return;
            const TTagValue &v = fpTagValues[static_cast<size_t>(i)];
            r->Res = c == 0 ? v.val0 : c == 1 ? v.oldVal0 : v.oldOldVal0;
        },
        2, true);
    DefineRuleFunctions(*fParser, Now);
    fParser->ClearExpressions();
    // The parser is given the addresses of these members, so Refresh passes source values to an
    // expression by writing fSrcs.
    for (int k = 1; k <= SourceCount; ++k) {
        fSrcs[k] = SourceNotComputed;
        fParser->DefineVariable("SRC" + std::to_string(k), &fSrcs[k]);
    }
    // 8.
    EPage = 0;
    ErrMsg = fPointList->SetExps(*fTagList, fParser.get(), ELine, fLua.get());
    if (!ErrMsg.empty())
        throw std::runtime_error(ErrMsg);
    // 9.
    fnTag = fTagList->Count();
    // -1 means no change tag, and the timer then neither rereads the table nor blinks rows.
    fiChange = db.fSumInc.empty() ? -1 : fTagList->IndexOf(db.fSumInc);
    // 10.
    LoadKorCoreApi();
    if (!fbInWeb && ConnectNet)
        fbKvC = ConnectNet() != 0;
    // 11.
    fpTagValues.assign(static_cast<size_t>(fnTag), TTagValue{});
    if (fLua)
        fLua->fpTagValues = &fpTagValues;
    std::vector<char> names(static_cast<size_t>(fnTag) * NameEntryBytes + 1, '\0');
    for (int i = 0; i < fnTag; ++i) {
        // Cutting at 127 bytes leaves at least one of the zeros from the buffer, which ends the
        // name.
        const std::string ansi = Utf8ToAnsi((*fTagList)[i]).substr(0, NameIdOffset - 1);
        char *entry = names.data() + static_cast<size_t>(i) * NameEntryBytes;
        std::memcpy(entry, ansi.data(), ansi.size());
        const int32_t none = -1;
        std::memcpy(entry + NameIdOffset, &none, 4);
    }
    // 12.
    if (!fbInWeb && fnTag > 0 && KvGetTagIDS2) {
        std::vector<int32_t> ids(static_cast<size_t>(fnTag), -1);
        KvGetTagIDS2(fnTag, names.data(), NameEntryBytes, 0, ids.data(), 4, 0, -1, -1);
        // The receiver must exist before the subscription, because a delivery is posted to it from
        // the callback.
        FReceiver = std::make_unique<QObject>();
        if (KvAsyncSelect)
            fSyncID = KvAsyncSelect(0, "", 6, &TFormVSumm::CoreTagCallback, this, 0, fnTag, ids.data());
        std::vector<TCoreTagValue> records(static_cast<size_t>(fnTag));
        for (int i = 0; i < fnTag; ++i) {
            fpTagValues[static_cast<size_t>(i)].id = ids[static_cast<size_t>(i)];
            records[static_cast<size_t>(i)].Id = ids[static_cast<size_t>(i)];
        }
        if (KvRead) {
            KvRead(0, "", fnTag, records.data());
            for (int i = 0; i < fnTag; ++i) {
                const TCoreTagValue &r = records[static_cast<size_t>(i)];
                double value;
                // The value bytes are read as a double first; a byte value is then taken from the
                // first byte, and types 5 and 8 count as having no value.
                std::memcpy(&value, r.Value, 8);
                if (r.Type == CoreTypeByte)
                    value = r.Value[0];
                else if (r.Type == 5 || r.Type == 8)
                    value = NoTagValue;
                TTagValue &v = fpTagValues[static_cast<size_t>(i)];
                // All three start equal, so an expression comparing a tag with its previous value
                // sees no change at the start.
                v.val0 = v.oldVal0 = v.oldOldVal0 = value;
            }
        }
    }
    // 13.
    fSummArray.clear();
    // The entries are null until ReadSumm creates them, and Refresh follows the pointers without a
    // test, so ReadSumm has to come first. SetColumns comes before Refresh because the bar is
    // built from fColIndex and the captions.
    fSummArray.resize(static_cast<size_t>(fPointList->Count()));
    fAcked.assign(static_cast<size_t>(fPointList->Count()), false);
    OpenDatabase();
    ReadSumm();
    SetColumns();
    Refresh();
    return true;
}

// Converts the entries while the call lasts and hands the window thread its own copy. A call with
// a nonzero value is ignored.
void TFormVSumm::CoreTagCallback(void *context, int32_t value, int32_t count, const void *entries) {
    auto *self = static_cast<TFormVSumm *>(context);
    if (value != 0)
        return;
    std::vector<TTagChange> changes = ReadTagChanges(entries, count, TChangeLayout::Core);
    // Deliveries come on the core API's thread; the tables belong to the window's.
    QMetaObject::invokeMethod(
        self->FReceiver.get(),
        [self, changes] {
            // A delivery queued before Release must not touch tables that are gone.
            if (self->fSyncID < 0)
                return;
            // Text changes and indices outside the table are skipped; val0 alone moves, and one
            // refresh follows the whole batch.
            for (const TTagChange &c : changes)
                if (!c.fbText && c.fIndex >= 0 && c.fIndex < self->fnTag)
                    self->fpTagValues[static_cast<size_t>(c.fIndex)].val0 = c.fValue;
            self->Refresh();
        },
        Qt::QueuedConnection);
}

// A failed or unconnected source leaves fDB empty, which does not stop the start: ReadSumm then
// skips the query and creates blank caches.
void TFormVSumm::OpenDatabase() {
    const TDBDef &db = *fData->fDbDef;
    fDB.reset();
    if (db.FStrDB.empty())
        return;
    try {
        fDB = OpenSqlConnection(db.FStrDB, db.fStrUID, db.fStrPWD, fRemotePort);
        if (fDB && !fDB->Connected())
            fDB.reset();
    } catch (const std::exception &e) {
        fDB.reset(); // the grid then shows the points with empty summaries
        ReportProblem("data source \"" + db.FStrDB + "\": " + e.what());
    }
}

// Reads the change tag, then the table, then rebuilds fAlarmList0 with an entry for each point. A
// query error is reported and does not leave this method.
void TFormVSumm::ReadSumm() {
    const TDBDef &db = *fData->fDbDef;
    // 1.
    if (fiChange >= 0) {
        const double v = fpTagValues[static_cast<size_t>(fiChange)].val0;
        int change = -1;
        fvChange = v > 1e199 || !TryTruncate(v, change) ? -1 : change;
    }
    // 2.
    const int points = fPointList->Count();
    // The table name goes into the SQL text as it stands, so a name that is not plain skips the
    // query.
    if (fDB && IsPlainTableName(db.fStrSumTab)) {
        try {
            fDB->Exec("select * from " + db.fStrSumTab + " where EV_SID = " + std::to_string(db.FiServerID), 0);
            ThrowOnOdbcError(*fDB);
            // A whole number of a field; the fallback when it is none or no int holds it.
            auto whole = [this](int column, int fallback) {
                double number = 0;
                int value = 0;
                return TryTextToFloat(fDB->FieldString(column), number) && TryTruncate(number, value) ? value
                                                                                                     : fallback;
            };
            while (fDB->FetchNext() == 0) {
                // Columns are taken by position, so a row with fewer than twelve is passed over.
                if (fDB->FieldCount() <= cAckId)
                    continue;
                double index = 0;
                // The id column is the point's index. It is compared as a double before the cast,
                // so the cast gets a number within the array.
                if (!TryTextToFloat(fDB->FieldString(cId), index) || index < 0 || index >= points)
                    continue;
                auto &cache = fSummArray[static_cast<size_t>(index)];
                // A cache from an earlier read is filled again rather than replaced, which keeps
                // fcV and fAckID0; Refresh needs the latter to notice a new acknowledgement id.
                if (!cache) {
                    cache = std::make_unique<TSummCache1>();
                    cache->fiRev = -1;
                }
                cache->fiRev = whole(cRev, -1);
                cache->fStatus1 = fDB->FieldString(cStatus1);
                cache->fStatus2 = fDB->FieldString(cStatus2);
                cache->fLevel = whole(cLevel, 0);
                cache->fStart = fDB->FieldString(cEDate).empty() ? 0 : fDB->FieldDateTime(cEDate);
                cache->fFinish = fDB->FieldString(cRDate).empty() ? 0 : fDB->FieldDateTime(cRDate);
                cache->fEV = NumberOrEmpty(fDB->FieldString(cEVal));
                cache->fRV = NumberOrEmpty(fDB->FieldString(cRVal));
                cache->fAckID = whole(cAckId, -1);
            }
            fDB->Final();
        } catch (const std::exception &e) {
            // What was read stays; the rest keeps its last content.
            ReportProblem("data source \"" + db.FStrDB + "\": " + db.fStrSumTab + ": " + e.what());
        }
    }
    // 3, 4.
    fAlarmList0.clear();
    // After this loop no cache is null, which Refresh, Compare and GetInternalText rely on. The
    // list is in point order until Refresh sorts it.
    for (int i = 0; i < points; ++i) {
        if (!fSummArray[static_cast<size_t>(i)])
            fSummArray[static_cast<size_t>(i)] = std::make_unique<TSummCache1>();
        fAlarmList0.push_back(i);
    }
    Timer1->SetEnabled(true);
    // The bar and the sound wait for the refresh that follows every read: only it knows what the
    // acknowledgement tags say. Only a read of the table is a change of the summary; live values
    // are not.
    if (fData->fDbDef->fbEventV && fDoSummChange00)
        fDoSummChange00();
    MOStringGrid1->Invalidate();
}

// The grid gets twelve columns first, the fixed one and eleven more, so that each visible column
// can be set up; then it shrinks to those in use.
void TFormVSumm::SetColumns() {
    MOStringGrid1->SetColCount(12);
    TMOGridColumns &columns = *MOStringGrid1->GridColumns();
    fColIndex.clear();
    int c = 1;
    for (const TCol1Def &d : fData->fColsDef->col) {
        if (d.fVisible != "1")
            continue;
        const int id = d.ColumnId();
        fColIndex.push_back(id);
        columns[c]->SetColumnName(d.fCaption);
        columns[c]->SetFixAlignment(taLeftJustify);
        columns[c]->SetAlignment(id >= 8 && id <= 10 ? taRightJustify : taLeftJustify);
        columns[c]->SetButtonStyle(id == 5 ? cbsCheckBox : cbsSimple);
        columns[c]->SetCanEdit(id == 5);
        MOStringGrid1->SetColWidths(c, d.fWidth);
        ++c;
    }
    MOStringGrid1->SetColCount(static_cast<int>(fColIndex.size()) + 1);
    SetFont();
}

void TFormVSumm::SetFont() {
    if (fData->fFontDef->Name.empty())
        return;
    TFont font = MOStringGrid1->Font();
    fData->fFontDef->SetFontInfo(font);
    MOStringGrid1->SetFont(font);
    TMOGridColumns &columns = *MOStringGrid1->GridColumns();
    for (int c = 0; c < columns.Count(); ++c) {
        if (c == 0)
            columns[c]->SetFixCellFont(font);
        else
            columns[c]->SetFont(font);
    }
    // A text height of 24 gives rows of 28; below 19 the row stays at 20.
    const int height = QFontMetrics(ToQFont(font)).height();
    MOStringGrid1->SetDefaultRowHeight(height >= 19 ? height + 4 : 20);
}

// A failing expression yields the not-computed mark, so one bad point does not end the refresh of
// the others.
double TFormVSumm::Evaluate(int index) const {
    try {
        return fParser->GetResults(index);
    } catch (const std::exception &) {
        return SourceNotComputed;
    }
}

std::vector<int> &TFormVSumm::Displayed() {
    return fData->fDbDef->fbFilterV ? fAlarmList1 : fAlarmList0;
}

// Recomputes what the window shows, in an order that matters: values and acknowledgements are sort
// keys and must be set before sorting, and the bar shows row 1 of the sorted list.
void TFormVSumm::Refresh() {
    if (!fPointList)
        return;
    if (fData->fbSSSV_V && ScreenSaverRunning())
        WakeFromScreenSaver();
    // 2. Current values (the parser's compiled forms; Lua mode keeps them empty).
    for (int i = 0; i < fPointList->Count(); ++i) {
        TPointItem1 &P = (*fPointList)[i];
        TSummCache1 &cache = *fSummArray[static_cast<size_t>(i)];
        if (P.fiCV < 0 || fLua)
            continue;
        // By the time fiCV is evaluated, no source still holds a value from the point before.
        for (int k = 1; k <= SourceCount; ++k) {
            fSrcs[k] = SourceNotComputed;
            if (P.fiSrc[k] >= 0)
                fSrcs[k] = Evaluate(P.fiSrc[k]);
        }
        cache.fcV = Evaluate(P.fiCV);
    }
    // 3.
    for (int i = 0; i < fPointList->Count(); ++i) {
        const TPointItem1 &P = (*fPointList)[i];
        TSummCache1 &cache = *fSummArray[static_cast<size_t>(i)];
        // An acknowledgement tag decides by itself. Without one, a new fAckID clears the mark
        // once; fAckID0 then follows, so a click stays in force until the id changes again.
        if (P.fiAck >= 0 && P.fiAck < fnTag) {
            fAcked[static_cast<size_t>(i)] = fpTagValues[static_cast<size_t>(P.fiAck)].val0 != 0;
        } else if (cache.fAckID != cache.fAckID0) {
            fAcked[static_cast<size_t>(i)] = false;
            cache.fAckID0 = cache.fAckID;
        }
    }
    // 4. The filtered list is emptied at every refresh (which rows it should hold is open).
    fAlarmList1.clear();
    std::vector<int> &list = Displayed();
    SortListWith(&list, [this](int a, int b) { return Compare(a, b); });
    // One header row and at least one data row; the row beyond an empty list yields empty texts.
    MOStringGrid1->SetRowCount(std::max(2, static_cast<int>(list.size()) + 1));
    // 5.
    UpdateBar();
    MOStringGrid1->Invalidate();
}

std::string TFormVSumm::StatusText(const std::string &code) const {
    const TColsFormat &f = *fData->fColsFmt;
    return code == "1" ? f.EString : code == "2" ? f.CString : code == "3" ? f.RString : code == "4" ? f.PString : code;
}

// column is a column id, not a grid position, and row counts from 1 through the displayed list.
// Anything outside gives an empty text.
std::string TFormVSumm::GetInternalText(int column, int row) {
    if (!fData)
        return {};
    const std::vector<int> &list = Displayed();
    if (row <= 0 || row > static_cast<int>(list.size()))
        return {};
    const int i = list[static_cast<size_t>(row - 1)];
    const TPointItem1 &P = (*fPointList)[i];
    const TSummCache1 &s = *fSummArray[static_cast<size_t>(i)];
    const TColsFormat &f = *fData->fColsFmt;
    switch (column) {
    case 0:
        return std::to_string(row);
    case 1:
        return P.fComment;
    case 2:
        return StatusText(s.fStatus1);
    case 3:
        return s.fStatus2;
    case 4:
        return s.fLevel >= 0 && s.fLevel < TLevelDef::Count ? fData->fLevelDef->data[s.fLevel].CAPTION : "";
    case 5:
        return fAcked[static_cast<size_t>(i)] ? "1" : "0";
    case 6:
        return s.fStart > 0 ? FormatEventTime(f.fmtSDate, s.fStart) : "";
    case 7:
        return s.fFinish > 0 ? FormatEventTime(f.fmtRDate, s.fFinish) : "";
    case 8:
        return ValueText(P.fiZero, s.fEV);
    case 9:
        return ValueText(P.fiZero, s.fRV);
    case 10:
        return P.fiCV >= 0 ? ValueText(P.fiZero, s.fcV) : "";
    default:
        return {};
    }
}

// a and b are point indices. The keys are tried in order, a negative one reversing its result, and
// the first difference decides. Full ties fall back to the point index, so equal rows do not
// change places between refreshes.
int TFormVSumm::Compare(int a, int b) const {
    const TSummCache1 &x = *fSummArray[static_cast<size_t>(a)], &y = *fSummArray[static_cast<size_t>(b)];
    for (int32_t key : fSortList) {
        int r = 0;
        switch (std::abs(key)) {
        case 1:
            r = TextOrder((*fPointList)[a].fComment, (*fPointList)[b].fComment);
            break;
        case 2:
            r = TextOrder(x.fStatus1, y.fStatus1);
            break;
        case 3:
            r = TextOrder(x.fStatus2, y.fStatus2);
            break;
        case 4:
            r = NumberOrder(x.fLevel, y.fLevel);
            break;
        case 5:
            r = NumberOrder(fAcked[static_cast<size_t>(a)], fAcked[static_cast<size_t>(b)]);
            break;
        case 6:
            r = NumberOrder(x.fStart, y.fStart);
            break;
        case 7:
            r = NumberOrder(x.fFinish, y.fFinish);
            break;
        case 8:
            r = NumberOrder(x.fEV, y.fEV);
            break;
        case 9:
            r = NumberOrder(x.fRV, y.fRV);
            break;
        case 10:
            r = NumberOrder(x.fcV, y.fcV);
            break;
        default:
            break;
        }
        if (r != 0)
            return key < 0 ? -r : r;
    }
    return NumberOrder(a, b);
}

// index counts from 0 in the displayed list, one less than the grid row. Without a row or a
// matching rule the answer is false; without a row the colours are black on white.
bool TFormVSumm::RowColors(int index, TColor &color, bool &blink, TColor &bk) {
    color = clBlack;
    bk = clWhite;
    blink = false;
    const std::vector<int> &list = Displayed();
    if (index < 0 || index >= static_cast<int>(list.size()))
        return false;
    // Built on first use and kept until Release, so a new start is what takes up other colour
    // rules.
    if (!fColorList)
        fColorList = std::make_unique<TRowColors>(*fData->fColorDef);
    const int i = list[static_cast<size_t>(index)];
    const TSummCache1 &s = *fSummArray[static_cast<size_t>(i)];
    const TRowColor found =
        fColorList->Find((*fPointList)[i].fComment, s.fStatus1, s.fStatus2, s.fLevel, fAcked[static_cast<size_t>(i)]);
    color = found.fColor;
    bk = found.fBkColor;
    blink = found.fbBlink;
    return found.fbMatched;
}

void TFormVSumm::UpdateBar() {
    const std::vector<int> &list = Displayed();
    // 1.
    std::string line;
    if (!list.empty()) {
        TMOGridColumns &columns = *MOStringGrid1->GridColumns();
        for (size_t c = 0; c < fColIndex.size(); ++c) {
            std::string text = GetInternalText(fColIndex[c], 1);
            if (fColIndex[c] == 5)
                text = text == "1" ? "済" : "未";
            line += columns[static_cast<int>(c) + 1]->Caption() + ": " + text + "   ";
        }
    }
    TColor color, bk;
    bool blink = false;
    RowColors(0, color, blink, bk);
    Edit1->setStyleSheet(ColourStyle("QLineEdit", color, bk));
    Edit1->SetText(line);
    Edit1->setCursorPosition(0);
    // 2.
    int nack = 0, raised = 0; // none: level 0, so that the sound stops once all is acknowledged
    for (int i : list) {
        const TSummCache1 &s = *fSummArray[static_cast<size_t>(i)];
        if (fData->fDbDef->fbFilterV && s.fStatus1 == "3")
            continue;
        // The combo box and the sound follow the highest unacknowledged level, the shape the
        // highest raised one. An acknowledged raised row of level 3 and an unacknowledged one of
        // level 2 give nack 2 and raised 3.
        if (!fAcked[static_cast<size_t>(i)] && s.fLevel > nack)
            nack = s.fLevel;
        if (s.fStatus1 == "1" && s.fLevel > raised)
            raised = s.fLevel;
    }
    // 3.
    if (nack != fLevelNACK) {
        // Reached only when the level changes, so the sound does not restart at each refresh.
        // DoStart sets -1, which makes the first refresh come through here.
        fLevelNACK = nack;
        if (nack >= 0 && nack < TLevelDef::Count) {
            const TColor level = ColorToRGB(fData->fLevelDef->data[static_cast<size_t>(nack)].COLOR);
            // Picks a readable text colour: yellow sums to 510 and gets black, red to 255 and gets
            // white.
            const int sum = GetRValue(level) + GetGValue(level) + GetBValue(level);
            ComboBox1->setStyleSheet(ColourStyle("QComboBox", sum <= 500 ? clWhite : clBlack, level));
            PlaySound(nack);
        }
    }
    // 4.
    if (raised != fLevel0) {
        fLevel0 = raised;
        if (raised >= 0 && raised < TLevelDef::Count) {
            fShapeColor = fData->fLevelDef->data[static_cast<size_t>(raised)].COLOR;
            Shape1->Invalidate();
        }
    }
}

// Level 0, the choice of no sound and a file that cannot be loaded all end in silence, because the
// old sound is stopped first.
void TFormVSumm::PlaySound(int level) {
    if (!fData || !fData->fbSoundV)
        return;
    if (!fSound)
        fSound = std::make_unique<TKWavePlayer>(nullptr, FSoundOutput ? FSoundOutput : DefaultWaveOut());
    fSound->Stop();
    const int choice = ComboBox1->ItemIndex();
    if (level > 0 && level < TLevelDef::Count && choice >= 1 && choice <= 3) {
        const TLevel &def = fData->fLevelDef->data[static_cast<size_t>(level)];
        const std::string &file = choice == 1 ? def.SOUND1 : choice == 2 ? def.SOUND2 : def.SOUND3;
        std::string bytes;
        try {
            const std::string &base = fData->fDbDef->fUrlBase;
            // In the browser the folder is cut from the file name and the rest appended to the
            // base: alarm/x.wav is fetched as x.wav under it, with a slash added if the base lacks
            // one.
            if (fbInWeb && !base.empty()) {
                const size_t slash = file.find_last_of("/\\");
                bool inBrowser = false;
                bytes = LoadUrlToStream(inBrowser, fClientSite,
                                        base + (base.back() == '/' ? "" : "/") +
                                            (slash == std::string::npos ? file : file.substr(slash + 1)));
            } else if (!file.empty()) {
                bytes = ReadFileBytes(file);
            }
        } catch (const std::exception &) {
            bytes.clear(); // a sound that cannot be had stays silent
        }
        if (!bytes.empty())
            fSound->TryPlay(bytes, 0);
    }
    // A new sound has to take over the state of the mute button.
    if (fSound->Active())
        fSound->Volume(btnSlient->Down() ? 0 : SoundVolume);
}

// Without a usable change tag nothing happens, blinking included. After a reread fvChange equals
// the tag, so the table is read once per change.
void TFormVSumm::Timer1Timer() {
    if (fiChange < 0)
        return;
    const double v = fpTagValues[static_cast<size_t>(fiChange)].val0;
    int change = -1;
    if (v > 1e199 || !TryTruncate(v, change))
        return;
    if (change != fvChange) {
        ReadSumm();
        Refresh();
    }
    fbRevColor = !fbRevColor;
    const int top = MOStringGrid1->TopRow();
    // One blinking row in view is enough to repaint the grid; DrawCell then uses the flipped
    // fbRevColor. Rows past the list answer false.
    for (int r = top; r <= top + MOStringGrid1->VisibleRowCount(); ++r) {
        TColor color, bk;
        bool blink = false;
        if (RowColors(r - 1, color, blink, bk) && blink) {
            MOStringGrid1->Invalidate();
            return;
        }
    }
}

// A click on the corner restores the default order; a click on a caption sorts by that column
// alone.
void TFormVSumm::HeaderClick(int X, int Y) {
    int col = -1, row = -1;
    MOStringGrid1->MouseToCell(X, Y, col, row);
    if (row != 0 || col < 0)
        return;
    if (col == 0) {
        DefaultSort();
    } else {
        // Two pixels at the edges are left out, so that grabbing a border to resize a column does
        // not sort.
        const TRect inner = InflateRect(MOStringGrid1->CellRect(col, row), -2, -2);
        if (X < inner.Left || X >= inner.Right || Y < inner.Top || Y >= inner.Bottom ||
            col > static_cast<int>(fColIndex.size()))
            return;
        const int id = fColIndex[static_cast<size_t>(col - 1)];
        // With {4} a click on level gives {-4} and the next one {4}. From several keys r is 0,
        // matches no id, and the order starts ascending.
        const int r = fSortList.size() == 1 ? fSortList[0] : 0;
        fSortList.assign(1, id == std::abs(r) ? -r : id);
    }
    Refresh();
}

// A click sets the mark and does not take it back. For a point with an acknowledgement tag,
// Refresh overwrites it with the tag's state.
void TFormVSumm::CheckCellClick(int row) {
    const std::vector<int> &list = Displayed();
    if (row < 1 || row > static_cast<int>(list.size()))
        return;
    const size_t i = static_cast<size_t>(list[static_cast<size_t>(row - 1)]);
    if (fAcked[i])
        return;
    fAcked[i] = true;
    Refresh();
}

void TFormVSumm::DblClick(int X, int Y) {
    int col = -1, row = -1;
    MOStringGrid1->MouseToCell(X, Y, col, row);
    const std::vector<int> &list = Displayed();
    if (col <= 0 || row <= 0 || row > static_cast<int>(list.size()) || !fDoEvent)
        return;
    const TPointItem1 &P = (*fPointList)[list[static_cast<size_t>(row - 1)]];
    if (!P.fFilepath.empty())
        fDoEvent("ShowFile" + std::to_string(fData->fiDblClick) + " \"\",,,,,\"\"", P.fFilepath);
}

void TFormVSumm::DrawCell(int ACol, int ARow, const TRect &rect) {
    TCanvas &c = *MOStringGrid1->Canvas();
    if (fData && fData->fDbDef->fbFilterV && fAlarmList1.empty() && !Edit1->Text().empty())
        Edit1->SetText("");
    if (ACol == 0 && ARow == 0) {
        DrawSortResetImage(c, rect);
        return;
    }
    if (ARow == 0 && ACol > 0 && ACol <= static_cast<int>(fColIndex.size())) {
        const int id = fColIndex[static_cast<size_t>(ACol - 1)];
        for (int32_t key : fSortList)
            if (std::abs(key) == id) {
                DrawSortTriangle(c, rect, key < 0);
                break;
            }
        return;
    }
    if (ACol <= 0 || ARow <= 0 || ACol > static_cast<int>(fColIndex.size()))
        return;
    const int id = fColIndex[static_cast<size_t>(ACol - 1)];
    if (id == 5)
        return;
    TColor color, bk;
    bool blink = false;
    RowColors(ARow - 1, color, blink, bk);
    // Swapped on every other timer tick, which makes the row blink.
    if (blink && fbRevColor)
        std::swap(color, bk);
    // The canvas is the grid's own, so brush and font are put back after drawing.
    const TBrush brush = c.Brush;
    const TFont font = c.Font;
    c.Brush.Color = bk;
    c.Brush.Style = bsSolid;
    c.FillRect(rect);
    c.Font.Color = color;
    c.SetBkMode(bkTransparent);
    TRect box = InflateRect(rect, -2, -2);
    c.DrawText(GetInternalText(id, ARow), box,
               DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | (id >= 8 ? DT_RIGHT : DT_LEFT));
    c.Brush = brush;
    c.Font = font;
}
