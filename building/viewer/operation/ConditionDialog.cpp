/*
 * Builds the condition dialog and turns clicks into text at the caret. Execute fills a list of
 * condition classes and a list of points, to which the date and time functions are added as extra
 * rows, then runs the dialog modally. Any change of class, kind or mask box leads to FilterPoints,
 * which hides rows and never removes them. A double-click combines the point with the selected
 * class and passes the result to Insert, as the operator buttons do with their tokens.
 */
#include "building/viewer/operation/ConditionDialog.h"

#include "building/viewer/operation/IdMask.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSplitter>
#include <QTextCursor>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// Class rows keep their index into Classes under this role; point rows keep the address of their
// point, or 1 for a function.
constexpr int DataRole = Qt::UserRole;

// Code is what ends up in the condition text, while No and Caption are for display; No also
// identifies the two classes that the code treats specially.
struct TConditionClass {
    const char *No, *Code, *Caption;
    std::vector<int> Kinds; // empty: every kind
};

// Rows refer to these entries by index. "02" (the only class offered for analog conditions) and
// "99" (the functions) are compared as text elsewhere in the file, so changing either number means
// changing those places too. Two digits keep the text sort in numeric order.
const TConditionClass Classes[] = {
    {"01", "ONOFF", "発停状態", {0, 1, 3, 4, 5, 9}},
    {"02", "ANALOG", "アナログ値", {6, 7}},
    {"03", "STATE", "マルチステート値", {10}},
    {"04", "ERROR", "異常", {}},
    {"05", "E_UNMATCH", "不一致", {0, 1, 3, 9, 10}},
    {"06", "E_DRIVE", "発停失敗", {0, 1, 3, 9}},
    {"07", "E_FAIL", "マルチステート操作失敗", {10}},
    {"08", "E_UPPER", "アナログ上限", {6}},
    {"09", "E_LOWER", "アナログ下限", {6}},
    {"10", "E_DEV", "アナログ偏差", {6}},
    {"99", "ETC", "その他", {}},
};

// Name, Japanese name and short name of each function; only the first is inserted into the
// condition.
const char *const Functions[][3] = {{"Year", "年", "Y"},  {"Month", "月", "M"}, {"Day", "日", "D"},
                                    {"WDay", "曜日", "W"}, {"Hour", "時", "H"},  {"Minute", "分", "N"}};

const char *const Operators[] = {"+", "-", "*", "/", "=", "<", ">", "<>", ">=", "<=", "And", "Or", "Not"};

// KindName leaves its argument untouched for a kind it does not know, so the text starts empty.
std::string KindText(int kind) {
    std::string text;
    KindName(kind, text);
    return text;
}

// The list sorts itself by its first column, so a row's position says nothing about the order of
// insertion; rows are identified by the data they carry.
QTreeWidget *MakeList(QWidget *parent, const char *name, QStringList headers) {
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setHeaderLabels(headers);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    return list;
}

} // namespace

