// The p/np chart's settings dialogs and its alarm list window.
#include "spc/charts/pnp/PnPDialogs.h"

#include "platform/system/AnsiText.h"
#include "platform/system/CheckedNumber.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/MessageBox.h"
#include "platform/system/TextFile.h"
#include "platform/ui/Dialogs.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/xml/Encoding.h"
#include "spc/charts/common/ChartQuery.h"
#include "spc/charts/common/ChartTimeStep.h"
#include "spc/charts/pnp/PnPChartU.h"
#include "spc/charts/pnp/PnPPaint.h"

#include <QHeaderView>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace {

// The index of a name is the style number kept in the settings, so the order must not change. The
// range check in StyleBox has to follow the number of entries.
const char *const StyleNames[] = {"実線", "破線", "点線", "一点鎖線", "二点鎖線"};

TLabel *Label(QWidget *parent, const std::string &name, const std::string &caption, int x, int y, int w = 110) {
    auto *label = new TLabel(parent, name, caption);
    label->setGeometry(x, y, w, 20);
    return label;
}

TSpinEdit *Spin(QWidget *parent, const std::string &name, int min, int max, int value, int x, int y) {
    auto *spin = new TSpinEdit(parent, name, min, max);
    spin->SetValue(value);
    spin->setGeometry(x, y, 90, 24);
    return spin;
}

// A style outside 0 to 4 is shown as entry 0. Since the dialog writes back the selected index, a
// stored 7 becomes 0 when the user confirms without touching the box.
TComboBox *StyleBox(QWidget *parent, const std::string &name, int style, int x, int y) {
    auto *box = new TComboBox(parent, name);
    box->SetItems(std::vector<std::string>(std::begin(StyleNames), std::end(StyleNames)));
    box->SetItemIndex(style >= 0 && style <= 4 ? style : 0);
    box->setGeometry(x, y, 110, 24);
    return box;
}

// The OK button carries no modal result of its own: confirm decides, and when it returns false the
// dialog stays open with the input as typed. The click handler outlives this call, so it holds
// confirm and form by copy, not by reference.
void OkCancel(TForm *form, int x, int y, std::function<bool()> confirm, const std::string &cancel = "Cancel") {
    auto *ok = new TButton(form, "OK", "OK");
    ok->setGeometry(x, y, 85, 28);
    ok->OnClick = [form, confirm] {
        if (confirm())
            form->SetModalResult(mrOk);
    };
    auto *c = new TButton(form, "Cancel", cancel, mrCancel);
    c->Cancel = true;
    c->setGeometry(x + 95, y, 85, 28);
}

std::string General(double value) {
    return FloatToText(value);
}

// QTableWidget returns a null item for a cell that was never filled; such a cell reads as empty
// text.
std::string CellText(QTableWidget *grid, int row, int column) {
    QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().toStdString() : std::string();
}

// The table takes ownership of the new item and deletes the one it replaces, so an item pointer
// fetched before this call must not be used after it.
void SetCell(QTableWidget *grid, int row, int column, const std::string &text) {
    grid->setItem(row, column, new QTableWidgetItem(QString::fromStdString(text)));
}

} // namespace

// Reads the number at the start of the text and ignores what follows: "12.5%" gives 12.5. Empty
// text, text without a leading number and a value too large for a double all give 0, because
// from_chars leaves the value as it was when it fails.
double PnPLeadingNumber(const std::string &text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    // from_chars accepts a minus sign but not a plus, so "+5" would read as 0 without this step.
    if (text[start] == '+')
        ++start;
    double value = 0;
    std::from_chars(text.data() + start, text.data() + text.size(), value);
    // from_chars also parses "inf" and "nan", which must not reach the settings as limits.
    return std::isfinite(value) ? value : 0;
}

// The integer counterpart stops at the first character that is not a digit: "3.7" gives 3 and "x"
// gives 0. Unlike PnPLeadingNumber it saturates on overflow, so "99999999999" gives the largest
// int.
int PnPLeadingInteger(const std::string &text) {
    size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos)
        return 0;
    if (text[start] == '+')
        ++start;
    int value = 0;
    const std::errc ec = std::from_chars(text.data() + start, text.data() + text.size(), value).ec;
    // On overflow from_chars does not store a value, so the sign has to be taken from the text to
    // choose the end of the range.
    if (ec == std::errc::result_out_of_range)
        return text[start] == '-' ? std::numeric_limits<int>::lowest() : std::numeric_limits<int>::max();
    return ec == std::errc() ? value : 0;
}

// Goes through the unscaled ratio: dividing by the source factor gives the value as TPnPChartSet
// stores it, and multiplying by the target factor gives the value to display.
double PnPConvertUnit(double value, int from, int to) {
    return value / PnPUnitFactor(from) * PnPUnitFactor(to);
}

