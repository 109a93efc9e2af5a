// The real-time pen dialog: grid fill and store, the line sample of column 0 and the tag
// picker and expression builder behind the "..." buttons.
#include "trend/monitor/KvChart9.h"

#include "platform/system/CodePage.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "shared/services/widgets/FormShowModalNested.h"
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvSeriesAttributes.h"
#include "trend/monitor/KvChartE.h"
#include "trend/monitor/LineCandidates.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int PenRows = 16;

const char *const Titles[] = {"線種", "タグ", "式", "タイトル", "単位", "最小", "最大", "DB名1", "DB名2", "小数点位置"};

std::string FloatText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

// Text that is not a whole number gives 0.
double NumberOr0(const std::string &text) {
    std::string t = TrimRight(text);
    size_t start = t.find_first_not_of(' ');
    if (start == std::string::npos)
        return 0;
    t = t.substr(start);
    char *end = nullptr;
    errno = 0;
    double value = std::strtod(t.c_str(), &end);
    return (end && *end == '\0' && errno == 0) ? value : 0;
}

int IntegerOr0(const std::string &text) {
    std::string t = TrimRight(text);
    char *end = nullptr;
    errno = 0;
    long value = std::strtol(t.c_str(), &end, 10);
    return (!t.empty() && end && *end == '\0' && errno == 0 && value >= INT32_MIN && value <= INT32_MAX)
               ? static_cast<int>(value)
               : 0;
}

// Column 0: the pen's line with its marker at the middle.
class TPenSampleDelegate : public QStyledItemDelegate {
public:
    TPenSampleDelegate(TKvChartD9 &dialog) : QStyledItemDelegate(&dialog), FDialog(dialog) {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (!FDialog.m_pSer || index.row() < 0 || index.row() >= PenRows)
            return;
        const TKvSeriresAttibutes &pen = (*FDialog.m_pSer)[index.row() + 1];
        QRect r = option.rect;
        painter->save();
        TCanvas canvas(painter);
        canvas.Pen.Color = pen.LineColor;
        canvas.Pen.Style = psSolid;
        int y = r.top() + r.height() / 2;
        canvas.MoveTo(r.left() + 4, y);
        canvas.LineTo(r.right() - 4, y);
        TKvChart::DrawMarker(canvas, r.left() + r.width() / 2, y, pen.MarkerStyle, pen.MarkerSize, pen.LineColor);
        painter->restore();
    }

private:
    TKvChartD9 &FDialog;
};

// Columns 1 and 2 edit with a "..." button beside the text.
class TEllipsisDelegate : public QStyledItemDelegate {
public:
    TEllipsisDelegate(TKvChartD9 &dialog) : QStyledItemDelegate(&dialog), FDialog(dialog) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override {
        if (index.column() == 9) {
            auto *spin = new QSpinBox(parent);
            spin->setRange(0, 99);
            return spin;
        }
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (index.column() == 1 || index.column() == 2) {
            auto *button = new QToolButton(editor);
            button->setText("...");
            button->setObjectName("ellipsis");
            int col = index.column(), row = index.row();
            QObject::connect(button, &QToolButton::clicked, &FDialog, [this, col, row] {
                FDialog.SGrid->closePersistentEditor(FDialog.SGrid->item(row, col));
                FDialog.SGrid->setCurrentCell(-1, -1);
                FDialog.EditButton(col, row);
            });
            button->setGeometry(option.rect.width() - 20, 0, 20, option.rect.height());
        }
        return editor;
    }

private:
    TKvChartD9 &FDialog;
};

} // namespace

