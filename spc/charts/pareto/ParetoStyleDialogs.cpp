// The Pareto chart's settings dialogs. The code grid keeps all 100 entries; the last one has
// no visible row but is pasted, swapped and cleared with the others.
#include "spc/charts/pareto/ParetoStyleDialogs.h"

#include "platform/ui/Clipboard.h"
#include "platform/ui/Dialogs.h"

#include <QHeaderView>
#include <QLineEdit>

namespace {

// Builds two modal dialogs that edit the chart settings, one for texts, switches and the code
// table, the other for colours, bar count and the three-dimensional view. Each constructor copies
// the settings into controls, and edits stay in those controls until the OK handler writes them to
// FSettings. Paste, Swap and ClearTable therefore change only the grid. Execute shows the dialog
// and reports whether it was closed with OK.
enum { ColNumber, ColCode, ColName };

// Gives the check boxes a common size, so a caller chooses only the position. The returned box is
// stored in FSwitches under the name of its settings field, which is how Apply finds it again.
TCheckBox *Switch(QWidget *parent, const std::string &name, const std::string &caption, bool value, int x, int y) {
    auto *box = new TCheckBox(parent, name, caption);
    box->setGeometry(x, y, 300, 22);
    box->SetChecked(value);
    return box;
}

// A cell that was never filled has no item object; it reads as empty text.
std::string CellText(QTableWidget *grid, int row, int column) {
    QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// The grid takes ownership of the new item and deletes the one it replaces, so an item pointer
// must not be kept across this call.
void SetCell(QTableWidget *grid, int row, int column, const std::string &text) {
    grid->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
}

// Hands back only the OK button, so that the caller can attach the code that stores the settings.
// Cancel gets no such handler, which leaves FSettings as it was.
TButton *OkCancel(TForm *form, int x, int y) {
    auto *ok = new TButton(form, "OK", "OK", mrOk);
    ok->setGeometry(x, y, 85, 28);
    auto *cancel = new TButton(form, "Cancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(x + 95, y, 85, 28);
    return ok;
}

} // namespace

// --- TPChartStyle2

TPChartStyle2::TPChartStyle2(TFormat1 &settings, QWidget *owner) : TForm(owner), FSettings(settings) {
    setObjectName("PChartStyle2");
    SetCaption("画面表示設定");
    resize(560, 560);
    const TFormat1 &s = settings;
    auto *pages = new TPageControl(this, "PageControl1");
    pages->setGeometry(4, 4, 552, 510);
    TTabSheet *page1 = pages->AddPage("TabSheet1", "表示設定");
    auto *group = new TGroupBox(page1, "GroupBox1", "タイトル設定");
    group->setGeometry(4, 4, 536, 130);
    auto *lt = new TLabel(group, "Label1", "タイトル");
    lt->setGeometry(8, 22, 80, 20);
    FTitle = new TEdit(group, "Title", s.Title);
    FTitle->setMaxLength(64);
    FTitle->setGeometry(90, 20, 430, 24);
    auto *ls = new TLabel(group, "Label2", "サイズ");
    ls->setGeometry(8, 52, 80, 20);
    // Two typed digits are taken; a size above 40 is set back to 40 at once.
    FFontSize = new TSpinEdit(group, "TitleFontSize", 0, 99);
    FFontSize->findChild<QLineEdit *>()->setMaxLength(2);
    // Should SetValue raise OnChange again, the nested call sees 40 and stops.
    FFontSize->OnChange = [this] {
        if (FFontSize->Value() > 40)
            FFontSize->SetValue(40);
    };
    FFontSize->SetValue(s.TitleFontSize);
    FFontSize->setGeometry(90, 50, 60, 24);
    auto *lc = new TLabel(group, "Label3", "文字色");
    lc->setGeometry(160, 52, 60, 20);
    FFontColor = new TColorPanel(group, "TitleFontColor", s.TitleFontColor);
    FFontColor->setGeometry(220, 50, 40, 24);
    FBold = new TSpeedButton(group, "TitleFontStyle", "太字");
    // A group of its own together with AllowAllUp makes the button a toggle that can be released
    // again; otherwise one button of a group would stay down.
    FBold->AllowAllUp = true;
    FBold->SetGroupIndex(1);
    FBold->SetDown(s.TitleFontStyle);
    FBold->setGeometry(270, 50, 60, 24);
    // The key has to equal the name in Apply's table, because Apply looks the box up by it. A new
    // switch needs an entry in both places.
    FSwitches["TitleLineFd"] = Switch(group, "TitleLineFd", "改行表示", s.TitleLineFd, 340, 50);
    auto *lct = new TLabel(group, "Label4", "サンプル累計タイトル");
    lct->setGeometry(8, 90, 160, 20);
    FCTitle = new TEdit(group, "CTitle", s.CTitle);
    FCTitle->setMaxLength(16);
    FCTitle->setGeometry(170, 88, 200, 24);

    FUnitName = new TEdit(page1, "UnitName", s.UnitName);
    FUnitName->setMaxLength(14);
    FUnitName->setGeometry(330, 144, 200, 24);
    FSwitches["LUnit"] = Switch(page1, "LUnit", "左軸単位を表示", s.LUnit, 8, 144);
    FSwitches["RUnit"] = Switch(page1, "RUnit", "右軸軸単位（％）を表示", s.RUnit, 8, 170);
    FSwitches["MaxSet"] = Switch(page1, "MaxSet", "縦軸最大値を指定", s.MaxSet, 8, 196);
    // The spin range is wider than the accepted one so that a larger number can be entered and
    // then set back to 999999999 by the handler. Apply repeats the limit when it reads the value.
    FMaxVal = new TSpinEdit(page1, "MaxVal", 0, 2147483647);
    FMaxVal->OnChange = [this] {
        if (FMaxVal->Value() > 999999999)
            FMaxVal->SetValue(999999999);
    };
    FMaxVal->SetValue(s.MaxVal);
    FMaxVal->setGeometry(330, 196, 140, 24);
    FSwitches["LabelDrow"] = Switch(page1, "LabelDrow", "グラフラベルの表示", s.LabelDrow, 8, 222);
    FSwitches["LineStPint"] = Switch(page1, "LineStPint", "0％から折線グラフを表示", s.LineStPint, 8, 248);
    FSwitches["GLabel"] = Switch(page1, "GLabel", "棒グラフ項目名を表示", s.GLabel, 8, 274);
    FSwitches["CmtStyle"] = Switch(page1, "CmtStyle", "棒グラフ項目名を縦書き表示", s.CmtStyle, 8, 300);
    FSwitches["ButtonSet"] = Switch(page1, "ButtonSet", "印刷・Excel貼付けボタンを表示", s.ButtonSet, 8, 326);
    FSwitches["GraphDlg"] = Switch(page1, "GraphDlg", "このダイアログを画面に表示", s.GraphDlg, 8, 352);

    TTabSheet *page2 = pages->AddPage("TabSheet2", "コード読替え表");
    // One row more than there are entries makes row numbers equal entry numbers: row 1 shows
    // Codes[0] and row 100 shows Codes[99]. Code that moves between grid and table must keep this
    // shift of one.
    FGrid = new QTableWidget(ParetoCodeCount + 1, 3, page2);
    FGrid->setObjectName("CodeGrid");
    FGrid->setHorizontalHeaderLabels({"", "コード", "コメント"});
    FGrid->verticalHeader()->hide();
    FGrid->setGeometry(4, 4, 536, 420);
    for (int row = 1; row <= ParetoCodeCount; ++row) {
        SetCell(FGrid, row, ColNumber, std::to_string(row));
        SetCell(FGrid, row, ColCode, s.Codes[row - 1].Code);
        SetCell(FGrid, row, ColName, s.Codes[row - 1].DisplayName);
    }
    // Row 0 stands for the grid's fixed header row; row 100 holds the last entry, unseen.
    FGrid->setRowHidden(0, true);
    FGrid->setRowHidden(ParetoCodeCount, true);
    FCmtUsed = new TSpeedButton(page2, "CmtUsed", "コード読替え表を使用する");
    FCmtUsed->AllowAllUp = true;
    FCmtUsed->SetGroupIndex(2);
    FCmtUsed->SetDown(s.CmtUsed);
    FCmtUsed->setGeometry(4, 432, 200, 26);
    auto *paste = new TButton(page2, "Paste", "貼付け");
    paste->setGeometry(214, 432, 100, 26);
    paste->OnClick = [this] { Paste(); };
    auto *swap = new TButton(page2, "Swap", "文字入替え");
    swap->setGeometry(324, 432, 100, 26);
    swap->OnClick = [this] { Swap(); };
    auto *clear = new TButton(page2, "Clear", "クリアー");
    clear->setGeometry(434, 432, 100, 26);
    clear->OnClick = [this] { ClearTable(); };
    // Storing hangs on the OK button alone, so closing the dialog another way skips Apply.
    OkCancel(this, 370, 524)->OnClick = [this] { Apply(); };
}

// Fills the grid downwards from the current row, one clipboard line per row, as a spreadsheet
// copies its cells. A line counts only when CR LF ends it, so text without any line end changes
// nothing.
void TPChartStyle2::Paste() {
    const std::string text = Clipboard().AsText();
    // The current row is -1 when no cell is current, and row 0 is the hidden placeholder; both
    // cases start at the first entry.
    const int current = std::max(1, FGrid->currentRow());
    // Lines without a tab go to a single column: the name column if the current cell is there,
    // else the code column, even when the number column is current.
    const int column = FGrid->currentColumn() == ColName ? ColName : ColCode;
    size_t start = 0;
    for (int i = 0;; ++i) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            break;
        const std::string line = text.substr(start, end - start);
        start = end + 2;
        const int row = current + i;
        if (row > ParetoCodeCount - 1)
            break;
        // The first tab separates code from name, and later tabs stay in the name. "A01", a tab
        // and "Scratch" fill both columns, whatever column is current. An empty line blanks its
        // one target cell.
        if (const size_t tab = line.find('\t'); tab != std::string::npos) {
            SetCell(FGrid, row, ColCode, line.substr(0, tab));
            SetCell(FGrid, row, ColName, line.substr(tab + 1));
        } else {
            SetCell(FGrid, row, column, line);
        }
    }
}

void TPChartStyle2::Swap() {
    for (int row = 1; row <= ParetoCodeCount; ++row) {
        // Both texts are read before either cell is written, since writing the code cell first
        // would lose the code. The loop includes row 100, which is out of sight.
        const std::string code = CellText(FGrid, row, ColCode), name = CellText(FGrid, row, ColName);
        SetCell(FGrid, row, ColCode, name);
        SetCell(FGrid, row, ColName, code);
    }
}

void TPChartStyle2::ClearTable() {
    // The number column is left alone, as it is filled only once, in the constructor.
    for (int row = 1; row <= ParetoCodeCount; ++row) {
        SetCell(FGrid, row, ColCode, {});
        SetCell(FGrid, row, ColName, {});
    }
}

// Copies the controls into FSettings. Fields without a control here, such as the colours of the
// other dialog, keep their values.
void TPChartStyle2::Apply() {
    TFormat1 &s = FSettings;
    s.Title = FTitle->Text();
    // The limit is applied again here, so the stored size is at most 40 even if the change handler
    // did not run.
    s.TitleFontSize = std::min(40, FFontSize->Value());
    s.TitleFontColor = FFontColor->Value();
    s.TitleFontStyle = FBold->Down();
    s.CTitle = FCTitle->Text();
    s.UnitName = FUnitName->Text();
    s.MaxVal = std::min(999999999, FMaxVal->Value());
    s.CmtUsed = FCmtUsed->Down();
    // Pairs each box name with the member it sets, so one loop can store them all. The names must
    // be keys the constructor put into FSwitches.
    const std::pair<const char *, bool TFormat1::*> switches[] = {{"TitleLineFd", &TFormat1::TitleLineFd},
                                                                  {"LUnit", &TFormat1::LUnit},
                                                                  {"RUnit", &TFormat1::RUnit},
                                                                  {"MaxSet", &TFormat1::MaxSet},
                                                                  {"LabelDrow", &TFormat1::LabelDrow},
                                                                  {"LineStPint", &TFormat1::LineStPint},
                                                                  {"GLabel", &TFormat1::GLabel},
                                                                  {"CmtStyle", &TFormat1::CmtStyle},
                                                                  {"ButtonSet", &TFormat1::ButtonSet},
                                                                  {"GraphDlg", &TFormat1::GraphDlg}};
    for (const auto &[name, field] : switches)
        s.*field = FSwitches.at(name)->Checked();
    // Writes the entire table, so entries blanked in the grid are blanked in the settings too.
    for (int row = 1; row <= ParetoCodeCount; ++row)
        s.Codes[row - 1] = {CellText(FGrid, row, ColCode), CellText(FGrid, row, ColName)};
}

// False means the dialog was left without OK, so the caller can skip redrawing or saving.
bool TPChartStyle2::Execute() {
    return ShowModal() == mrOk;
}

// --- TPChartStyle

TPChartStyle::TPChartStyle(TFormat1 &settings, QWidget *owner) : TForm(owner), FSettings(settings) {
    setObjectName("PChartStyle");
    SetCaption("パレート図表示設定");
    resize(460, 330);
    const TFormat1 &s = settings;
    auto *group = new TGroupBox(this, "GroupBox1", "表示色設定");
    group->setGeometry(4, 4, 250, 280);
    FEachColor = new TSpeedButton(group, "EachColor", "棒グラフの色分けを行う");
    FEachColor->AllowAllUp = true;
    FEachColor->SetGroupIndex(1);
    FEachColor->setGeometry(8, 22, 230, 26);
    // One row per colour panel; Field points at the dialog member that receives the new panel, so
    // the loop can create the panel and fill the member together. A null or repeated Field would
    // break the reads in the OK handler.
    struct TSwatch {
        const char *Name, *Caption;
        TColor Value;
        TColorPanel **Field;
    };
    const TSwatch swatches[] = {{"GraphColor", "棒グラフ表示色", s.GraphColor, &FGraphColor},
                                {"LineColor", "折れ線表示色", s.LineColor, &FLineColor},
                                {"SideColor", "左端表示色", s.SideColor, &FSideColor},
                                {"FormColor", "フォーム色", s.FormColor, &FFormColor},
                                {"BackColor", "グラフ背景色", s.BackColor, &FBackColor}};
    // Rows are 40 pixels apart: the five panels start at 58, 98, 138, 178 and 218, and the last
    // ends at 242, inside the group's height of 280.
    int y = 58;
    for (const TSwatch &w : swatches) {
        auto *label = new TLabel(group, std::string("L") + w.Name, w.Caption);
        label->setGeometry(8, y + 2, 150, 20);
        *w.Field = new TColorPanel(group, w.Name, w.Value);
        (*w.Field)->setGeometry(170, y, 60, 24);
        y += 40;
    }
    // The single bar colour does not apply while each bar has its own, so its panel is disabled
    // then.
    FEachColor->OnClick = [this] { FGraphColor->setEnabled(!FEachColor->Down()); };
    FEachColor->SetDown(s.EachColor);
    // Set directly from the settings, so the opening state does not depend on SetDown raising
    // OnClick.
    FGraphColor->setEnabled(!s.EachColor);
    auto *group3d = new TGroupBox(this, "GroupBox2", "3D表示設定");
    group3d->setGeometry(262, 4, 190, 60);
    FD3 = new TCheckBox(group3d, "D3Graph", "3D表示");
    FD3->setGeometry(8, 24, 170, 22);
    FD3->SetChecked(s.D3Graph);
    auto *lc = new TLabel(this, "Label1", "表示グラフ数");
    lc->setGeometry(262, 80, 100, 20);
    // A count of 0 is allowed and gives a chart without bars; the upper end stays below
    // ParetoMaxBars, so BuildParetoPlot does not cut it.
    FGraphCnt = new TSpinEdit(this, "GraphCnt", 0, 100);
    FGraphCnt->SetMaxLength(1); // typing takes one digit; the arrows reach 100
    FGraphCnt->SetValue(s.GraphCnt);
    FGraphCnt->setGeometry(370, 78, 70, 24);
    FGSection = new TCheckBox(this, "GSection", "指定グラフ本数間隔で表示");
    FGSection->setGeometry(262, 110, 190, 22);
    FGSection->SetChecked(s.GSection);
    // The handler runs after the constructor has returned, so it captures the dialog and writes
    // through FSettings, not through the constructor's parameter.
    OkCancel(this, 270, 292)->OnClick = [this] {
        TFormat1 &t = FSettings;
        t.EachColor = FEachColor->Down();
        t.GSection = FGSection->Checked();
        // Stored even while its panel is disabled, so the single colour is still there when
        // separate bar colours are switched off later.
        t.GraphColor = FGraphColor->Value();
        t.LineColor = FLineColor->Value();
        t.BackColor = FBackColor->Value();
        t.SideColor = FSideColor->Value();
        t.FormColor = FFormColor->Value();
        t.GraphCnt = FGraphCnt->Value();
        t.D3Graph = FD3->Checked();
    };
}

// True only after OK; otherwise the colours, bar count and view flags in FSettings are unchanged
// by this dialog.
bool TPChartStyle::Execute() {
    return ShowModal() == mrOk;
}