// --- TPnPLineParam

TPnPLineParam::TPnPLineParam(TProps &props, QWidget *owner) : TForm(owner), FProps(props) {
    // Each input is registered in a map under the name of its setting, and Apply finds it again by
    // that name. A control renamed here must be renamed there too. The settings themselves stay
    // unchanged until OK.
    setObjectName("PnPLineParam");
    SetCaption("表示設定画面");
    resize(560, 470);
    const TProps &s = props;
    auto *pages = new TPageControl(this, "PageControl1");
    pages->setGeometry(4, 4, 552, 420);
    TTabSheet *page1 = pages->AddPage("TabSheet1", "p/np管理図設定");
    auto *line = new TGroupBox(page1, "GroupBox1", "p/np線属性");
    line->setGeometry(4, 4, 536, 120);
    Label(line, "Label1", "線色", 8, 24);
    FColors["PnPColor"] = new TColorPanel(line, "PnPColor", s.PnPColor);
    FColors["PnPColor"]->setGeometry(120, 22, 60, 24);
    Label(line, "Label2", "Line Width", 8, 54);
    FSpins["PnPWidth"] = Spin(line, "PnPWidth", 1, 10, s.PnPWidth, 120, 52);
    Label(line, "Label3", "MarkSize", 8, 84);
    FSpins["PnPMarkSize"] = Spin(line, "PnPMarkSize", 1, 10, s.PnPMarkSize, 120, 82);
    FStyles["PnPStyle"] = StyleBox(line, "PnPStyle", s.PnPStyle, 260, 52);
    // The box is hidden but not dropped, because Apply still reads its index to write PnPStyle
    // back.
    FStyles["PnPStyle"]->hide();
    Label(page1, "Label4", "横軸表示点数", 8, 140);
    FSpins["DrowDataCnt"] = Spin(page1, "DrowDataCnt", 0, 99999, s.DrowDataCnt, 120, 138);
    Label(page1, "Label5", "小数点桁数", 8, 170);
    FSpins["PointCnt"] = Spin(page1, "PointCnt", 0, 10, s.PointCnt, 120, 168);
    Label(page1, "Label6", "フォーム色", 8, 200);
    FColors["FormColor"] = new TColorPanel(page1, "FormColor", s.FormColor);
    FColors["FormColor"]->setGeometry(120, 198, 60, 24);
    Label(page1, "Label7", "背景色", 8, 230);
    FColors["BackColor"] = new TColorPanel(page1, "BackColor", s.BackColor);
    FColors["BackColor"]->setGeometry(120, 228, 60, 24);

    TTabSheet *page2 = pages->AddPage("TabSheet2", "管理線設定");
    struct TChartLines {
        const char *Prefix, *Caption;
        bool UCLFlg, CLFlg, LCLFlg;
        double UCL, CL, LCL, Factor;
        bool Auto;
    };
    // The limits of the p chart are stored as ratios and edited as percentages, hence the factor
    // 100: a stored 0.05 appears as 5, and Apply divides by 100 again. The np limits are counts
    // and pass through with factor 1.
    const TChartLines charts[] = {
        {"P", "p管理図線設定", s.PUCLFlg, s.PCLFlg, s.PLCLFlg, s.PUCLVal, s.PCLVal, s.PLCLVal, 100, s.PControlAuto},
        {"NP", "np管理図線設定", s.NPUCLFlg, s.NPCLFlg, s.NPLCLFlg, s.NPUCLVal, s.NPCLVal, s.NPLCLVal, 1,
         s.NPControlAuto},
    };
    for (int i = 0; i < 2; ++i) {
        const TChartLines &c = charts[i];
        const std::string p = c.Prefix;
        auto *group = new TGroupBox(page2, "Group" + p, c.Caption);
        group->setGeometry(4 + i * 270, 4, 264, 150);
        const char *lines[] = {"UCL", "CL", "LCL"};
        const bool flags[] = {c.UCLFlg, c.CLFlg, c.LCLFlg};
        const double values[] = {c.UCL, c.CL, c.LCL};
        // The map keys are put together from chart, line and suffix: "NP", "LCL" and "Val" give
        // "NPLCLVal". Apply spells the same keys out in full.
        for (int k = 0; k < 3; ++k) {
            const std::string name = p + lines[k];
            FFlags[name + "Flg"] = new TCheckBox(group, name + "Flg", std::string(lines[k]) + "表示");
            FFlags[name + "Flg"]->setGeometry(8, 22 + k * 30, 90, 22);
            FFlags[name + "Flg"]->SetChecked(flags[k]);
            FValues[name + "Val"] = new TEdit(group, name + "Val", General(values[k] * c.Factor));
            FValues[name + "Val"]->setGeometry(100, 22 + k * 30, 90, 24);
        }
        FAuto[p + "Auto"] = new TRadioButton(group, p + "Auto", "Ａ");
        FAuto[p + "Auto"]->setGeometry(200, 22, 50, 22);
        // The manual button is not kept in a map. Radio buttons under one parent exclude each
        // other in Qt, so the state of the Auto button alone tells which mode is chosen.
        auto *manual = new TRadioButton(group, p + "Manual", "Ｍ");
        manual->setGeometry(200, 52, 50, 22);
        FAuto[p + "Auto"]->setChecked(c.Auto);
        manual->setChecked(!c.Auto);
    }
    struct TPenRow {
        const char *Name, *Caption;
        int Color, Style, Width;
    };
    // There is one set of pens for both charts, unlike the limits above, which exist separately
    // for p and np.
    const TPenRow pens[] = {{"UCL", "UCL線属性", s.UCLColor, s.UCLStyle, s.UCLWidth},
                            {"CL", "CL線属性", s.CLColor, s.CLStyle, s.CLWidth},
                            {"LCL", "LCL線属性", s.LCLColor, s.LCLStyle, s.LCLWidth}};
    for (int i = 0; i < 3; ++i) {
        const std::string n = pens[i].Name;
        auto *group = new TGroupBox(page2, "Group" + n, pens[i].Caption);
        group->setGeometry(4 + i * 180, 160, 176, 120);
        Label(group, "L" + n + "Color", "線色", 8, 24, 50);
        FColors[n + "Color"] = new TColorPanel(group, n + "Color", pens[i].Color);
        FColors[n + "Color"]->setGeometry(60, 22, 60, 24);
        Label(group, "L" + n + "Style", "Style", 8, 54, 50);
        FStyles[n + "Style"] = StyleBox(group, n + "Style", pens[i].Style, 60, 52);
        Label(group, "L" + n + "Width", "Width", 8, 84, 50);
        FSpins[n + "Width"] = Spin(group, n + "Width", 1, 10, pens[i].Width, 60, 82);
    }
    OkCancel(this, 370, 432, [this] {
        Apply();
        return true;
    });
}

