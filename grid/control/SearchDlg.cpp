/*
 * Runs a modal check list of column values and turns its ticks into a null mode and a list of kept
 * values. DoEdit fills the rows, shows the dialog and, after OK, has ReadResult read the rows
 * still visible. Row 0 is the select-all row and the blank-cells row, if there is one, comes last;
 * the change handlers rely on the first place, ReadResult on the last. While FChanging is set,
 * ItemCheckChange ignores check changes made by code.
 */
#include "grid/control/SearchDlg.h"

#include "grid/control/ColumnFilter.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace kvgrid {

namespace {

constexpr int RoleData = Qt::UserRole + 1;
const char *const SelectAll = "(すべて選択)";
const char *const SelectAllResults = "(すべての検索結果を選択)";
const char *const BlankCells = "(空白セル)";

// Rows are told apart by this stored role, not by their text, since row 0 changes its caption and
// a cell value may read like one of the captions.
int Role(const QListWidgetItem *item) {
    return item->data(RoleData).toInt();
}

QString UpperAscii(QString s) {
    for (QChar &c : s)
        if (c >= 'a' && c <= 'z')
            c = QChar(c.unicode() - 32);
    return s;
}

} // namespace

TDlgSearch::TDlgSearch(QWidget *owner) : TForm(owner) {
    SetCaption("検索オプション");
    auto *layout = new QVBoxLayout(this);
    ButtonedEdit1 = new QLineEdit(this);
    ButtonedEdit1->setObjectName("ButtonedEdit1");
    ButtonedEdit1->setClearButtonEnabled(true);
    EasyListview1 = new QListWidget(this);
    EasyListview1->setObjectName("EasyListview1");
    layout->addWidget(ButtonedEdit1);
    layout->addWidget(EasyListview1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new QPushButton("OK", this);
    ok->setObjectName("OKBtn");
    auto *cancel = new QPushButton(QString::fromUtf8("キャンセル"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(ButtonedEdit1, &QLineEdit::textChanged, this, [this] { ButtonedEdit1Change(); });
    connect(EasyListview1, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) { ItemCheckChange(item); });
}

bool TDlgSearch::DoEdit(const std::vector<std::string> &values, bool blanksExist, TNullType &nullType,
                        std::vector<std::string> &filterList) {
    FChanging = true;
    ButtonedEdit1->clear();
    EasyListview1->clear();
    std::vector<std::string> sorted = values;
    SortFilterList(sorted);
    // std::unique drops adjacent duplicates only, so the sort has to come first.
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // Without an earlier filter every value starts ticked. With values A and B and a kept list of
    // A alone, B starts unticked and so does row 0.
    const bool filtered = !filterList.empty() || nullType != tyNullNon;
    bool all = true;
    auto add = [&](const std::string &text, int role, bool checked) {
        auto *item = new QListWidgetItem(QString::fromStdString(text));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(RoleData, role);
        item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
        // The item joins the list only when complete, so building it raises no itemChanged.
        EasyListview1->addItem(item);
    };
    add(SelectAll, roleAll, false);
    for (const std::string &v : sorted) {
        const bool checked = !filtered || InFilterList(filterList, v);
        all = all && checked;
        add(v, roleValue, checked);
    }
    EasyListview1->item(0)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    if (blanksExist)
        add(BlankCells, roleBlank, nullType != tyNullUnCheck);
    FChanging = false;
    if (ShowModal() != mrOk)
        return false;
    // Reached after OK only; a cancelled dialog leaves the caller's nullType and filterList
    // untouched.
    ReadResult(nullType, filterList);
    return true;
}

void TDlgSearch::ReadResult(TNullType &nullType, std::vector<std::string> &filterList) const {
    filterList.clear();
    for (int i = 0; i < EasyListview1->count(); ++i) {
        const QListWidgetItem *item = EasyListview1->item(i);
        // Rows hidden by the search count as not kept, whatever their check state.
        if (item->isHidden())
            continue;
        const bool checked = item->checkState() == Qt::Checked;
        switch (Role(item)) {
        case roleAll:
            if (checked) {
                // A ticked select-all without a search means no filter, so the value rows are not
                // read at all.
                filterList.clear();
                nullType = tyNullNon;
                return;
            }
            break;
        case roleAllResults:
            // Set whether or not the row is ticked: a search leaves blank cells out unless their
            // own row is visible and, being read later, overrides this. Searching "2" among ポンプ1
            // and ポンプ2 gives the list ポンプ2 and tyNullUnCheck.
            nullType = tyNullUnCheck;
            break;
        case roleBlank:
            nullType = checked ? tyNullCheck : tyNullUnCheck;
            break;
        default:
            if (checked)
                filterList.push_back(item->text().toStdString());
        }
    }
    SortFilterList(filterList);
}

void TDlgSearch::ButtonedEdit1Change() {
    QListWidgetItem *first = EasyListview1->item(0);
    if (!first) // not filled by DoEdit yet
        return;
    // Changing the text, role or check state of a listed item raises itemChanged, which would
    // otherwise run ItemCheckChange for each step below.
    FChanging = true;
    const QString text = ButtonedEdit1->text();
    first->setText(QString::fromUtf8(text.isEmpty() ? SelectAll : SelectAllResults));
    first->setData(RoleData, text.isEmpty() ? roleAll : roleAllResults);
    const QString wanted = UpperAscii(text);
    for (int i = 1; i < EasyListview1->count(); ++i) {
        QListWidgetItem *item = EasyListview1->item(i);
        // Case is ignored for a to z only, on both sides. The blank-cells row is matched by its
        // caption like any value.
        const bool shown = text.isEmpty() || UpperAscii(item->text()).contains(wanted);
        item->setHidden(!shown);
        // Each edit of the search text ticks all matches and unticks the rest, so ticks set by
        // hand are lost; emptying the box ticks every row.
        item->setCheckState(shown ? Qt::Checked : Qt::Unchecked);
    }
    first->setCheckState(Qt::Checked);
    FChanging = false;
}

void TDlgSearch::ItemCheckChange(QListWidgetItem *item) {
    if (FChanging)
        return;
    // Without this guard, unticking one value would untick row 0, and that change would in turn
    // untick every visible row.
    FChanging = true;
    const bool checked = item->checkState() == Qt::Checked;
    QListWidgetItem *first = EasyListview1->item(0);
    if (item == first) {
        for (int i = 1; i < EasyListview1->count(); ++i)
            if (!EasyListview1->item(i)->isHidden())
                EasyListview1->item(i)->setCheckState(item->checkState());
    } else if (!checked)
        first->setCheckState(Qt::Unchecked);
    else {
        bool all = true;
        // Hidden rows do not count: with one match visible, ticking it also ticks row 0.
        for (int i = 1; i < EasyListview1->count(); ++i)
            all = all && (EasyListview1->item(i)->isHidden() || EasyListview1->item(i)->checkState() == Qt::Checked);
        if (all)
            first->setCheckState(Qt::Checked);
    }
    FChanging = false;
}

} // namespace kvgrid
