/*
 * Shows alarms and events that the caller has already collected, in three read-only grids on tab
 * pages. AlarmList is the entry point: it builds the dialog, gets the comment-type names from
 * CommentTypeNames, passes everything to Fill and then runs the dialog modally. The constructor
 * sets up what is the same for each call, while Fill sets what depends on the chart type and on
 * lot mode. An event's type number serves as the index into the 17 names.
 */
#include "spc/controlchart/dialogs/AlarmListDlg.h"

#include "spc/controlchart/dialogs/DialogCells.h"

#include "platform/system/DateTimeLabel.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"

#include <QHeaderView>

#include <strings.h>

namespace {

} // namespace

TAlarmListDlg::TAlarmListDlg(QWidget *owner) : TForm(owner) {
    setObjectName("AlarmListDlg");
    SetCaption("履歴一覧");
    resize(820, 460);
    FPages = new TPageControl(this, "PageControl1");
    FPages->setGeometry(4, 4, 812, 414);
    const char *captions[] = {"X管理図アラーム", "R管理図アラーム", "イベント"};
    // The page index is also the index into FGrids: 0 for the X chart, 1 for the R or S chart and
    // 2 for events. Fill relies on this order.
    for (int p = 0; p < 3; ++p) {
        TTabSheet *page = FPages->AddPage("TabSheet" + std::to_string(p + 1), captions[p]);
        auto *grid = new QTableWidget(100, 5, page);
        grid->setObjectName(QString("StringGrid%1").arg(p + 1));
        grid->verticalHeader()->hide();
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setGeometry(4, 4, 800, 376);
        FGrids[static_cast<size_t>(p)] = grid;
    }
    // The event grid gets no headings here because its columns depend on bLot, which is first
    // known in Fill.
    for (int p = 0; p < 2; ++p) {
        FGrids[static_cast<size_t>(p)]->setHorizontalHeaderLabels({"", "発生", "復旧", "ルール", "コメント"});
        for (int c = 1; c <= 4; ++c)
            FGrids[static_cast<size_t>(p)]->setColumnWidth(c, c == 4 ? 300 : 140);
    }
    auto *close = new TButton(this, "BtnClose", "閉じる", mrCancel);
    close->Cancel = true;
    close->setGeometry(730, 426, 85, 28);
}

std::array<std::string, 17> TAlarmListDlg::CommentTypeNames(const std::string &dsn, const std::string &user,
                                                            const std::string &pwd, const std::string &table,
                                                            int remotePort) {
    std::array<std::string, 17> names;
    // The built-in names apply just when no table is given. A table that is named but not found,
    // or a connection that is not made, leaves the names empty.
    if (table.empty()) {
        names[1] = "異常";
        names[2] = "処置";
        for (int k = 3; k <= 16; ++k)
            names[static_cast<size_t>(k)] = "その他";
        return names;
    }
    // Opened outside the try block, so an exception from opening the connection goes to the caller
    // and is not reported here.
    std::unique_ptr<TAbstractSQL> db = OpenSqlConnection(dsn, user, pwd, remotePort);
    if (!db || !db->Connected())
        return names;
    // A source that fails here is said; the history is shown with the names read so far.
    try {
        // The name goes into the statement only as the catalogue spells it.
        TStringList tables;
        db->GetTableNames(tables);
        std::string found;
        for (const std::string &name : tables)
            if (strcasecmp(name.c_str(), table.c_str()) == 0)
                found = QuoteSqlIdentifier(name);
        if (found.empty())
            return names;
        db->Exec("select ENAME from " + found, 0);
        // Names are numbered by arrival, the first row becoming type 1; the query reads no type
        // column. Storing stops after index 16, the last place in the array, and types without a
        // row keep an empty name.
        int k = 1;
        for (int fetch = db->FetchNext(); (fetch == 0 || fetch == 1) && !db->Eof() && k <= 16;
             fetch = db->FetchNext())
            names[static_cast<size_t>(k++)] = db->FieldString(0);
        db->Final();
    } catch (const ESQLerror &e) {
        KvMessageBox(e.what(), "履歴一覧", MB_OK | MB_ICONERROR);
        ReportProblem("comment table " + table + " of data source \"" + dsn + "\": " + e.what());
    }
    return names;
}

