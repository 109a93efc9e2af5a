/*
 * Edits histogram settings on three pages of a modal form and keeps range, class count, class
 * width and borders consistent while the user types. HistoGrapParam stores pointers to the
 * caller's records, loads the controls and shows the form; Confirm writes the controls back
 * through those pointers on OK. In between, edits go through Changed to HistoVals, which works out
 * the dependent fields and the border table FBVal for the mode in FVS. FCheck is the gate on that
 * path: while it is false, a field change starts no calculation.
 */
#include "spc/controlchart/dialogs/HistoParam.h"

#include "platform/system/DateTime.h"
#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"
#include "spc/charts/common/ChartColorPanel.h"
#include "spc/controlchart/dialogs/DialogCells.h"

#include <cmath>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdint>

namespace {

// A line's style is stored as the index into this list, so reordering the entries would change the
// meaning of stored styles.
const std::vector<std::string> StyleNames = {"実線", "破線", "点線", "一点鎖線", "二点鎖線"};
constexpr int MaxClasses = 100;
// Highest border index the automatic modes may write, so FBVal needs at least 101 slots.
constexpr int AutoBorderLimit = 100;

// Throws on bad text. Where that ends depends on the caller: Confirm and the mode buttons show the
// message, while Changed drops it.
int StrictInteger(const std::string &text) {
    int value = 0;
    if (!TryStrictInteger(text, value))
        throw EConvertError("'" + text + "' is not a valid integer value");
    return value;
}

double StrictFloat(const std::string &text) {
    double value = 0;
    if (!TryTextToFloat(text, value))
        throw EConvertError("'" + text + "' is not a valid floating point value");
    return value;
}

// A failed conversion keeps the fallback.
double Lenient(const std::string &text, double fallback = 0) {
    TryTextToFloat(text, fallback);
    return fallback;
}

// Truncation toward zero into 64 bits; what does not fit counts as 0.
std::int64_t Trunc64(double x) {
    // The limit lies just below 2^63, so the cast that follows is always defined; NaN and
    // infinities give 0 as well.
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18)
        return 0;
    return static_cast<std::int64_t>(x);
}

// 10 for a width of 1 or more, else the smallest power of ten that lifts it to 1.
double RoundingFactor(double h) {
    if (h >= 1)
        return 10;
    double f = 10;
    // For h = 0.04 the product is 0.4 at f = 10 and 4 at f = 100, so 100 is returned. The bound on
    // j stops at 1e308, which keeps f finite and ends the loop when h is 0 or negative.
    for (int j = 1; h * f < 1 && j < 308; ++j)
        f *= 10;
    return f;
}

TLabel *Label(QWidget *parent, const std::string &name, const std::string &text, int x, int y, int width = 110) {
    auto *label = new TLabel(parent, name, text);
    label->setGeometry(x, y + 2, width, 20);
    return label;
}

TPanel *Swatch(QWidget *parent, const std::string &name, int x, int y) {
    auto *panel = new TColorPanel(parent, name, clBlack);
    panel->setGeometry(x, y, 36, 22);
    return panel;
}

TCheckBox *Check(QWidget *parent, const std::string &name, const std::string &caption, int x, int y, int width = 120) {
    auto *box = new TCheckBox(parent, name, caption);
    box->setGeometry(x, y, width, 22);
    return box;
}

TSpinEdit *Spin(QWidget *parent, const std::string &name, int low, int high, int x, int y) {
    auto *spin = new TSpinEdit(parent, name, low, high);
    spin->setGeometry(x, y, 70, 24);
    return spin;
}

} // namespace