TInterlockSelDialog::TInterlockSelDialog(QWidget *owner) : TForm(owner) {
    SetBorderStyle(bsSizeable);
    Position = poOwnerFormCenter;
    auto *layout = new QVBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter, 1);

    auto *upper = new QWidget(splitter);
    auto *upperLayout = new QHBoxLayout(upper);
    auto *memoColumn = new QVBoxLayout;
    mSelectedList = new TMemo(upper, "mSelectedList");
    mSelectedList->setMinimumHeight(90);
    memoColumn->addWidget(mSelectedList, 1);
    Panel5 = new QWidget(upper);
    Panel5->setObjectName("Panel5");
    auto *ops = new QHBoxLayout(Panel5);
    ops->setContentsMargins(0, 0, 0, 0);
    ops->setSpacing(2);
    int n = 1;
    for (const char *op : Operators) {
        auto *b = new TButton(Panel5, "Button" + std::to_string(n++), op);
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QString::fromUtf8(op)) + 16);
        const std::string token = op;
        // The blank behind the token separates successive insertions: "Not" followed by "And"
        // gives "Not And ".
        b->OnClick = [this, token] { Insert(token + " "); };
        ops->addWidget(b);
    }
    ops->addStretch(1);
    memoColumn->addWidget(Panel5);
    upperLayout->addLayout(memoColumn, 1);
    auto *buttons = new QVBoxLayout;
    btnOK = new TButton(upper, "btnOK", "OK", mrOk);
    btnCancel = new TButton(upper, "btnCancel", "Cancel", mrCancel);
    btnClearAll = new TButton(upper, "btnClearAll", "全消去");
    btnCancel->Cancel = true;
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnClearAll);
    buttons->addStretch(1);
    upperLayout->addLayout(buttons);
    btnClearAll->OnClick = [this] { mSelectedList->SetText(""); };

    auto *lower = new QWidget(splitter);
    auto *lowerLayout = new QGridLayout(lower);
    elClassListView = MakeList(lower, "elClassListView", {"No", "Code", QString::fromUtf8("項目")});
    elPointListView =
        MakeList(lower, "elPointListView",
                 {QString::fromUtf8("管理点"), QString::fromUtf8("名称"), QString::fromUtf8("略称"),
                  QString::fromUtf8("種類"), QString::fromUtf8("ロケーション")});
    elClassListView->setMinimumSize(260, 220);
    elPointListView->setMinimumSize(420, 220);
    lowerLayout->addWidget(elClassListView, 0, 0);
    lowerLayout->addWidget(elPointListView, 0, 1);
    auto *filters = new QHBoxLayout;
    cbxTypeFilter = new TComboBox(lower, "cbxTypeFilter");
    cbxTypeFilter->setMinimumContentsLength(8);
    chkPointMask = new TCheckBox(lower, "chkPointMask", "管理番号絞込");
    edtPointMask = new TEdit(lower, "edtPointMask");
    filters->addWidget(cbxTypeFilter);
    filters->addWidget(chkPointMask);
    filters->addWidget(edtPointMask);
    filters->addStretch(1);
    lowerLayout->addLayout(filters, 1, 0, 1, 2);
    lowerLayout->setColumnStretch(1, 1);

    // Connected only after all filter controls exist, because FilterPoints reads every one of
    // them.
    connect(elClassListView, &QTreeWidget::itemSelectionChanged, this, [this] { FilterPoints(); });
    connect(elPointListView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { PointDoubleClick(item); });
    cbxTypeFilter->OnChange = [this] { FilterPoints(); };
    chkPointMask->OnClick = [this] { FilterPoints(); };
    // Editing the mask unticks its box, so a half-typed mask does not filter; it takes effect when
    // the box is ticked again.
    edtPointMask->OnChange = [this] { chkPointMask->SetChecked(false); };
}

// Rows are added to what the lists already hold, so a dialog object serves one call. The points
// must outlive it, since the rows keep plain addresses. The result is written only on OK; after a
// cancel the caller's text is unchanged.
bool TInterlockSelDialog::Execute(const std::string &title, const std::string &text, bool analogOnly,
                                  TPointList &points, std::string &result) {
    Panel5->setVisible(!analogOnly);
    SetCaption(title);
    mSelectedList->SetText(text);
    // Insertions continue the condition: the caret starts behind it.
    mSelectedList->moveCursor(QTextCursor::End);
    // With sorting on, the view would put every row in order as it arrives; it is switched back on
    // once the list is complete.
    elPointListView->setSortingEnabled(false);
    for (auto &p : points) {
        auto *item = new QTreeWidgetItem;
        const std::string texts[5] = {p->PointId, p->Name, p->ShortName, KindText(p->Kind), p->Place};
        for (int i = 0; i < 5; ++i)
            item->setText(i, QString::fromStdString(texts[i]));
        item->setData(0, DataRole, QVariant::fromValue(quintptr(p.get())));
        elPointListView->addTopLevelItem(item);
    }
    for (const auto &f : Functions) {
        auto *item = new QTreeWidgetItem(
            QStringList{f[0], QString::fromUtf8(f[1]), f[2], QString::fromUtf8("組込関数"), QString::fromUtf8("日付時刻")});
        // 1 marks a function row. It cannot be mistaken for a point, because an aligned object
        // never lies at address 1.
        item->setData(0, DataRole, QVariant::fromValue(quintptr(1)));
        elPointListView->addTopLevelItem(item);
    }
    elPointListView->setSortingEnabled(true);
    for (int c = 0; c < 5; ++c)
        elPointListView->resizeColumnToContents(c);
    for (const TConditionClass &c : Classes) {
        if (analogOnly && std::string(c.No) != "02")
            continue;
        auto *item = new QTreeWidgetItem(QStringList{c.No, c.Code, QString::fromUtf8(c.Caption)});
        // The index into Classes, not the row number: with analogOnly the single row 0 carries
        // index 1.
        item->setData(0, DataRole, int(&c - Classes));
        elClassListView->addTopLevelItem(item);
    }
    for (int c = 0; c < 3; ++c)
        elClassListView->resizeColumnToContents(c);
    // The first entry stands for no restriction and must stay the same word that FilterPoints
    // compares with.
    std::vector<std::string> kinds{"全種別"};
    for (int k = 0; k <= 10; ++k)
        kinds.push_back(KindText(k));
    cbxTypeFilter->SetItems(kinds);
    cbxTypeFilter->SetItemIndex(0);
    // Preselecting a class means a double-click works at once, as it does nothing without one.
    if (QTreeWidgetItem *first = elClassListView->topLevelItem(0))
        elClassListView->setCurrentItem(first);
    FilterPoints();
    if (FormShowModalNested(this) != mrOk)
        return false;
    result = mSelectedList->toPlainText().toStdString();
    return true;
}

