/*
 * Edits one of three small database tables in a grid; the kind number decides the visible columns,
 * the query and how rows are written. ColorParam opens the connection, looks the table up in the
 * catalogue and hands both to the dialog, which owns the connection from then on and loads the
 * rows in its constructor. Kinds 1 and 2 keep their colours as hex text in columns 3 and 4, which
 * a delegate paints as fills. Edits stay in the grid until the update button runs WriteBack, which
 * deletes the stored rows and inserts the grid's.
 */
#include "spc/controlchart/dialogs/AlarmColorParam.h"

#include "spc/controlchart/dialogs/DialogCells.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Color.h"
#include "shared/services/db/LocalODBC.h"
#include "shared/services/db/SqlStatement.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <charconv>
#include <cstdio>
#include <strings.h>

namespace {

constexpr int ColorColumns[] = {3, 4};

// Reads leading digits and gives 0 when there are none or the value overflows, since from_chars
// then leaves value alone. "12a" gives 12; " 5" gives 0, because from_chars skips no blanks.
long long Number(const std::string &text) {
    long long value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

class TColorCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The base paint is not called, so the hex text and the selection highlight stay invisible.
    // TryHexColor's result is ignored here, hence the preset colour.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        TColor color = 0;
        TryHexColor(index.data().toString().toStdString(), color);
        painter->fillRect(option.rect, ToQColor(color));
    }
};

} // namespace

void TAlarmColorParam::ColorParam(QWidget *owner, const std::string &dsn, const std::string &uid,
                                  const std::string &pwd, const std::string &table, int kind, int remotePort) {
    std::unique_ptr<TAbstractSQL> db = OpenSqlConnection(dsn, uid, pwd, remotePort);
    if (!db || !db->Connected())
        return;
    TStringList names;
    db->GetTableNames(names);
    std::string found;
    // The comparison ignores case, but the catalogue's own spelling is kept and then quoted,
    // because FTable is concatenated into the SQL text. If several names differ by case alone, the
    // last one listed wins.
    for (const std::string &name : names)
        if (strcasecmp(name.c_str(), table.c_str()) == 0)
            found = name;
    if (found.empty())
        return;
    TAlarmColorParam editor(std::move(db), QuoteSqlIdentifier(found), kind, owner);
    editor.ShowModal();
}

TAlarmColorParam::TAlarmColorParam(std::unique_ptr<TAbstractSQL> db, const std::string &table, int kind,
                                   QWidget *owner)
    : TForm(owner), FDB(std::move(db)), FTable(table), Fidx(kind) {
    setObjectName("AlarmColorParam");
    SetCaption(kind == 2 ? "EventColorParam" : kind == 3 ? "コメント種別メンテ画面" : "AlarmColorParam");
    SetBorderStyle(bsDialog);
    // Kind 3 relies on its 16 rows standing for types 1 to 16; for kinds 1 and 2 the count is
    // simply the most rows the grid can hold.
    const int rows = kind == 1 ? 200 : 16;
    const int width = kind == 1 ? 321 : kind == 2 ? 251 : 381;
    resize(width, 420);
    FGrid = new QTableWidget(rows, 7, this);
    FGrid->setObjectName("StringGrid1");
    FGrid->verticalHeader()->hide();
    FGrid->setColumnWidth(0, 10);
    for (int c : {1, 3, 4})
        FGrid->setColumnWidth(c, 70);
    FGrid->setItemDelegateForColumn(3, new TColorCellDelegate(FGrid));
    FGrid->setItemDelegateForColumn(4, new TColorCellDelegate(FGrid));
    QStringList captions = {"", "RuleNo", "State", "f_Color", "b_Color", "", ""};
    if (kind == 1) {
        FGrid->setColumnWidth(2, 70);
    } else if (kind == 2) {
        captions[1] = "EventType";
        // State is hidden rather than removed, so the colours keep columns 3 and 4 and the
        // delegates and handlers serve both colour kinds.
        FGrid->setColumnHidden(2, true);
    } else {
        captions = {"EventType", "コメント種別", "", "", "", "コメント", "備考"};
        FGrid->setColumnWidth(0, 70);
        for (int c : {2, 3, 4})
            FGrid->setColumnHidden(c, true);
        FGrid->setColumnWidth(5, 100);
        FGrid->setColumnWidth(6, 100);
        // Column 0 holds the fixed type number, row index 0 showing "1". It is enabled but not
        // editable, as Load finds rows by this text and WriteBack derives the same number from the
        // row.
        for (int r = 0; r < rows; ++r) {
            auto *item = new QTableWidgetItem(QString::number(r + 1));
            item->setFlags(Qt::ItemIsEnabled);
            FGrid->setItem(r, 0, item);
        }
    }
    if (kind != 3)
        for (int c : {5, 6})
            FGrid->setColumnHidden(c, true);
    FGrid->setHorizontalHeaderLabels(captions);
    FGrid->setGeometry(4, 4, width - 8, 370);
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (Fidx == 3 || (column != 3 && column != 4))
            return;
        TColorDialog dialog(this);
        TryHexColor(CellText(FGrid, row, column), dialog.Color);
        if (!dialog.Execute())
            return;
        char text[16];
        // Pads to six hex digits, so 255 becomes "0000ff". The buffer also holds the eight digits
        // a 32-bit value can need.
        std::snprintf(text, sizeof text, "%.6x", static_cast<unsigned>(dialog.Color));
        SetCellText(FGrid, row, column, text);
    });
    // Connected before Load runs, so typed, picked and loaded colours go through the same check.
    // Kind 3 is left out because its columns 3 and 4 are hidden and carry no colours.
    connect(FGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (Fidx != 3 && (item->column() == 3 || item->column() == 4))
            NormaliseColor(item->row(), item->column());
    });
    auto *update = new TButton(this, "BtnUpdate", "更新");
    update->setGeometry(4, 384, 80, 28);
    update->OnClick = [this] {
        // Errors are shown here and not let out through the event handling; the grid keeps its
        // contents, so the user can correct them and press the button again.
        try {
            WriteBack();
        } catch (const std::exception &e) {
            KvMessageBox(e.what(), Caption(), MB_OK | MB_ICONERROR);
        }
    };
    auto *close = new TButton(this, "BtnClose", "閉じる", mrCancel);
    close->Cancel = true;
    close->setGeometry(width - 88, 384, 80, 28);
    Load();
}

