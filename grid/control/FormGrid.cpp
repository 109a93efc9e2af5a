/*
 * Shows a grid sheet as a list that can be sorted, filtered and written to CSV, and keeps its
 * cells up to date with live tag values. Load fills FSheet, builds one item per row and binds the
 * tags; values then arrive in callbacks, are queued to the form and go through evaluation, cell
 * texts and row visibility, in that order. FSheet is shared by the items, the delegate and the
 * menus. An item is tied to its sheet row by the row number it carries, not by its place in the
 * list, which sorting changes.
 */
#include "grid/control/FormGrid.h"

#include "grid/control/ColumnFilter.h"
#include "grid/control/FilterDlg.h"
#include "grid/control/SearchDlg.h"
#include "platform/registry/AtomicFile.h"
#include "platform/system/AnsiText.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Color.h"
#include <QFileDialog>
#include "shared/services/coreapi/KorCoreApiD.h"

#include <QApplication>
#include <QFontDatabase>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

namespace kvgrid {

namespace {

// Where column 0 of an item keeps its sheet row, for the delegate, which gets a model index and
// not the item.
constexpr int RowRole = Qt::UserRole + 1;

QFont MakeFont(const TGridFont &f) {
    QFont font = QApplication::font();
    // A font that is not installed leaves the application's own family in place, while size and
    // style still come from the sheet.
    if (QFontDatabase::families().contains(QString::fromStdString(f.Name)))
        font.setFamily(QString::fromStdString(f.Name));
    // Qt refuses point sizes of zero or less, so 1 is the floor.
    font.setPointSize(std::max(1, f.Size));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.UnderLine);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

// Rows compare by the column's sort direction: both trimmed texts as non-zero numbers compare
// numerically, anything else by text.
class TGridItem : public QTreeWidgetItem {
public:
    // The item keeps a plain pointer to the sheet and does not own it, so the sheet must outlive
    // the list.
    TGridItem(TGridSheet *sheet, int row) : FSheet(sheet), FRow(row) { setData(0, RowRole, row); }
    int Row() const { return FRow; }
    bool operator<(const QTreeWidgetItem &other) const override {
        const int column = treeWidget()->sortColumn();
        const int otherRow = static_cast<const TGridItem &>(other).FRow;
        // Reads the sheet's current text and not the item's own, which RefreshTexts may not have
        // written yet.
        const std::string a = TrimCell(FSheet->CellText[size_t(FRow)][size_t(column)]);
        const std::string b = TrimCell(FSheet->CellText[size_t(otherRow)][size_t(column)]);
        double x = 0, y = 0;
        // With both texts numeric, "9" goes before "10"; compared as text, "10" would come first.
        // A zero on either side sends the pair to the text comparison.
        if (FormulaTextToFloat(Utf8ToUtf16(a), u'.', x) && FormulaTextToFloat(Utf8ToUtf16(b), u'.', y) && x != 0 &&
            y != 0)
            return x < y;
        return QString::fromStdString(a).localeAwareCompare(QString::fromStdString(b)) < 0;
    }

private:
    TGridSheet *FSheet;
    int FRow;
};

} // namespace

// Cells painted from the colour rules, button cells raised or pressed, captions inset.
class TGridDelegate : public QStyledItemDelegate {
public:
    explicit TGridDelegate(TFormGrid *form) : QStyledItemDelegate(form), FForm(form) {}
    // The button cell held down, as column and sheet row; -1, -1 matches no cell.
    QPoint Pressed{-1, -1};

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        TGridSheet &sheet = FForm->FSheet;
        const int row = index.siblingAtColumn(0).data(RowRole).toInt(), column = index.column();
        // The casts turn a negative row or column into a huge number, so one test covers both ends
        // of the range.
        if (size_t(row) >= sheet.Rows.size() || size_t(column) >= sheet.Columns.size())
            return;
        std::int32_t fg = sheet.Basic.Font.Color, bk = sheet.Basic.Color;
        // A matching rule replaces the sheet's basic colours. Its second pair is used when the
        // rule flashes and fbColor is set, which is how a repaint can show the other phase.
        if (const TColorDef1 *rule = sheet.CellColor(row, column)) {
            const bool second = rule->fbFlash && rule->fbColor;
            fg = second ? rule->fFGColor2 : rule->fFGColor;
            bk = second ? rule->fBKColor2 : rule->fBKColor;
        }
        const QRect r = option.rect;
        const TColumnDef1 &def = sheet.Columns[size_t(column)].Def;
        // A button cell takes the button face as its background whatever the rule says; the rule's
        // text colour still applies.
        if (def.fbButton) {
            painter->fillRect(r, ToQColor(clBtnFace));
            const bool down = Pressed == QPoint(column, row);
            // Light on the top and left edges with shadow on the others looks raised; swapping the
            // two colours makes the same lines look pressed.
            painter->setPen(ToQColor(down ? clBtnShadow : clBtnHighlight));
            painter->drawLine(r.topLeft(), r.topRight());
            painter->drawLine(r.topLeft(), r.bottomLeft());
            painter->setPen(ToQColor(down ? clBtnHighlight : clBtnShadow));
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomRight());
        } else
            painter->fillRect(r, ToQColor(bk));
        // Lines are drawn on the bottom and right edges alone, so neighbouring cells do not double
        // them.
        if (sheet.Basic.GridLines) {
            painter->setPen(ToQColor(sheet.Basic.GridLinesColor));
            painter->drawLine(r.bottomLeft(), r.bottomRight());
            painter->drawLine(r.topRight(), r.bottomRight());
        }
        const int align = def.ftypAlign == gaRight ? Qt::AlignRight : def.ftypAlign == gaCenter ? Qt::AlignHCenter
                                                                                                 : Qt::AlignLeft;
        painter->setPen(ToQColor(fg));
        painter->setFont(option.font);
        painter->drawText(r.adjusted(5, 3, -5, -3), align | Qt::AlignVCenter | Qt::TextSingleLine,
                          QString::fromStdString(sheet.CellText[size_t(row)][size_t(column)]));
    }
    // The list has uniform row heights, so Qt measures one row and uses this height for the others
    // too.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(FForm->FSheet.Basic.RowHeight);
        return s;
    }