void TAlarmListDlg::Fill(const std::vector<TAlarmStruct> &xal, const std::vector<TAlarmStruct> &ral, int vg,
                         const std::vector<TEventSt> &events, bool bLot,
                         const std::array<std::string, 17> &typeNames) {
    FPages->SetActivePageIndex(0);
    // Any other vg leaves the caption given in the constructor.
    if (vg == 1)
        FPages->setTabText(1, QString::fromUtf8("S管理図アラーム"));
    else if (vg == 2)
        FPages->setTabText(1, QString::fromUtf8("R管理図アラーム"));
    for (QTableWidget *grid : FGrids)
        grid->setColumnWidth(0, 10);
    QTableWidget *eventGrid = FGrids[2];
    if (bLot) {
        // The column count has to come before the headings and widths, since lot mode uses column
        // 5, which a five-column grid does not have.
        eventGrid->setColumnCount(6);
        eventGrid->setHorizontalHeaderLabels({"", "日付時刻", "ロット", "ｺﾒﾝﾄ種別", "コメント", "備考"});
        const int widths[] = {120, 150, 70, 250, 200};
        for (int c = 1; c <= 5; ++c)
            eventGrid->setColumnWidth(c, widths[c - 1]);
    } else {
        eventGrid->setColumnCount(5);
        eventGrid->setHorizontalHeaderLabels({"", "発生時刻", "ｺﾒﾝﾄ種別", "コメント", "備考"});
        const int widths[] = {120, 70, 250, 200};
        for (int c = 1; c <= 4; ++c)
            eventGrid->setColumnWidth(c, widths[c - 1]);
    }
    eventGrid->setColumnWidth(0, 10);
    const std::vector<TAlarmStruct> *pages[] = {&xal, &ral};
    for (int p = 0; p < 2; ++p) {
        QTableWidget *grid = FGrids[static_cast<size_t>(p)];
        for (int r = 0; r < 100; ++r)
            for (int c = 1; c <= 4; ++c)
                grid->setItem(r, c, nullptr);
        const std::vector<TAlarmStruct> &list = *pages[p];
        for (int r = 0; r < std::min<int>(static_cast<int>(list.size()), 100); ++r) {
            const TAlarmStruct &a = list[static_cast<size_t>(r)];
            // An entry with "end" in PT2 and an empty PT closes the list, and entries after it are
            // not shown. "end" together with a filled PT is displayed like other alarms.
            if (a.PT2 == "end" && a.PT.empty())
                break;
            SetCellText(grid, r, 1, a.PT);
            SetCellText(grid, r, 2, a.PT2);
            SetCellText(grid, r, 3, a.rl);
            SetCellText(grid, r, 4, a.Cm);
        }
    }
    for (int r = 0; r < std::min<int>(static_cast<int>(events.size()), 100); ++r) {
        const TEventSt &e = events[static_cast<size_t>(r)];
        // The range test guards the array index: types 0 to 16 are looked up, others show a blank
        // type while the rest of the event still appears.
        const std::string type = e.etype >= 0 && e.etype <= 16 ? typeNames[static_cast<size_t>(e.etype)] : "";
        // The cells are gathered in display order so that the lot can be slipped in after the
        // time. Without a lot the type lands in column 2 and the remark in column 4; with one they
        // move to 3 and 5, matching the headings set above.
        std::vector<std::string> cells = {FormatDateTimeLabel("yyyy/mm/dd hh:mm:ss", e.eTime)};
        if (bLot)
            cells.push_back(e.eStr);
        cells.insert(cells.end(), {type, e.ecmt, e.subcmt});
        for (size_t c = 0; c < cells.size(); ++c)
            SetCellText(eventGrid, r, static_cast<int>(c) + 1, cells[c]);
    }
}

void TAlarmListDlg::AlarmList(const std::vector<TAlarmStruct> &xal, const std::vector<TAlarmStruct> &ral, int vg,
                              const std::vector<TEventSt> &events, bool bLot, const std::string &dsn,
                              const std::string &user, const std::string &pwd, const std::string &alarmCmtTable,
                              int remotePort) {
    TAlarmListDlg dialog;
    // The names are read before the dialog is shown, so an error message from the comment table
    // appears ahead of the history.
    dialog.Fill(xal, ral, vg, events, bLot, CommentTypeNames(dsn, user, pwd, alarmCmtTable, remotePort));
    dialog.ShowModal();
}
