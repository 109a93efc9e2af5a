// The FTP CSV picker dialog.
#include "shared/services/logger/FormMelCSV.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/QtText.h"
#include "platform/ui/StdCtrls.h"

#include <QApplication>
#include <QHeaderView>
#include <QStyle>
#include <QTreeWidget>
#include <sstream>

namespace {

// Items with this data are folders (the list's folder image).
constexpr int kFolderRole = Qt::UserRole + 1;

} // namespace

// Builds the controls in code and routes both OK and a double click to Choose. Button1 gets no
// modal result here, because OK on a folder must open it and leave the dialog up.
TFormMelCSV::TFormMelCSV(QWidget *AOwner) : TForm(AOwner) {
    setObjectName("FormMelCSV");
    SetCaption("FTP CSV");
    SetClientSize(500, 360);
    Position = poScreenCenter;
    Panel1 = new TPanel(this, "Panel1");
    Panel1->setGeometry(0, 0, 500, 34);
    Edit1 = new TEdit(Panel1, "Edit1");
    Edit1->setReadOnly(true);
    Edit1->setGeometry(6, 5, 488, 24);
    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName("ListView1");
    ListView1->setGeometry(0, 34, 500, 282);
    ListView1->setColumnCount(3);
    ListView1->setHeaderLabels({"名前", "サイズ", "日付時刻"});
    ListView1->setRootIsDecorated(false);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setColumnWidth(0, 200);
    ListView1->setColumnWidth(1, 70);
    ListView1->setColumnWidth(2, 200);
    ListView1->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    Panel2 = new TPanel(this, "Panel2");
    Panel2->setGeometry(0, 316, 500, 44);
    Button1 = new TButton(Panel2, "Button1", "OK");
    Button1->setGeometry(300, 8, 90, 28);
    Button2 = new TButton(Panel2, "Button2", "Cancel", mrCancel);
    Button2->Cancel = true;
    Button2->setGeometry(400, 8, 90, 28);
    Button1->OnClick = [this] { Choose(); };
    connect(ListView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
        // Choose works on the current item, so the clicked one is made current first.
        ListView1->setCurrentItem(item);
        Choose();
    });
    connect(ListView1, &QTreeWidget::currentItemChanged, this, [this] { UpdateButton(); });
    UpdateButton();
}

// False with nothing selected, which is what keeps OK disabled on an empty list.
bool TFormMelCSV::SelectedIsFile() const {
    QTreeWidgetItem *item = ListView1->currentItem();
    return item && !item->data(0, kFolderRole).toBool();
}

void TFormMelCSV::UpdateButton() {
    Button1->setEnabled(SelectedIsFile());
}

void TFormMelCSV::ShowList() {
    std::string listing;
    // A failed listing is shown as an empty folder; whatever text had arrived is dropped.
    if (!IdFTP1.List(listing))
        listing.clear();
    ListView1->clear();
    std::istringstream lines(listing);
    std::string line;
    QIcon folder = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    while (std::getline(lines, line)) {
        // getline splits at the line feed only, so a blank line from a CR LF listing still holds
        // "\r" and must count as blank.
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        TFtpListEntry entry = ParseFtpListLine(line);
        // The entry for the folder itself is left out, but ".." is kept when the server sends it
        // and gives the way back up.
        if (entry.Name == "." || entry.Name.empty())
            continue;
        auto *item = new QTreeWidgetItem(ListView1);
        item->setText(0, ToQString(entry.Name));
        // A size of 0 or less marks a folder. SelectedIsFile and Choose go by the flag stored in
        // the item, not by the icon.
        bool isFolder = entry.Size <= 0;
        item->setData(0, kFolderRole, isFolder);
        if (isFolder)
            item->setIcon(0, folder);
        item->setText(1, isFolder ? QString() : QString::number(entry.Size));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(2, ToQString(entry.DateTime));
    }
    // The path is asked of the client after each listing, so it follows every folder change.
    Edit1->SetText(IdFTP1.CurrentDir());
    UpdateButton();
}

void TFormMelCSV::Choose() {
    QTreeWidgetItem *item = ListView1->currentItem();
    if (!item)
        return;
    if (SelectedIsFile()) {
        SetModalResult(mrOk);
        return;
    }
    // The server's current folder is the only record of where the user is; the name is relative to
    // it, and ShowList then lists the new place.
    IdFTP1.ChangeDir(ToStdString(item->text(0)));
    ShowList();
}

bool TFormMelCSV::DoEdit(std::string &mem, const std::string &FTPHost, const std::string &FTPUser,
                         const std::string &FTPPwd) {
    fLastError.clear();
    // The logger's FTP server takes a blank for an empty user name or password.
    IdFTP1.Connect(FTPHost, FTPUser.empty() ? " " : FTPUser, FTPPwd.empty() ? " " : FTPPwd);
    bool ok = false;
    try {
        ShowList();
        // The second test also covers a missing selection, so currentItem() can be used without a
        // null check below.
        if (ShowModal() == mrOk && SelectedIsFile()) {
            std::string name = ToStdString(ListView1->currentItem()->text(0));
            // The bare name suffices, because the connection is still in the folder that was last
            // listed.
            ok = IdFTP1.Get(name, mem, &fLastError);
        }
    } catch (...) {
        // Whatever listing, dialog or download throws, the connection is closed before the
        // exception travels on.
        IdFTP1.Disconnect();
        throw;
    }
    IdFTP1.Disconnect();
    return ok;
}