private:
    TFormGrid *FForm;
};

TFormGrid::TFormGrid(QWidget *owner) : TForm(owner) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TabControl1 = new QTabBar(this);
    TabControl1->setExpanding(false);
    TabControl1->hide();
    EasyListview1 = new QTreeWidget(this);
    EasyListview1->setRootIsDecorated(false);
    EasyListview1->setUniformRowHeights(true);
    EasyListview1->setSelectionBehavior(QAbstractItemView::SelectRows);
    // A view does not own its delegate. With the form as parent the delegate is freed after the
    // destructor's body has run, and so after the list.
    EasyListview1->setItemDelegate(new TGridDelegate(this));
    EasyListview1->header()->setSectionsClickable(true);
    EasyListview1->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    EasyListview1->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(TabControl1);
    layout->addWidget(EasyListview1);

    PopupMenuCSV = new QMenu(this);
    connect(PopupMenuCSV->addAction(QString::fromUtf8("CSV出力")), &QAction::triggered, this, [this] { CSV1Click(); });
    connect(EasyListview1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenuCSV->popup(EasyListview1->viewport()->mapToGlobal(at)); });
    connect(EasyListview1->header(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { ShowColumnMenu(EasyListview1->header()->logicalIndexAt(at)); });
    // A click on a column sorted ascending (1) turns it to descending (2); from any other state it
    // becomes ascending.
    connect(EasyListview1->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (size_t(column) >= FSheet.Columns.size())
            return;
        SortColumn(column, FSheet.Columns[size_t(column)].Sort == 1 ? 2 : 1);
    });
    // The header sends this for widths set by code too. BuildList blocks the form's own signals
    // while it sets them, and signalsBlocked() is read here as that mark, so loading does not
    // store the widths again.
    connect(EasyListview1->header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        if (size_t(column) < FSheet.Columns.size() && !signalsBlocked())
            FSheet.StoreColumnWidth(column, width);
    });
    connect(TabControl1, &QTabBar::currentChanged, this, [this] { TabControl1Change(); });
    connect(EasyListview1, &QTreeWidget::itemPressed, this, [this](QTreeWidgetItem *item, int column) {
        auto *delegate = static_cast<TGridDelegate *>(EasyListview1->itemDelegate());
        const int row = static_cast<TGridItem *>(item)->Row();
        // Just the left button on a button column counts as a press; the repaint then draws the
        // cell sunken.
        if (QApplication::mouseButtons() & Qt::LeftButton && size_t(column) < FSheet.Columns.size() &&
            FSheet.Columns[size_t(column)].Def.fbButton)
            delegate->Pressed = QPoint(column, row);
        EasyListview1->viewport()->update();
    });
    connect(EasyListview1, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item, int column) {
        // The button is released before the event goes out, so it does not stay sunken while the
        // event's receiver works.
        static_cast<TGridDelegate *>(EasyListview1->itemDelegate())->Pressed = QPoint(-1, -1);
        EasyListview1->viewport()->update();
        CellClicked(static_cast<TGridItem *>(item)->Row(), column);
    });

    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // The library's functions are held as pointers that may be null, which is why this form tests
    // each one before calling it.
    KorCoreApiD::LoadKorCoreApi();
}

