/*
 * Fills the navigation tree from the master's data and tells the host through OnSelect what was
 * chosen. Each node stores an index into FValues, and user-tree items lead on to ScreenRefs, so
 * Rebuild empties both lists together with the tree. Clicks, moves of the current node,
 * FireFocused and the screen cycle all pass through Choose, which reports a choice only if it
 * differs from the last one. Busy silences Choose while the code itself moves the current node.
 */
#include "building/viewer/forms/TreeForm.h"

#include "platform/system/DebugLog.h"
#include "platform/ui/Align.h"
#include "platform/ui/Color.h"
#include "schedule/scheduler/model/ColorText.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

namespace {

constexpr int ValueRole = Qt::UserRole + 1;

// Splits at tabs and keeps empty fields. An empty text still gives one empty field, so f[0] exists
// for any input.
std::vector<std::string> Fields(const std::string &text) {
    std::vector<std::string> f;
    size_t start = 0;
    for (;;) {
        size_t end = text.find('\t', start);
        f.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return f;
        start = end + 1;
    }
}

// Stops at the first character that is no digit and gives 0 if there is none. The limit on v ends
// the loop at nine significant digits, before an int could overflow.
int LeadingNumber(const std::string &text, size_t from = 0) {
    int v = 0;
    for (size_t i = from; i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 100000000; ++i)
        v = v * 10 + (text[i] - '0');
    return v;
}

// Groups draw their live symbol in place of the plain kind icon.
class TSymbolDelegate : public QStyledItemDelegate {
public:
    TSymbolDelegate(TKClientMas &master, std::function<TTreeValue(const QModelIndex &)> value, QObject *parent)
        : QStyledItemDelegate(parent), FMaster(master), FValue(std::move(value)) {}
    bool Dirty = false;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        TTreeValue v = FValue(index);
        if (!v.Group && !v.Node) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem plain = option;
        plain.icon = QIcon();
        plain.decorationSize = QSize(0, 0);
        // Moves the node's text right to leave room for the symbol; sizeHint adds the same 26
        // pixels to the width.
        plain.rect.adjust(26, 0, 0, 0);
        QStyledItemDelegate::paint(p, plain, index);
        bool dirty = false;
        // Centres a 24-pixel box in the row: in a row of 30 it starts 3 pixels down, in the
        // minimum height of 22 one pixel above the top.
        FMaster.DrawSymbol(*p, {nullptr, v.Group, v.Node}, false, option.rect.left(),
                           option.rect.top() + (option.rect.height() - 24) / 2, dirty);
        const_cast<TSymbolDelegate *>(this)->Dirty |= dirty;
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        return QSize(s.width() + 26, std::max(s.height(), 22));
    }

private:
    TKClientMas &FMaster;
    std::function<TTreeValue(const QModelIndex &)> FValue;
};

} // namespace

TTreeForm::TTreeForm(TKClientMas &master, QWidget *parent) : TForm(parent), Master(master) {
    VT = new QTreeWidget(this);
    VT->setHeaderHidden(true);
    VT->setIconSize(QSize(24, 24));
    SetAlign(VT, alClient);
    auto *delegate = new TSymbolDelegate(
        master, [this](const QModelIndex &index) { return ValueOf(VT->itemFromIndex(index)); }, this);
    VT->setItemDelegate(delegate);
    // Timer1 drives the screen cycle and runs only during one. Timer2 runs all the time and
    // repaints the tree each second, so the symbols follow the live state.
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { CycleStep(); });
    Timer2 = new QTimer(this);
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this, delegate] {
        delegate->Dirty = false;
        VT->viewport()->update();
    });
    Timer2->start();
    connect(VT, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *node) { Choose(node, 0); });
    VT->installEventFilter(this);
    // A click on the node that is already current raises no change signal, so it is passed on
    // here. A click that moves the current node reaches Choose twice, and the comparison there
    // drops the repeated report.
    connect(VT, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) {
        if (node == VT->currentItem())
            Choose(node, 1);
    });
}

// A null node or one without a valid index gives the default value, the same as a plain user-tree
// group.
TTreeValue TTreeForm::ValueOf(QTreeWidgetItem *node) const {
    if (!node)
        return {};
    bool ok = false;
    int at = node->data(0, ValueRole).toInt(&ok);
    return ok && at >= 0 && size_t(at) < FValues.size() ? FValues[size_t(at)] : TTreeValue{};
}

