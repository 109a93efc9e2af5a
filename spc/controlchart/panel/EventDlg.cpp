// The event comment dialog over the event tables of the chart's database.
#include "spc/controlchart/panel/EventDlg.h"

#include "platform/system/CheckedNumber.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/remote/sql/WebDB.h"
#include "shared/services/db/SqlStatement.h"
#include "spc/controlchart/panel/SpcAlarmLog.h"

#include <QDateEdit>
#include <QTimeEdit>

#include <cmath>
#include <memory>

namespace {

// Splits one value over the two pickers. Only whole seconds are handed on, so a fraction of a
// second in the event's time is lost once the dialog is accepted.
void SetPickers(QDateEdit *date, QTimeEdit *time, TDateTime value) {
    const TCalendarTime t = DecodeDateTime(value);
    date->setDate(QDate(t.Year, t.Month, t.Day));
    time->setTime(QTime(t.Hour, t.Minute, t.Second));
}

// The reverse of SetPickers: a TDateTime is days plus a fraction of a day, so the two parts are
// simply added; 06:00 contributes 0.25.
TDateTime PickedTime(const QDateEdit *date, const QTimeEdit *time) {
    const QDate d = date->date();
    const QTime t = time->time();
    return EncodeDate(d.year(), d.month(), d.day()) + EncodeTime(t.hour(), t.minute(), t.second());
}

// Returns an open connection or null, which SetEventCmt turns into false. In a browser page the
// failure is announced here; on the direct route both an exception and an unconnected result end
// in a silent null.
std::unique_ptr<TAbstractSQL> Connect(const TEventDataRec &data, const TEventDlgSite &site) {
    if (site.InWeb) {
        auto web = std::make_unique<TWebDB>();
        web->fClientSite = site.ClientSite;
        web->fServiceName = "VuRIZIRIZ";
        // The site and service name are set before connecting. Src serves as the address when no
        // data server is given.
        web->Connect(site.DataHttpServer.empty() ? site.Src : site.DataHttpServer);
        if (!web->Connected()) {
            KvMessageBox("Not DBConnect", "Error", MB_OK | MB_ICONERROR);
            return nullptr;
        }
        return web;
    }
    try {
        std::unique_ptr<TAbstractSQL> db = OpenSqlConnection(data.dsn, data.uid, data.pwd, site.RemotePort);
        return db && db->Connected() ? std::move(db) : nullptr;
    } catch (const std::exception &) {
        return nullptr;
    }
}

// The record's texts hold 255 characters.
std::string Cut(const std::string &text) {
    return Utf8Prefix(text, TEventDlg::KMaxText);
}

} // namespace

TEventDlg::TEventDlg(QWidget *owner) : TForm(owner) {
    setObjectName("EventDlg");
    SetCaption("イベント入力");
    resize(446, 191);
    QFont f("Tahoma");
    f.setPointSize(9);
    setFont(f);
    const char *labels[] = {"日付時刻", "Key(Lot)", "コメント種別", "コメント", "備考"};
    // Rows are 30 apart, so label i lines up with the inputs of its row: the third label at y 70
    // stands beside ComboBox1 at 68. The second label is kept because SetEventCmt hides it on
    // charts without a lot axis.
    for (int i = 0; i < 5; ++i) {
        auto *l = new TLabel(this, "Label" + std::to_string(i + 1), labels[i]);
        l->setGeometry(8, 10 + i * 30, 90, 20);
        if (i == 1)
            KeyLabel = l;
    }
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName("DateTimePicker1");
    DateTimePicker1->setDisplayFormat("yyyy/MM/dd");
    DateTimePicker1->setGeometry(100, 8, 110, 22);
    DateTimePicker2 = new QTimeEdit(this);
    DateTimePicker2->setObjectName("DateTimePicker2");
    DateTimePicker2->setDisplayFormat("HH:mm:ss");
    DateTimePicker2->setGeometry(215, 8, 90, 22);
    CheckBox1 = new TCheckBox(this, "CheckBox1", "日付時刻を登録");
    CheckBox1->setGeometry(312, 8, 130, 22);
    // The key box accepts typed text, so an event may carry a key that no chart record has. The
    // type box is a pure list, because its index is what the result is worked out from.
    ComboBox2 = new TComboBox(this, "ComboBox2", csDropDown);
    ComboBox2->setGeometry(100, 38, 205, 22);
    ComboBox1 = new TComboBox(this, "ComboBox1", csDropDownList);
    ComboBox1->setGeometry(100, 68, 205, 22);
    ComboBox1->OnChange = [this] { ComboBox1Change(); };
    Edit1 = new TEdit(this, "Edit1", "");
    Edit1->setGeometry(100, 98, 338, 22);
    Edit2 = new TEdit(this, "Edit2", "");
    Edit2->setGeometry(100, 128, 338, 22);
    for (TEdit *e : {Edit1, Edit2})
        e->setMaxLength(KMaxText);
    Button1 = new TButton(this, "Button1", "OK");
    Button1->SetDefault(true);
    Button1->setGeometry(270, 160, 80, 26);
    // Button1 is given no modal result, so the handler can refuse incomplete input and keep the
    // dialog open. Button2 closes by its own mrCancel.
    Button1->OnClick = [this] { Button1Click(); };
    Button2 = new TButton(this, "Button2", "Cancel", mrCancel);
    Button2->Cancel = true;
    Button2->setGeometry(358, 160, 80, 26);
}

