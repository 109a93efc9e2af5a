/*
 * Shows the contents of a section, control group or management node as tiles or as a table, with
 * buttons to switch or configure the selected entry or the shown group. ShowContents collects the
 * targets in FEntries and makes one table row for each; RefreshTexts fills the columns, and both
 * faces draw symbols through DrawEntrySymbol. The tiles share the table's selection model, so the
 * table's selection signal serves both. Busy keeps a refill from being reported to the host or
 * interrupted by a double click.
 */
#include "building/viewer/forms/ViewForm.h"

#include "building/viewer/forms/PointTiles.h"
#include "platform/ui/Color.h"
#include "platform/ui/ExtCtrls.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Column 0 holds the entry's index in FEntries under this role. The row number would not do, since
// sorting moves rows.
constexpr int EntryRole = Qt::UserRole + 1;

// Run counts and hours sort as numbers, the other columns as text.
class TEntryItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem &other) const override {
        int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        // Compared as text, "10" would come before "9". A cell without a number, such as a group's
        // empty one, counts as 0.
        if (column == 7 || column == 8)
            return text(column).toDouble() < other.text(column).toDouble();
        return text(column) < other.text(column);
    }
};

// The first column of the table starts with the entry's small symbol.
class TSymbolColumn : public QStyledItemDelegate {
public:
    using TDraw = std::function<void(QPainter &, const QModelIndex &, int x, int y)>;
    TSymbolColumn(TDraw draw, QObject *parent) : QStyledItemDelegate(parent), FDraw(std::move(draw)) {}
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        if (index.column() != 0) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        QStyleOptionViewItem shifted = option;
        // Only the text moves right; the symbol is then drawn at the cell's original left edge.
        shifted.rect.adjust(26, 0, 0, 0);
        QStyledItemDelegate::paint(p, shifted, index);
        FDraw(*p, index, option.rect.left(), option.rect.top() + 1);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        return QSize(s.width() + (index.column() == 0 ? 26 : 0), 26);
    }

private:
    TDraw FDraw;
};

QString Q(const std::string &s) {
    return QString::fromStdString(s);
}

} // namespace

TViewForm::TViewForm(TKClientMas &master, QWidget *parent) : TForm(parent), Master(master) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    SpeedButton1 = new TSpeedButton(this, "SpeedButton1", "並べて表示");
    SpeedButton2 = new TSpeedButton(this, "SpeedButton2", "詳細表示");
    for (TSpeedButton *b : {SpeedButton1, SpeedButton2}) {
        b->SetGroupIndex(1);
        top->addWidget(b);
    }
    SpeedButton1->SetDown(true);
    SpeedButton1->OnClick = [this] { SpeedButton1Click(); };
    SpeedButton2->OnClick = [this] { SpeedButton2Click(); };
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
    // Entries keep their order until a column is chosen to sort by.
    FList->header()->setSortIndicator(-1, Qt::AscendingOrder);
    FList->setItemDelegate(new TSymbolColumn(
        [this](QPainter &p, const QModelIndex &index, int x, int y) { DrawEntrySymbol(p, index, false, x, y); }, this));
    // Created after the table's columns and selection mode are set, because the constructor takes
    // over both.
    FTiles = new TPointTiles(
        FList, [this](QPainter &p, const QModelIndex &index, int x, int y) { DrawEntrySymbol(p, index, true, x, y); },
        this);
    // The height follows the font: a font height of 15 gives 110 pixels, while the four text lines
    // take 80.
    FTiles->SetTileSize({218, 6 * FTiles->fontMetrics().height() + 20});
    for (auto [face, colour] : {std::pair<QWidget *, QColor>{FTiles, ToQColor(clBtnFace)}, {FList, Qt::white}}) {
        QPalette palette = face->palette();
        palette.setColor(QPalette::Base, colour);
        face->setPalette(palette);
        layout->addWidget(face);
    }
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    // Clears the flag before repainting; if a symbol drawn then sets it again, DrawEntrySymbol
    // keeps the timer going.
    connect(Timer1, &QTimer::timeout, this, [this] {
        SymbolDirty = false;
        FList->viewport()->update();
        FTiles->viewport()->update();
    });
    connect(btnON, &QPushButton::clicked, this, [this] { Command(1); });
    connect(BtnOff, &QPushButton::clicked, this, [this] { Command(0); });
    connect(BtnConfig, &QPushButton::clicked, this, [this] { Command(2); });
    // Captions and buttons follow every change, but the host hears of it only outside
    // ShowContents, whose clearing of the list can also change the selection.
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
    connect(FList, &QTreeWidget::itemDoubleClicked, this, [this] { EasyListview1ItemDblClick(); });
    connect(FTiles, &QListView::doubleClicked, this, [this] { EasyListview1ItemDblClick(); });
    // Called directly and not through the button's handler, so Master.ViewStyle keeps its value
    // during construction.
    ShowTiles(true);
}

