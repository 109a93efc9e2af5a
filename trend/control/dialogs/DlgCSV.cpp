// The CSV binding dialog of the trend chart.
#include "trend/control/dialogs/DlgCSV.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

namespace {

// Shows the settings of a CSV source in a modal dialog and writes them back to the caller's struct
// once OK has closed it. The constructor builds the controls with their limits; DoEdit fills them,
// waits for the user and reads them back, so one dialog can serve many calls. The pointer below
// holds the instance a program registers; this code stores it and never deletes it.
TDlgCSV *gApplicationDlgCSV = nullptr;

TLabel *LabelAt(QWidget *parent, const std::string &name, const std::string &caption, int x, int y) {
    auto *label = new TLabel(parent, name, caption);
    label->setGeometry(x, y, 90, 21);
    return label;
}

} // namespace

TDlgCSV::TDlgCSV(QWidget *owner) : TForm(owner) {
    SetCaption("CSVBind");
    SetBorderStyle(bsDialog);
    Position = poMainFormCenter;
    SetClientSize(470, 290);
    LabelAt(this, "Label1", "FilePattern", 12, 14);
    Edit1 = new TEdit(this, "Edit1");
    Edit1->setGeometry(110, 12, 346, 23);
    LabelAt(this, "Label2", "Folder", 12, 46);
    Edit2 = new TEdit(this, "Edit2");
    Edit2->setGeometry(110, 44, 346, 23);
    LabelAt(this, "Label3", "Folder(Web)", 12, 78);
    Edit3 = new TEdit(this, "Edit3");
    Edit3->setGeometry(110, 76, 346, 23);
    LabelAt(this, "Label4", "File Span", 12, 110);
    SpinEdit1 = new TSpinEdit(this, "SpinEdit1", 1, 86400);
    SpinEdit1->setGeometry(110, 108, 100, 23);
    LabelAt(this, "Label5", "Columns", 240, 110);
    SpinEdit2 = new TSpinEdit(this, "SpinEdit2", 1, 16);
    SpinEdit2->setGeometry(330, 108, 60, 23);
    TimeKind = new TComboBox(this, "TimeKind");
    // The position in this list is the value kept in iTime, so the order must stay: 0 offset, 1
    // date and time, 2 time of day.
    TimeKind->SetItems({"オフセット(秒)", "日時　YYYY/MM/DD HH:NN:SS", "時刻のみ HH:NN:SS"});
    TimeKind->setGeometry(110, 142, 346, 23);
    CheckBox1 = new TCheckBox(this, "CheckBox1", "msec");
    CheckBox1->setGeometry(110, 176, 100, 21);
    CheckBox2 = new TCheckBox(this, "CheckBox2", "Connect");
    CheckBox2->setGeometry(240, 176, 100, 21);
    auto *ok = new TButton(this, "Button1", "OK", mrOk);
    ok->SetDefault(true);
    ok->setGeometry(260, 240, 90, 30);
    auto *cancel = new TButton(this, "Button2", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(366, 240, 90, 30);
}

bool TDlgCSV::DoEdit(TCsvBinding &values, const std::string &caption) {
    // An empty caption keeps the present title, which may be one set by an earlier call on the
    // same dialog.
    if (!caption.empty())
        SetCaption(caption);
    Edit1->SetText(values.path);
    Edit2->SetText(values.Folder1);
    Edit3->SetText(values.Folder2);
    SpinEdit1->SetValue(values.Interval);
    SpinEdit2->SetValue(values.ColCount);
    CheckBox1->SetChecked(values.bMSec);
    CheckBox2->SetChecked(values.bConnect);
    TimeKind->SetItemIndex(values.iTime);
    if (ShowModal() != mrOk)
        return false;
    values.path = Edit1->Text();
    values.Folder1 = Edit2->Text();
    values.Folder2 = Edit3->Text();
    // The history reader joins folder and file name as they stand; the local folder takes the
    // native separator.
    if (!values.Folder1.empty() && values.Folder1.back() != '/' && values.Folder1.back() != '\\')
        values.Folder1 += '/';
    // "web" becomes "web/" and "web/" stays as it is. An empty folder stays empty, since a lone
    // slash would turn the joined file name into a path from the root.
    if (!values.Folder2.empty() && values.Folder2.back() != '/')
        values.Folder2 += '/';
    values.bMSec = CheckBox1->Checked();
    values.bConnect = CheckBox2->Checked();
    values.Interval = SpinEdit1->Value();
    values.ColCount = SpinEdit2->Value();
    values.iTime = TimeKind->ItemIndex();
    return true;
}

TDlgCSV *ApplicationDlgCSV() {
    return gApplicationDlgCSV;
}

// Ownership stays with the caller, who has to pass null before destroying the dialog, or
// ApplicationDlgCSV would hand out a dangling pointer.
void SetApplicationDlgCSV(TDlgCSV *dialog) {
    gApplicationDlgCSV = dialog;
}