// Copies every input into the caller's settings. It has no way to refuse: a limit that does not
// start with a number is stored as 0, which is why the OK handler can return true unconditionally.
void TPnPLineParam::Apply() {
    TProps &s = FProps;
    s.PnPColor = FColors["PnPColor"]->Value();
    s.PnPWidth = FSpins["PnPWidth"]->Value();
    s.PnPMarkSize = FSpins["PnPMarkSize"]->Value();
    s.PnPStyle = FStyles["PnPStyle"]->ItemIndex();
    s.DrowDataCnt = FSpins["DrowDataCnt"]->Value();
    s.PointCnt = FSpins["PointCnt"]->Value();
    s.FormColor = FColors["FormColor"]->Value();
    s.BackColor = FColors["BackColor"]->Value();
    auto value = [this](const std::string &name) { return PnPLeadingNumber(FValues[name]->Text()); };
    s.PUCLFlg = FFlags["PUCLFlg"]->Checked();
    s.PCLFlg = FFlags["PCLFlg"]->Checked();
    s.PLCLFlg = FFlags["PLCLFlg"]->Checked();
    s.PUCLVal = value("PUCLVal") / 100;
    s.PCLVal = value("PCLVal") / 100;
    s.PLCLVal = value("PLCLVal") / 100;
    s.PControlAuto = FAuto["PAuto"]->isChecked();
    s.NPUCLFlg = FFlags["NPUCLFlg"]->Checked();
    s.NPCLFlg = FFlags["NPCLFlg"]->Checked();
    s.NPLCLFlg = FFlags["NPLCLFlg"]->Checked();
    s.NPUCLVal = value("NPUCLVal");
    s.NPCLVal = value("NPCLVal");
    s.NPLCLVal = value("NPLCLVal");
    s.NPControlAuto = FAuto["NPAuto"]->isChecked();
    // The references pick the three settings that belong to the current line; for "CL" they are
    // CLColor, CLStyle and CLWidth. A name other than the first two falls through to the LCL
    // settings.
    for (const char *n : {"UCL", "CL", "LCL"}) {
        const std::string name = n;
        const int color = FColors[name + "Color"]->Value(), style = FStyles[name + "Style"]->ItemIndex(),
                  width = FSpins[name + "Width"]->Value();
        int &c = name == "UCL" ? s.UCLColor : name == "CL" ? s.CLColor : s.LCLColor;
        int &st = name == "UCL" ? s.UCLStyle : name == "CL" ? s.CLStyle : s.LCLStyle;
        int &w = name == "UCL" ? s.UCLWidth : name == "CL" ? s.CLWidth : s.LCLWidth;
        c = color;
        st = style;
        w = width;
    }
}