TFormGrid::~TFormGrid() {
    StopLive();
    // The list asks its delegate and signals this form while it goes, which reads the sheet: it
    // goes while the sheet is still here.
    delete EasyListview1;
    EasyListview1 = nullptr;
}

// Ends the subscription before the connection it runs on, then closes the web session. The members
// go back to "none", so a second call makes no further call to the core library; both BindTags and
// the destructor rely on this.
void TFormGrid::StopLive() {
    if (fSyncID >= 0 && KorCoreApiD::KvRemoveAsync)
        KorCoreApiD::KvRemoveAsync(fSyncID);
    fSyncID = -1;
    if (fbConnect && KorCoreApiD::DisconnectNet)
        KorCoreApiD::DisconnectNet();
    fbConnect = false;
    WebDisconnect(fWebHandle);
}

// The order matters: the list is built from the loaded sheet, and binding writes texts and
// visibility into the items of that list.
void TFormGrid::Load(const std::string &bytes) {
    FSheet.Load(bytes);
    BuildList();
    BindTags();
    // The timer drives the blinking: one second when the sheet has flashing rules, three
    // otherwise. A new Load restarts it with the interval of the new sheet.
    Timer1->start(FSheet.AnyFlash ? 1000 : 3000);
}

void TFormGrid::BuildList() {
    EasyListview1->setUpdatesEnabled(false);
    // With sorting on, Qt would place each added item by its text; off, the rows go in by sheet
    // order.
    EasyListview1->setSortingEnabled(false);
    EasyListview1->clear();
    const TGridBasic &b = FSheet.Basic;
    EasyListview1->setFont(MakeFont(b.Font));
    EasyListview1->header()->setFont(MakeFont(b.HeaderFont));
    EasyListview1->header()->setVisible(b.HeaderView);
    // Equal minimum and maximum fix the header at the sheet's height.
    EasyListview1->header()->setMinimumHeight(b.HeaderRowHeight);
    EasyListview1->header()->setMaximumHeight(b.HeaderRowHeight);
    QPalette palette = EasyListview1->palette();
    palette.setColor(QPalette::Base, ToQColor(b.Color));
    palette.setColor(QPalette::Text, ToQColor(b.Font.Color));
    EasyListview1->setPalette(palette);
    QStringList captions;
    for (const TGridColumn &c : FSheet.Columns)
        captions << QString::fromStdString(c.Caption);
    EasyListview1->setColumnCount(int(captions.size()));
    EasyListview1->setHeaderLabels(captions);
    // Used as a mark for the sectionResized handler above. The header's own signals are not
    // blocked by this, so the handler still runs and has to look.
    blockSignals(true);
    for (size_t x = 0; x < FSheet.Columns.size(); ++x) {
        EasyListview1->setColumnWidth(int(x), FSheet.Columns[x].Width);
        if (FSheet.Columns[x].Def.FilterSet())
            EasyListview1->headerItem()->setIcon(int(x), style()->standardIcon(QStyle::SP_FileDialogContentsView));
    }
    blockSignals(false);
    // The items start without texts; RefreshTexts fills them after the first evaluation.
    for (size_t y = 0; y < FSheet.Rows.size(); ++y)
        EasyListview1->addTopLevelItem(new TGridItem(&FSheet, int(y)));
    // Adding, removing and selecting tabs would otherwise run TabControl1Change, which clears the
    // filters just loaded and stores the view state.
    const QSignalBlocker block(TabControl1);
    while (TabControl1->count())
        TabControl1->removeTab(0);
    const std::vector<std::string> tabs = FSheet.Tabs();
    for (const std::string &t : tabs)
        TabControl1->addTab(QString::fromStdString(t));
    TabControl1->setVisible(!tabs.empty());
    // A stored index that is negative or past the last tab falls back to the first tab.
    if (!tabs.empty())
        TabControl1->setCurrentIndex(size_t(FSheet.TabIndex) < tabs.size() ? FSheet.TabIndex : 0);
    EasyListview1->setUpdatesEnabled(true);
}