void TViewForm::SpeedButton1Click() {
    ShowTiles(true);
    Master.ViewStyle = 5;
}

void TViewForm::SpeedButton2Click() {
    ShowTiles(false);
    Master.ViewStyle = 3;
}

// isHidden tells whether the tiles themselves were hidden, so the answer holds even before the
// form is on screen, when isVisible would be false.
bool TViewForm::TileView() const {
    return !FTiles->isHidden();
}

void TViewForm::ShowTiles(bool tiles) {
    (tiles ? SpeedButton1 : SpeedButton2)->SetDown(true);
    FTiles->setVisible(tiles);
    FList->setVisible(!tiles);
    // Information 1 of some kinds shows on tiles only.
    RefreshTexts();
}

// Measures all points, control groups and management nodes of the master, not just those shown, so
// tiles keep one width from group to group. A widest text of 200 pixels gives 280; up to 138 the
// width stays at 218. The result holds until names or font change, then this has to run again.
void TViewForm::FitTileWidth() {
    const QFontMetrics metrics = FTiles->fontMetrics();
    int widest = 0;
    auto measure = [&](const std::string &text) { widest = std::max(widest, metrics.horizontalAdvance(Q(text))); };
    for (const auto &p : Master.GetPointList()) {
        measure(p->Name);
        measure(p->ShortName);
        measure(p->Info1);
        measure(p->Info2);
    }
    for (const auto &g : Master.ControlGroups) {
        measure(g->Name);
        measure(g->ShortName);
    }
    // A std::function, because the lambda has to call itself for the children.
    std::function<void(const TMGroupManager &)> nodes = [&](const TMGroupManager &node) {
        measure(node.Name);
        for (const auto &child : node.Children)
            nodes(*child);
    };
    nodes(Master.ManagementRoot);
    FTiles->SetTileSize({std::max(218, 80 + widest), FTiles->TileSize().height()});
}

// The pointer leads into FEntries and holds only until ShowContents refills it. A row without a
// valid index gives null.
const TBaTarget *TViewForm::EntryOf(const QModelIndex &index) const {
    const QVariant at = index.siblingAtColumn(0).data(EntryRole);
    if (!at.isValid() || at.toInt() < 0 || size_t(at.toInt()) >= FEntries.size())
        return nullptr;
    return &FEntries[size_t(at.toInt())];
}

// SymbolDirty goes to DrawSymbol by reference and decides whether the one-second repaint runs.
// While it stays false, drawing a symbol stops the timer; once it is true, the timer is started
// and left running until a tick has cleared the flag.
void TViewForm::DrawEntrySymbol(QPainter &p, const QModelIndex &index, bool large, int x, int y) {
    if (const TBaTarget *target = EntryOf(index))
        Master.DrawSymbol(p, *target, large, x, y, SymbolDirty);
    if (!SymbolDirty)
        Timer1->stop();
    else if (!Timer1->isActive())
        Timer1->start();
}

void TViewForm::EasyListview1ItemDblClick() {
    if (Busy || !OnSelectionChanged)
        return;
    // A copy is needed, as ShowContents empties FEntries while the group or node is still in use.
    // Double-clicking a point does nothing here.
    TBaTarget target = SelectedTarget();
    if (target.Group || target.Node)
        ShowContents(0, target.Group, target.Node);
}