// When this returns true the settings have already been changed, since the OK handler applies them
// before it sets the modal result.
bool TPnPLineParam::Execute() {
    return ShowModal() == mrOk;
}

// --- TPnPChartSet

TPnPChartSet::TPnPChartSet(TProps &props, QWidget *owner) : TForm(owner), FProps(props), FUnit(props.UnitType) {
    // FUnit is the unit in which the two p fields are currently written, not merely the selection
    // of the box. UnitChanged and Apply both rely on it to turn the text back into a ratio.
    setObjectName("PnPChartSet");
    SetCaption("管理図表示設定画面");
    resize(420, 330);
    const TProps &s = props;
    Label(this, "Label1", "Max値（p）", 8, 10);
    FPMax = new TEdit(this, "PMaxVal", General(s.PMaxVal * PnPUnitFactor(FUnit)));
    FPMax->setGeometry(130, 8, 120, 24);
    Label(this, "Label2", "Min値（p）", 8, 40);
    FPMin = new TEdit(this, "PMinVal", General(s.PMinVal * PnPUnitFactor(FUnit)));
    FPMin->setGeometry(130, 38, 120, 24);
    Label(this, "Label3", "Max値（np）", 8, 70);
    FNPMax = Spin(this, "DefaultMaxVal", 0, 10000000, s.DefaultMaxVal, 130, 68);
    Label(this, "Label4", "Min値（np）", 8, 100);
    FNPMin = Spin(this, "DefaultMinVal", 0, 9999999, s.DefaultMinVal, 130, 98);
    Label(this, "Label5", "p管理図単位", 8, 130);
    FUnitBox = new TComboBox(this, "UnitType");
    FUnitBox->SetItems({"%", "ppm", "ppb"});
    FUnitBox->SetItemIndex(std::clamp(FUnit, 0, 2));
    FUnitBox->setGeometry(130, 128, 120, 24);
    // The handler is attached after the index is set, so filling the box cannot start a conversion
    // of values that are already in the right unit.
    FUnitBox->OnChange = [this] { UnitChanged(); };
    FScale = new TCheckBox(this, "bScale", "表示スケールを初期値に設定");
    FScale->setGeometry(8, 160, 300, 22);
    FScale->SetChecked(s.bScale);
    Label(this, "Label6", "管理図タイトル", 8, 192);
    FTitle = new TEdit(this, "Titol", s.Titol);
    FTitle->setMaxLength(64);
    FTitle->setGeometry(130, 190, 280, 24);
    FCopy = new TCheckBox(this, "bCopy", "印刷／Excelに貼付けボタンを表示");
    FCopy->setGeometry(8, 222, 300, 22);
    FCopy->SetChecked(s.bCopy);
    OkCancel(this, 230, 290, [this] { return Apply(); });
}

// Rewrites both p fields from the old unit to the new one. A field that does not parse is reported
// and keeps its text; as the unit moves on regardless, a number typed there afterwards is read in
// the new unit.
void TPnPChartSet::UnitChanged() {
    const int to = std::clamp(FUnitBox->ItemIndex(), 0, 2);
    for (TEdit *field : {FPMax, FPMin}) {
        double value = 0;
        if (TryTextToFloat(field->Text(), value))
            field->SetText(General(PnPConvertUnit(value, FUnit, to)));
        else
            ChartError("'" + field->Text() + "' は有効な浮動小数点数ではありません");
    }
    // This must come after the loop, which still needs the old unit for both fields.
    FUnit = to;
}

// Both p fields are parsed before any setting is written, so a refused input leaves the settings
// as they were and the dialog open.
bool TPnPChartSet::Apply() {
    double max = 0, min = 0;
    if (!TryTextToFloat(FPMax->Text(), max) || !TryTextToFloat(FPMin->Text(), min)) {
        // The maximum is parsed a second time only to find which field to quote. When both are
        // invalid, the message names the maximum.
        ChartError("'" + (TryTextToFloat(FPMax->Text(), max) ? FPMin : FPMax)->Text() +
                   "' は有効な浮動小数点数ではありません");
        return false;
    }
    // Keeps the p scale from being empty or reversed. The comparison is made in the displayed
    // unit: a maximum of 2 with a minimum of 5 becomes 6.
    if (!(max > min))
        max = min + 1;
    const double factor = PnPUnitFactor(FUnit);
    FProps.PMaxVal = max / factor;
    FProps.PMinVal = min / factor;
    FProps.DefaultMaxVal = FNPMax->Value();
    FProps.DefaultMinVal = FNPMin->Value();
    FProps.UnitType = FUnit;
    FProps.bScale = FScale->Checked();
    FProps.Titol = FTitle->Text();
    FProps.bCopy = FCopy->Checked();
    return true;
}