// icon counts from zero while callers hold numbers from one, so a number of 0 arrives as -1 and
// the node gets no icon. A null parent adds a top-level node.
QTreeWidgetItem *TTreeForm::AddNode(QTreeWidgetItem *parent, const std::string &caption, int icon,
                                    const TTreeValue &value) {
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(VT);
    node->setText(0, QString::fromStdString(caption));
    if (Master.KindIcons && icon >= 0 && size_t(icon) < Master.KindIcons->Images.size())
        node->setIcon(0, QIcon(QPixmap::fromImage(Master.KindIcons->Images[size_t(icon)])));
    FValues.push_back(value);
    node->setData(0, ValueRole, int(FValues.size() - 1));
    return node;
}

// The values keep pointers into the master's tree, so Rebuild has to run again once those objects
// are replaced.
void TTreeForm::AddManagement(QTreeWidgetItem *parent, TMGroupManager &node) {
    for (auto &child : node.Children) {
        QTreeWidgetItem *item = AddNode(parent, child->Name, child->Icon - 1, {0, nullptr, child.get()});
        AddManagement(item, *child);
    }
}

// Subgroups are added before a group's own items. An item needs three tab-separated fields: the
// first is its caption and the third its icon number, so "Hall", "x", "4" makes a node Hall with
// image 3.
void TTreeForm::AddUserTree(QTreeWidgetItem *parent, TMGroupManager &node) {
    for (auto &child : node.Children) {
        QTreeWidgetItem *item = AddNode(parent, child->Name, child->Icon - 1, {0});
        AddUserTree(item, *child);
        for (const std::string &ref : child->Items) {
            std::vector<std::string> f = Fields(ref);
            if (f.size() < 3)
                continue;
            ScreenRefs.push_back(ref);
            AddNode(item, f[0], LeadingNumber(f[2]) - 1, {0, nullptr, nullptr, int(ScreenRefs.size() - 1)});
        }
    }
}

void TTreeForm::Rebuild() {
    // Clearing the tree and setting the current node both raise change signals, which must not
    // reach the host as choices.
    Busy = true;
    // These match no node, so the first choice after a rebuild is reported even if it equals the
    // one before.
    LastText = "@@@@@";
    LastValue = {-1};
    FValues.clear();
    ScreenRefs.clear();
    // VT->clear() deletes the nodes, so the cycle has to let go of its node and stop first.
    CycleNode = nullptr;
    Timer1->stop();
    VT->clear();
    // White is the fallback when the setting cannot be read as a colour.
    int32_t colour = 0xFFFFFF;
    if (!scheduler::TryStringToColor(Master.Settings().TreeColor, colour))
        colour = 0xFFFFFF;
    VT->setStyleSheet(QString("QTreeWidget { background: %1; }").arg(ToQColor(TColor(colour)).name()));
    for (const TBaTreeRoot &section : Master.Settings().Trees) {
        QTreeWidgetItem *root = nullptr;
        if (section.Type == 1) {
            root = AddNode(nullptr, section.Caption, section.Icon - 1, {1});
            for (auto &g : Master.ControlGroups)
                AddNode(root, g->Name, g->Icon - 1, {0, g.get()});
        } else if (section.Type == 2) {
            root = AddNode(nullptr, section.Caption, section.Icon - 1, {2});
            AddManagement(root, Master.ManagementRoot);
        } else if (section.Type == 3) {
            // The user tree's groups stand at the top level without a section root, so root stays
            // null and this section sets no initial current node.
            AddUserTree(nullptr, Master.UserTreeRoot);
        }
        if (root && !VT->currentItem())
            VT->setCurrentItem(root);
    }
    VT->expandToDepth(0);
    Busy = false;
    VT->viewport()->update();
}

bool TTreeForm::eventFilter(QObject *watched, QEvent *e) {
    // Leaving the tree ends the screen cycle.
    if (watched == VT && e->type() == QEvent::FocusOut)
        Timer1->stop();
    return TForm::eventFilter(watched, e);
}

// Lets the host ask for the current node, for instance after Rebuild, which sets one silently.
void TTreeForm::FireFocused() {
    Choose(VT->currentItem(), 2);
}

