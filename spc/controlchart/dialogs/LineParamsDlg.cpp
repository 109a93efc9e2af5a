/*
 * Builds the line settings dialog and moves a TLineParams through it in both directions. DoSet
 * copies the caller's values into FWork, fills the controls and shows the dialog modally. The OK
 * handler reads the controls into a copy of FWork and replaces FWork after all three chart pages
 * have read without an error, and DoSet then hands FWork back. SelectHistory works on the
 * histories inside FWork while the dialog is open, so its effect on them reaches the caller by the
 * same route. Charts are indexed 0, 1 and 2 for X, R and S throughout.
 */
#include "spc/controlchart/dialogs/LineParamsDlg.h"

#include "spc/controlchart/dialogs/DialogCells.h"

#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "platform/ui/Dialogs.h"
#include "spc/charts/common/ChartColorPanel.h"
#include "spc/controlchart/dialogs/ControlLinesDlg.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <charconv>
#include <cstdio>

namespace {

// The position in this list is the stored pen style: FillPen selects item s.st and ReadPen casts
// the selected index back to TPenStyle. Reordering the names would change what saved styles mean.
const std::vector<std::string> PenStyleNames = {"実線", "破線", "点線", "一点鎖線", "二点鎖線"};
// Same positions as PenStyleNames with other spellings of the last two, used by the style boxes of
// the free-line grids.
const std::vector<std::string> FreeStyleNames = {"実線", "破線", "点線", "1点鎖線", "2点鎖線"};
const char *const ChartKeys[] = {"X", "R", "S"};
// Columns 1 to 5 mean the same in the control-line grid and the free-line grid. From column 6 on
// they differ: column 6 is Col2Sigma in the first and ColColor in the second, so a constant must
// be used with its own grid.
enum { ColShown = 1, ColName, ColNameShown, ColValue, ColValueShown, Col2Sigma, Col1Sigma, Col4Sigma };
enum { ColColor = 6, ColStyle, ColWidth };
enum { RowUcl, RowCl, RowLcl };

// Puts a new item in the cell, replacing the one before. The flags leave out Qt::ItemIsEditable,
// so the cell can be ticked but no text can be typed into it.
void SetCheck(QTableWidget *grid, int row, int column, bool checked) {
    auto *item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    grid->setItem(row, column, item);
}

// A cell without an item counts as unticked.
bool Checked(const QTableWidget *grid, int row, int column) {
    const QTableWidgetItem *item = grid->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

// Starts from the fallback, so text that does not read as a number yields the fallback and raises
// no message. ReadChart passes the old value here, SelectHistory passes 0.
double Lenient(const std::string &text, double fallback) {
    double value = fallback;
    TryTextToFloat(text, value);
    return value;
}

TPanel *ColorPanel(QWidget *parent, const std::string &name, int x, int y) {
    auto *panel = new TColorPanel(parent, name, clBlack);
    panel->setGeometry(x, y, 36, 22);
    return panel;
}

// Column 6 of the free-line grids: the colour's text after a swatch of it.
class TSwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // An empty cell is left to the standard painting. Otherwise the whole cell is drawn here,
    // background first, so the standard selection look does not appear on it.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const std::string text = index.data().toString().toStdString();
        if (text.empty())
            return QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->fillRect(option.rect, option.palette.base());
        // Text starts 10 pixels in, which leaves a gap of 2 after the 8 pixel swatch.
        QRect textRect = option.rect.adjusted(10, 0, 0, 0);
        painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, QString::fromStdString(text));
        QRect swatch(option.rect.left(), option.rect.top(), 8, option.rect.height());
        painter->fillRect(swatch, ToQColor(ColorOfCellText(text)));
        painter->setPen(Qt::black);
        // drawRect with a one pixel pen reaches one pixel past the rectangle's width and height,
        // so the frame is shrunk by one to stay on the swatch.
        painter->drawRect(swatch.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

} // namespace

// The colour 255 gives "$0000FF", or "$0000ff" in lower case. The six is a minimum width: a value
// above 0xFFFFFF prints up to eight digits, which with the "$" and the terminator still fits the
// 16 characters.
std::string ColorCellText(TColor color, bool upperCase) {
    char text[16];
    std::snprintf(text, sizeof text, upperCase ? "$%.6X" : "$%.6x", static_cast<unsigned>(color));
    return text;
}

// The whole text must be consumed: "$0000ff" and "255" both give 255, while "12x" or a lone "$"
// gives 0. A result of 0 therefore does not tell black from unreadable text.
TColor ColorOfCellText(const std::string &text) {
    unsigned value = 0;
    const bool hex = !text.empty() && text[0] == '$';
    const char *from = text.data() + (hex ? 1 : 0);
    auto [end, error] = std::from_chars(from, text.data() + text.size(), value, hex ? 16 : 10);
    return error == std::errc() && end == text.data() + text.size() && end != from ? static_cast<TColor>(value) : 0;
}

// Creates the controls once, without values: captions that depend on the chart type, list items of
// the free-line styles and all settings come later from DoSet and FillChart.
TLineParamsDlg::TLineParamsDlg(QWidget *owner) : TForm(owner) {
    setObjectName("LineParamsDlg");
    SetCaption("線属性設定画面");
    SetBorderStyle(bsDialog);
    resize(760, 520);
    FPages = new TPageControl(this, "PageControl1");
    FPages->setGeometry(4, 4, 752, 472);
    TTabSheet *pens = FPages->AddPage("TabSheet1", "グラフ線属性");
    // The six groups stand in the order XLS, XSTC, XST, YLS, YSTC, YST. The sources array in DoSet
    // and the targets array in the OK handler are matched to FPens by index, so the three must
    // change together.
    FPens[0] = PenGroup(pens, "X", "Xbar(X)管理図 線属性", true, 4, 4);
    FPens[1] = PenGroup(pens, "XCL", "Xbar(X)管理図 CL線属性", false, 4, 80);
    FPens[2] = PenGroup(pens, "XUL", "Xbar(X)管理限界線属性", false, 4, 156);
    FPens[3] = PenGroup(pens, "RS", "", true, 370, 4);
    FPens[4] = PenGroup(pens, "RSCL", "", false, 370, 80);
    FPens[5] = PenGroup(pens, "RSUL", "", false, 370, 156);
    // Reaches the group boxes of the second chart, FPens 3 to 5, through the parent of their
    // colour panel. DoSet needs them because their captions name the S or the R chart.
    for (int i = 0; i < 3; ++i)
        FSecondGroups[static_cast<size_t>(i)] = static_cast<TGroupBox *>(FPens[static_cast<size_t>(3 + i)].Color->parentWidget());
    (new TLabel(pens, "Label1", "フォーム色"))->setGeometry(4, 240, 80, 20);
    FFormColor = ColorPanel(pens, "PnlFormcolor", 90, 238);
    (new TLabel(pens, "Label2", "背景色"))->setGeometry(150, 240, 60, 20);
    FBackColor = ColorPanel(pens, "PnlBackColor", 210, 238);
    // Each of these buttons gets a group number of its own together with AllowAllUp, which makes
    // it an independent on/off switch instead of one choice among several.
    auto toggle = [](QWidget *parent, const std::string &name, const std::string &caption, int group, int x, int y) {
        auto *button = new TSpeedButton(parent, name, caption);
        button->AllowAllUp = true;
        button->SetGroupIndex(group);
        button->setGeometry(x, y, 240, 26);
        return button;
    };
    FSpDigits = toggle(pens, "SpeedButton8", "群内・群間変動小数点桁数指定", 8, 4, 274);
    FSpCount = new TSpinEdit(pens, "SpinEdit14", 0, 8);
    FSpCount->setGeometry(250, 274, 60, 24);
    FCpDigits = toggle(pens, "SpeedButton9", "管理図小数点桁数指定", 9, 4, 306);
    FCpCount = new TSpinEdit(pens, "SpinEdit15", 0, 8);
    FCpCount->setGeometry(250, 306, 60, 24);
    FSimpleHist = toggle(pens, "SpSimpleHist", "簡易ヒストグラム", 10, 370, 238);
    FSimpleHist->setGeometry(370, 238, 140, 26);
    FDispData = new TCheckBox(pens, "ChkDispData", "データ表示");
    FDispData->setGeometry(520, 240, 120, 22);
    // The data check applies with the simple histogram only. Disabling it does not clear its tick,
    // and OK stores that tick either way.
    FSimpleHist->OnClick = [this] { FDispData->setEnabled(FSimpleHist->Down()); };
    FUseMinMax = new TCheckBox(pens, "ChkUseMinMaxLine", "MIN、MAX線描画");
    FUseMinMax->setGeometry(370, 274, 200, 22);
    FOpenDiff = new TCheckBox(pens, "ChkOpenDiff", "管理値開差表示");
    FOpenDiff->setGeometry(370, 306, 200, 22);
    FLotLabel = new TLabel(pens, "Label7", "LOT横軸表示点数");
    FLotLabel->setGeometry(4, 342, 140, 20);
    FLotCount = new TSpinEdit(pens, "SpLotCnt", 10, 10000);
    FLotCount->setGeometry(150, 340, 80, 24);

    const char *pageNames[] = {"Xbar(X)管理線", "R(Rs)管理線", "S管理線"};
    for (int c = 0; c < 3; ++c) {
        const std::string key = ChartKeys[c];
        TTabSheet *page = FPages->AddPage("TsLine" + key, pageNames[c]);
        auto *automatic = new TSpeedButton(page, "sb" + key + "Auto", "Auto");
        // Auto and Manual of one page share a group, so pressing one releases the other. The
        // number differs per chart, 20 to 22, and AllowAllUp is not set here as it is for the
        // toggles on the first page.
        automatic->SetGroupIndex(20 + c);
        automatic->setGeometry(4, 4, 80, 26);
        auto *manual = new TSpeedButton(page, "sb" + key + "Manu", "Manual");
        manual->SetGroupIndex(20 + c);
        manual->setGeometry(88, 4, 80, 26);
        FAuto[static_cast<size_t>(c)] = automatic;
        FManual[static_cast<size_t>(c)] = manual;
        auto *lines = new QTableWidget(3, 9, page);
        lines->setObjectName(QString::fromStdString("mgLine" + key));
        lines->setHorizontalHeaderLabels(
            {"", "管理線表示", "名称", "名称表示", "値", "値表示", "2σ", "1σ", "4σ"});
        lines->verticalHeader()->hide();
        lines->verticalHeader()->setDefaultSectionSize(24);
        lines->horizontalHeader()->setDefaultSectionSize(84);
        lines->setColumnWidth(0, 50);
        lines->setGeometry(4, 36, 736, 110);
        const char *rows[] = {"UCL", "CL", "LCL"};
        for (int r = 0; r < 3; ++r)
            SetFixedCell(lines, r, 0, rows[r]);
        // The centre line has no zone lines: a check there does not stay.
        connect(lines, &QTableWidget::itemChanged, this, [lines](QTableWidgetItem *item) {
            // Unticking raises itemChanged once more, but the second call finds the item unchecked
            // and stops there.
            if (item->row() == RowCl && item->column() >= Col2Sigma && item->checkState() == Qt::Checked)
                item->setCheckState(Qt::Unchecked);
        });
        FControl[static_cast<size_t>(c)] = lines;
        auto *select = new TButton(page, "Button" + std::to_string(5 + 3 * c), "選択");
        select->setGeometry(660, 150, 80, 26);
        // The chart index is captured by value because the handler runs long after the loop has
        // ended.
        select->OnClick = [this, c] { SelectHistory(c); };

        auto *free = new QTableWidget(KFreeLineCount, 9, page);
        free->setObjectName(QString::fromStdString("MOStringGrid" + key));
        free->setHorizontalHeaderLabels({"", "規格線表示", "名称", "名称表示", "値", "値表示", "線色", "線種", "線幅"});
        free->verticalHeader()->hide();
        free->verticalHeader()->setDefaultSectionSize(28);
        free->horizontalHeader()->setDefaultSectionSize(86);
        free->setColumnWidth(0, 30);
        // A view does not own its item delegate, so the grid is passed as the parent and deletes
        // it.
        free->setItemDelegateForColumn(ColColor, new TSwatchDelegate(free));
        free->setGeometry(4, 182, 736, 250);
        for (int r = 0; r < KFreeLineCount; ++r) {
            SetFixedCell(free, r, 0, std::to_string(r + 1));
            auto *style = new TComboBox(free, "CbStyle" + key + std::to_string(r + 1));
            free->setCellWidget(r, ColStyle, style);
        }
        // Keeps a typed line width within 1 to 10: "12" becomes "10" and "0" becomes "1". Text
        // that is not an integer is left standing here and refused by ReadChart at OK. The
        // corrected text triggers the handler again, where it is in range and nothing more
        // happens.
        connect(free, &QTableWidget::itemChanged, this, [free](QTableWidgetItem *item) {
            if (item->column() != ColWidth)
                return;
            int width = 0;
            if (!TryStrictInteger(item->text().toStdString(), width))
                return;
            if (width > 10)
                item->setText("10");
            else if (width <= 0)
                item->setText("1");
        });
        // A double click on a colour cell opens the colour dialog, starting from the cell's
        // present colour. The result is stored as text, which the swatch delegate and ReadChart
        // both decode with ColorOfCellText.
        connect(free, &QTableWidget::cellDoubleClicked, this, [free](int row, int column) {
            if (column != ColColor)
                return;
            TColorDialog dialog(free);
            dialog.Color = ColorOfCellText(CellText(free, row, column));
            if (dialog.Execute())
                SetCellText(free, row, column, ColorCellText(dialog.Color, false));
        });
        FFree[static_cast<size_t>(c)] = free;
    }

    auto *ok = new TButton(this, "OK", "OK");
    ok->SetDefault(true);
    ok->setGeometry(576, 484, 85, 28);
    // The button has no modal result of its own, so the dialog closes only when this handler sets
    // mrOk at its end. A refused entry returns early and leaves the dialog open with FWork
    // unchanged.
    ok->OnClick = [this] {
        // Starting from FWork carries along what the controls do not hold, such as the histories
        // SelectHistory works on.
        TLineParams read = FWork;
        bool good = true;
        // Stops at the first chart that fails, so the user gets one message at a time.
        for (int c = 0; c < 3 && good; ++c)
            good = ReadChart(c, c == 0 ? read.XVS : c == 1 ? read.RVS : read.SVS,
                             c == 0 ? read.XPens : c == 1 ? read.RPens : read.SPens);
        if (!good)
            return;
        read.p.bsp = FSpDigits->Down();
        read.p.spcnt = FSpCount->Value();
        read.p.bcp = FCpDigits->Down();
        read.p.cpcnt = FCpCount->Value();
        read.FormColor = FFormColor->Color();
        read.BackColor = FBackColor->Color();
        read.bminiHist = FSimpleHist->Down();
        read.bminiData = FDispData->Checked();
        read.LCnt = FLotCount->Value();
        read.bUseMinMax = FUseMinMax->Checked();
        read.bOpenDiff = FOpenDiff->Checked();
        TGrapLineStyles *targets[] = {&read.XLS, &read.XSTC, &read.XST, &read.YLS, &read.YSTC, &read.YST};
        for (size_t i = 0; i < FPens.size(); ++i)
            ReadPen(FPens[i], *targets[i]);
        FWork = std::move(read);
        SetModalResult(mrOk);
    };
    auto *cancel = new TButton(this, "Cancel", "CANCEL", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(667, 484, 85, 28);
}

// A group has either marker controls or a style box, never both, and the pointers of the other
// kind stay null. FillPen and ReadPen tell the two kinds apart by MarkColor.
TLineParamsDlg::TPenControls TLineParamsDlg::PenGroup(QWidget *page, const std::string &key,
                                                     const std::string &caption, bool marker, int x, int y) {
    auto *group = new TGroupBox(page, "Gb" + key, caption);
    group->setGeometry(x, y, 360, 70);
    TPenControls c;
    (new TLabel(group, "LbColor" + key, "線色"))->setGeometry(8, 30, 34, 20);
    c.Color = ColorPanel(group, "Pnl" + key + "LineColor", 44, 28);
    (new TLabel(group, "LbWidth" + key, "線幅"))->setGeometry(90, 30, 34, 20);
    // Width 0 can be chosen only in the groups with a marker; the centre and limit lines start at
    // 1.
    c.Width = new TSpinEdit(group, "Sp" + key + "LineWidth", marker ? 0 : 1, 10);
    c.Width->setGeometry(126, 28, 54, 24);
    if (marker) {
        (new TLabel(group, "LbMark" + key, "マーカー"))->setGeometry(190, 30, 60, 20);
        c.MarkColor = ColorPanel(group, "Pnl" + key + "MarkColor", 250, 28);
        c.MarkSize = new TSpinEdit(group, "Sp" + key + "MarkSize", 1, 10);
        c.MarkSize->setGeometry(292, 28, 54, 24);
    } else {
        c.Style = new TComboBox(group, "Cbx" + key + "LineStyle");
        c.Style->SetItems(PenStyleNames);
        c.Style->setGeometry(190, 28, 156, 26);
    }
    return c;
}

void TLineParamsDlg::FillPen(const TPenControls &c, const TGrapLineStyles &s) {
    c.Color->SetColor(s.cl);
    c.Width->SetValue(s.wi);
    if (c.MarkColor) {
        c.MarkColor->SetColor(s.mcl);
        c.MarkSize->SetValue(s.ms);
    } else {
        c.Style->SetItemIndex(s.st);
    }
}

// Writes only the fields this kind of group shows. The others, for example st of a data line, keep
// what s already held.
void TLineParamsDlg::ReadPen(const TPenControls &c, TGrapLineStyles &s) const {
    s.cl = c.Color->Color();
    s.wi = c.Width->Value();
    if (c.MarkColor) {
        s.mcl = c.MarkColor->Color();
        s.ms = c.MarkSize->Value();
    } else {
        // With nothing selected the index is negative, and max turns that into the first style.
        s.st = static_cast<TPenStyle>(std::max(0, c.Style->ItemIndex()));
    }
}

// Shows one chart's control lines and free lines in its two grids. ReadChart is the counterpart
// and must use the same cell for the same field.
void TLineParamsDlg::FillChart(int chart, const TGrapViewStyles &v, const TFreeLinePens &pens) {
    (v.At ? FAuto : FManual)[static_cast<size_t>(chart)]->SetDown(true);
    QTableWidget *lines = FControl[static_cast<size_t>(chart)];
    // Setting cells would otherwise run the itemChanged handlers. For the free grid below this
    // also means that a stored width outside 1 to 10 is shown as it is and not clamped during
    // filling.
    QSignalBlocker quiet(lines);
    struct {
        bool Shown;
        const std::string &Name;
        bool NameShown;
        double Value;
        bool ValueShown;
    } rows[] = {{v.bUCL, v.nUCL, v.bnUCL, v.vUCL, v.bUCLVal},
                {v.bCL, v.nCL, v.bnCL, v.vCL, v.bCLVal},
                {v.bLCL, v.nLCL, v.bnLCL, v.vLCL, v.bLCLVal}};
    for (int r = 0; r < 3; ++r) {
        SetCheck(lines, r, ColShown, rows[r].Shown);
        SetCellText(lines, r, ColName, rows[r].Name);
        SetCheck(lines, r, ColNameShown, rows[r].NameShown);
        SetCellText(lines, r, ColValue, GeneralText(rows[r].Value));
        SetCheck(lines, r, ColValueShown, rows[r].ValueShown);
    }
    SetCheck(lines, RowUcl, Col2Sigma, v.bUCL2);
    SetCheck(lines, RowUcl, Col1Sigma, v.bUCL1);
    SetCheck(lines, RowUcl, Col4Sigma, v.bUCL4);
    SetCheck(lines, RowLcl, Col2Sigma, v.bLCL2);
    SetCheck(lines, RowLcl, Col1Sigma, v.bLCL1);
    SetCheck(lines, RowLcl, Col4Sigma, v.bLCL4);
    // The centre row gets unticked boxes too, and the itemChanged handler keeps them that way when
    // the user clicks one.
    for (int column = Col2Sigma; column <= Col4Sigma; ++column)
        SetCheck(lines, RowCl, column, false);

    QTableWidget *free = FFree[static_cast<size_t>(chart)];
    QSignalBlocker quietFree(free);
    for (int k = 1; k <= KFreeLineCount; ++k) {
        const int r = k - 1;
        const auto i = static_cast<size_t>(k);
        SetCheck(free, r, ColShown, v.KikakuArrayVisible[i]);
        SetCellText(free, r, ColName, v.KikakuArrayName[i]);
        SetCheck(free, r, ColNameShown, v.KikakuArrayNameVis[i]);
        SetCellText(free, r, ColValue, GeneralText(v.KikakuArrayValue[i]));
        SetCheck(free, r, ColValueShown, v.KikakuArrayValueVis[i]);
        // KikakuArrayLStyle holds the line's colour value, not a pen style; the style and width
        // shown next to it come from pens.
        SetCellText(free, r, ColColor, ColorCellText(static_cast<TColor>(v.KikakuArrayLStyle[i])));
        auto *style = static_cast<TComboBox *>(free->cellWidget(r, ColStyle));
        // The boxes are created without items, so the list has to be set before an index can be
        // selected.
        style->SetItems(FreeStyleNames);
        style->SetItemIndex(pens[i].st);
        SetCellText(free, r, ColWidth, std::to_string(pens[i].wi));
    }
}

// Returns false after showing a message if a free line's value or width does not read. The
// control-line values are not part of that check: a bad one silently keeps its former number.
bool TLineParamsDlg::ReadChart(int chart, TGrapViewStyles &v, TFreeLinePens &pens) const {
    QTableWidget *free = FFree[static_cast<size_t>(chart)];
    // The strict fields are checked first, so that a refusal leaves everything as it was.
    for (int r = 0; r < KFreeLineCount; ++r) {
        double value;
        int width;
        // The character "\x01" stands for no error. An empty string could not do so, because a
        // refused cell may itself be empty and its text is what goes into bad.
        std::string bad = !TryTextToFloat(CellText(free, r, ColValue), value) ? CellText(free, r, ColValue)
                          : !TryStrictInteger(CellText(free, r, ColWidth), width)    ? CellText(free, r, ColWidth)
                                                                           : std::string("\x01");
        if (bad != "\x01") {
            KvMessageBox("'" + bad + "' is not a valid number", Caption(), MB_OK | MB_ICONERROR);
            return false;
        }
    }
    v.At = FAuto[static_cast<size_t>(chart)]->Down();
    const QTableWidget *lines = FControl[static_cast<size_t>(chart)];
    v.bUCL = Checked(lines, RowUcl, ColShown);
    v.bCL = Checked(lines, RowCl, ColShown);
    v.bLCL = Checked(lines, RowLcl, ColShown);
    v.nUCL = CellText(lines, RowUcl, ColName);
    v.nCL = CellText(lines, RowCl, ColName);
    v.nLCL = CellText(lines, RowLcl, ColName);
    v.bnUCL = Checked(lines, RowUcl, ColNameShown);
    v.bnCL = Checked(lines, RowCl, ColNameShown);
    v.bnLCL = Checked(lines, RowLcl, ColNameShown);
    // The old value in v is the fallback, which works because the OK handler passes a copy of
    // FWork and not a blank structure.
    v.vUCL = Lenient(CellText(lines, RowUcl, ColValue), v.vUCL);
    v.vCL = Lenient(CellText(lines, RowCl, ColValue), v.vCL);
    v.vLCL = Lenient(CellText(lines, RowLcl, ColValue), v.vLCL);
    v.bUCLVal = Checked(lines, RowUcl, ColValueShown);
    v.bCLVal = Checked(lines, RowCl, ColValueShown);
    v.bLCLVal = Checked(lines, RowLcl, ColValueShown);
    v.bUCL2 = Checked(lines, RowUcl, Col2Sigma);
    v.bUCL1 = Checked(lines, RowUcl, Col1Sigma);
    v.bUCL4 = Checked(lines, RowUcl, Col4Sigma);
    v.bLCL2 = Checked(lines, RowLcl, Col2Sigma);
    v.bLCL1 = Checked(lines, RowLcl, Col1Sigma);
    v.bLCL4 = Checked(lines, RowLcl, Col4Sigma);
    for (int k = 1; k <= KFreeLineCount; ++k) {
        const int r = k - 1;
        const auto i = static_cast<size_t>(k);
        v.KikakuArrayVisible[i] = Checked(free, r, ColShown);
        v.KikakuArrayName[i] = CellText(free, r, ColName);
        v.KikakuArrayNameVis[i] = Checked(free, r, ColNameShown);
        // Value and width passed the check at the top, so these conversions write straight into
        // the target without testing the result.
        TryTextToFloat(CellText(free, r, ColValue), v.KikakuArrayValue[i]);
        v.KikakuArrayValueVis[i] = Checked(free, r, ColValueShown);
        v.KikakuArrayLStyle[i] = static_cast<int32_t>(ColorOfCellText(CellText(free, r, ColColor)));
        auto *style = static_cast<TComboBox *>(free->cellWidget(r, ColStyle));
        pens[i].st = static_cast<TPenStyle>(std::max(0, style->ItemIndex()));
        TryStrictInteger(CellText(free, r, ColWidth), pens[i].wi);
    }
    return true;
}

// Hands the values now in the grid, including edits not yet confirmed, to the control-line dialog
// and puts its choice back into the same cells. A cell that does not read is passed as 0.
void TLineParamsDlg::SelectHistory(int chart) {
    QTableWidget *lines = FControl[static_cast<size_t>(chart)];
    double ucl = Lenient(CellText(lines, RowUcl, ColValue), 0);
    double cl = Lenient(CellText(lines, RowCl, ColValue), 0);
    double lcl = Lenient(CellText(lines, RowLcl, ColValue), 0);
    // A reference into FWork, not a copy: changes made to it reach the caller if this dialog ends
    // with OK and are dropped on Cancel.
    TControlValHistory &history = chart == 0 ? FWork.Xrec : chart == 1 ? FWork.Rrec : FWork.Srec;
    TControlLinesDlg dialog(this);
    // The order here is centre, upper, lower, unlike the grid's rows, and the chart is passed as 1
    // to 3.
    if (!dialog.ControlLinesSet(cl, ucl, lcl, chart + 1, history))
        return;
    QSignalBlocker quiet(lines);
    SetCellText(lines, RowUcl, ColValue, GeneralText(ucl));
    SetCellText(lines, RowCl, ColValue, GeneralText(cl));
    SetCellText(lines, RowLcl, ColValue, GeneralText(lcl));
}

// params is written only after OK. On Cancel the caller's values stay as they were, and FWork is
// overwritten at the next call.
bool TLineParamsDlg::DoSet(int uGrap, TLineParams &params, bool bLot) {
    FWork = params;
    FPages->SetActivePageIndex(0);
    const std::string prefix = uGrap == 1 ? "S" : "R(Rs)";
    FSecondGroups[0]->SetCaption(prefix + "管理図" + "線属性");
    FSecondGroups[1]->SetCaption(prefix + "管理図" + "CL" + "線属性");
    FSecondGroups[2]->SetCaption(prefix + "管理限界線属性");
    const TGrapLineStyles *sources[] = {&params.XLS, &params.XSTC, &params.XST,
                                        &params.YLS, &params.YSTC, &params.YST};
    for (size_t i = 0; i < FPens.size(); ++i)
        FillPen(FPens[i], *sources[i]);
    FFormColor->SetColor(params.FormColor);
    FBackColor->SetColor(params.BackColor);
    FSpDigits->SetDown(params.p.bsp);
    FSpCount->SetValue(params.p.spcnt);
    FCpDigits->SetDown(params.p.bcp);
    FCpCount->SetValue(params.p.cpcnt);
    FSimpleHist->SetDown(params.bminiHist);
    FDispData->SetChecked(params.bminiData);
    // Applies the rule of the histogram button's click handler to the state the dialog opens with.
    FDispData->setEnabled(params.bminiHist);
    FUseMinMax->SetChecked(params.bUseMinMax);
    FOpenDiff->SetChecked(params.bOpenDiff);
    // Without bLot the point count is hidden but still filled, because the OK handler reads it in
    // either case.
    FLotLabel->setVisible(bLot);
    FLotCount->setVisible(bLot);
    FLotCount->SetValue(params.LCnt);
    // All three charts are filled and later read back, whichever second chart uGrap selects.
    FillChart(0, params.XVS, params.XPens);
    FillChart(1, params.RVS, params.RPens);
    FillChart(2, params.SVS, params.SPens);
    if (ShowModal() != mrOk)
        return false;
    // The OK handler has already moved the accepted values into FWork by the time ShowModal
    // returns mrOk.
    params = FWork;
    return true;
}