bool TPnPChartSet::Execute() {
    return ShowModal() == mrOk;
}

// --- TPnPRuleSet

namespace {

// Column numbers of the rule grid. Their order has to match the header labels set in the
// constructor.
enum { RuleNo, RuleColor, RuleSub, RuleCmt };

// Shows the colour a cell's hex text stands for. The low byte is red, as in a Windows COLORREF:
// "0000ff" paints red and "ff0000" blue. The whole text must be hex; for "12zz" or an empty cell
// the background is reset.
void PaintColorCell(QTableWidgetItem *item) {
    unsigned value = 0;
    const std::string text = item->text().toStdString();
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
    if (ec == std::errc() && p == text.data() + text.size() && !text.empty())
        item->setBackground(QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF));
    else
        item->setBackground(QBrush());
}

} // namespace

TPnPRuleSet::TPnPRuleSet(TProps &props, TPnPRuleTable &rules, QWidget *owner)
    : TForm(owner), FProps(props), FRules(rules) {
    // The dialog edits copies: the script lives in the memo and the table in the grid. FProps and
    // FRules are written only by Apply, so loading a script and then cancelling changes nothing.
    setObjectName("PnPRuleSet");
    SetCaption("警報設定画面");
    resize(620, 520);
    auto *pages = new TPageControl(this, "PageControl1");
    pages->setGeometry(4, 4, 612, 470);
    TTabSheet *script = pages->AddPage("TabSheet1", "警報ルール");
    FScript = new TMemo(script, "TCLRule");
    FScript->setGeometry(4, 4, 600, 390);
    FScript->SetText(props.TCLRule);
    auto *standard = new TButton(script, "Standard", "標準ルール");
    standard->setGeometry(4, 400, 100, 28);
    standard->OnClick = [this] { LoadStandard(); };
    auto *load = new TButton(script, "Load", "読込み");
    load->setGeometry(110, 400, 100, 28);
    load->OnClick = [this] { LoadFile(); };
    auto *save = new TButton(script, "Save", "保存");
    save->setGeometry(216, 400, 100, 28);
    save->OnClick = [this] { SaveFile(); };
    TTabSheet *table = pages->AddPage("TabSheet2", "警報設定");
    FGrid = new QTableWidget(PnPRuleCount, 4, table);
    FGrid->setObjectName("RuleGrid");
    FGrid->setHorizontalHeaderLabels({"Rule No", "Color", "Sub Cmt", "Coment"});
    FGrid->setGeometry(4, 4, 600, 430);
    for (int k = 0; k < PnPRuleCount; ++k) {
        // Row k shows rules[k], and Apply writes row k back to the same slot, so the rows must
        // keep this order.
        const TAlarmStruct &r = rules[k];
        SetCell(FGrid, k, RuleNo, std::to_string(r.RuleNo));
        SetCell(FGrid, k, RuleColor, r.RuleColor);
        PaintColorCell(FGrid->item(k, RuleColor));
        SetCell(FGrid, k, RuleSub, r.RuleSubCmt);
        SetCell(FGrid, k, RuleCmt, r.RuleCmt);
    }
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (column == RuleColor)
            ChooseColor(row);
    });
    // Repaints a colour cell after its text was edited. It is connected after the grid has been
    // filled, which is why the loop above paints the cells itself. Setting the background raises
    // the signal again, but the nested call sets an equal brush, which is no change, and so the
    // recursion ends.
    connect(FGrid, &QTableWidget::itemChanged, this, [](QTableWidgetItem *item) {
        if (item->column() == RuleColor)
            PaintColorCell(item);
    });
    OkCancel(
        this, 430, 484,
        [this] {
            Apply();
            return true;
        },
        "CANCEL");
}

void TPnPRuleSet::ChooseColor(int row) {
    TColorDialog dialog(this);
    dialog.Color = PnPRuleColorValue(CellText(FGrid, row, RuleColor));
    if (!dialog.Execute())
        return;
    char text[16];
    // Writes six lower-case hex digits with red in the low byte, the form PaintColorCell reads:
    // pure red gives "0000ff". The mask drops whatever lies above 24 bits, so the text always fits
    // the buffer.
    std::snprintf(text, sizeof text, "%.06x", unsigned(dialog.Color) & 0xFFFFFF);
    SetCell(FGrid, row, RuleColor, text);
    // SetCell has put a new item in the cell, so it is fetched again here.
    PaintColorCell(FGrid->item(row, RuleColor));
}