// reason is 0 for a moved current node, 1 for a click, 2 for FireFocused and 3 for a cycle step.
// Only 3 is treated apart: it neither stops the timer nor starts a new cycle.
void TTreeForm::Choose(QTreeWidgetItem *node, int reason) {
    if (reason != 3)
        Timer1->stop();
    if (Busy || !node || !OnSelect)
        return;
    TTreeValue value = ValueOf(node);
    const std::string caption = node->text(0).toStdString();
    if (value.Code == 0 && !value.Group && !value.Node && value.ScreenRef < 0 && caption.rfind("[[", 0) == 0 &&
        caption.find("]]") != std::string::npos && reason != 3) {
        CycleNode = node;
        // "[[10]]" gives 10 seconds per screen; "[[2]]" or a caption without a number is raised to
        // 5.
        CycleSeconds = std::max(5, LeadingNumber(caption, 2));
        CycleIndex = -1;
        CycleCountdown = -1;
        Timer1->start();
        CycleStep();
    }
    if (value.ScreenRef >= 0) {
        std::vector<std::string> f = Fields(ScreenRefs[size_t(value.ScreenRef)]);
        if (f.size() <= 2)
            return;
        // The screen text is the second field plus, if present, the fourth after a tab; the third
        // is only the icon number.
        std::string text = f[1] + (f.size() > 3 ? "\t" + f[3] : "");
        if (text != LastText) {
            DebugTrace("DEBUG2015 TreeChange1 ");
            OnSelect({}, text);
            LastText = text;
            // Overwriting the other memory makes a return to the earlier root or group count as
            // new. The branch below does the same to LastText.
            LastValue = {999};
        }
        return;
    }
    if (!(value == LastValue)) {
        OnSelect(value, "");
        LastValue = value;
        LastText = "@@@";
    }
}

bool TTreeForm::Cycling() const {
    return Timer1->isActive();
}

// The cycle lives only while its group is the current node, has children and the tree holds the
// focus; otherwise it ends here.
void TTreeForm::CycleStep() {
    if (!CycleNode || VT->currentItem() != CycleNode || CycleNode->childCount() == 0 || !VT->hasFocus()) {
        Timer1->stop();
        CycleNode = nullptr;
        return;
    }
    // A fresh cycle shows its first screen at once. After that a count of 5 returns on four ticks
    // and moves on at the fifth.
    if (CycleIndex < 0)
        CycleCountdown = -1;
    if (--CycleCountdown > 0)
        return;
    ++CycleIndex;
    QTreeWidgetItem *chosen = nullptr;
    int position = 0;
    for (int i = 0; i < CycleNode->childCount(); ++i) {
        TTreeValue v = ValueOf(CycleNode->child(i));
        // Plain subgroups are passed over and do not count: with children subgroup, A, B an index
        // of 1 means B.
        if (v.ScreenRef < 0 && !v.Group && !v.Node && v.Code == 0)
            continue;
        if (position++ == CycleIndex) {
            chosen = CycleNode->child(i);
            break;
        }
    }
    CycleCountdown = CycleSeconds;
    if (!chosen) {
        // Past the last screen, child 0 is chosen and the index reset, so the next tick goes
        // straight on to index 0; Choose stays quiet if that is the same child.
        CycleIndex = -1;
        chosen = CycleNode->child(0);
    }
    // The tree's current node stays on the group, as the check at the top requires.
    Choose(chosen, 3);
    Timer1->start();
}

// Looks among the children of the current node first, then among its siblings, and no deeper.
// Without a match the current node stays as it is.
void TTreeForm::SelectObject(const TTreeValue &value) {
    QTreeWidgetItem *current = VT->currentItem();
    if (!current)
        return;
    Busy = true;
    auto search = [&](QTreeWidgetItem *parent) -> QTreeWidgetItem * {
        int n = parent ? parent->childCount() : VT->topLevelItemCount();
        for (int i = 0; i < n; ++i) {
            QTreeWidgetItem *c = parent ? parent->child(i) : VT->topLevelItem(i);
            if (ValueOf(c) == value)
                return c;
        }
        return nullptr;
    };
    QTreeWidgetItem *found = search(current);
    if (!found)
        found = search(current->parent());
    if (found) {
        VT->clearSelection();
        VT->setCurrentItem(found);
    }
    Busy = false;
}
