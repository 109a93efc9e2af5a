#include "building/viewer/forms/ViewForm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int EntryRole = Qt::UserRole + 1;

// Run counts and hours sort as numbers, the other columns as text.
class TEntryItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override {
        int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        if (column == 7 || column == 8)
            return text(column).toDouble() < other.text(column).toDouble();
        return text(column) < other.text(column);
    }
};

class TSymbolColumn : public QStyledItemDelegate {
public:
    TSymbolColumn(TKClientMas &master, const std::vector<TBaTarget> &entries, QObject *parent)
        : QStyledItemDelegate(parent), FMaster(master), FEntries(entries) {}
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        if (index.column() != 0) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem shifted = option;
        shifted.rect.adjust(26, 0, 0, 0);
        QStyledItemDelegate::paint(p, shifted, index);
        int at = index.data(EntryRole).toInt();
        if (at >= 0 && size_t(at) < FEntries.size()) {
            bool dirty = false;
            FMaster.DrawSymbol(*p, FEntries[size_t(at)], false, option.rect.left(), option.rect.top() + 1, dirty);
        }
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        return QSize(s.width() + (index.column() == 0 ? 26 : 0), 26);
    }

private:
    TKClientMas &FMaster;
    const std::vector<TBaTarget> &FEntries;
};

QString Q(const std::string &s) {
    return QString::fromStdString(s);
}

} // namespace

TViewForm::TViewForm(TKClientMas &master, QWidget *parent) : TForm(parent), Master(master) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    btnON = new QPushButton("運転", this);
    BtnOff = new QPushButton("停止", this);
    BtnConfig = new QPushButton("設定", this);
    for (QPushButton *b : {btnON, BtnOff, BtnConfig}) {
        b->setEnabled(false);
        top->addWidget(b);
    }
    top->addStretch();
    layout->addLayout(top);
    FList = new QTreeWidget(this);
    FList->setRootIsDecorated(false);
    FList->setColumnCount(9);
    FList->setHeaderLabels({"名前", "略称", "状態", "運転モード", "情報1", "情報2", "種類", "運転回数", "運転時間[h]"});
    FList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FList->setItemDelegate(new TSymbolColumn(master, FEntries, this));
    layout->addWidget(FList);
    connect(btnON, &QPushButton::clicked, this, [this] { Command(1); });
    connect(BtnOff, &QPushButton::clicked, this, [this] { Command(0); });
    connect(BtnConfig, &QPushButton::clicked, this, [this] { Command(2); });
    connect(FList, &QTreeWidget::itemSelectionChanged, this, [this] {
        TBaTarget target = SelectedTarget();
        std::string on, off;
        Master.GetOnOffCaptions(target, on, off);
        btnON->setText(Q(on));
        BtnOff->setText(Q(off));
        UpdateButtons(target);
        if (!Busy && OnSelectionChanged)
            OnSelectionChanged(target);
    });
}

void TViewForm::ShowContents(int code, TCGroup1 *group, TMGroupManager *node) {
    Busy = true;
    for (QPushButton *b : {btnON, BtnOff, BtnConfig})
        b->setEnabled(false);
    CurrentGroup = nullptr;
    FList->setSortingEnabled(false);
    FList->clear();
    FEntries.clear();
    if (code == 2)
        node = &Master.ManagementRoot;
    if (code == 1) {
        for (auto &g : Master.ControlGroups)
            FEntries.push_back({nullptr, g.get(), nullptr});
    } else if (group) {
        for (const std::string &id : group->Members)
            if (TPointInfo1 *p = Master.FindPoint(id))
                FEntries.push_back({p, nullptr, nullptr});
        CurrentGroup = group;
    } else if (node) {
        for (auto &child : node->Children)
            FEntries.push_back({nullptr, nullptr, child.get()});
        for (const std::string &id : node->Items)
            if (TPointInfo1 *p = Master.FindPoint(id))
                FEntries.push_back({p, nullptr, nullptr});
    }
    for (size_t i = 0; i < FEntries.size(); ++i) {
        auto *item = new TEntryItem(FList);
        item->setData(0, EntryRole, int(i));
    }
    RefreshTexts();
    if (CurrentGroup)
        UpdateButtons({nullptr, CurrentGroup, nullptr});
    FList->setSortingEnabled(true);
    Busy = false;
}

void TViewForm::RefreshTexts() {
    for (int i = 0; i < FList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = FList->topLevelItem(i);
        const TBaTarget &t = FEntries[size_t(item->data(0, EntryRole).toInt())];
        std::string texts[9];
        if (t.Point) {
            const TPointInfo1 &p = *t.Point;
            texts[0] = p.Name;
            texts[1] = p.ShortName;
            PointStateText(p, texts[2]);
            PointModeText(p, texts[3]);
            if (p.Kind != 10) {
                texts[4] = p.Info1;
                texts[5] = PointModeApplies(p) ? p.Info2 : std::string();
            }
            PointKindText(p, texts[6]);
            texts[7] = RunCountText(p);
            texts[8] = RunHoursText(p);
        } else if (t.Group) {
            texts[0] = t.Group->Name;
            texts[1] = t.Group->ShortName;
        } else if (t.Node) {
            texts[0] = t.Node->Name;
        }
        for (int c = 0; c < 9; ++c)
            item->setText(c, Q(texts[c]));
    }
    FList->viewport()->update();
}

TBaTarget TViewForm::SelectedTarget() const {
    QList<QTreeWidgetItem *> selected = FList->selectedItems();
    if (selected.size() != 1)
        return {};
    return FEntries[size_t(selected[0]->data(0, EntryRole).toInt())];
}

void TViewForm::UpdateButtons(const TBaTarget &target) {
    for (QPushButton *b : {btnON, BtnOff, BtnConfig})
        b->setEnabled(false);
    if (!target.Point && !target.Group)
        return;
    size_t count = target.Point ? 1 : target.Group->Members.size();
    std::unique_ptr<TControlStatus> status = Master.GetControlStatus(target);
    if (count == 0 || !status || (status->Inhibit & 2))
        return;
    BtnConfig->setEnabled(true);
    const bool operable = status->OnOffOperable == 1 && status->Inhibit == 0 && status->InspectionOn == 0;
    btnON->setEnabled(operable && (status->OnOffCaps & 1));
    BtnOff->setEnabled(operable && (status->OnOffCaps & 2));
}

void TViewForm::Command(int tag) {
    TBaTarget target = SelectedTarget();
    if (!target.Point && !target.Group && CurrentGroup)
        target = {nullptr, CurrentGroup, nullptr};
    if (!target.Point && !target.Group)
        return;
    Master.Editing = true;
    if (tag == 2)
        Master.OpenSettings(target, this);
    else
        Master.SwitchOnOff(this, target, tag == 1);
    UpdateButtons(target);
    Master.Editing = false;
}