// Asks first because the whole text of the memo is replaced. The standard script is read from the
// program folder, and when that fails the memo keeps its text.
void TPnPRuleSet::LoadStandard() {
    if (KvMessageBox("標準ルールを読込みますか", "確認", MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
        return;
    const std::string path = (std::filesystem::path(ProgramFolder()) / "PnPTCL.txt").string();
    std::string text;
    if (TryReadTextFile(path, text))
        FScript->SetText(text);
    else
        ChartError("指定したファイルは見つかりませんでした");
}

void TPnPRuleSet::LoadFile() {
    TOpenDialog dialog(this);
    dialog.DefaultExt = "txt";
    dialog.Filter = "CSV files (*.txt)|*.TXT";
    if (!dialog.Execute())
        return;
    std::string text;
    std::error_code ec;
    // The overload with an error code reports a bad path by returning false instead of throwing. A
    // folder, a missing file and an unreadable one thus all end in the same message.
    if (!std::filesystem::is_regular_file(dialog.FileName, ec) || !TryReadTextFile(dialog.FileName, text)) {
        ChartError("指定したファイルは見つかりませんでした");
        return;
    }
    FScript->SetText(text);
}

void TPnPRuleSet::SaveFile() {
    TSaveDialog dialog(this);
    dialog.DefaultExt = "txt";
    dialog.Filter = "CSV files (*.txt)|*.TXT";
    if (!dialog.Execute())
        return;
    try {
        // Saves the text in the memo, including edits not yet confirmed with OK. The conversion to
        // ANSI finishes before WriteFileBytes is entered, so a script that raises EAnsiTextError
        // leaves an existing file untouched.
        WriteFileBytes(dialog.FileName, Utf8ToAnsiStrict(FScript->Text()));
    } catch (const std::system_error &e) {
        ChartError("Cannot write " + dialog.FileName + ": " + e.code().message());
    } catch (const EAnsiTextError &e) {
        ChartError("Cannot write " + dialog.FileName + ": " + e.what());
    }
}

// The rule number is read leniently: "3a" gives 3 and an empty cell 0. The colour is stored as
// typed, even when PaintColorCell could not read it.
void TPnPRuleSet::Apply() {
    for (int k = 0; k < PnPRuleCount; ++k) {
        TAlarmStruct &r = FRules[k];
        r.RuleNo = PnPLeadingInteger(CellText(FGrid, k, RuleNo));
        r.RuleColor = CellText(FGrid, k, RuleColor);
        r.RuleSubCmt = CellText(FGrid, k, RuleSub);
        r.RuleCmt = CellText(FGrid, k, RuleCmt);
    }
    FProps.TCLRule = FScript->Text();
}

bool TPnPRuleSet::Execute() {
    return ShowModal() == mrOk;
}

// --- TDateTimeSet

TDateTimeSet::TDateTimeSet(double dt, TDateTime to, QWidget *owner) : TForm(owner) {
    setObjectName("DateTimeSet");
    SetCaption("スポット表示期間設定画面");
    resize(560, 250);
    Label(this, "Label1", "検索開始日時（From）", 8, 8, 200);
    // The period comes from the settings file: any number, held within the fields.
    FDays = Spin(this, "Days", 0, 9999, ClampTruncated(dt, 0, 9999), 8, 32);
    Label(this, "Label2", "日前", 104, 34, 60);
    // The hours are the fraction of a day left over from the days field: a period of 2.25 shows as
    // 2 days and 6 hours.
    FHours = Spin(this, "Hours", 0, 999999, ClampTruncated((dt - std::trunc(dt)) * 24, 0, 999999), 170, 32);
    Label(this, "Label3", "時間前", 266, 34, 60);
    Label(this, "Label4", "検索終了日時（To）", 8, 70, 200);
    FEnd = new TEdit(this, "EndTime", FormatSlashDateTime(to));
    QFont font = FEnd->font();
    font.setPointSize(16);
    FEnd->setFont(font);
    FEnd->setGeometry(8, 94, 300, 36);
    static constexpr const char *Units[] = {"Sec", "Min", "Hour", "Day", "Month", "Year"};
    for (int kind = 0; kind < 6; ++kind)
        for (int up = 1; up >= 0; --up) {
            // Numbers the step buttons for StepChartTime, odd for up and even for down: seconds
            // have 1 and 2, minutes 3 and 4, years 11 and 12.
            const int number = kind * 2 + (up ? 1 : 2);
            auto *b = new TButton(this, std::string("E") + Units[kind] + (up ? "Up" : "Down"), up ? "▲" : "▼");
            // Kinds run from seconds to years while the columns run the other way, so that they
            // follow the order in which the date is written: years start at x 316 and seconds at
            // 496.
            b->setGeometry(316 + (5 - kind) * 36, 94 + (up ? 0 : 18), 34, 18);
            b->OnClick = [this, number] { FEnd->SetText(StepChartTime(FEnd->Text(), number)); };
        }
    // Only seconds, minutes and hours, the first three units, get a button that sets them to zero.
    for (int kind = 0; kind < 3; ++kind) {
        auto *b = new TButton(this, std::string("E") + Units[kind] + "Zero", "00");
        b->setGeometry(316 + (5 - kind) * 36, 132, 34, 20);
        b->OnClick = [this, kind] { FEnd->SetText(ZeroChartTime(FEnd->Text(), kind)); };
    }
    auto *now = new TButton(this, "Now", "現時点");
    now->setGeometry(8, 210, 85, 28);
    now->OnClick = [this] { FEnd->SetText(FormatSlashDateTime(Now())); };
    OkCancel(this, 370, 210, [this] { return Confirm(); });
}

// Puts the period together in days: 1 day and 12 hours give 1.5. The hours may exceed a day, so 0
// days and 36 hours give the same 1.5 and appear as 1 day and 12 hours the next time.
bool TDateTimeSet::Confirm() {
    FSpan = FDays->Value() + FHours->Value() / 24.0;
    // The fields hold whole numbers from 0 up, so the sum is exactly 0 only when both are 0, and
    // the comparison needs no tolerance.
    if (FSpan == 0) {
        ChartError("開始日付時刻の指定が不正です");
        return false;
    }
    if (!TryTextToDateTime(FEnd->Text(), FTo)) {
        ChartError("終了日付時刻の指定が不正です");
        return false;
    }
    return true;
}

// The results wait in FSpan and FTo and are handed over only after OK. On cancel both arguments
// keep their values, even if an earlier attempt to confirm had already set FSpan.
bool TDateTimeSet::Execute(double &dt, TDateTime &to) {
    if (ShowModal() != mrOk)
        return false;
    dt = FSpan;
    to = FTo;
    return true;
}

// --- TCSVVozoFeeder

TCSVVozoFeeder::TCSVVozoFeeder(TProps &props, std::string &fileName, QWidget *owner)
    : TForm(owner), FProps(props), FFileName(fileName) {
    // FFileName refers to the caller's string, so that string must outlive the dialog. Confirm
    // writes it together with the settings; choosing a file only changes the text field.
    setObjectName("CSVVozoFeeder");
    SetCaption("CSVﾃﾞｰﾀ読込み設定");
    resize(420, 330);
    const TProps &s = props;
    Label(this, "Label1", "CSVﾌｧｲﾙ名", 8, 10);
    FFile = new TEdit(this, "CSVFileName", fileName);
    FFile->setGeometry(100, 8, 230, 24);
    auto *choose = new TButton(this, "Choose", "選択");
    choose->setGeometry(336, 8, 70, 24);
    choose->OnClick = [this] {
        TOpenDialog dialog(this);
        dialog.DefaultExt = "csv";
        dialog.Filter = "CSV files (*.csv)|*.CSV";
        if (dialog.Execute())
            FFile->SetText(dialog.FileName);
    };
    FTitle = new TCheckBox(this, "CSVFieldsb", "CSVタイトル有り");
    FTitle->setGeometry(8, 40, 200, 22);
    FTitle->SetChecked(s.CSVFieldsb);
    Label(this, "Label2", "Key列", 8, 70);
    FKey = Spin(this, "CSVKeyCol", 0, 100, s.CSVKeyCol, 100, 68);
    Label(this, "Label3", "Data列", 8, 100);
    FData = Spin(this, "CSVDataCol", 1, 100, s.CSVDataCol, 100, 98);
    FFixed = new TCheckBox(this, "CSVSampleb", "サンプル数を指定する");
    FFixed->setGeometry(8, 128, 200, 22);
    FFixed->SetChecked(s.CSVSampleb);
    FFixed->OnClick = [this] { SampleLabel(); };
    FSampleLabel = Label(this, "Label4", "", 8, 158);
    // One number with two meanings: with the box above checked it is the sample size itself,
    // otherwise the column that holds it. SampleLabel switches the caption accordingly.
    FSample = Spin(this, "CSVSample", 1, 99999, s.CSVSample, 100, 156);
    FFiltered = new TCheckBox(this, "CSVFilterb", "データのフィルタリング");
    FFiltered->setGeometry(8, 188, 200, 22);
    FFiltered->SetChecked(s.CSVFilterb);
    Label(this, "Label5", "Filter列", 8, 218);
    FFilterCol = Spin(this, "CSVFilterCol", 1, 100, s.CSVFilterCol, 100, 216);
    Label(this, "Label6", "使用する文字", 200, 218, 90);
    FFilter = new TEdit(this, "CSVFilter", s.CSVFilter);
    FFilter->setGeometry(290, 216, 116, 24);
    FDate = new TCheckBox(this, "CSVDateb", "日付時刻列有り");
    FDate->setGeometry(8, 248, 200, 22);
    FDate->SetChecked(s.CSVDateb);
    auto *view = new TButton(this, "View", "View");
    view->setGeometry(8, 290, 85, 28);
    view->OnClick = [this] { View(); };
    FPreview = new QTableWidget(10, 0, this);
    FPreview->setObjectName("Preview");
    FPreview->setGeometry(420, 8, 290, 310);
    FPreview->hide();
    // The label was created without text, so its first caption has to be set here.
    SampleLabel();
    OkCancel(this, 230, 290, [this] { return Confirm(); });
}

void TCSVVozoFeeder::SampleLabel() {
    FSampleLabel->setText(FFixed->Checked() ? "SampleCount" : "SampleCount列");
}

// Each press shows or hides the preview. The form grows from 420 to 720 to uncover the table
// placed at x 420 and shrinks by the same 300 again. Without a file name it returns before the
// toggle, so the width and the flag stay in step.
void TCSVVozoFeeder::View() {
    if (FFile->Text().empty())
        return;
    FPreviewShown = !FPreviewShown;
    resize(width() + (FPreviewShown ? 300 : -300), height());
    FPreview->setVisible(FPreviewShown);
    if (!FPreviewShown)
        return;
    std::string text;
    TryReadTextFile(FFile->Text(), text);
    const std::vector<std::string> lines = SplitTextLines(text);
    // Removes the cells and headers of the file shown before; the column count restarts at 0
    // because the loop below only ever widens the table.
    FPreview->clear();
    FPreview->setRowCount(10);
    FPreview->setColumnCount(0);
    // Previews at most ten lines. The table becomes as wide as the longest of them, and shorter
    // lines leave their last cells without an item.
    for (int row = 0; row < 10 && row < int(lines.size()); ++row) {
        const std::string &line = lines[row];
        std::vector<std::string> fields;
        SplitText(line, fields, ',');
        if (FPreview->columnCount() < int(fields.size()))
            FPreview->setColumnCount(int(fields.size()));
        for (size_t c = 0; c < fields.size(); ++c)
            SetCell(FPreview, row, int(c), fields[c]);
    }
    // Numbers the columns from 0; without these labels QTableWidget would count them from 1.
    QStringList headers;
    for (int c = 0; c < FPreview->columnCount(); ++c)
        headers << QString::number(c);
    FPreview->setHorizontalHeaderLabels(headers);
}

// Requires only that a file name is entered; the file is not opened here. The check comes first,
// so a refusal leaves both the settings and the caller's file name unchanged.
bool TCSVVozoFeeder::Confirm() {
    if (FFile->Text().empty()) {
        ChartError("CSVﾌｧｲﾙ名が設定されていません");
        return false;
    }
    FFileName = FFile->Text();
    FProps.CSVFieldsb = FTitle->Checked();
    FProps.CSVDateb = FDate->Checked();
    FProps.CSVFilterb = FFiltered->Checked();
    FProps.CSVSampleb = FFixed->Checked();
    FProps.CSVDataCol = FData->Value();
    FProps.CSVKeyCol = FKey->Value();
    FProps.CSVFilterCol = FFilterCol->Value();
    FProps.CSVSample = FSample->Value();
    FProps.CSVFilter = FFilter->Text();
    return true;
}

bool TCSVVozoFeeder::Execute() {
    return ShowModal() == mrOk;
}

// --- TPnPRuleList

TPnPRuleList::TPnPRuleList(QWidget *owner) : TForm(owner) {
    setObjectName("PnPRuleList");
    SetCaption("アラーム一覧");
    resize(640, 420);
    auto *pages = new TPageControl(this, "PageControl1");
    pages->setGeometry(4, 4, 632, 370);
    TTabSheet *page = pages->AddPage("TabSheet1", "警報一覧");
    FGrid = new QTableWidget(PnPRuleCount, 4, page);
    FGrid->setObjectName("alList");
    FGrid->setHorizontalHeaderLabels({"", "発生箇所", "レベル", "コメント"});
    FGrid->setColumnWidth(0, 10);
    FGrid->setColumnWidth(3, 330);
    FGrid->setGeometry(4, 4, 620, 330);
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *close = new TButton(this, "Close", "閉じる", mrOk);
    close->setGeometry(540, 382, 90, 28);
}

// Writes every row, used or not, so that entries of an earlier call do not remain below a shorter
// list: with two entries, rows 0 and 1 are filled and the rest blanked. The grid has PnPRuleCount
// rows, and entries beyond that are not shown.
void TPnPRuleList::Fill(const std::vector<TPnPAlarmEntry> &entries) {
    for (int row = 0; row < PnPRuleCount; ++row) {
        const bool used = row < int(entries.size());
        SetCell(FGrid, row, 1, used ? entries[row].Key : "");
        SetCell(FGrid, row, 2, used ? std::to_string(entries[row].RuleNo) : "");
        SetCell(FGrid, row, 3, used ? entries[row].Comment : "");
    }
}
