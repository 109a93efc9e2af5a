// The trend list pen dialog: reading the trend list, the folder tree, taking entries into pen
// rows and writing the rows back into the pens.
#include "trend/control/dialogs/KvChartDA.h"

#include "platform/system/TextFile.h"
#include "platform/ui/Align.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/widgets/Grids.h"
#include "trend/control/dialogs/KvChartUtil.h"
#include "trend/control/dialogs/KvNumberText.h"
#include "trend/control/dialogs/KvPenListGrid.h"
#include "trend/control/dialogs/KvPenSample.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTreeWidget>


namespace {

constexpr int PenRows = KvPenCount;
constexpr int FolderIndex = -1;
constexpr int EntryFields = 8;

std::string WithoutLineEnd(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

std::string Unquoted(const std::string &field) {
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
        return field.substr(1, field.size() - 2);
    return field;
}

int ItemIndex(const QTreeWidgetItem *item) {
    return item->data(0, Qt::UserRole).toInt();
}

std::string ItemText(const QTreeWidgetItem *item) {
    return item->text(0).toStdString();
}

QTreeWidgetItem *NewItem(const std::string &text, int index) {
    auto *item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(text));
    item->setData(0, Qt::UserRole, index);
    QStyle *style = QApplication::style();
    item->setIcon(0, style->standardIcon(index == FolderIndex ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

std::vector<std::string> TrendListFields(const std::string &line) {
    std::vector<std::string> fields = SplitTextMbcs(line, "\t");
    for (std::string &f : fields)
        f = Unquoted(f);
    return fields;
}

std::vector<std::string> LoadTrendList(const std::string *mem) {
    std::string bytes;
    if (mem)
        bytes = DecodeTextFile(*mem);
    else if (!TryReadTextFile(DefaultTrendListPath(), bytes))
        bytes.clear();
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t lf = bytes.find('\n', at);
        std::size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        std::string line = WithoutLineEnd(bytes.substr(at, end - at));
        at = end;
        std::vector<std::string> fields = SplitTextMbcs(line, "\t");
        if (fields.size() >= EntryFields && !fields[0].empty())
            lines.push_back(std::move(line));
    }
    return lines;
}

TKvChartDA::TKvChartDA(QWidget *owner) : TForm(owner) {
    SetCaption("ライン選択");
    SetBorderStyle(bsSizeToolWin);
    Position = poOwnerFormCenter;
    SetClientSize(960, 500);

    Panel2 = new TPanel(this, "Panel2");
    Panel2->SetBevelOuter(bvNone);
    Panel2->resize(960, 44);
    SetAlign(Panel2, alBottom);
    Button1 = new TButton(Panel2, "Button1", "OK", mrOk);
    Button1->SetDefault(true);
    Button1->resize(90, 30);
    Button2 = new TButton(Panel2, "Button2", "Cancel", mrCancel);
    Button2->Cancel = true;
    Button2->resize(90, 30);
    Panel2->OnResize = [this] { PlaceButtons(); };

    VirtualStringTree1 = new QTreeWidget(this);
    VirtualStringTree1->setObjectName("VirtualStringTree1");
    VirtualStringTree1->setHeaderHidden(true);
    VirtualStringTree1->setColumnCount(1);
    VirtualStringTree1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    VirtualStringTree1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VirtualStringTree1->resize(200, 400);
    SetAlign(VirtualStringTree1, alLeft);
    connect(VirtualStringTree1, &QTreeWidget::itemDoubleClicked, this, [this] { DoSelect(true); });

    auto *buttons = new TPanel(this, "Panel3");
    buttons->SetBevelOuter(bvNone);
    buttons->resize(40, 400);
    SetAlign(buttons, alLeft);
    // The take, clear and clear-all glyphs of the symbol font, as characters Linux fonts have.
    Button3 = new TButton(buttons, "Button3", "▶");
    Button3->setGeometry(5, 60, 30, 30);
    Button3->OnClick = [this] { DoSelect(false); };
    Button4 = new TButton(buttons, "Button4", "◀");
    Button4->setGeometry(5, 110, 30, 30);
    Button4->OnClick = [this] { ClearRow(SGrid->Row()); };
    Button5 = new TButton(buttons, "Button5", "|◀");
    Button5->setGeometry(5, 160, 30, 30);
    Button5->OnClick = [this] { ClearAll(); };
    for (TButton *b : {Button3, Button4, Button5}) {
        QFont font = b->font();
        if (font.pointSize() > 0)
            font.setPointSize(font.pointSize() + 3);
        else
            font.setPixelSize(font.pixelSize() + 4);
        b->setFont(font);
    }

    SGrid = CreatePenListGrid(this, "SGrid", [this](int col, int, std::string &text) {
        if (col == 2)
            PickRealTimeTag(text);
    });
    SetAlign(SGrid, alClient);
    SGrid->OnDrawCell = [this](QObject *, int col, int row, TRect rect, TGridDrawState) {
        if (col == 0 && row >= 1 && row <= PenRows && m_pSer && SGrid->Canvas())
            DrawPenSample(*SGrid->Canvas(), rect, (*m_pSer)[row]);
    };

    OnShow = [this] { FormActivate(); };
}

void TKvChartDA::PlaceButtons() {
    Button2->move(Panel2->width() - Button2->width() - 10, (Panel2->height() - Button2->height()) / 2);
    Button1->move(Button2->x() - 5 - Button1->width(), Button2->y());
}

bool TKvChartDA::DoEDit(const std::string *mem, TSerAttrs &Ser, bool bDb, bool bReal) {
    fMaster = LoadTrendList(mem);
    m_pSer = &Ser;
    for (int n = 1; n <= PenRows; ++n) {
        const TKvSeriresAttibutes &pen = Ser[n];
        std::string live = pen.KvExp;
        if (live.empty() && !pen.KvTagName.empty())
            live = "[" + pen.KvTagName + "]";
        SGrid->SetCells(1, n, pen.Caption);
        SGrid->SetCells(2, n, live);
        SGrid->SetCells(3, n, pen.tabName.empty() ? std::string() : pen.tabName + "!" + pen.colName + "!" + pen.XCol);
        SGrid->SetCells(4, n, pen.szUnit);
        SGrid->SetCells(5, n, GeneralNumberText(pen.maxValue0));
        SGrid->SetCells(6, n, GeneralNumberText(pen.minValue0));
        SGrid->SetCells(7, n, std::to_string(pen.Zerop));
    }
    fbSet = true;
    fbDB = bDb;
    fbReal = bReal;
    bool confirmed = ShowModal() == mrOk;
    if (confirmed)
        Confirm();
    fMaster.clear();
    m_pSer = nullptr;
    return confirmed;
}

void TKvChartDA::FormActivate() {
    if (!fbSet)
        return;
    BuildTree();
    fbSet = false;
}

void TKvChartDA::BuildTree() {
    VirtualStringTree1->clear();
    for (std::size_t i = 0; i < fMaster.size(); ++i) {
        std::vector<std::string> f = TrendListFields(fMaster[i]);
        if (f.size() < EntryFields)
            continue;
        if (!((fbReal && !f[2].empty()) || (fbDB && !f[3].empty())))
            continue;
        QTreeWidgetItem *parent = nullptr;
        for (const std::string &name : SplitTextMbcs(f[1], "\\")) {
            if (name.empty())
                continue;
            int count = parent ? parent->childCount() : VirtualStringTree1->topLevelItemCount();
            QTreeWidgetItem *folder = nullptr;
            for (int k = 0; k < count && !folder; ++k) {
                QTreeWidgetItem *child = parent ? parent->child(k) : VirtualStringTree1->topLevelItem(k);
                if (ItemIndex(child) == FolderIndex && ItemText(child) == name)
                    folder = child;
            }
            if (!folder) {
                folder = NewItem(name, FolderIndex);
                if (parent)
                    parent->addChild(folder);
                else
                    VirtualStringTree1->addTopLevelItem(folder);
            }
            parent = folder;
        }
        QTreeWidgetItem *entry = NewItem(f[0], static_cast<int>(i));
        if (parent)
            parent->addChild(entry);
        else
            VirtualStringTree1->addTopLevelItem(entry);
    }
}

void TKvChartDA::DoSelect(bool bDbl) {
    SGrid->HideEditor();
    std::vector<QTreeWidgetItem *> selected;
    for (const QModelIndex &index : VirtualStringTree1->selectionModel()->selectedIndexes())
        if (index.column() == 0)
            selected.push_back(VirtualStringTree1->itemFromIndex(index));
    for (QTreeWidgetItem *item : selected) {
        bool wrapped = false;
        if (ItemIndex(item) != FolderIndex) {
            Take(ItemIndex(item), wrapped);
        } else if (!bDbl) {
            for (int k = 0; k < item->childCount() && !wrapped; ++k)
                if (ItemIndex(item->child(k)) != FolderIndex)
                    Take(ItemIndex(item->child(k)), wrapped);
        }
    }
    SGrid->Invalidate();
}

void TKvChartDA::Take(int index, bool &wrapped) {
    if (index < 0 || index >= static_cast<int>(fMaster.size()))
        return;
    std::vector<std::string> f = TrendListFields(fMaster[size_t(index)]);
    if (f.size() < EntryFields)
        return;
    int row = SGrid->Row();
    SGrid->SetCells(1, row, f[0]);
    for (int c = 2; c < EntryFields; ++c)
        SGrid->SetCells(c, row, f[size_t(c)]);
    if (row < PenRows) {
        SGrid->SetRow(row + 1);
    } else {
        SGrid->SetRow(1);
        wrapped = true;
    }
}

void TKvChartDA::ClearRow(int row) {
    if (row < 1 || row > PenRows)
        return;
    SGrid->HideEditor();
    SGrid->SetCells(1, row, "Line" + std::to_string(row));
    for (int c = 2; c < EntryFields; ++c)
        SGrid->SetCells(c, row, {});
}

void TKvChartDA::ClearAll() {
    for (int row = 1; row <= PenRows; ++row)
        ClearRow(row);
    SGrid->SetRow(1);
}

void TKvChartDA::Confirm() {
    TSerAttrs &ser = *m_pSer;
    for (int n = 1; n <= PenRows; ++n) {
        TKvSeriresAttibutes &pen = ser[n];
        pen.Caption = TrimRightBlanks(SGrid->Cells(1, n));
        std::string live = TrimRightBlanks(SGrid->Cells(2, n));
        bool tag = live.size() >= 2 && live.front() == '[' && live.back() == ']' &&
                   live.find_first_of("[]", 1) == live.size() - 1;
        if (tag) {
            pen.KvTagName = live.substr(1, live.size() - 2);
            pen.KvExp.clear();
        } else {
            pen.KvExp = live;
            pen.KvTagName.clear();
        }
        pen.tabName.clear();
        pen.colName.clear();
        pen.XCol.clear();
        std::vector<std::string> db = SplitTextMbcs(TrimRightBlanks(SGrid->Cells(3, n)), "!");
        if (db.size() >= 3) {
            pen.tabName = db[0];
            pen.colName = db[1];
            pen.XCol = db[2];
        }
        pen.szUnit = TrimRightBlanks(SGrid->Cells(4, n));
        double value = 0;
        std::string maxText = TrimRightBlanks(SGrid->Cells(5, n)), minText = TrimRightBlanks(SGrid->Cells(6, n));
        pen.maxValue0 = maxText.empty() ? 100 : (TryNumberText(maxText, value) ? value : 0);
        pen.minValue0 = minText.empty() ? 0 : (TryNumberText(minText, value) ? value : 0);
        pen.MinValueC = pen.minValue0;
        pen.MaxValueC = pen.maxValue0;
        pen.Zerop = IntegerOr0(SGrid->Cells(7, n));
    }
}

void TKvChartDA::PickRealTimeTag(std::string &text) {
    std::string name;
    bool chosen = KorCoreApiD::CoreApiPickTag(name);
    std::string first;
    KorCoreApiD::SplitFirstLine(name, false, first);
    first = TrimRightBlanks(first);
    if (chosen && !first.empty())
        text = "[" + first + "]";
}
