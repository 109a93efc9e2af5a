// The database selection dialog. Data sources come from unixODBC's system list; the test goes
// through the server library's TestODBCConnection, which reports a failure itself.
#include "web/server/frontend/OKRightDlg.h"

#include "web/server/gate/KvHttpGate.h"

#include "shared/services/db/LocalODBC.h"

#include "platform/system/CodePage.h"
#include "platform/ui/StdCtrls.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t FieldBuffer = 257;

// At most 256 bytes of the text in the ANSI code page and a NUL.
void Fill(char (&buffer)[FieldBuffer], const std::string &utf8) {
    std::string ansi = Utf8ToAnsi(utf8);
    // The cut is counted in bytes of the converted text: with 300 bytes n is 256 and the NUL goes
    // into the last element, so the index stays inside the buffer.
    size_t n = std::min(ansi.size(), FieldBuffer - 1);
    std::memcpy(buffer, ansi.data(), n);
    buffer[n] = '\0';
}

} // namespace

TOKRightDlg::TOKRightDlg(QWidget *owner) : TForm(owner) {
    setObjectName("OKRightDlg");
    SetCaption("データベース選択");
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    SetClientSize(384, 232);

    ListBox1 = new TListBox(this, "ListBox1");
    ListBox1->setGeometry(8, 8, 180, 216);
    Label1 = new TLabel(this, "Label1", "ユーザ名");
    Label1->setGeometry(200, 8, 176, 18);
    Edit1 = new TEdit(this, "Edit1");
    Edit1->setGeometry(200, 28, 176, 24);
    Label2 = new TLabel(this, "Label2", "パスワード");
    Label2->setGeometry(200, 58, 176, 18);
    Edit2 = new TEdit(this, "Edit2");
    Edit2->setGeometry(200, 78, 176, 24);
    Edit2->SetPasswordChar(true);
    Label3 = new TLabel(this, "Label3", "その他");
    Label3->setGeometry(200, 108, 176, 18);
    Edit3 = new TEdit(this, "Edit3");
    Edit3->setGeometry(200, 128, 176, 24);

    OKBtn = new TButton(this, "OKBtn", "OK");
    OKBtn->setGeometry(200, 196, 56, 28);
    OKBtn->SetDefault(true);
    // OK is built without a modal result, unlike CancelBtn, so OKBtnClick alone decides whether
    // the dialog may close.
    OKBtn->OnClick = [this] { OKBtnClick(); };
    CancelBtn = new TButton(this, "CancelBtn", "キャンセル", mrCancel);
    CancelBtn->setGeometry(260, 196, 72, 28);
    CancelBtn->Cancel = true;
    TestBtn = new TButton(this, "TestBtn", "テスト");
    TestBtn->setGeometry(200, 162, 56, 28);
    TestBtn->OnClick = [this] { TestBtnClick(); };
}

bool TOKRightDlg::Execute(std::string &dsn, std::string &uid, std::string &pwd, std::string &extra) {
    std::vector<std::string> names = TLocalODBC::SystemDataSourceNames();
    ListBox1->SetItems(names);
    auto found = std::find(names.begin(), names.end(), dsn);
    // The index is looked up in names but applied to ListBox1, so both must hold the sources in
    // the same order. A dsn that is not among the names leaves nothing selected (-1).
    ListBox1->SetItemIndex(found == names.end() ? -1 : static_cast<int>(found - names.begin()));
    Edit1->SetText(uid);
    Edit2->SetText(pwd);
    Edit3->SetText(extra);
    if (ShowModal() != mrOk)
        return false;
    // OKBtnClick sets mrOk only with an item selected, so ItemIndex is not -1 here. The four
    // references are written after this point only; any other way out leaves the caller's values
    // alone.
    dsn = ListBox1->Items()[static_cast<size_t>(ListBox1->ItemIndex())];
    uid = Edit1->Text();
    pwd = Edit2->Text();
    extra = Edit3->Text();
    return true;
}

// Without a selected source the click does nothing and the dialog stays open, which Execute relies
// on when it indexes the list.
void TOKRightDlg::OKBtnClick() {
    if (ListBox1->ItemIndex() >= 0)
        SetModalResult(mrOk);
}

void TOKRightDlg::TestBtnClick() {
    int index = ListBox1->ItemIndex();
    if (index < 0)
        return;
    // The test takes plain char arrays in the ANSI code page and may complete them in place, so it
    // works on copies of the edits.
    char dsn[FieldBuffer], uid[FieldBuffer], pwd[FieldBuffer], extra[FieldBuffer];
    Fill(dsn, ListBox1->Items()[static_cast<size_t>(index)]);
    Fill(uid, Edit1->Text());
    Fill(pwd, Edit2->Text());
    Fill(extra, Edit3->Text());
    if (TestODBCConnection(this, dsn, uid, pwd, extra)) {
        // Only a successful test changes the edits. The source name is not copied back, so the
        // selection in the list stays as the user made it.
        Edit1->SetText(AnsiToUtf8(uid));
        Edit2->SetText(AnsiToUtf8(pwd));
        Edit3->SetText(AnsiToUtf8(extra));
    }
    std::memset(pwd, 0, sizeof pwd);
}