TKvChartD9::TKvChartD9(QWidget *owner) : TForm(owner) {
    SetCaption("リアルタイム");
    setObjectName("KvChartD9");
    auto *layout = new QVBoxLayout(this);
    SGrid = new QTableWidget(PenRows, 10, this);
    SGrid->setObjectName("SGrid");
    QStringList titles;
    for (const char *title : Titles)
        titles << QString::fromUtf8(title);
    SGrid->setHorizontalHeaderLabels(titles);
    SGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    SGrid->verticalHeader()->setDefaultSectionSize(24);
    SGrid->setItemDelegateForColumn(0, new TPenSampleDelegate(*this));
    auto *edit = new TEllipsisDelegate(*this);
    for (int col : {1, 2, 9})
        SGrid->setItemDelegateForColumn(col, edit);
    layout->addWidget(SGrid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *ok = new TButton(this, "btnOK", "OK", mrOk);
    ok->SetDefault(true);
    buttons->addWidget(ok);
    auto *cancel = new TButton(this, "btnCancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    resize(900, 540);
}

std::string TKvChartD9::Cell(int col, int row) const {
    QTableWidgetItem *item = SGrid->item(row - 1, col);
    return item ? item->text().toStdString() : std::string();
}

void TKvChartD9::SetCell(int col, int row, const std::string &text) {
    auto *item = new QTableWidgetItem(QString::fromStdString(text));
    if (col == 0 || col == 7 || col == 8)
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    SGrid->setItem(row - 1, col, item);
}

void TKvChartD9::FillGrid(const TSerAttrs &Ser) {
    for (int p = 1; p <= PenRows; ++p) {
        const TKvSeriresAttibutes &pen = Ser[p];
        SetCell(0, p, "");
        SetCell(1, p, pen.KvTagName);
        SetCell(2, p, pen.KvExp);
        SetCell(3, p, pen.Caption);
        SetCell(4, p, pen.szUnit);
        SetCell(5, p, FloatText(pen.minValue0));
        SetCell(6, p, FloatText(pen.maxValue0));
        SetCell(7, p, pen.groupName);
        SetCell(8, p, pen.colName);
        SetCell(9, p, std::to_string(pen.Zerop));
    }
}

void TKvChartD9::StoreGrid(TSerAttrs &Ser) const {
    for (int p = 1; p <= PenRows; ++p) {
        TKvSeriresAttibutes &pen = Ser[p];
        pen.KvTagName = TrimRight(Cell(1, p));
        pen.KvExp = TrimRight(Cell(2, p));
        pen.Caption = TrimRight(Cell(3, p));
        pen.szUnit = TrimRight(Cell(4, p));
        pen.minValue0 = NumberOr0(Cell(5, p));
        pen.maxValue0 = NumberOr0(Cell(6, p));
        pen.MinValueC = pen.minValue0;
        pen.MaxValueC = pen.maxValue0;
        if (pen.minValue0 == 0 && pen.maxValue0 == 0)
            pen.FGrapMode = 1;
        pen.Zerop = IntegerOr0(Cell(9, p));
    }
}

bool TKvChartD9::DoEDit(TSerAttrs &Ser) {
    m_pSer = &Ser;
    FillGrid(Ser);
    bool ok = FormShowModalNested(this) == mrOk;
    if (ok)
        StoreGrid(Ser);
    m_pSer = nullptr;
    return ok;
}

void TKvChartD9::PlaceTagNames(int row, const std::string &names) {
    std::string rest = TrimRight(names);
    for (int r = row; r <= PenRows && !rest.empty(); ++r) {
        size_t lf = rest.find('\n');
        SetCell(1, r, TrimRight(rest.substr(0, lf)));
        rest = lf == std::string::npos ? std::string() : rest.substr(lf + 1);
    }
}

void TKvChartD9::EditButton(int col, int row) {
    // 0-based grid rows come in; the pens count from 1.
    int pen = row + 1;
    KorCoreApiD::CoreApiConnect();
    if (KorCoreApiD::ConnectNet)
        KorCoreApiD::ConnectNet();
    if (col == 1) {
        std::string text = Cell(1, pen);
        if (KorCoreApiD::KorCoreApiLoaded() && KorCoreApiD::CoreApiSelectTag(text))
            PlaceTagNames(pen, text);
    } else if (col == 2) {
        std::string text = Cell(2, pen);
        if (BuildExpression(text))
            SetCell(2, pen, TrimRight(text));
    }
    if (KorCoreApiD::DisconnectNet)
        KorCoreApiD::DisconnectNet();
}