THistoParamDlg::THistoParamDlg(QWidget *owner) : TForm(owner) {
    setObjectName("HistoParamDlg");
    SetCaption("ﾋｽﾄｸﾞﾗﾑ設定画面");
    SetBorderStyle(bsDialog);
    resize(560, 520);
    auto *pages = new TPageControl(this, "PageControl1");
    pages->setGeometry(4, 4, 552, 472);

    TTabSheet *view = pages->AddPage("TabSheet1", "表示設定");
    auto *modes = new TGroupBox(view, "GroupBox1", "表示方法選択");
    modes->setGeometry(4, 4, 536, 92);
    const char *captions[] = {"最大値、最小値を指定", "最小値、区間幅を指定", "境界線を指定", "オート（一般規則）",
                              "オート2（規格値を表示）"};
    for (int i = 0; i < 5; ++i) {
        auto *radio = new TRadioButton(modes, "RadioButton" + std::to_string(i + 1), captions[i]);
        // Three buttons to a row: the fifth, with i = 4, lands in the second column of the second
        // row at 184, 54.
        radio->setGeometry(8 + (i % 3) * 176, 22 + (i / 3) * 32, 172, 24);
        // ModeClick passes on conversion errors from the calculation. They are shown here because
        // an exception must not escape into Qt's event handling.
        radio->OnClick = [this, i] {
            try {
                ModeClick(i + 1);
            } catch (const std::exception &e) {
                KvMessageBox(e.what(), Caption(), MB_OK | MB_ICONERROR);
            }
        };
        FModes[static_cast<size_t>(i)] = radio;
    }
    Edit1 = Field(view, "Edit1", "横軸最大値", 4, 104);
    Edit2 = Field(view, "Edit2", "横軸最小値", 4, 134);
    FRangeLabel = Label(view, "LbSectionRange", "区間幅", 4, 164);
    EdSectionRange = new TEdit(view, "EdSectionRange");
    EdSectionRange->setGeometry(118, 164, 120, 24);
    EdClassCnt = Field(view, "EdClassCnt", "ｸﾗｽ数", 4, 194);
    EdClassCnt->setGeometry(118, 194, 96, 24);
    FCountUp = new TButton(view, "BtnClassUp", "▲");
    FCountUp->setGeometry(216, 194, 22, 12);
    FCountDown = new TButton(view, "BtnClassDown", "▼");
    FCountDown->setGeometry(216, 206, 22, 12);
    FBorderLabel = Label(view, "LbBorder", "境界値", 4, 224);
    Edit3 = new TEdit(view, "Edit3");
    Edit3->setGeometry(118, 224, 420, 24);

    Label(view, "LbSpec", "規格値　：", 250, 104, 80);
    FSU = Check(view, "ChkSU", "SU", 330, 104, 50);
    Edit4 = new TEdit(view, "Edit4");
    Edit4->setGeometry(380, 104, 100, 24);
    FSL = Check(view, "ChkSL", "SL", 330, 134, 50);
    Edit5 = new TEdit(view, "Edit5");
    Edit5->setGeometry(380, 134, 100, 24);
    Label(view, "LbOut", "外れ値　：", 250, 164, 80);
    FHi = Check(view, "ChkHi", "上限", 330, 164, 50);
    Edit6 = new TEdit(view, "Edit6");
    Edit6->setGeometry(380, 164, 100, 24);
    FLo = Check(view, "ChkLo", "下限", 330, 194, 50);
    Edit7 = new TEdit(view, "Edit7");
    Edit7->setGeometry(380, 194, 100, 24);
    FOut = Check(view, "ChkOut", "外れ値をﾋｽﾄｸﾞﾗﾑの計算から除外", 4, 256, 300);

    FPoint = Check(view, "ChkPoint", "小数点桁数（データ）", 4, 288, 300);
    FPCnt = Spin(view, "SpPCnt", 0, 8, 310, 288);
    FPointCpk = Check(view, "ChkPointCpk", "小数点桁数（標準偏差、cp、cpk）", 4, 318, 300);
    FCpkCnt = Spin(view, "SpCpkCnt", 0, 8, 310, 318);
    FSampling = Check(view, "ChkSampling", "最新値からのサンプル数指定", 4, 348, 300);
    FSCnt = Spin(view, "SpSCnt", 0, 99999, 310, 348);
    FSide = Check(view, "ChkSide", "ヒストグラム横表示", 4, 378, 300);
    FYScale = Check(view, "ChkYScale", "縦軸スケール固定", 4, 408, 200);
    Edt_YScaleCnt = new TEdit(view, "Edt_YScaleCnt");
    Edt_YScaleCnt->setGeometry(310, 408, 70, 24);

    TTabSheet *lines = pages->AddPage("TabSheet2", "線属性");
    FAve = LineGroup(lines, "Ave", "平均線", false, 4, 4);
    FSll = LineGroup(lines, "SL", "SL", false, 4, 80);
    FSul = LineGroup(lines, "SU", "SU", false, 4, 156);
    FSDev = LineGroup(lines, "SDev", "標準偏差", false, 4, 232);
    FNml = LineGroup(lines, "Nml", "正規分布曲線", false, 4, 308);
    Label(lines, "LbBarColor", "グラフ色", 4, 392, 80);
    FBarColor = Swatch(lines, "PnlBarColor", 90, 390);
    Label(lines, "LbBackColor", "グラフ背景色", 150, 392, 100);
    FBackColor = Swatch(lines, "PnlBackColor", 256, 390);

    TTabSheet *free = pages->AddPage("TabSheet3", "任意線");
    const char *numbers[] = {"１", "２", "３", "４", "５"};
    for (int i = 0; i < KHistoFreeLineCount; ++i)
        FFree[static_cast<size_t>(i)] =
            LineGroup(free, "Free" + std::to_string(i + 1), std::string("任意線") + numbers[i], true, 4, 4 + i * 84);

    auto *ok = new TButton(this, "OK", "OK");
    ok->SetDefault(true);
    ok->setGeometry(370, 484, 85, 28);
    // Closes only when Confirm accepts; otherwise the form stays open with the input as typed.
    ok->OnClick = [this] {
        if (Confirm())
            SetModalResult(mrOk);
    };
    auto *cancel = new TButton(this, "Cancel", "CANCEL", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(463, 484, 85, 28);

    // Attached last, since the handlers read several of the controls created above. While one end
    // of the range is empty, or the maximum is not above the minimum, no calculation starts, so a
    // half-typed range leaves the other fields alone.
    auto onRange = [this] {
        Changed([this] {
            if (!Edit1->Text().empty() && !Edit2->Text().empty() && Lenient(Edit1->Text()) > Lenient(Edit2->Text()))
                HistoVals();
        });
    };
    Edit1->OnChange = onRange;
    Edit2->OnChange = onRange;
    EdSectionRange->OnChange = [this] {
        Changed([this] {
            if (!EdSectionRange->Text().empty())
                HistoVals();
        });
    };
    Edit3->OnChange = [this] { Changed([this] { HistoVals(); }); };
    EdClassCnt->OnChange = [this] { Changed([this] { ClassCountChanged(); }); };
    FCountUp->OnClick = [this] { StepClassCount(1); };
    FCountDown->OnClick = [this] { StepClassCount(-1); };
}

TEdit *THistoParamDlg::Field(QWidget *page, const std::string &name, const std::string &label, int x, int y) {
    Label(page, "Lb" + name, label, x, y);
    auto *edit = new TEdit(page, name);
    edit->setGeometry(x + 114, y, 120, 24);
    return edit;
}

// Builds the controls of one line, with names derived from key. Comment and Value are created only
// for free lines, so code that handles the fixed lines must not touch them.
THistoParamDlg::TLineControls THistoParamDlg::LineGroup(QWidget *page, const std::string &key,
                                                       const std::string &caption, bool free, int x, int y) {
    auto *group = new TGroupBox(page, "Gb" + key, caption);
    group->setGeometry(x, y, 536, free ? 80 : 70);
    TLineControls c;
    c.Visible = Check(group, "Chk" + key + "Visible", "表示有り", 8, 28, 84);
    c.Color = Swatch(group, "Pnl" + key + "Color", 96, 28);
    c.Style = new TComboBox(group, "Cbx" + key + "Style");
    c.Style->SetItems(StyleNames);
    c.Style->setGeometry(140, 26, 120, 26);
    Label(group, "Lb" + key + "Width", "線幅", 268, 28, 34);
    c.Width = Spin(group, "Sp" + key + "Width", 1, 10, 304, 28);
    if (free) {
        Label(group, "Lb" + key + "Cmt", "Cmt", 8, 54, 34);
        c.Comment = new TEdit(group, "Ed" + key + "Cmt");
        c.Comment->setMaxLength(10);
        c.Comment->setGeometry(44, 52, 120, 24);
        Label(group, "Lb" + key + "Val", "Val", 176, 54, 30);
        c.Value = new TEdit(group, "Ed" + key + "Val");
        c.Value->setGeometry(208, 52, 120, 24);
    }
    return c;
}

void THistoParamDlg::FillLine(const TLineControls &c, const THistoLine &line) {
    c.Visible->SetChecked(line.vb);
    c.Color->SetColor(line.cl);
    c.Style->SetItemIndex(line.st);
    c.Width->SetValue(line.wi);
}

void THistoParamDlg::TakeLine(const TLineControls &c, THistoLine &line) const {
    line.vb = c.Visible->Checked();
    line.cl = c.Color->Color();
    // With nothing selected the index is negative; it is stored as 0, the first style.
    line.st = std::max(0, c.Style->ItemIndex());
    line.wi = c.Width->Value();
}

// Runs a field's reaction once, with the gate closed. Errors end here on purpose: half-typed text
// such as "-" cannot be converted, and a message at every keystroke would stop the typing. The
// gate opens again after success and failure alike.
void THistoParamDlg::Changed(const std::function<void()> &action) {
    if (!FCheck)
        return;
    // The handler sets fields whose own handlers would run it again.
    FCheck = false;
    try {
        action();
    } catch (const std::exception &) {
    }
    FCheck = true;
}

// Runs inside Changed, so the corrected text does not call this handler again. An entry of 250
// becomes 100 and 0 becomes 1 before HistoVals reads the field; text that is no integer, including
// an empty field, leaves everything as it is.
void THistoParamDlg::ClassCountChanged() {
    int count = 0;
    if (!TryStrictInteger(EdClassCnt->Text(), count))
        return;
    if (count <= 0)
        EdClassCnt->SetText("1");
    else if (count > MaxClasses)
        EdClassCnt->SetText(std::to_string(MaxClasses));
    HistoVals();
}

// Only changes the text and leaves the calculation to the field's own OnChange. An empty field
// becomes 1 in either direction; a step below 1 or above MaxClasses does nothing.
void THistoParamDlg::StepClassCount(int by) {
    const std::string text = EdClassCnt->Text();
    int count = 0;
    if (text.empty())
        EdClassCnt->SetText("1");
    else if (TryStrictInteger(text, count) && (by < 0 ? count > 1 : count < MaxClasses))
        EdClassCnt->SetText(std::to_string(count + by));
}

void THistoParamDlg::ModeClick(int mode) {
    {
        TRadioButton *radio = FModes[static_cast<size_t>(std::clamp(mode, 1, 5) - 1)];
        // Blocked so that checking the button here does not come back as another click.
        QSignalBlocker block(radio);
        radio->SetChecked(true);
    }
    // The enabled fields are the inputs of the mode: 1 takes maximum, minimum and count; 2 takes
    // minimum, width and count; 3 takes the border text. Modes 4 and 5 work out all of these, so
    // none can be edited.
    const bool borders = mode == 3;
    Edit1->setEnabled(mode == 1);
    Edit2->setEnabled(mode == 1 || mode == 2);
    EdSectionRange->setEnabled(mode == 2);
    EdClassCnt->setEnabled(mode == 1 || mode == 2);
    FCountUp->setEnabled(mode == 1 || mode == 2);
    FCountDown->setEnabled(mode == 1 || mode == 2);
    Edit3->setEnabled(borders);
    Edit3->setVisible(borders);
    FBorderLabel->setVisible(borders);
    EdSectionRange->setVisible(!borders);
    FRangeLabel->setVisible(!borders);
    // Must be set before HistoVals, which chooses its calculation by it.
    FVS = mode;
    // The earlier state is restored, not simply true as in Changed: a call made while the gate is
    // closed, as during loading, must leave it closed. That holds on an exception too, which then
    // goes on to the caller.
    const bool active = FCheck;
    FCheck = false;
    try {
        HistoVals();
    } catch (...) {
        FCheck = active;
        throw;
    }
    FCheck = active;
}

// Reads the border text and returns the class count, one less than the number of borders. "0,5,10"
// fills the first three slots, sets MinVal to 0 and MaxVal to 10, and returns 2.
int THistoParamDlg::SectionValOd(const std::string &str, std::vector<double> &BVal, double &MinVal, double &MaxVal) {
    // Text without a comma holds no pair of borders, so range and count come from their own fields
    // and BVal stays as it is. These conversions are strict and throw on bad text.
    if (str.find(',') == std::string::npos) {
        MinVal = StrictFloat(Edit2->Text());
        MaxVal = StrictFloat(Edit1->Text());
        return StrictInteger(EdClassCnt->Text());
    }
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        std::size_t comma = str.find(',', from);
        parts.push_back(str.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
        if (comma == std::string::npos)
            break;
        from = comma + 1;
    }
    // Borders beyond the last slot are not kept.
    const std::size_t count = std::min(parts.size(), BVal.size());
    // A comma was found, so there are at least two parts. A part that cannot be converted keeps
    // the value already in its slot.
    MinVal = Lenient(parts[0], MinVal);
    for (std::size_t i = 0; i < count; ++i)
        BVal[i] = Lenient(parts[i], BVal[i]);
    // The maximum comes from the last border kept, which is not the last one typed when the text
    // has more parts than BVal has slots.
    MaxVal = Lenient(parts[count - 1], MaxVal);
    return static_cast<int>(count) - 1;
}

// Recalculates borders and dependent fields for the mode in FVS. It sets fields that have change
// handlers, so callers must close the gate first, as Changed and ModeClick do. Strict conversions
// may throw part of the way through, and values written before that stay.
void THistoParamDlg::HistoVals() {
    // The automatic modes divide by the square root of the sample count; without samples no mode
    // calculates anything.
    if (FSmpCnt == 0)
        return;
    std::vector<double> &b = FBVal;
    const double n = FSmpCnt, r = Fres;
    auto evenBorders = [&b](int k, double min, double w, double max) {
        b[0] = min;
        for (int i = 1; i < k; ++i)
            b[static_cast<size_t>(i)] = min + w * i;
        // The upper end is stored as given rather than as min + w * k, so rounding in the width
        // cannot shift it. Together with the first border that takes k + 1 slots.
        b[static_cast<size_t>(k)] = max;
    };
    // Borders from lo in steps of w while the one before stays at or below top; the last index.
    auto autoBorders = [&b](double lo, double w, double top) {
        // With lo 0, w 2 and top 5 the borders are 0, 2, 4 and 6, and 3 is returned: the last
        // border is the first one above top, unless the index limit ends the loop earlier. The
        // result is -1 when even lo - w lies above top.
        int m = -1;
        for (int i = 0; i <= AutoBorderLimit && !(lo + w * (i - 1) > top); ++i) {
            b[static_cast<size_t>(i)] = lo + w * i;
            m = i;
        }
        return m;
    };
    // A count out of range is brought to the nearest limit, while text that is no integer throws.
    auto classCount = [this] { return std::clamp(StrictInteger(EdClassCnt->Text()), 1, KHistoSectionMax); };
    switch (FVS) {
    // Range and count give the width: 0 to 10 in 5 classes makes it 2. An empty or reversed range
    // returns before any border is changed.
    case 1: {
        const int k = classCount();
        const double max = Lenient(Edit1->Text()), min = Lenient(Edit2->Text());
        if (max <= min)
            return;
        const double w = (max - min) / k;
        evenBorders(k, min, w, max);
        EdSectionRange->SetText(GeneralText(w));
        break;
    }
    // Minimum, width and count give the maximum: 0 with 5 classes of 2 makes it 10.
    case 2: {
        const int k = classCount();
        const double min = Lenient(Edit2->Text()), w = Lenient(EdSectionRange->Text());
        const double max = min + k * w;
        evenBorders(k, min, w, max);
        Edit1->SetText(GeneralText(max));
        break;
    }
    // The typed borders decide; count, maximum and minimum are written back only to show what was
    // read from them.
    case 3: {
        double min = 0, max = 0;
        const int k = SectionValOd(Edit3->Text(), b, min, max);
        EdClassCnt->SetText(std::to_string(k));
        Edit1->SetText(GeneralText(max));
        Edit2->SetText(GeneralText(min));
        break;
    }
    // With data from 10 to 20, 16 samples and r = 1, the raw width 2.5 is cut to 2, a whole
    // multiple of r. The minimum becomes 9.9 by rounding and 9.4 after taking off r / 2. Borders
    // then run 9.4, 11.4 and so on to 21.4, the first one above 20, which makes 6 classes.
    case 4: {
        double h = (FMaxVal - FMinVal) / std::sqrt(n);
        const std::int64_t steps = r != 0 ? Trunc64(h / r) : 0;
        // A width smaller than one step of r, or an r of 0, falls back to 1.
        h = steps != 0 ? static_cast<double>(steps) * r : 1;
        const double f = RoundingFactor(h);
        const double w = static_cast<double>(Trunc64(h * f + 0.5)) / f;
        const double lo = static_cast<double>(Trunc64(FMinVal * f - 0.5)) / f - r / 2;
        const int m = autoBorders(lo, w, FMaxVal);
        if (m < 0)
            return;
        Edit1->SetText(GeneralText(b[static_cast<size_t>(m)]));
        Edit2->SetText(GeneralText(b[0]));
        EdClassCnt->SetText(std::to_string(m));
        EdSectionRange->SetText(GeneralText(w));
        break;
    }
    // Like mode 4, but the range is first widened to take in the limits that are switched on. With
    // data from 10 to 20, 16 samples, r = 1 and a lower limit of 5, the first width 2.5 puts lo at
    // 5 - 1.25 = 3.75. The width over the new range is 4.0625, cut to 4, and the borders run from
    // 3.75 to 23.75 in 5 classes.
    case 5: {
        double lo = FMinVal, hi = FMaxVal;
        double h = (hi - lo) / std::sqrt(n);
        // A limit is read only while its box is checked, and then strictly, so bad text stops the
        // calculation. A limit inside the data range changes nothing.
        if (FSL->Checked()) {
            const double sl = StrictFloat(Edit5->Text());
            if (sl < FMinVal)
                lo = sl - h / 2;
        }
        if (FSU->Checked()) {
            const double su = StrictFloat(Edit4->Text());
            if (su > FMaxVal)
                hi = su + h / 2;
        }
        // The first width served only as a margin around the limits; this one covers the widened
        // range.
        h = (hi - lo) / std::sqrt(n);
        // True from more than 10000 samples on, when the square root rule would ask for over 100
        // classes. With 40000 samples over a range of 99 the width 0.495 is replaced by 1.
        if (100 * h < hi - lo)
            h = (hi - lo) / 99;
        const std::int64_t steps = r != 0 ? Trunc64(h / r) : 0;
        h = steps != 0 ? static_cast<double>(steps) * r : r;
        const double f = RoundingFactor(h);
        const double w = static_cast<double>(Trunc64(h * f + 0.5)) / f;
        const int m = autoBorders(lo, w, hi);
        if (m < 0)
            return;
        Edit1->SetText(GeneralText(hi));
        Edit2->SetText(GeneralText(b[0]));
        EdClassCnt->SetText(std::to_string(m));
        EdSectionRange->SetText(GeneralText(w));
        break;
    }
    default:
        break;
    }
}

// Loads the form, shows it and returns true after an accepted OK. Only the addresses of the four
// records are kept, for Confirm to write through while the form is open; each call sets them anew.
bool THistoParamDlg::HistoGrapParam(THistoGrapStyle &HP, double MaxVal, double MinVal, THistoPoint &HPoint,
                                    THistoSampling &SS, THistoFreeLines &FL) {
    FHP = &HP;
    FHPoint = &HPoint;
    FSS = &SS;
    FFL = &FL;
    // SectionValOd falls back on the slots for parts it cannot read, so borders from an earlier
    // showing must not linger here.
    std::fill(FBVal.begin(), FBVal.begin() + AutoBorderLimit + 1, 0.0);
    // Closed before the first field is set. Otherwise each SetText below would calculate from a
    // half-loaded form and overwrite fields with the results.
    FCheck = false;
    FSmpCnt = HP.SmpCnt;
    Fres = HP.res;
    FMaxVal = MaxVal;
    FMinVal = MinVal;
    Edit1->SetText(GeneralText(HP.vMax));
    Edit2->SetText(GeneralText(HP.vMin));
    Edit3->SetText(HP.st);
    Edit4->SetText(GeneralText(HP.su));
    Edit5->SetText(GeneralText(HP.sl));
    Edit6->SetText(GeneralText(HP.oHi));
    Edit7->SetText(GeneralText(HP.oLo));
    EdSectionRange->SetText(GeneralText(HP.StRangeVal));
    EdClassCnt->SetText(std::to_string(HP.StCnt));
    FSU->SetChecked(HP.bsu);
    FSL->SetChecked(HP.bsl);
    // An unknown mode number is brought into 1 to 5, since it selects a button by index. The
    // button comes after the number fields and limit boxes because a calculation for the mode
    // reads them.
    const int mode = std::clamp(HP.DispPtn, 1, 5);
    FModes[static_cast<size_t>(mode - 1)]->SetChecked(true);
    FillLine(FAve, HP.Ave);
    FillLine(FSll, HP.sll);
    FillLine(FSul, HP.sul);
    FillLine(FSDev, HP.SDev);
    FillLine(FNml, HP.nml);
    // The controls filled from here on have no handler that calculates, so the gate can already be
    // open.
    FCheck = true;
    FOut->SetChecked(HP.bOut);
    FHi->SetChecked(HP.bHi);
    FLo->SetChecked(HP.bLo);
    FSide->SetChecked(HP.bhstside);
    FYScale->SetChecked(HP.bYScaleSet);
    Edt_YScaleCnt->SetText(std::to_string(HP.YScaleCnt));
    FBarColor->SetColor(HP.Gcl);
    FBackColor->SetColor(HP.Bcl);
    FPoint->SetChecked(HPoint.bP);
    FPCnt->SetValue(HPoint.PCnt);
    FPointCpk->SetChecked(HPoint.bPCpk);
    FCpkCnt->SetValue(HPoint.CpkCnt);
    FSampling->SetChecked(SS.bCheck);
    FSCnt->SetValue(SS.SCnt);
    for (int i = 0; i < KHistoFreeLineCount; ++i) {
        // The caller's free lines are numbered from 1, the control array from 0.
        const TFreeLine &line = FL[i + 1];
        const TLineControls &c = FFree[static_cast<size_t>(i)];
        // The values are matched by position, width before style, so this has to follow the member
        // order of THistoLine.
        FillLine(c, {line.vb, line.cl, line.wi, line.st});
        c.Comment->SetText(line.cmt);
        c.Value->SetText(GeneralText(line.val));
    }
    const bool confirmed = ShowModal() == mrOk;
    FCheck = false;
    return confirmed;
}

// Converts the two integers before writing anything, so a refused OK leaves the caller's records
// untouched. An empty class count means 1, but an empty scale count is refused.
bool THistoParamDlg::Confirm() {
    int count = 1, scaleCount = 0;
    try {
        if (!EdClassCnt->Text().empty())
            count = StrictInteger(EdClassCnt->Text());
        scaleCount = StrictInteger(Edt_YScaleCnt->Text());
    } catch (const EConvertError &e) {
        KvMessageBox(e.what(), Caption(), MB_OK | MB_ICONERROR);
        return false;
    }
    THistoGrapStyle &HP = *FHP;
    HP.DispPtn = FVS;
    // These numbers are read leniently: text that cannot be converted keeps the value already in
    // the record, without a message.
    HP.vMax = Lenient(Edit1->Text(), HP.vMax);
    HP.vMin = Lenient(Edit2->Text(), HP.vMin);
    HP.su = Lenient(Edit4->Text(), HP.su);
    HP.sl = Lenient(Edit5->Text(), HP.sl);
    HP.oHi = Lenient(Edit6->Text(), HP.oHi);
    HP.oLo = Lenient(Edit7->Text(), HP.oLo);
    HP.StRangeVal = Lenient(EdSectionRange->Text(), HP.StRangeVal);
    HP.st = Edit3->Text();
    HP.StCnt = count;
    HP.bsu = FSU->Checked();
    HP.bsl = FSL->Checked();
    HP.bOut = FOut->Checked();
    HP.bHi = FHi->Checked();
    HP.bLo = FLo->Checked();
    HP.Gcl = FBarColor->Color();
    HP.Bcl = FBackColor->Color();
    // Hands over the borders as the last calculation left them; nothing is worked out again here.
    HP.bv = FBVal;
    HP.bhstside = FSide->Checked();
    TakeLine(FAve, HP.Ave);
    TakeLine(FSll, HP.sll);
    TakeLine(FSul, HP.sul);
    TakeLine(FSDev, HP.SDev);
    TakeLine(FNml, HP.nml);
    *FHPoint = {FPoint->Checked(), FPCnt->Value(), FPointCpk->Checked(), FCpkCnt->Value()};
    FSS->bCheck = FSampling->Checked();
    FSS->SCnt = FSCnt->Value();
    for (int i = 0; i < KHistoFreeLineCount; ++i) {
        TFreeLine &line = (*FFL)[i + 1];
        const TLineControls &c = FFree[static_cast<size_t>(i)];
        // TakeLine fills a THistoLine, and a free line is another type, so the look is read into a
        // temporary and copied member by member.
        THistoLine look;
        TakeLine(c, look);
        line.vb = look.vb;
        line.cl = look.cl;
        line.st = look.st;
        line.wi = look.wi;
        line.cmt = c.Comment->Text();
        line.val = Lenient(c.Value->Text(), line.val);
    }
    HP.bYScaleSet = FYScale->Checked();
    HP.YScaleCnt = scaleCount;
    return true;
}