// Code 1 lists the control groups and code 2 the top of the management tree, whatever node was
// passed. With code 0 the group or node decides, the group first.
void TViewForm::ShowContents(int code, TCGroup1 *group, TMGroupManager *node) {
    Busy = true;
    for (QPushButton *b : {btnON, BtnOff, BtnConfig})
        b->setEnabled(false);
    CurrentGroup = nullptr;
    // Rows must stay in place while they are created and filled; with sorting on, each new text
    // could move a row under the loop. Switching it on again at the end sorts by the chosen
    // column, if there is one.
    FList->setSortingEnabled(false);
    // Rows hold indexes into FEntries, so both are emptied together.
    FList->clear();
    FEntries.clear();
    if (code == 2)
        node = &Master.ManagementRoot;
    if (code != 0 || group || node) {
        // The buttons act on the shown group until an entry is chosen: its members' captions,
        // the server's own for anything else.
        std::string on, off;
        Master.GetOnOffCaptions({nullptr, group, node}, on, off);
        btnON->setText(Q(on));
        BtnOff->setText(Q(off));
    }
    if (code == 1) {
        for (auto &g : Master.ControlGroups)
            FEntries.push_back({nullptr, g.get(), nullptr});
    } else if (group) {
        // Members the master does not know are left out, so the list can be shorter than the
        // group.
        for (const std::string &id : group->Members)
            if (TPointInfo1 *p = Master.FindPoint(id))
                FEntries.push_back({p, nullptr, nullptr});
        // Set only when a control group's members are shown; Command falls back on it when no
        // entry is selected.
        CurrentGroup = group;
    } else if (node) {
        // Child nodes come before the node's own points.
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

// Writes all nine columns of each row, so a text that no longer applies is blanked.
void TViewForm::RefreshTexts() {
    for (int i = 0; i < FList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = FList->topLevelItem(i);
        // Dereferenced without a check: ShowContents gives each row a valid index before calling
        // this.
        const TBaTarget &t = *EntryOf(FList->indexFromItem(item));
        std::string texts[9];
        if (t.Point) {
            const TPointInfo1 &p = *t.Point;
            texts[0] = p.Name;
            texts[1] = p.ShortName;
            PointStateText(p, texts[2]);
            PointModeText(p, texts[3]);
            if (p.Kind != 10 || TileView())
                texts[4] = p.Info1;
            // For kind 10 information 2 stays empty in both faces, unlike information 1, and it is
            // also left out where the mode does not apply to the point.
            if (p.Kind != 10 && PointModeApplies(p))
                texts[5] = p.Info2;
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
    FTiles->viewport()->update();
}

// Only a single selected entry counts. None or several give an empty target, for which
// UpdateButtons leaves all three buttons disabled.
TBaTarget TViewForm::SelectedTarget() const {
    QList<QTreeWidgetItem *> selected = FList->selectedItems();
    if (selected.size() != 1)
        return {};
    const TBaTarget *target = EntryOf(FList->indexFromItem(selected[0]));
    return target ? *target : TBaTarget{};
}

void TViewForm::UpdateButtons(const TBaTarget &target) {
    // Everything starts disabled, so each early return below leaves the buttons off.
    for (QPushButton *b : {btnON, BtnOff, BtnConfig})
        b->setEnabled(false);
    if (!target.Point && !target.Group)
        return;
    size_t count = target.Point ? 1 : target.Group->Members.size();
    std::unique_ptr<TControlStatus> status = Master.GetControlStatus(target);
    // An empty group or a missing status allows nothing, and neither does bit 2 of Inhibit, which
    // blocks the settings too.
    if (count == 0 || !status || (status->Inhibit & 2))
        return;
    BtnConfig->setEnabled(true);
    // Switching asks for more than settings do: with Inhibit at 1 the settings button works but on
    // and off stay disabled.
    const bool operable = status->OnOffOperable == 1 && status->Inhibit == 0 && status->InspectionOn == 0;
    // OnOffCaps holds one bit for each direction: 1 allows only on, 2 only off, 3 both.
    btnON->setEnabled(operable && (status->OnOffCaps & 1));
    BtnOff->setEnabled(operable && (status->OnOffCaps & 2));
}

// tag is 1 for on, 0 for off and 2 for the settings. A selected point or group comes first, then
// the shown group; a management node cannot be commanded.
void TViewForm::Command(int tag) {
    TBaTarget target = SelectedTarget();
    if (!target.Point && !target.Group && CurrentGroup)
        target = {nullptr, CurrentGroup, nullptr};
    if (!target.Point && !target.Group)
        return;
    // Set only after the last early return, so the flag cannot remain on when nothing is opened.
    Master.Editing = true;
    if (tag == 2)
        Master.OpenSettings(target, this);
    else
        Master.SwitchOnOff(this, target, tag == 1);
    // The command may have changed the target's status, so the buttons are worked out anew.
    UpdateButtons(target);
    Master.Editing = false;
}