// A sheet without tabs reports 0, so callers can pass the result on without asking whether tabs
// exist.
int TFormGrid::SelectedTab() const {
    return TabControl1->count() ? TabControl1->currentIndex() : 0;
}

void TFormGrid::SelectTab(int tab) {
    TabControl1->setCurrentIndex(tab);
}

// Sheet rows in the order shown on screen. Rows hidden by a tab or filter are still in it, since
// hiding does not remove an item.
std::vector<int> TFormGrid::RowOrder() const {
    std::vector<int> order;
    for (int i = 0; i < EasyListview1->topLevelItemCount(); ++i)
        order.push_back(static_cast<TGridItem *>(EasyListview1->topLevelItem(i))->Row());
    return order;
}

// One column is sorted at a time: it gets direction 1 for ascending or 2 for descending and the
// others go to 0.
void TFormGrid::SortColumn(int column, int direction) {
    for (size_t x = 0; x < FSheet.Columns.size(); ++x)
        FSheet.Columns[x].Sort = int(x) == column ? direction : 0;
    // Qt remembers the column, and the items' operator< reads it back through sortColumn().
    // Automatic sorting stays off, so later values do not move the rows.
    EasyListview1->sortItems(column, direction == 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
    FSheet.StoreViewState(SelectedTab());
}

void TFormGrid::RefreshTexts() {
    for (int i = 0; i < EasyListview1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = EasyListview1->topLevelItem(i);
        // The text is looked up by the item's own row number, since after a sort position i may
        // hold any sheet row.
        const int row = static_cast<TGridItem *>(item)->Row();
        for (size_t x = 0; x < FSheet.Columns.size(); ++x) {
            const QString text = QString::fromStdString(FSheet.CellText[size_t(row)][x]);
            // Captions are written only when they change.
            if (item->text(int(x)) != text)
                item->setText(int(x), text);
        }
    }
}

void TFormGrid::ApplyRowVisibility() {
    EasyListview1->setUpdatesEnabled(false);
    const int tab = SelectedTab();
    for (int i = 0; i < EasyListview1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = EasyListview1->topLevelItem(i);
        // Hiding keeps the item and its place in the sort order, so a row that passes again comes
        // back where it was.
        item->setHidden(!FSheet.RowVisible(static_cast<TGridItem *>(item)->Row(), tab));
    }
    EasyListview1->setUpdatesEnabled(true);
}

// Connects the tags of the loaded sheet to their source: the web session, the core library, or
// none. Any earlier binding is stopped first, because its callbacks address tags by their position
// in the old cache. The web branch with tags returns without evaluating; the others evaluate
// before they return.
void TFormGrid::BindTags() {
    StopLive();
    fLiveProblem.clear();
    const size_t count = FSheet.TagCache.size();
    // One record of TagRecordSize bytes per tag, in cache order; the code below finds tag i at i *
    // TagRecordSize.
    fRecords = TagRequestRecords(FSheet.TagCache);
    // Copies id and type from the records into the cache and resets the values to "none yet". It
    // runs after the calls that are handed fRecords, so it sees what they left there. memcpy is
    // used because a record need not be aligned for an int.
    auto takeRecords = [&] {
        for (size_t i = 0; i < count; ++i) {
            TTagCache &tag = FSheet.TagCache[i].second;
            std::memcpy(&tag.fId, fRecords.data() + i * TagRecordSize, 4);
            tag.fType = std::uint8_t(fRecords[i * TagRecordSize + 4]);
            tag.fDbl = NoTagValue;
            tag.fStr.clear();
        }
    };
    if (fbInWeb) {
        // Without tags no values would ever arrive to start the first evaluation, so it is done at
        // once.
        if (count == 0) {
            FSheet.PrepareSources();
            FSheet.EvaluateAll(true);
            RefreshTexts();
            ApplyRowVisibility();
            return;
        }
        // The lambda holds its own share of the site, so it can still ask for the location if
        // fClientSite is replaced later.
        std::shared_ptr<TClientSite> site = fClientSite;
        std::string error;
        fWebHandle = WebConnectTags([site] { return site ? site->Location() : std::string(); }, fHttpServer, fWebFile,
                                    true, error, &TFormGrid::WebValueCallback, this, 0, 5, TagRecordSize,
                                    fRecords.data(), int(count));
        if (!fWebHandle && !error.empty())
            fLiveProblem = "the live session did not start: " + error;
        takeRecords();
        // Tells WebValuesArrived to do the preparation and full evaluation that are put off here.
        fbWebFirst = true;
        // The cells stay empty until the first values arrive.
        return;
    }
    if (count > 0 && KorCoreApiD::ConnectNet && KorCoreApiD::KvGetTagIDS2) {
        if (!fbConnect)
            fbConnect = KorCoreApiD::ConnectNet() != 0;
        // A failed connection is noted for display and does not end the binding; the cells are
        // still evaluated below.
        if (!fbConnect)
            fLiveProblem = "the runtime does not answer: no live values";
        // The same buffer is given as request and as result, so the records must be read again
        // afterwards.
        KorCoreApiD::KvGetTagIDS2(int(count), fRecords.data(), TagRecordSize, 5, fRecords.data(), TagRecordSize, 0, 4,
                                  -1);
        takeRecords();
        if (KorCoreApiD::KvRead_LS) {
            // One entry per tag in cache order; ReadValuesCallback matches the values to the tags
            // by position alone.
            std::vector<KorCoreApiD::TCoreTagValue> values(count);
            for (size_t i = 0; i < count; ++i) {
                values[i] = {};
                values[i].Id = FSheet.TagCache[i].second.fId;
                values[i].Type = FSheet.TagCache[i].second.fType;
            }
            KorCoreApiD::KvRead_LS(0, "", int(count), values.data(),
                                   reinterpret_cast<KorCoreApiD::TReadCallback>(&TFormGrid::ReadValuesCallback), this,
                                   0);
        }
        if (KorCoreApiD::KvAsyncSelect) {
            std::vector<std::int32_t> ids(count);
            for (size_t i = 0; i < count; ++i)
                ids[i] = FSheet.TagCache[i].second.fId;
            // The returned number is the handle by which StopLive ends the subscription; a
            // negative one means there is nothing to remove.
            fSyncID = KorCoreApiD::KvAsyncSelect(0, "", 6, &TFormGrid::AsyncValuesCallback, this, 0, int(count),
                                                 ids.data());
        }
    } else
        takeRecords();
    // The sources must be prepared before the first full evaluation; later arrivals evaluate with
    // false.
    FSheet.PrepareSources();
    FSheet.EvaluateAll(true);
    RefreshTexts();
    ApplyRowVisibility();
}

// Writes the first values straight into the cache, entry i to tag i, and does not evaluate or
// touch the list. The loop stops at the end of the cache even if more records are reported.
std::int32_t TFormGrid::ReadValuesCallback(void *context, std::int32_t, std::int32_t, std::int32_t count,
                                           void *records) {
    auto *form = static_cast<TFormGrid *>(context);
    auto *values = static_cast<KorCoreApiD::TCoreTagValue *>(records);
    for (int i = 0; i < count && size_t(i) < form->FSheet.TagCache.size(); ++i) {
        TTagCache &tag = form->FSheet.TagCache[size_t(i)].second;
        const KorCoreApiD::TCoreTagValue &v = values[i];
        // The server has no value for a tag it does not know: the cache keeps "none yet", or a
        // formula over it would read the record's 0.
        if (tag.fId < 0)
            continue;
        if (v.Type == 4)
            tag.fDbl = v.Value[0];
        else if (v.Type == 5 || v.Type == 8) {
            // For these two types the value field holds the address of an ANSI text, not a number.
            // It is converted into the cache's own string, and a null address gives an empty one.
            const char *text = nullptr;
            std::memcpy(&text, v.Value, sizeof text);
            tag.fStr = text ? AnsiToUtf8(text) : std::string();
        } else
            std::memcpy(&tag.fDbl, v.Value, 8);
    }
    return 0;
}

namespace {

// The bytes of a block: text records are 6 + L bytes, numbers 12.
size_t BlockSize(std::int32_t count, const void *block, const std::function<bool(std::uint32_t)> &isText) {
    const char *p = static_cast<const char *>(block);
    // The block comes without a total size, so its records are walked one by one. A text of length
    // 3 followed by a number gives 6 + 3 + 12 = 21 bytes. isText must agree with the sender, since
    // one wrong answer shifts all records after it.
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        std::uint32_t raw;
        std::memcpy(&raw, p + at, 4);
        if (isText(raw)) {
            std::int16_t length;
            std::memcpy(&length, p + at + 4, 2);
            // A negative length counts as an empty text, so the position never moves backwards.
            at += 6 + size_t(std::max<std::int16_t>(length, 0));
        } else
            at += 12;
    }
    return at;
}

} // namespace

