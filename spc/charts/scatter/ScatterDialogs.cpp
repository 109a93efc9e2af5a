// The scatter chart's display and chart settings dialogs.
#include "spc/charts/scatter/ScatterDialogs.h"

#include "shared/remote/sql/SqlText.h"
#include "platform/ui/Graphics.h"
#include "spc/charts/common/ChartQuery.h"

namespace {

// The position in this list is the value kept in a guide's Style: the constructor selects by it
// and Apply stores the combo box index back. Reordering the names would change what existing
// settings mean, and adding one also requires raising the upper limit of the clamp where the box
// is filled.
const char *const StyleNames[] = {"実線", "破線", "点線", "一点鎖線", "二点鎖線"};

// Adds the button pair at the foot of a dialog. OK sets mrOk only when confirm returns true, so a
// rejected entry leaves the dialog open with what the user typed. Cancel sits 95 pixels to the
// right and never calls confirm.
void OkCancel(TForm *form, int x, int y, std::function<bool()> confirm) {
    auto *ok = new TButton(form, "OK", "OK");
    ok->setGeometry(x, y, 85, 28);
    // confirm is captured by value because the click comes long after this function has returned.
    ok->OnClick = [form, confirm] {
        if (confirm())
            form->SetModalResult(mrOk);
    };
    auto *cancel = new TButton(form, "Cancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(x + 95, y, 85, 28);
}

// The returned pointer matters: callers file it in FChecks, which is where Apply looks for the
// state.
TCheckBox *Check(QWidget *parent, const std::string &name, const std::string &caption, bool value, int x, int y) {
    auto *box = new TCheckBox(parent, name, caption);
    box->setGeometry(x, y, 260, 22);
    box->SetChecked(value);
    return box;
}

TLabel *Label(QWidget *parent, const std::string &name, const std::string &caption, int x, int y) {
    auto *label = new TLabel(parent, name, caption);
    label->setGeometry(x, y, 120, 20);
    return label;
}

// Turns unparsable text into an exception that quotes the text. Both Apply methods catch it and
// show it as the error message, so a call outside such a try block would let it escape from the
// click handler.
double Number(TEdit *edit) {
    double value = 0;
    if (!TryTextToFloat(edit->Text(), value))
        throw std::invalid_argument("'" + edit->Text() + "' は有効な浮動小数点数ではありません");
    return value;
}

} // namespace

// Both constructors call this before they create any child control.
void UseScatterDialogFont(QWidget *dialog) {
    TFont font;
    font.Name = ScatterDialogFont;
    ApplyFont(dialog, font);
}

// --- TGraphParam

TGraphParam::TGraphParam(TFormat &format, QWidget *owner) : TForm(owner), FFormat(format) {
    setObjectName("GraphParam");
    UseScatterDialogFont(this);
    SetCaption("表示設定");
    resize(520, 380);
    const TFormat &f = format;
    auto *pages = new TPageControl(this, "PageControl1");
    pages->setGeometry(4, 4, 512, 330);
    TTabSheet *graph = pages->AddPage("TabSheet1", "グラフ");
    auto *colors = new TGroupBox(graph, "GroupBox1", "グラフ色設定");
    colors->setGeometry(4, 4, 500, 140);
    // The names here double as keys of FColors, and Apply looks the panels up by the same
    // spelling.
    const std::pair<const char *, const char *> panels[] = {
        {"LineColor", "回帰直線色"}, {"MarkColor", "マーカ色"}, {"BackColor", "背景色"}, {"FormColor", "フォーム色"}};
    // Runs parallel to the names above: the value at index i initialises the panel at index i, so
    // both lists must keep the same order.
    const int values[] = {f.LineColor, f.MarkColor, f.BackColor, f.FormColor};
    // Lays the panels out in two columns, with i % 2 as the column and i / 2 as the row. For i = 3
    // the label lands at x = 8 + 250 = 258 and y = 24 + 50 = 74.
    for (int i = 0; i < 4; ++i) {
        Label(colors, std::string("L") + panels[i].first, panels[i].second, 8 + (i % 2) * 250, 24 + (i / 2) * 50);
        FColors[panels[i].first] = new TColorPanel(colors, panels[i].first, values[i]);
        FColors[panels[i].first]->setGeometry(130 + (i % 2) * 250, 22 + (i / 2) * 50, 60, 24);
    }
    FChecks["bMarkLabel"] = Check(graph, "bMarkLabel", "マーカラベル表示", f.bMarkLabel, 8, 160);
    FChecks["bMarkHint"] = Check(graph, "bMarkHint", "マーカヒント表示", f.bMarkHint, 8, 190);
    FChecks["bMarkHint"]->setToolTip("マーカにマウスポインタを移動した場合にヒントを表示します");
    TTabSheet *lines = pages->AddPage("TabSheet2", "補助線");
    const std::pair<const char *, const TScatterGuide *> guides[] = {
        {"XLineHi", &f.XLineHi}, {"XLineLo", &f.XLineLo}, {"YLineHi", &f.YLineHi}, {"YLineLo", &f.YLineLo}};
    const char *captions[] = {"X軸Hi", "X軸Lo", "Y軸Hi", "Y軸Lo"};
    // One group per guide line, in the same two-column grid. The bare guide name is the key in
    // FValues, FColors, FStyles and FWidths, while FChecks uses it with a leading "b", as in
    // "bXLineHi". Control names carry suffixes such as "Color" that the keys do not.
    for (int i = 0; i < 4; ++i) {
        const std::string n = guides[i].first;
        const TScatterGuide &g = *guides[i].second;
        auto *group = new TGroupBox(lines, "Group" + n, captions[i]);
        group->setGeometry(4 + (i % 2) * 250, 4 + (i / 2) * 140, 246, 136);
        FChecks["b" + n] = Check(group, "b" + n, "表示", g.Shown, 8, 20);
        FValues[n] = new TEdit(group, n + "Value", FloatToText(g.Value));
        FValues[n]->setGeometry(100, 20, 130, 24);
        Label(group, "L" + n + "Color", "線色", 8, 52);
        FColors[n] = new TColorPanel(group, n + "Color", g.Color);
        FColors[n]->setGeometry(100, 50, 60, 24);
        FStyles[n] = new TComboBox(group, n + "Style");
        FStyles[n]->SetItems(std::vector<std::string>(std::begin(StyleNames), std::end(StyleNames)));
        // Keeps an out-of-range style on a real entry: a stored 7 selects index 4, and pressing OK
        // then writes 4 back.
        FStyles[n]->SetItemIndex(std::clamp(g.Style, 0, 4));
        FStyles[n]->setGeometry(8, 82, 110, 24);
        FWidths[n] = new TSpinEdit(group, n + "Width", 1, 10);
        FWidths[n]->SetValue(g.Width);
        FWidths[n]->setGeometry(130, 82, 60, 24);
    }
    OkCancel(this, 330, 344, [this] { return Apply(); });
}

// Runs from the OK button, and its result decides whether the dialog closes.
bool TGraphParam::Apply() {
    // Every value is read before anything changes: a bad one leaves the format as it was.
    std::map<std::string, double> values;
    try {
        // Stops at the first value that does not parse, so the user sees one message at a time.
        for (const char *name : {"XLineHi", "XLineLo", "YLineHi", "YLineLo"})
            values[name] = Number(FValues[name]);
    } catch (const std::invalid_argument &e) {
        ChartError(e.what());
        return false;
    }
    TFormat &f = FFormat;
    f.MarkColor = FColors["MarkColor"]->Value();
    f.LineColor = FColors["LineColor"]->Value();
    f.BackColor = FColors["BackColor"]->Value();
    f.FormColor = FColors["FormColor"]->Value();
    f.bMarkLabel = FChecks["bMarkLabel"]->Checked();
    f.bMarkHint = FChecks["bMarkHint"]->Checked();
    // The names must match the constructor's keys exactly. Indexing a map with an unknown key
    // inserts a null pointer, which would be dereferenced right here.
    for (auto [n, g] : {std::pair{"XLineHi", &f.XLineHi}, std::pair{"XLineLo", &f.XLineLo},
                        std::pair{"YLineHi", &f.YLineHi}, std::pair{"YLineLo", &f.YLineLo}}) {
        const std::string name = n;
        g->Shown = FChecks["b" + name]->Checked();
        g->Value = values[name];
        g->Color = FColors[name]->Value();
        g->Style = FStyles[name]->ItemIndex();
        g->Width = FWidths[name]->Value();
    }
    return true;
}

bool TGraphParam::Execute() {
    return ShowModal() == mrOk;
}

// --- TChartParam

TChartParam::TChartParam(TFormat &format, QWidget *owner) : TForm(owner), FFormat(format) {
    setObjectName("ChartParam");
    UseScatterDialogFont(this);
    SetCaption("グラフ設定画面");
    resize(520, 400);
    const TFormat &f = format;
    auto *pages = new TPageControl(this, "PageControl1");
    pages->setGeometry(4, 4, 512, 350);
    TTabSheet *basic = pages->AddPage("TabSheet1", "基本");
    auto *group = new TGroupBox(basic, "GroupBox1", "タイトル設定");
    group->setGeometry(4, 4, 500, 250);
    // Creates an edit box and files it in FEdits under its own name, so one string serves as both
    // control name and lookup key. max limits the length in characters.
    auto edit = [this](QWidget *parent, const std::string &name, const std::string &text, int max, int x, int y) {
        FEdits[name] = new TEdit(parent, name, text);
        FEdits[name]->setMaxLength(max);
        FEdits[name]->setGeometry(x, y, 200, 24);
    };
    // The counterpart for whole numbers. The range is set before the value, and Apply relies on it
    // instead of checking these numbers again.
    auto spin = [this](QWidget *parent, const std::string &name, int min, int max, int value, int x, int y) {
        FSpins[name] = new TSpinEdit(parent, name, min, max);
        FSpins[name]->SetValue(value);
        FSpins[name]->setGeometry(x, y, 70, 24);
    };
    Label(group, "Label1", "グラフタイトル", 8, 24);
    edit(group, "ChartTitle", f.ChartTitle, 64, 140, 22);
    Label(group, "Label2", "サイズ", 8, 54);
    spin(group, "TitleSize", 1, 60, f.TitleSize, 140, 52);
    Label(group, "Label3", "文字色", 8, 84);
    FTitleColor = new TColorPanel(group, "TitleColor", f.TitleColor);
    FTitleColor->setGeometry(140, 82, 60, 24);
    FChecks["TitleStyle"] = Check(group, "TitleStyle", "太字", f.TitleStyle, 8, 112);
    Label(group, "Label4", "相関係数小数点桁数", 8, 144);
    spin(group, "SokanPoint", 0, 10, f.SokanPoint, 140, 142);
    Label(group, "Label5", "回帰式小数点桁数", 8, 174);
    spin(group, "KaikiPoint", 0, 10, f.KaikiPoint, 140, 172);
    FChecks["bDataCnt"] = Check(group, "bDataCnt", "データ数表示", f.bDataCnt, 8, 204);
    FChecks["bCopyButton"] = Check(basic, "bCopyButton", "印刷/Excelに貼付けボタンを表示", f.bCopyButton, 8, 264);
    TTabSheet *axes = pages->AddPage("TabSheet2", "軸");
    // Gathers one axis's settings so that a single loop can build both groups. Title is a
    // reference into the format, which is sufficient because the list is used only inside this
    // constructor.
    struct TAxis {
        const char *P, *Caption;
        const std::string &Title;
        bool Val;
        double Max, Min;
        bool Dms;
        int Digits;
    };
    const TAxis list[] = {{"X", "Ｘ軸", f.XTitle, f.bXVal, f.XMaxVal, f.XMinVal, f.bXDms, f.XDms},
                          {"Y", "Ｙ軸", f.YTitle, f.bYVal, f.YMaxVal, f.YMinVal, f.bYDms, f.YDms}};
    for (int i = 0; i < 2; ++i) {
        const TAxis &a = list[i];
        // The prefix forms every key: "X" gives "XTitle", "bXVal", "XMaxVal", "XMinVal", "bXDms"
        // and "XDms", the names Apply spells out in full.
        const std::string p = a.P;
        auto *box = new TGroupBox(axes, "Group" + p, a.Caption);
        box->setGeometry(4 + i * 250, 4, 246, 300);
        Label(box, "LTitle" + p, "タイトル", 8, 24);
        edit(box, p + "Title", a.Title, 14, 8, 46);
        auto *scale = new TGroupBox(box, "Scale" + p, "スケール指定");
        scale->setGeometry(4, 80, 236, 110);
        FChecks["b" + p + "Val"] = Check(scale, "b" + p + "Val", "有効", a.Val, 8, 20);
        Label(scale, "LMax" + p, "Max", 8, 50);
        edit(scale, p + "MaxVal", FloatToText(a.Max), 32, 60, 48);
        Label(scale, "LMin" + p, "Min", 8, 80);
        edit(scale, p + "MinVal", FloatToText(a.Min), 32, 60, 78);
        auto *digits = new TGroupBox(box, "Digits" + p, "小数点桁数指定");
        digits->setGeometry(4, 196, 236, 80);
        FChecks["b" + p + "Dms"] = Check(digits, "b" + p + "Dms", "有効", a.Dms, 8, 20);
        Label(digits, "LDms" + p, "小数点桁数", 8, 50);
        spin(digits, p + "Dms", 0, 6, a.Digits, 120, 48);
    }
    OkCancel(this, 330, 364, [this] { return Apply(); });
}

bool TChartParam::Apply() {
    double xMax = 0, xMin = 0, yMax = 0, yMin = 0;
    try {
        // The limits go into locals first, so a failed parse or range check returns with the
        // format untouched.
        xMax = Number(FEdits["XMaxVal"]);
        xMin = Number(FEdits["XMinVal"]);
        yMax = Number(FEdits["YMaxVal"]);
        yMin = Number(FEdits["YMinVal"]);
    } catch (const std::invalid_argument &e) {
        ChartError(e.what());
        return false;
    }
    // Each axis that fails gets its own message, X first; the dialog stays open if either did.
    bool valid = true;
    // Both comparisons are made whether or not the axis has its fixed scale switched on. With X at
    // Max 5, Min 10 and Y at Max 3, Min 8, the message appears twice.
    for (bool axisValid : {xMax > xMin, yMax > yMin})
        if (!axisValid) {
            ChartError("最大値は最小値以上でなければいけません");
            valid = false;
        }
    if (!valid)
        return false;
    TFormat &f = FFormat;
    f.ChartTitle = FEdits["ChartTitle"]->Text();
    f.TitleSize = FSpins["TitleSize"]->Value();
    f.TitleColor = FTitleColor->Value();
    f.TitleStyle = FChecks["TitleStyle"]->Checked();
    f.SokanPoint = FSpins["SokanPoint"]->Value();
    f.KaikiPoint = FSpins["KaikiPoint"]->Value();
    f.bDataCnt = FChecks["bDataCnt"]->Checked();
    f.bCopyButton = FChecks["bCopyButton"]->Checked();
    f.XTitle = FEdits["XTitle"]->Text();
    f.bXVal = FChecks["bXVal"]->Checked();
    f.XMaxVal = xMax;
    f.XMinVal = xMin;
    f.bXDms = FChecks["bXDms"]->Checked();
    f.XDms = FSpins["XDms"]->Value();
    f.YTitle = FEdits["YTitle"]->Text();
    f.bYVal = FChecks["bYVal"]->Checked();
    f.YMaxVal = yMax;
    f.YMinVal = yMin;
    f.bYDms = FChecks["bYDms"]->Checked();
    f.YDms = FSpins["YDms"]->Value();
    return true;
}

// True means that Apply has already stored the new settings, so the caller has only to use them.
bool TChartParam::Execute() {
    return ShowModal() == mrOk;
}