// Replaces text that does not parse as a colour by black in column 3 and white in column 4. The
// write can raise itemChanged again, but the replacement is plain hex and needs no second change.
void TAlarmColorParam::NormaliseColor(int row, int column) {
    TColor color;
    if (!TryHexColor(CellText(FGrid, row, column), color))
        SetCellText(FGrid, row, column, column == 3 ? "000000" : "FFFFFF");
}

// Kinds 1 and 2 fill rows in the order the database delivers them, and records past the last grid
// row are not placed. Kind 3 places a record by its type instead.
void TAlarmColorParam::Load() {
    const char *query = Fidx == 1   ? "select Alarm_Code, Alarm_State, f_Color, b_Color from "
                        : Fidx == 2 ? "select Event_Code, f_Color, b_Color from "
                                    : "select ETYPE, ENAME, Cmt, SubCmt from ";
    FDB->Exec(std::string(query) + FTable + (Fidx == 3 ? " order by ETYPE" : ""), 0);
    int row = 0;
    for (int fetch = FDB->FetchNext(); (fetch == 0 || fetch == 1) && !FDB->Eof(); fetch = FDB->FetchNext()) {
        if (Fidx == 1 && row < FGrid->rowCount()) {
            for (int f = 0; f < 4; ++f)
                SetCellText(FGrid, row, f + 1, FDB->FieldString(f));
            ++row;
        } else if (Fidx == 2 && row < FGrid->rowCount()) {
            SetCellText(FGrid, row, 1, FDB->FieldString(0));
            SetCellText(FGrid, row, 3, FDB->FieldString(1));
            SetCellText(FGrid, row, 4, FDB->FieldString(2));
            ++row;
        } else if (Fidx == 3) {
            const std::string type = FDB->FieldString(0);
            // A record of type "3" lands in the third row. A type outside 1 to 16 matches no row,
            // and a repeated type overwrites the earlier record.
            for (int r = 0; r < FGrid->rowCount(); ++r)
                if (CellText(FGrid, r, 0) == type) {
                    SetCellText(FGrid, r, 1, FDB->FieldString(1));
                    SetCellText(FGrid, r, 5, FDB->FieldString(2));
                    SetCellText(FGrid, r, 6, FDB->FieldString(3));
                }
        }
    }
    FDB->Final();
    // Rows without a record get default colours too. Their code cell stays empty, and that is what
    // WriteBack tests to find the end of the data.
    if (Fidx != 3)
        for (int r = 0; r < FGrid->rowCount(); ++r)
            for (int c : ColorColumns)
                NormaliseColor(r, c);
}

// The stored rows go first, so the IDs can be given out again from 1 without meeting old ones.
// Cell values are bound as parameters; FTable is concatenated and must therefore arrive already
// quoted.
void TAlarmColorParam::WriteBack() {
    ExecSqlStatement(*FDB, TSqlStatement("delete from " + FTable));
    for (int r = 0; r < FGrid->rowCount(); ++r) {
        const long long id = r + 1;
        if (Fidx == 1) {
            // The first row lacking a code or state ends the list. With rows 1, 2 and 4 filled,
            // rows 1 and 2 are written and row 4 is not.
            if (CellText(FGrid, r, 1).empty() || CellText(FGrid, r, 2).empty())
                break;
            ExecSqlStatement(*FDB, TSqlStatement("insert into " + FTable +
                                                     " (ID, Alarm_Code, Alarm_State, f_Color, b_Color) values "
                                                     "(?, ?, ?, ?, ?)",
                                                 {id, Number(CellText(FGrid, r, 1)), Number(CellText(FGrid, r, 2)),
                                                  CellText(FGrid, r, 3), CellText(FGrid, r, 4)}));
        } else if (Fidx == 2) {
            if (CellText(FGrid, r, 1).empty())
                break;
            ExecSqlStatement(*FDB, TSqlStatement("insert into " + FTable +
                                                     " (ID, Event_Code, f_Color, b_Color) values (?, ?, ?, ?)",
                                                 {id, Number(CellText(FGrid, r, 1)), CellText(FGrid, r, 3), CellText(FGrid, r, 4)}));
        } else {
            // Here the row itself is the type, so gaps are allowed: an unnamed type is skipped and
            // the following ones keep their numbers.
            if (CellText(FGrid, r, 1).empty())
                continue;
            ExecSqlStatement(*FDB, TSqlStatement("insert into " + FTable +
                                                     " (ETYPE, ENAME, Cmt, SubCmt) values (?, ?, ?, ?)",
                                                 {id, CellText(FGrid, r, 1), CellText(FGrid, r, 5), CellText(FGrid, r, 6)}));
        }
    }
}