// Requires a type and a comment; the remark may stay empty. Only this path yields mrOk, so
// SetEventCmt can rely on a selected type when it indexes FCmtList afterwards.
void TEventDlg::Button1Click() {
    if (ComboBox1->ItemIndex() < 0) {
        KvMessageBox("コメント種別を入力して下さい", "Error", MB_OK | MB_ICONERROR);
        return;
    }
    if (Edit1->Text().empty()) {
        KvMessageBox("コメントを入力して下さい", "Error", MB_OK | MB_ICONERROR);
        return;
    }
    SetModalResult(mrOk);
}

// Choosing a type replaces both texts with that type's defaults. With the built-in types there are
// none, so both fields are emptied. SetEventCmt therefore sets the texts after the selection, not
// before.
void TEventDlg::ComboBox1Change() {
    const int i = ComboBox1->ItemIndex();
    const bool typed = FFromTable && i >= 0 && i < static_cast<int>(FCmtList.size());
    Edit1->SetText(typed ? FCmtList[static_cast<size_t>(i)][2] : std::string());
    Edit2->SetText(typed ? FCmtList[static_cast<size_t>(i)][3] : std::string());
}

// Texts are filled in layers, the later winning: the type's defaults or the texts in data, then
// the log entry in mode 1. data and btime are written only after OK, so every false return leaves
// them as they were.
bool TEventDlg::SetEventCmt(TEventDataRec &data, const TDataManager &ChartData, bool bLot, bool &btime,
                            const TEventDlgSite &site, int mode) {
    TEventDlg dlg;
    SetPickers(dlg.DateTimePicker1, dlg.DateTimePicker2, data.dt);
    std::unique_ptr<TAbstractSQL> db = Connect(data, site);
    if (!db)
        return false;
    if (!data.ecmt_Table.empty()) {
        const std::string table = site.InWeb ? data.ecmt_Table : CheckedTableName(*db, data.ecmt_Table);
        ExecSqlStatement(*db, TSqlStatement("select ETYPE, ENAME, Cmt, SubCmt from " + table + " order by ETYPE"));
        // FetchNext results 0 and 1 both mean a row was delivered, as with the ODBC codes for
        // success and success with information; anything else ends the loop. Beyond
        // KMaxCommentTypes, the types sorting last are left out.
        for (int f = db->FetchNext(); (f == 0 || f == 1) && dlg.FCmtList.size() < KMaxCommentTypes; f = db->FetchNext())
            dlg.FCmtList.push_back({db->FieldString(0), db->FieldString(1), db->FieldString(2), db->FieldString(3)});
        db->Final();
        dlg.FFromTable = true;
        std::vector<std::string> names;
        // Names are added in the order of FCmtList, so a combo box index is also a row index.
        // ComboBox1Change and the code after OK both depend on that.
        for (const auto &t : dlg.FCmtList)
            names.push_back(t[1]);
        dlg.ComboBox1->SetItems(names);
        // The code is compared as text, so type 3 looks for exactly "3", and the first match wins.
        // Without a match this loop selects nothing and sets no text.
        for (size_t i = 0; i < dlg.FCmtList.size(); ++i)
            if (dlg.FCmtList[i][0] == std::to_string(data.cmttype)) {
                dlg.ComboBox1->SetItemIndex(static_cast<int>(i));
                dlg.Edit1->SetText(dlg.FCmtList[i][2]);
                dlg.Edit2->SetText(dlg.FCmtList[i][3]);
                break;
            }
    } else {
        dlg.ComboBox1->SetItems({"異常", "処置", "その他"});
        // Types 0 to 2 select their own entry, 3 selects nothing, and 4 or more falls to the last
        // entry: type 7 shows as entry 2.
        dlg.ComboBox1->SetItemIndex(data.cmttype <= 2 ? data.cmttype : data.cmttype == 3 ? -1 : 2);
        dlg.Edit1->SetText(data.cmt);
        dlg.Edit2->SetText(data.subcmt);
    }
    // Runs after the type's texts are set so that the event's own stored texts win. Only comment
    // and remark are taken from the log.
    if (mode == 1 && !data.elog_Table.empty()) {
        const std::string table = site.InWeb ? data.elog_Table : CheckedTableName(*db, data.elog_Table);
        ExecSqlStatement(*db,
                         TSqlStatement("select ID, ETIME, ESTR, ETYPE, CMT, SUBCMT from " + table + " order by ETIME"));
        for (int f = db->FetchNext(); f == 0 || f == 1; f = db->FetchNext()) {
            double id = 0;
            // The ID arrives as text while idx is a double, so the comparison is numeric. Rows
            // whose ID is no number are passed over, and when no row matches the texts above stay.
            if (TryTextToFloat(db->FieldString(0), id) && id == data.idx) {
                dlg.Edit1->SetText(db->FieldString(4));
                dlg.Edit2->SetText(db->FieldString(5));
                break;
            }
        }
        db->Final();
    }
    // Everything needed has been read, so the connection is not held while the user edits.
    db->DisConnect();
    std::vector<std::string> lots;
    for (int i = 0; i < ChartData.Count(); ++i)
        lots.push_back(ChartData.Items(i).mLot);
    dlg.ComboBox2->SetItems(lots);
    // Set after the list so that the event's own key is shown even when no chart record has it.
    // The hidden box carries it as well, so on charts without a lot axis OK hands the key back.
    dlg.ComboBox2->SetText(data.eStr);
    for (QWidget *w : std::initializer_list<QWidget *>{dlg.KeyLabel, dlg.ComboBox2, dlg.CheckBox1})
        w->setVisible(bLot);
    dlg.CheckBox1->SetChecked(btime);
    // The read-only view hides the real OK button and renames Cancel to "OK". That button still
    // returns mrCancel, so the call ends in false and data is unchanged.
    if (site.InWeb) {
        for (QWidget *w : std::initializer_list<QWidget *>{dlg.DateTimePicker1, dlg.DateTimePicker2, dlg.CheckBox1,
                                                           dlg.ComboBox2, dlg.ComboBox1, dlg.Edit1, dlg.Edit2})
            w->setEnabled(false);
        dlg.Button2->setText("OK");
        dlg.Button1->setVisible(false);
        dlg.SetCaption("イベント詳細");
    }
    if (dlg.ShowModal() != mrOk)
        return false;
    // The checkbox is hidden without a lot axis, so the caller's btime is left alone there.
    if (bLot)
        btime = dlg.CheckBox1->Checked();
    data.dt = PickedTime(dlg.DateTimePicker1, dlg.DateTimePicker2);
    data.eStr = Cut(dlg.ComboBox2->Text());
    const int i = dlg.ComboBox1->ItemIndex();
    if (dlg.FFromTable) {
        // The comment table's code: 0 when it is no number or no int holds it.
        double code = 0;
        int32_t whole = 0;
        if (TryTextToFloat(dlg.FCmtList[static_cast<size_t>(i)][0], code))
            TryTruncate(code, whole);
        data.cmttype = whole;
    } else {
        // The built-in list stores the position itself. An event of type 7, shown as entry 2, is
        // therefore stored as 2 after OK.
        data.cmttype = i;
    }
    data.cmt = Cut(dlg.Edit1->Text());
    data.subcmt = Cut(dlg.Edit2->Text());
    return true;
}
