// The data source dialog: the system data source list, and opening the chart's database on a
// trial holder so that a failed or cancelled attempt leaves the open database alone.
#include "trend/control/dialogs/KvOpenDB1.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/db/LocalODBC.h"
#include "trend/control/data/KvChartDB.h"

#include <algorithm>

namespace {

// A message shown to the user never carries the password, whatever the driver echoed.
std::string WithoutPassword(std::string text, const std::string &pwd) {
    // An empty search text is found at each position, so without this exit the loop would insert
    // asterisks throughout the message.
    if (pwd.empty())
        return text;
    // The search resumes behind the three asterisks just written. With a password of "*" it would
    // otherwise find its own replacement again and never end.
    for (std::size_t at = text.find(pwd); at != std::string::npos; at = text.find(pwd, at + 3))
        text.replace(at, pwd.size(), "***");
    return text;
}

} // namespace

TKvOpenDB1::TKvOpenDB1(QWidget *owner) : TForm(owner) {
    SetCaption("データベース選択");
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    SetClientSize(330, 206);

    Panel1 = new TPanel(this, "Panel1", "データベース");
    Panel1->setGeometry(12, 12, 306, 24);
    ComboBox1 = new TComboBox(this, "ComboBox1", csDropDown);
    ComboBox1->setGeometry(12, 40, 306, 26);
    Label1 = new TLabel(this, "Label1", "ユーザ名");
    Label1->setGeometry(12, 82, 90, 24);
    Edit1 = new TEdit(this, "Edit1");
    Edit1->setGeometry(108, 80, 210, 26);
    Label2 = new TLabel(this, "Label2", "パスワード");
    Label2->setGeometry(12, 118, 90, 24);
    Edit2 = new TEdit(this, "Edit2");
    Edit2->SetPasswordChar(true);
    Edit2->setGeometry(108, 116, 210, 26);

    Button1 = new TButton(this, "Button1", "OK");
    Button1->SetDefault(true);
    Button1->setGeometry(132, 164, 88, 30);
    Button1->OnClick = [this] { Button1Click(); };
    Button2 = new TButton(this, "Button2", "Cancel", mrCancel);
    Button2->Cancel = true;
    Button2->setGeometry(230, 164, 88, 30);
}

// Loads the fields, runs the form and copies the texts back only on mrOk. Button1Click does the
// connecting while the form is open and needs FDB for it, so FDB is set before ShowModal and
// cleared afterwards; db must outlive the call.
bool TKvOpenDB1::DoSelect(std::string &DSN, std::string &uid, std::string &pwd, TKvChartDB &db) {
    m_DSN = DSN;
    m_UID = uid;
    m_PWD = pwd;
    FDB = &db;
    std::vector<std::string> sources = TLocalODBC::SystemDataSourceNames();
    ComboBox1->SetItems(sources);
    auto found = std::find(sources.begin(), sources.end(), m_DSN);
    if (found != sources.end())
        ComboBox1->SetItemIndex(static_cast<int>(found - sources.begin()));
    // Set after the item index so that a name absent from the source list, such as a typed remote
    // node, is still shown.
    ComboBox1->SetText(m_DSN);
    Edit1->SetText(m_UID);
    Edit2->SetText(m_PWD);
    bool confirmed = ShowModal() == mrOk;
    if (confirmed) {
        DSN = m_DSN;
        uid = m_UID;
        pwd = m_PWD;
    }
    // The password is wiped from the box and the member whether the user confirmed or cancelled,
    // because the form object may be used again.
    Edit2->SetText({});
    m_PWD.clear();
    FDB = nullptr;
    return confirmed;
}

bool TKvOpenDB1::OpenDB(const std::string &DSN, const std::string &uid, const std::string &pwd0, TKvChartDB &db) {
    try {
        db.DoConnect(DSN, uid, pwd0);
        // A connection can fail in two ways: by an exception, whose message is shown with the
        // password masked, or by returning without being connected, which gets the fixed text.
        if (!db.Connected()) {
            KvMessageBox("DB Open Error", "Open Error", MB_OK | MB_ICONERROR);
            return false;
        }
    } catch (const std::exception &error) {
        KvMessageBox(WithoutPassword(error.what(), pwd0), "Open Error", MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void TKvOpenDB1::Button1Click() {
    std::string dsn = ComboBox1->Text();
    // Without a source name the click does nothing and the dialog stays open.
    if (dsn.empty() || !FDB)
        return;
    TKvChartDB trial;
    // The trial holder starts with its own settings, so the port has to be carried over before
    // connecting.
    trial.fRemotePort = FDB->fRemotePort;
    if (!OpenDB(dsn, Edit1->Text(), Edit2->Text(), trial))
        return;
    // Reached only once the trial is connected. The old connection is closed first, then ownership
    // of the new one moves to the chart's holder, leaving the trial nothing to close.
    FDB->DisConnect();
    FDB->fDatabase = std::move(trial.fDatabase);
    // The members must be filled before the form closes, since DoSelect hands these to the caller
    // and not the box texts.
    m_DSN = dsn;
    m_UID = Edit1->Text();
    m_PWD = Edit2->Text();
    SetModalResult(mrOk);
}