void TFormGrid::AsyncValuesCallback(void *context, std::int32_t, std::int32_t count, const void *block) {
    auto *form = static_cast<TFormGrid *>(context);
    if (count <= 0 || !block)
        return;
    // The types are fixed once the tags are bound, so the library's thread may read them.
    const auto &tags = form->FSheet.TagCache;
    // These records do not say whether they are text: the low 31 bits are the tag's index, and the
    // cached type decides. An index outside the cache is measured as a number.
    const size_t size = BlockSize(count, block, [&](std::uint32_t raw) {
        const std::uint32_t index = raw & 0x7FFFFFFFu;
        return index < tags.size() && tags[index].second.IsText();
    });
    // The queued call runs after this callback has returned, when the caller's block may be gone,
    // so it gets its own copy. The list is then updated on the form's thread.
    std::string copy(static_cast<const char *>(block), size);
    QPointer<TFormGrid> target(form);
    QMetaObject::invokeMethod(
        form, [target, copy, count] { if (target) target->CoreValuesArrived(copy, count); }, Qt::QueuedConnection);
}

void TFormGrid::WebValueCallback(void *context, std::int32_t, std::int32_t count, const void *block) {
    auto *form = static_cast<TFormGrid *>(context);
    if (count <= 0 || !block)
        return;
    // Here the record itself carries the kind in its top bit: 0x80000002 starts a text record,
    // 0x00000002 a number. The tag cache is not needed.
    const size_t size = BlockSize(count, block, [](std::uint32_t raw) { return (raw & 0x80000000u) != 0; });
    std::string copy(static_cast<const char *>(block), size);
    QPointer<TFormGrid> target(form);
    QMetaObject::invokeMethod(
        form, [target, copy, count] { if (target) target->WebValuesArrived(copy, count); }, Qt::QueuedConnection);
}

