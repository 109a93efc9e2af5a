/*
 * Builds and runs the modal dialog in which the user edits the two conditions of a column filter.
 * DoEdit copies the caller's values into the controls, waits for the dialog to close and copies
 * them back after OK, so a cancelled dialog leaves the caller's variables as they were. An
 * operator travels as its position in the list, which is cast to and from TOpeType. OK is refused
 * while the first condition has no operator.
 */
#include "grid/control/FilterDlg.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvgrid {

namespace {

// The order is fixed by TOpeType, because DoEdit casts between the enum and the list position. A
// text moved or inserted here without the same change in the enum would select another operator.
// The empty text at position 0 stands for no condition.
const char *const OperatorTexts[] = {"",           "と等しい",   "と等しくない", "より大きい", "以上",
                                     "より小さい", "以下",       "で始まる",     "で始まらない", "で終わる",
                                     "で終わらない", "を含む",   "を含まない"};

QComboBox *OperatorList(QWidget *owner, const char *name) {
    auto *list = new QComboBox(owner);
    list->setObjectName(name);
    for (const char *text : OperatorTexts)
        list->addItem(QString::fromUtf8(text));
    return list;
}

} // namespace

TDlgFilter::TDlgFilter(QWidget *owner) : TForm(owner) {
    SetCaption("フィルタオプション");
    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QString::fromUtf8("抽出条件の指定"), this);
    auto *grid = new QGridLayout(frame);
    edtPattern1 = new QLineEdit(frame);
    edtPattern1->setObjectName("edtPattern1");
    cmbOpe1 = OperatorList(frame, "cmbOpe1");
    rdoAnd = new QRadioButton("AND", frame);
    rdoAnd->setObjectName("rdoAnd");
    rdoOr = new QRadioButton("OR", frame);
    rdoOr->setObjectName("rdoOr");
    // Both radio buttons have frame as their parent, which makes Qt treat them as an exclusive
    // pair; DoEdit relies on this when it checks just one of them.
    rdoAnd->setChecked(true);
    edtPattern2 = new QLineEdit(frame);
    edtPattern2->setObjectName("edtPattern2");
    cmbOpe2 = OperatorList(frame, "cmbOpe2");
    grid->addWidget(edtPattern1, 0, 0);
    grid->addWidget(cmbOpe1, 0, 1);
    auto *join = new QHBoxLayout;
    join->addWidget(rdoAnd);
    join->addWidget(rdoOr);
    join->addStretch();
    grid->addLayout(join, 1, 0, 1, 2);
    grid->addWidget(edtPattern2, 2, 0);
    grid->addWidget(cmbOpe2, 2, 1);
    layout->addWidget(frame);
    layout->addWidget(new QLabel(QString::fromUtf8("? を使って、任意の 1 文字を表すことができます。"), this));
    layout->addWidget(new QLabel(QString::fromUtf8("* を使って、任意の文字列を表すことができます。"), this));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton("OK", this);
    ok->setObjectName("OKBtn");
    ok->setDefault(true);
    auto *cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
    cancel->setObjectName("CancelBtn");
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // OK does not close the dialog directly: OKBtnClick checks the first operator before it
    // accepts.
    connect(ok, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(cancel, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

void TDlgFilter::OKBtnClick() {
    // The first condition needs an operator.
    if (cmbOpe1->currentIndex() <= 0) {
        // The dialog stays open with the focus on the list that still needs a choice.
        cmbOpe1->setFocus();
        QApplication::beep();
        return;
    }
    accept();
}

bool TDlgFilter::DoEdit(std::string &pattern1, TOpeType &ope1, TOpeType &ope2, std::string &pattern2,
                        bool &andJoin) {
    edtPattern1->setText(QString::fromStdString(pattern1));
    edtPattern2->setText(QString::fromStdString(pattern2));
    // The enum value is the list position, so tyOpeNon shows the empty entry.
    cmbOpe1->setCurrentIndex(int(ope1));
    cmbOpe2->setCurrentIndex(int(ope2));
    (andJoin ? rdoAnd : rdoOr)->setChecked(true);
    if (ShowModal() != mrOk)
        return false;
    pattern1 = edtPattern1->text().toStdString();
    pattern2 = edtPattern2->text().toStdString();
    ope1 = TOpeType(cmbOpe1->currentIndex());
    // A list with nothing selected reports -1, which is taken as position 0, no second condition.
    // The first list needs no such guard, since OKBtnClick turns away positions of 0 and below.
    ope2 = TOpeType(std::max(0, cmbOpe2->currentIndex()));
    andJoin = rdoAnd->isChecked();
    return true;
}

} // namespace kvgrid