// A point is shown if it passes the class, the kind and the mask together. Class "02", for
// example, admits kinds 6 and 7, and choosing the name of kind 6 then leaves only those points.
void TInterlockSelDialog::FilterPoints() {
    const QList<QTreeWidgetItem *> selected = elClassListView->selectedItems();
    // Without a selected class no point is excluded by class, and the function rows stay hidden.
    const TConditionClass *cls = selected.isEmpty() ? nullptr : &Classes[selected[0]->data(0, DataRole).toInt()];
    const bool functions = cls && std::string(cls->No) == "99";
    const std::string kind = cbxTypeFilter->Text();
    const std::string mask = edtPointMask->Text();
    // A ticked box with an empty mask does not filter.
    const bool masked = chkPointMask->Checked() && !mask.empty();
    for (int i = 0; i < elPointListView->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = elPointListView->topLevelItem(i);
        const quintptr data = item->data(0, DataRole).value<quintptr>();
        // This test has to come before the cast below, since 1 is a marker and not an address.
        if (data == 1) {
            item->setHidden(!functions);
            continue;
        }
        if (functions) {
            item->setHidden(true);
            continue;
        }
        const auto *p = reinterpret_cast<const TPointInfo1 *>(data);
        bool shown = !cls || cls->Kinds.empty() ||
                     std::find(cls->Kinds.begin(), cls->Kinds.end(), int(p->Kind)) != cls->Kinds.end();
        if (shown && !kind.empty() && kind != "全種別")
            shown = KindText(p->Kind) == kind;
        if (shown && masked)
            shown = MatchesIdMask(mask, p->PointId);
        item->setHidden(!shown);
    }
}

void TInterlockSelDialog::PointDoubleClick(QTreeWidgetItem *item) {
    const QList<QTreeWidgetItem *> selected = elClassListView->selectedItems();
    if (!item || selected.isEmpty())
        return;
    const quintptr data = item->data(0, DataRole).value<quintptr>();
    if (data == 1) {
        Insert(item->text(0).toStdString() + " ");
        return;
    }
    // With class "01" selected, a point "A1" is inserted as "[[A1:ONOFF]] ".
    const TConditionClass &cls = Classes[selected[0]->data(0, DataRole).toInt()];
    Insert("[[" + reinterpret_cast<const TPointInfo1 *>(data)->PointId + ":" + cls.Code + "]] ");
}

void TInterlockSelDialog::Insert(const std::string &text) {
    // The text goes in at the caret, replaces a selection if there is one, and leaves the caret
    // behind it for the next insertion.
    mSelectedList->insertPlainText(QString::fromStdString(text));
}