void TFormGrid::CoreValuesArrived(const std::string &block, int count) {
    FSheet.ApplyCoreBlock(count, block.data(), block.size());
    // Painting is held back so that new texts and row visibility appear together.
    // ApplyRowVisibility turns updates on again at its end, so it has to come last.
    EasyListview1->setUpdatesEnabled(false);
    FSheet.EvaluateAll(false);
    RefreshTexts();
    ApplyRowVisibility();
    EasyListview1->setUpdatesEnabled(true);
}

void TFormGrid::WebValuesArrived(const std::string &block, int count) {
    FSheet.ApplyWebBlock(count, block.data(), block.size());
    EasyListview1->setUpdatesEnabled(false);
    // The first block also does what BindTags left undone: sources are prepared and all cells
    // evaluated in full. The flag is then dropped, so later blocks take the shorter way.
    if (fbWebFirst) {
        FSheet.PrepareSources();
        FSheet.EvaluateAll(true);
        fbWebFirst = false;
    } else
        FSheet.EvaluateAll(false);
    RefreshTexts();
    ApplyRowVisibility();
    EasyListview1->setUpdatesEnabled(true);
    EasyListview1->viewport()->update();
}

// Switches the blink phase and repaints; texts and visibility are not touched, as the delegate
// picks the colours while painting.
void TFormGrid::Timer1Timer() {
    FSheet.ToggleBlink();
    EasyListview1->viewport()->update();
}

