/*
 * Shows one control group in a modal form and writes the fields back when OK is accepted. Execute
 * first gathers the names and IDs already taken, then loads the fields from the group or proposes
 * values for a new one, then runs the form. The OK handler checks the fields against those lists
 * and closes the form when all checks pass, so Execute stores nothing after a refusal or a cancel.
 * The lists are rebuilt on every Execute and must be filled before the form is shown.
 */
#include "building/viewer/editors/CGroup1Dialog.h"

#include "building/viewer/editors/EditorText.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include <climits>
#include <cstdio>

namespace {

// Strips the space character only; tabs and other blanks stay. For "  A B " the first kept index
// is 2 and the last is 4, so three characters, "A B", come back. Text made of spaces alone gives
// an empty string.
std::string Trimmed(const std::string &text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole number from 0 to 2147483647 as typed.
bool Interval(const std::string &text) {
    // The ten-digit cap runs before the conversion, so std::stoll cannot overflow and throw.
    // "2147483648" gets past this line and is refused by the comparison below; eleven digits are
    // refused even when they are leading zeros.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    return std::stoll(text) <= INT_MAX;
}

} // namespace

// Lower-case letters fail, as does every byte of a multi-byte character. An empty string passes,
// so callers have to test for that themselves.
bool ValidGroupIdChars(const std::string &id) {
    for (char c : id)
        if (!(c == '-' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

TCGroup1Dialog::TCGroup1Dialog(QWidget *owner) : TForm(owner) {
    SetCaption("制御グループ");
    SetBorderStyle(bsDialog);
    Position = poOwnerFormCenter;
    auto *layout = new QVBoxLayout(this);
    auto *fields = new QFormLayout;
    EdNAME = new TEdit(this, "EdNAME");
    EdSNAME = new TEdit(this, "EdSNAME");
    EdPOINTID = new TEdit(this, "EdPOINTID");
    for (TEdit *e : {EdNAME, EdSNAME, EdPOINTID})
        e->setMaxLength(32);
    cbxIcon = new TComboBox(this, "cbxIcon");
    SpEdDeray1 = new TSpinEdit(this, "SpEdDeray1", 0, INT_MAX);
    SpEdDeray2 = new TSpinEdit(this, "SpEdDeray2", 0, INT_MAX);
    fields->addRow(new TLabel(this, "Label1", "名前"), EdNAME);
    fields->addRow(new TLabel(this, "Label2", "備考"), EdSNAME);
    fields->addRow(new TLabel(this, "Label3", "管理点ID"), EdPOINTID);
    fields->addRow(new TLabel(this, "Label4", "アイコン"), cbxIcon);
    fields->addRow(new TLabel(this, "Label5", "順次起動間隔(秒)"), SpEdDeray1);
    fields->addRow(new TLabel(this, "Label6", "順次停止間隔(秒)"), SpEdDeray2);
    layout->addLayout(fields);
    auto *buttons = new QHBoxLayout;
    btnOK = new TButton(this, "btnOK", "OK");
    // Cancel is given its modal result here, while OK gets none: its click runs btnOKClick, which
    // sets mrOk after the checks.
    btnCancel = new TButton(this, "btnCancel", "Cancel", mrCancel);
    btnOK->SetDefault(true);
    btnCancel->Cancel = true;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    SetClientSize(std::max(252, sizeHint().width()), std::max(206, sizeHint().height()));
    btnOK->OnClick = [this] { btnOKClick(); };
    // Typed letters become capitals.
    connect(EdPOINTID, &QLineEdit::textEdited, this, [this](const QString &text) {
        // setText moves the cursor to the end, so its place is kept and put back; otherwise typing
        // in the middle of an ID would jump. textEdited is not emitted for setText, so the handler
        // does not call itself.
        const int at = EdPOINTID->cursorPosition();
        EdPOINTID->setText(text.toUpper());
        EdPOINTID->setCursorPosition(at);
    });
}

bool TCGroup1Dialog::InUse(const std::vector<std::string> &list, const std::string &text) const {
    for (const std::string &s : list)
        if (SameId(s, text))
            return true;
    return false;
}

// A null group means a new one. The created pointer is assigned only when OK is accepted in that
// case, and the caller then owns the object.
bool TCGroup1Dialog::Execute(const TBaImageList *images, TCGroup1 *group, const TPointList &points,
                             const std::vector<std::unique_ptr<TCGroup1>> &working,
                             std::unique_ptr<TCGroup1> &created) {
    FillIconChoice(*cbxIcon, images);
    FIdsInUse.clear();
    FNamesInUse.clear();
    for (const auto &g : working)
        if (g.get() != group) {
            FIdsInUse.push_back(g->GroupId);
            FNamesInUse.push_back(g->Name);
        }
    for (const auto &p : points) {
        FIdsInUse.push_back(p->PointId);
        FNamesInUse.push_back(p->Name);
    }
    if (group) {
        EdNAME->SetText(group->Name);
        EdSNAME->SetText(group->ShortName);
        EdPOINTID->SetText(group->GroupId);
        SelectIcon(*cbxIcon, group->Icon);
        SpEdDeray1->SetValue(group->Delay1);
        SpEdDeray2->SetValue(group->Delay2);
    } else {
        EdNAME->SetText("");
        EdSNAME->SetText("");
        EdPOINTID->SetText("");
        cbxIcon->SetItemIndex(0);
        SpEdDeray1->SetValue(0);
        SpEdDeray2->SetValue(0);
        // Proposes the first number free both as a name and as an ID: with C_0001 taken by a
        // point's name and C_0002 by a group's ID, all three fields get C_0003. If every number up
        // to 10000 is taken, the fields stay empty.
        for (int i = 1; i <= 10000; ++i) {
            char proposal[16];
            std::snprintf(proposal, sizeof proposal, "C_%.04d", i);
            if (!InUse(FNamesInUse, proposal) && !InUse(FIdsInUse, proposal)) {
                EdNAME->SetText(proposal);
                EdSNAME->SetText(proposal);
                EdPOINTID->SetText(proposal);
                break;
            }
        }
    }
    OnShow = [this] { EdNAME->setFocus(); };
    if (FormShowModalNested(this) != mrOk)
        return false;
    if (!group) {
        created = std::make_unique<TCGroup1>();
        group = created.get();
    }
    group->Name = EdNAME->Text();
    group->ShortName = EdSNAME->Text();
    group->GroupId = EdPOINTID->Text();
    // Icon numbers start at 1 and list positions at 0, so the first entry is stored as 1.
    group->Icon = cbxIcon->ItemIndex() + 1;
    group->Delay1 = SpEdDeray1->Value();
    group->Delay2 = SpEdDeray2->Value();
    return true;
}

void TCGroup1Dialog::Refuse(const std::string &message, QWidget *field) {
    KvMessageBox(message, Caption(), MB_OK | MB_ICONWARNING);
    field->setFocus();
}

// Refuses at the first failing check and leaves the modal result unset, which keeps the form open
// with the focus on the field at fault. The character check lets an empty ID through, so the
// emptiness test after it is needed.
void TCGroup1Dialog::btnOKClick() {
    const std::string name = Trimmed(EdNAME->Text()), id = Trimmed(EdPOINTID->Text());
    if (name.empty())
        return Refuse("名前が設定されていません。", EdNAME);
    if (InUse(FNamesInUse, name))
        return Refuse("名前が重複しています。", EdNAME);
    if (!ValidGroupIdChars(id))
        return Refuse("管理点IDで使用可能な文字は 半角英数字と\"-\" \"_\" です。", EdPOINTID);
    if (id.empty())
        return Refuse("管理点IDが設定されていません。", EdPOINTID);
    if (InUse(FIdsInUse, id))
        return Refuse("管理点IDが重複しています。", EdPOINTID);
    if (!Interval(SpEdDeray1->Text()))
        return Refuse("順次起動間隔が不正です。", SpEdDeray1);
    if (!Interval(SpEdDeray2->Text()))
        return Refuse("順次停止間隔が不正です。", SpEdDeray2);
    SetModalResult(mrOk);
}