// A new tab starts without filters. They and their header icons are cleared before visibility is
// worked out, or the old conditions would still hide rows of the new tab.
void TFormGrid::TabControl1Change() {
    for (TGridColumn &c : FSheet.Columns)
        c.Def.FilterClear();
    for (size_t x = 0; x < FSheet.Columns.size(); ++x)
        EasyListview1->headerItem()->setIcon(int(x), QIcon());
    ApplyRowVisibility();
    FSheet.StoreViewState(SelectedTab());
    EasyListview1->viewport()->update();
}

void TFormGrid::CellClicked(int row, int column) {
    if (size_t(row) >= FSheet.Rows.size() || size_t(column) >= FSheet.Columns.size())
        return;
    const std::string event = FSheet.CellEvent(row, column);
    if (event.empty() || !fDoEvent)
        return;
    // The first line feed parts the event name from its parameter: "Open\n12" gives "Open" and
    // "12". Without one the whole text is the name and the parameter is empty; further line feeds
    // stay in the parameter.
    const size_t lf = event.find('\n');
    fDoEvent(event.substr(0, lf), lf == std::string::npos ? std::string() : event.substr(lf + 1));
}

// The column is not checked here or in the two setters below; the menu calls them with a column
// that ShowColumnMenu has already checked.
void TFormGrid::ClearFilter(int column) {
    FSheet.Columns[size_t(column)].Def.FilterClear();
    EasyListview1->headerItem()->setIcon(column, QIcon());
    ApplyRowVisibility();
    FSheet.StoreViewState(SelectedTab());
    EasyListview1->viewport()->update();
}

void TFormGrid::SetConditionFilter(int column, const std::string &pattern1, TOpeType ope1, TOpeType ope2,
                                   const std::string &pattern2, bool andJoin) {
    TColumnDef1 &d = FSheet.Columns[size_t(column)].Def;
    // Clearing first drops what an earlier filter left, such as a value list, before the new
    // condition is set.
    d.FilterClear();
    d.ftypFilter = tyFilter;
    d.fsPattern1 = pattern1;
    d.ftypOpe1 = ope1;
    d.ftypOpe2 = ope2;
    d.fsPattern2 = pattern2;
    d.fbAnd = andJoin;
    EasyListview1->headerItem()->setIcon(column, style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ApplyRowVisibility();
    FSheet.StoreViewState(SelectedTab());
    EasyListview1->viewport()->update();
}

void TFormGrid::SetValueFilter(int column, const std::vector<std::string> &values, TNullType nullType) {
    TColumnDef1 &d = FSheet.Columns[size_t(column)].Def;
    d.FilterClear();
    EasyListview1->headerItem()->setIcon(column, QIcon());
    // An empty list without the blank cells is no filter.
    if (!values.empty() || nullType == tyNullCheck) {
        d.ftypFilter = tySearch;
        d.fslFilterList = values;
        // CellPassesFilter looks values up by binary search, so the stored copy is sorted here and
        // callers may pass any order.
        SortFilterList(d.fslFilterList);
        d.ftypNull = nullType;
        EasyListview1->headerItem()->setIcon(column, style()->standardIcon(QStyle::SP_FileDialogContentsView));
    }
    ApplyRowVisibility();
    FSheet.StoreViewState(SelectedTab());
    EasyListview1->viewport()->update();
}

void TFormGrid::ShowColumnMenu(int column) {
    // Beyond the last column the header reports -1, which the cast makes too large, so no menu
    // opens there.
    if (size_t(column) >= FSheet.Columns.size())
        return;
    // popup() returns at once and the actions fire later, so the menu must live on after this
    // method; it is deleted when the next one is opened.
    delete PopupMenuFilter;
    PopupMenuFilter = new QMenu(this);
    PopupMenuFilter->setProperty("tag", column);
    connect(PopupMenuFilter->addAction(QString::fromUtf8("昇順(&S)")), &QAction::triggered, this,
            [this, column] { SortColumn(column, 1); });
    connect(PopupMenuFilter->addAction(QString::fromUtf8("降順(&O)")), &QAction::triggered, this,
            [this, column] { SortColumn(column, 2); });
    PopupMenuFilter->addSeparator();
    const TColumnDef1 &d = FSheet.Columns[size_t(column)].Def;
    QAction *filter = PopupMenuFilter->addAction(QString::fromUtf8("フィルタ(&F)"));
    filter->setCheckable(true);
    filter->setChecked(d.ftypFilter == tyFilter);
    connect(filter, &QAction::triggered, this, [this, column] { N_FilterClick(column); });
    QAction *search = PopupMenuFilter->addAction(QString::fromUtf8("検索(&L)"));
    search->setCheckable(true);
    search->setChecked(d.ftypFilter == tySearch);
    connect(search, &QAction::triggered, this, [this, column] { N_SearchClick(column); });
    QAction *clear = PopupMenuFilter->addAction(QString::fromUtf8("フィルタクリア(&C)"));
    clear->setEnabled(d.FilterSet());
    connect(clear, &QAction::triggered, this, [this, column] { ClearFilter(column); });
    PopupMenuFilter->popup(QCursor::pos());
}

void TFormGrid::N_FilterClick(int column) {
    // A copy is edited, so cancelling leaves the column's filter alone. The column changes in
    // SetConditionFilter, which also refreshes rows, icon and stored state.
    TColumnDef1 d = FSheet.Columns[size_t(column)].Def;
    TDlgFilter dialog(this);
    if (dialog.DoEdit(d.fsPattern1, d.ftypOpe1, d.ftypOpe2, d.fsPattern2, d.fbAnd))
        SetConditionFilter(column, d.fsPattern1, d.ftypOpe1, d.ftypOpe2, d.fsPattern2, d.fbAnd);
    EasyListview1->viewport()->update();
}

void TFormGrid::N_SearchClick(int column) {
    bool blanks = false;
    const std::vector<std::string> values = FSheet.FilterValues(column, SelectedTab(), blanks);
    const TColumnDef1 &d = FSheet.Columns[size_t(column)].Def;
    // An existing value list is offered as the current choice; coming from a condition filter or
    // none, the dialog starts with an empty list and no blanks.
    TNullType nullType = d.ftypFilter == tySearch ? d.ftypNull : tyNullNon;
    std::vector<std::string> list = d.ftypFilter == tySearch ? d.fslFilterList : std::vector<std::string>();
    TDlgSearch dialog(this);
    if (dialog.DoEdit(values, blanks, nullType, list))
        SetValueFilter(column, list, nullType);
    EasyListview1->viewport()->update();
}

// Writes the rows in their order on screen for the selected tab. The bytes are made in full before
// the file is touched, so a text that cannot be converted returns false with the reason in error
// and leaves the target as it was.
bool TFormGrid::WriteCsv(const std::string &path, std::string &error) const {
    std::string bytes;
    try {
        bytes = FSheet.CsvBytes(RowOrder(), SelectedTab());
    } catch (const EAnsiTextError &e) {
        error = e.what();
        return false;
    }
    return TryReplaceFile(path, bytes, 0644, error);
}

void TFormGrid::CSV1Click() {
    const std::string folder = QCoreApplication::applicationDirPath().toStdString();
    const QString name = QFileDialog::getSaveFileName(this, QString(), QString::fromStdString(folder + "/*.CSV"),
                                                      "CSV File(*.CSV)");
    // An empty name means that the user cancelled.
    if (name.isEmpty())
        return;
    QString path = name;
    if (!path.contains('.'))
        path += ".CSV";
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::string error;
    const bool written = WriteCsv(path.toStdString(), error);
    // The normal cursor is back before the message box can open, so the user does not answer it
    // under a wait cursor.
    QApplication::restoreOverrideCursor();
    if (!written)
        KvMessageBox(path.toStdString() + ": the CSV file is not written: " + error, "CSV", MB_OK | MB_ICONERROR);
}

} // namespace kvgrid
