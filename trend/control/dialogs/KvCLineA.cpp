// The pen line attribute dialog of the trend chart: the single-pen and the all-pens forms.
#include "trend/control/dialogs/KvCLineA.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/coreapi/KorCoreApiD.h"
#include "trend/control/chart/KvChartMath.h"
#include "trend/control/dialogs/KvNumberText.h"

#include <QEvent>
#include <QWindow>

#include <vector>

namespace {

constexpr const char *ColourCaption = "線色";

// The marker glyphs drawn from the symbol fonts elsewhere; the same shapes as characters every
// Linux font set has.
const char *const MarkerNames[8] = {"sbMNone",      "SpeedButton2", "SpeedButton3", "SpeedButton4",
                                    "SpeedButton5", "SpeedButton7", "SpeedButton6", "sbBarGrap"};
const char *const MarkerCaptions[8] = {"なし", "■", "◆", "▲", "▼", "×", "+", "棒グラフ"};
const char *const StyleNames[5] = {"SpeedButton8", "SpeedButton9", "SpeedButton10", "SpeedButton11", "SpeedButton12"};
const char *const StyleCaptions[5] = {"実線", "破線", "一点破線", "二点破線", "線なし"};
const char *const LineNames[4] = {"ButtonEditHIHI", "ButtonEditHI", "ButtonEditLO", "ButtonEditLOLO"};
const char *const LineCaptions[4] = {"HiHi", "Hi", "Lo", "LoLo"};

TLabel *LabelAt(QWidget *parent, const std::string &caption, int x, int y, int w = 80) {
    auto *label = new TLabel(parent, {}, caption);
    label->setGeometry(x, y, w, 22);
    return label;
}

TSpinEdit *SpinAt(QWidget *parent, const std::string &name, int lo, int hi, int x, int y, int w = 56) {
    auto *spin = new TSpinEdit(parent, name, lo, hi);
    spin->setGeometry(x, y, w, 22);
    return spin;
}

void SetSpin(TSpinEdit *spin, int value) {
    spin->SetValue(value);
}

// The three boxes of a duration in seconds.
void SetDuration(TSpinEdit *h, TSpinEdit *m, TSpinEdit *s, int seconds) {
    h->SetValue(seconds / 3600);
    m->SetValue((seconds / 60) % 60);
    s->SetValue(seconds % 60);
}

int BoxValue(const TSpinEdit *spin) {
    return spin->IsEmpty() ? 0 : spin->Value();
}

int Duration(const TSpinEdit *h, const TSpinEdit *m, const TSpinEdit *s) {
    return BoxValue(h) * 3600 + BoxValue(m) * 60 + BoxValue(s);
}

bool AnyFilled(const TSpinEdit *h, const TSpinEdit *m, const TSpinEdit *s) {
    return !h->IsEmpty() || !m->IsEmpty() || !s->IsEmpty();
}

void SetCheck(TCheckBox *box, bool on, bool allowGrayed) {
    box->setTristate(allowGrayed);
    box->SetChecked(on);
}

// A check box that is not greyed writes its state.
void ApplyCheck(const TCheckBox *box, bool &value) {
    if (box->State() != cbGrayed)
        value = box->Checked();
}

double NumberOr0(const std::string &text) {
    double v = 0;
    return TryNumberText(text, v) ? v : 0;
}

} // namespace

TKvCLineA::TKvCLineA(QWidget *owner) : TForm(owner) {
    SetCaption("線属性変更");
    SetBorderStyle(bsToolWindow);
    SetFormStyle(fsStayOnTop);
    Position = poOwnerFormCenter;
    SetClientSize(560, 468);

    Panel1 = new TPanel(this, "Panel1", ColourCaption);
    Panel1->SetBevelOuter(bvLowered);
    Panel1->setGeometry(12, 10, 120, 26);
    Panel1->OnClick = [this] { ChooseColor(); };
    Button3 = new TButton(this, "Button3", "参照");
    Button3->setGeometry(138, 10, 60, 26);
    Button3->OnClick = [this] { ChooseColor(); };

    LabelAt(this, "マーカ", 12, 46);
    int x = 92;
    for (int i = 0; i < 8; ++i) {
        auto *b = new TSpeedButton(this, MarkerNames[i], MarkerCaptions[i]);
        b->SetGroupIndex(1);
        int w = (i == 0 || i == 7) ? 64 : 28;
        b->setGeometry(x, 44, w, 26);
        x += w + 2;
        MarkerButtons[size_t(i)] = b;
    }
    LabelAt(this, "線種", 12, 78);
    for (int i = 0; i < 5; ++i) {
        auto *b = new TSpeedButton(this, StyleNames[i], StyleCaptions[i]);
        b->SetGroupIndex(2);
        b->setGeometry(92 + i * 74, 76, 72, 26);
        b->OnClick = [this] { StyleClicked(); };
        StyleButtons[size_t(i)] = b;
    }

    LabelAt(this, "線幅", 12, 112);
    SpinEdit2 = SpinAt(this, "SpinEdit2", 0, 5, 92, 112);
    SpinEdit2->OnChange = [this] { WidthChanged(); };
    LabelAt(this, "マーカサイズ", 166, 112, 90);
    SpinEdit1 = SpinAt(this, "SpinEdit1", 0, 10, 258, 112);
    LabelAt(this, "小数点位置", 332, 112, 90);
    SpinEdit3 = SpinAt(this, "SpinEdit3", 0, 99, 424, 112);

    LabelAt(this, "タイトル", 12, 144);
    Edit1 = new TEdit(this, "Edit1");
    Edit1->setGeometry(92, 144, 456, 22);
    LabelAt(this, "単位", 12, 174);
    Edit4 = new TEdit(this, "Edit4");
    Edit4->setGeometry(92, 174, 130, 22);
    cmbPF = new TComboBox(this, "cmbPF");
    cmbPF->SetItems({"非力率", "力率％", "力率1"});
    cmbPF->setGeometry(332, 174, 148, 22);
    LabelAt(this, "最小", 12, 204);
    Edit2 = new TEdit(this, "Edit2");
    Edit2->setGeometry(92, 204, 130, 22);
    LabelAt(this, "最大", 250, 204, 40);
    Edit3 = new TEdit(this, "Edit3");
    Edit3->setGeometry(292, 204, 130, 22);

    auto *lines = new TGroupBox(this, "GroupBox1", "管理線");
    lines->setGeometry(8, 234, 544, 82);
    for (int i = 0; i < 4; ++i) {
        int lx = 10 + (i % 2) * 270, ly = 22 + (i / 2) * 28;
        auto *check = new TCheckBox(lines, "CheckBox" + std::to_string(i + 1), LineCaptions[i]);
        check->setGeometry(lx, ly, 60, 22);
        LineChecks[size_t(i)] = check;
        auto *edit = new TEdit(lines, LineNames[i]);
        edit->setGeometry(lx + 62, ly, 164, 22);
        edit->installEventFilter(this);
        ButtonEdits[size_t(i)] = edit;
        auto *button = new TSpeedButton(lines, std::string(LineNames[i]) + "Btn", "…");
        button->setFocusPolicy(Qt::NoFocus); // pressing it must not leave the box
        button->setGeometry(lx + 228, ly, 24, 22);
        button->setEnabled(false);
        button->OnClick = [this, i] { PickControlLineTag(i); };
        ButtonEditBtns[size_t(i)] = button;
    }

    CheckBox5 = new TCheckBox(this, "CheckBox5", "タイムチャート");
    CheckBox5->setGeometry(12, 326, 120, 22);
    LabelAt(this, "太さ(%)", 150, 326, 60);
    SpinEdit4 = SpinAt(this, "SpinEdit4", 1, 100, 212, 326);
    SpinEdit4->setToolTip("タイムチャートの帯の太さ");
    LabelAt(this, "位置(%)", 290, 326, 60);
    SpinEdit5 = SpinAt(this, "SpinEdit5", 0, 100, 352, 326);
    SpinEdit5->setToolTip("帯を表示する画面上の位置");

    LabelAt(this, "太さ 時分秒", 12, 358, 90);
    SpinEdit6 = SpinAt(this, "SpinEdit6", 0, 99999, 102, 358, 64);
    SpinEdit7 = SpinAt(this, "SpinEdit7", 0, 100, 168, 358, 48);
    SpinEdit8 = SpinAt(this, "SpinEdit8", 0, 100, 218, 358, 48);
    // An offset may point back in time: its boxes take negative parts as well.
    LabelAt(this, "位置 時分秒", 290, 358, 90);
    SpinEdit9 = SpinAt(this, "SpinEdit9", -99999, 99999, 380, 358, 64);
    SpinEdit10 = SpinAt(this, "SpinEdit10", -100, 100, 446, 358, 48);
    SpinEdit11 = SpinAt(this, "SpinEdit11", -100, 100, 496, 358, 48);

    CheckBox7 = new TCheckBox(this, "CheckBox7", "上時間軸");
    CheckBox7->setGeometry(12, 392, 100, 22);
    CheckBox8 = new TCheckBox(this, "CheckBox8", "同一個別グラフ");
    CheckBox8->setGeometry(120, 392, 130, 22);
    CheckBox9 = new TCheckBox(this, "CheckBox9", "左Y軸");
    CheckBox9->setGeometry(260, 392, 80, 22);
    CheckBox10 = new TCheckBox(this, "CheckBox10", "積上");
    CheckBox10->setGeometry(350, 392, 80, 22);

    Button1 = new TButton(this, "Button1", "OK");
    Button1->SetDefault(true);
    Button1->setGeometry(356, 428, 90, 30);
    Button1->OnClick = [this] { OkClick(); };
    Button2 = new TButton(this, "Button2", "Cancel", mrCancel);
    Button2->Cancel = true;
    Button2->setGeometry(458, 428, 90, 30);
    OnShow = [this] { FormShow(); };
}

void TKvCLineA::Undecided(TSpinEdit *box) {
    box->SetEmpty();
    fUndecided.push_back(box);
}

void TKvCLineA::FormShow() {
    // A spin box shows its number again when it is first shown; undecided ones are emptied anew.
    fLoading = true;
    for (TSpinEdit *box : fUndecided)
        box->SetEmpty();
    fLoading = false;
}

void TKvCLineA::Fill(const TKvSeriresAttibutes &pen) {
    fLoading = true;
    fUndecided.clear();
    fColor = pen.LineColor;
    Panel1->SetColor(pen.LineColor);
    Panel1->SetCaption(ColourCaption);
    for (int i = 0; i < 8; ++i)
        MarkerButtons[size_t(i)]->SetDown(i == pen.MarkerStyle);
    for (TSpeedButton *b : MarkerButtons)
        b->AllowAllUp = fbBulk;
    for (TSpeedButton *b : StyleButtons)
        b->AllowAllUp = fbBulk;
    PressStyle(pen.LineStyle);
    SetSpin(SpinEdit2, pen.LineWidth);
    SetSpin(SpinEdit1, pen.MarkerSize);
    SetSpin(SpinEdit3, pen.Zerop);
    Edit1->SetText(pen.Caption);
    Edit4->SetText(pen.szUnit);
    Edit2->SetText(GeneralNumberText(pen.minValue0));
    Edit3->SetText(GeneralNumberText(pen.maxValue0));
    cmbPF->SetItemIndex(pen.FbPowerFactor >= 0 && pen.FbPowerFactor <= 2 ? pen.FbPowerFactor : 0);
    for (size_t i = 0; i < 4; ++i) {
        SetCheck(LineChecks[i], pen.FbControlLine[i], fbBulk);
        ButtonEdits[i]->SetText(pen.FstrControlLine[i]);
    }
    SetCheck(CheckBox5, pen.FGrapMode == 1, fbBulk);
    SetSpin(SpinEdit4, pen.FBitGrapHeight);
    SetSpin(SpinEdit5, pen.FBitGrapPos);
    SetDuration(SpinEdit6, SpinEdit7, SpinEdit8, pen.fBGWidth);
    SetDuration(SpinEdit9, SpinEdit10, SpinEdit11, pen.fBGOffset);
    SetCheck(CheckBox7, pen.fbUpTime, fbBulk);
    SetCheck(CheckBox8, pen.fbSame, fbBulk);
    SetCheck(CheckBox9, pen.fbLeftY, fbBulk);
    SetCheck(CheckBox10, pen.FbStacked, fbBulk);
    fLoading = false;
}

void TKvCLineA::MarkDiffering(const TKvSeriresAttibutes &first, const TKvSeriresAttibutes &pen) {
    fLoading = true;
    if (pen.LineColor != first.LineColor) {
        Panel1->SetColor(clBtnFace);
        Panel1->SetCaption({});
    }
    if (pen.MarkerStyle != first.MarkerStyle)
        for (TSpeedButton *b : MarkerButtons)
            b->SetDown(false);
    if (pen.LineStyle != first.LineStyle)
        for (TSpeedButton *b : StyleButtons)
            b->SetDown(false);
    auto spin = [this](TSpinEdit *box, int a, int b) {
        if (a != b)
            Undecided(box);
    };
    spin(SpinEdit2, first.LineWidth, pen.LineWidth);
    spin(SpinEdit1, first.MarkerSize, pen.MarkerSize);
    spin(SpinEdit3, first.Zerop, pen.Zerop);
    spin(SpinEdit4, first.FBitGrapHeight, pen.FBitGrapHeight);
    spin(SpinEdit5, first.FBitGrapPos, pen.FBitGrapPos);
    if (pen.Caption != first.Caption)
        Edit1->SetText({});
    if (pen.szUnit != first.szUnit)
        Edit4->SetText({});
    if (pen.minValue0 != first.minValue0 || pen.maxValue0 != first.maxValue0 ||
        pen.FbPowerFactor != first.FbPowerFactor) {
        Edit2->SetText({});
        Edit3->SetText({});
        cmbPF->SetItemIndex(-1);
    }
    for (size_t i = 0; i < 4; ++i) {
        if (pen.FbControlLine[i] != first.FbControlLine[i])
            LineChecks[i]->SetState(cbGrayed);
        if (pen.FstrControlLine[i] != first.FstrControlLine[i])
            ButtonEdits[i]->SetText({});
    }
    if ((pen.FGrapMode == 1) != (first.FGrapMode == 1))
        CheckBox5->SetState(cbGrayed);
    if (pen.fBGWidth != first.fBGWidth)
        for (TSpinEdit *box : {SpinEdit6, SpinEdit7, SpinEdit8})
            Undecided(box);
    if (pen.fBGOffset != first.fBGOffset)
        for (TSpinEdit *box : {SpinEdit9, SpinEdit10, SpinEdit11})
            Undecided(box);
    auto check = [](TCheckBox *box, bool a, bool b) {
        if (a != b)
            box->SetState(cbGrayed);
    };
    check(CheckBox7, first.fbUpTime, pen.fbUpTime);
    check(CheckBox8, first.fbSame, pen.fbSame);
    check(CheckBox9, first.fbLeftY, pen.fbLeftY);
    check(CheckBox10, first.FbStacked, pen.FbStacked);
    fLoading = false;
}

bool TKvCLineA::DoEdit(TColor &cl, TKvMarkerStyle &mk, std::uint8_t &ps, int &lw, int &ms, int &zerop, std::string &cap,
                       std::string &uni, double &min, double &max, std::array<bool, 4> &FbLine,
                       std::array<std::string, 4> &FstrLine, int &GrapMode, int &BitPos, int &BitWidth,
                       int &PowerFactor, int &BGrapWidth, int &bGrapOffset, bool &bUpTime, bool &bSameGrap,
                       bool &bLeftY, bool &bStacked) {
    fbBulk = false;
    TKvSeriresAttibutes pen;
    pen.LineColor = cl;
    pen.MarkerStyle = mk;
    pen.LineStyle = ps;
    pen.LineWidth = lw;
    pen.MarkerSize = ms;
    pen.Zerop = zerop;
    pen.Caption = cap;
    pen.szUnit = uni;
    pen.minValue0 = min;
    pen.maxValue0 = max;
    pen.FbControlLine = FbLine;
    pen.FstrControlLine = FstrLine;
    pen.FGrapMode = GrapMode;
    pen.FBitGrapPos = BitPos;
    pen.FBitGrapHeight = BitWidth;
    pen.FbPowerFactor = PowerFactor;
    pen.fBGWidth = BGrapWidth;
    pen.fBGOffset = bGrapOffset;
    pen.fbUpTime = bUpTime;
    pen.fbSame = bSameGrap;
    pen.fbLeftY = bLeftY;
    pen.FbStacked = bStacked;
    Fill(pen);
    if (ShowModal() != mrOk)
        return false;

    if (int m = PressedMarker(); m >= 0)
        mk = static_cast<TKvMarkerStyle>(m);
    if (int s = PressedStyle(); s >= 0)
        ps = static_cast<std::uint8_t>(s);
    cl = fColor;
    lw = SpinEdit2->Value();
    ms = SpinEdit1->Value();
    zerop = SpinEdit3->Value();
    cap = Edit1->Text();
    uni = Edit4->Text();
    min = NumberOr0(Edit2->Text());
    max = NumberOr0(Edit3->Text());
    for (size_t i = 0; i < 4; ++i) {
        FstrLine[i] = ButtonEdits[i]->Text();
        FbLine[i] = LineChecks[i]->Checked();
    }
    GrapMode = CheckBox5->Checked() ? 1 : 0;
    BitWidth = SpinEdit4->Value();
    BitPos = SpinEdit5->Value();
    if (cmbPF->ItemIndex() >= 0)
        PowerFactor = cmbPF->ItemIndex();
    BGrapWidth = Duration(SpinEdit6, SpinEdit7, SpinEdit8);
    bGrapOffset = Duration(SpinEdit9, SpinEdit10, SpinEdit11);
    bUpTime = CheckBox7->Checked();
    bSameGrap = CheckBox8->Checked();
    bLeftY = CheckBox9->Checked();
    bStacked = CheckBox10->Checked();
    return true;
}

bool TKvCLineA::DoEdit(TSerAttrs &attrs) {
    fbBulk = true;
    int first = 0;
    for (int n = 1; n <= KvPenCount && !first; ++n)
        if (attrs[n].Visible)
            first = n;
    Fill(attrs[first ? first : 1]);
    for (int n = first + 1; first && n <= KvPenCount; ++n)
        if (attrs[n].Visible)
            MarkDiffering(attrs[first], attrs[n]);
    if (ShowModal() != mrOk)
        return false;
    for (int n = 1; n <= KvPenCount; ++n)
        if (attrs[n].Visible)
            ApplyBulk(attrs[n]);
    return true;
}

void TKvCLineA::ApplyBulk(TKvSeriresAttibutes &pen) const {
    if (!Panel1->Caption().empty())
        pen.LineColor = fColor;
    if (int m = PressedMarker(); m >= 0)
        pen.MarkerStyle = static_cast<TKvMarkerStyle>(m);
    if (int s = PressedStyle(); s >= 0)
        pen.LineStyle = static_cast<std::uint8_t>(s);
    auto spin = [](const TSpinEdit *box, int &value) {
        if (!box->IsEmpty())
            value = box->Value();
    };
    spin(SpinEdit2, pen.LineWidth);
    spin(SpinEdit1, pen.MarkerSize);
    spin(SpinEdit3, pen.Zerop);
    spin(SpinEdit4, pen.FBitGrapHeight);
    spin(SpinEdit5, pen.FBitGrapPos);
    if (!Edit1->Text().empty())
        pen.Caption = Edit1->Text();
    if (!Edit4->Text().empty())
        pen.szUnit = Edit4->Text();
    double lo = 0, hi = 0;
    if (cmbPF->ItemIndex() >= 0 && TryNumberText(Edit2->Text(), lo) && TryNumberText(Edit3->Text(), hi)) {
        pen.minValue0 = pen.MinValueC = lo;
        pen.maxValue0 = pen.MaxValueC = hi;
        pen.FbPowerFactor = cmbPF->ItemIndex();
    }
    for (size_t i = 0; i < 4; ++i) {
        std::string text = ButtonEdits[i]->Text();
        if (!text.empty()) {
            pen.FstrControlLine[i] = text;
            pen.FControlLine[i] = NumberOr0(text);
        }
        ApplyCheck(LineChecks[i], pen.FbControlLine[i]);
    }
    if (CheckBox5->State() != cbGrayed)
        pen.FGrapMode = CheckBox5->Checked() ? 1 : 0;
    if (AnyFilled(SpinEdit6, SpinEdit7, SpinEdit8))
        pen.fBGWidth = Duration(SpinEdit6, SpinEdit7, SpinEdit8);
    if (AnyFilled(SpinEdit9, SpinEdit10, SpinEdit11))
        pen.fBGOffset = Duration(SpinEdit9, SpinEdit10, SpinEdit11);
    ApplyCheck(CheckBox7, pen.fbUpTime);
    ApplyCheck(CheckBox8, pen.fbSame);
    ApplyCheck(CheckBox9, pen.fbLeftY);
    ApplyCheck(CheckBox10, pen.FbStacked);
}

int TKvCLineA::PressedMarker() const {
    for (int i = 0; i < 8; ++i)
        if (MarkerButtons[size_t(i)]->Down())
            return i;
    return -1;
}

int TKvCLineA::PressedStyle() const {
    for (size_t i = 0; i < StyleButtons.size(); ++i)
        if (StyleButtons[i]->Down())
            return KvLineStyleButtons[i];
    return -1;
}

void TKvCLineA::PressStyle(int style) {
    for (size_t i = 0; i < StyleButtons.size(); ++i)
        StyleButtons[i]->SetDown(KvLineStyleButtons[i] == style);
}

void TKvCLineA::WidthChanged() {
    if (fLoading)
        return;
    // Wide lines are drawn solid whatever their style.
    bool wide = !SpinEdit2->IsEmpty() && SpinEdit2->Value() >= 2;
    if (wide)
        PressStyle(0);
    for (TSpeedButton *b : StyleButtons)
        b->AllowAllUp = fbBulk && !wide;
}

void TKvCLineA::StyleClicked() {
    if (PressedStyle() > 0)
        SpinEdit2->SetValue(1);
}

void TKvCLineA::SetStayOnTop(bool on) {
    // Through the platform window: changing the widget's flags would hide the running dialog.
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, on);
}

void TKvCLineA::ChooseColor() {
    SetStayOnTop(false);
    TColorDialog dialog(this);
    dialog.Color = Panel1->Color();
    if (dialog.Execute()) {
        fColor = dialog.Color;
        Panel1->SetColor(fColor);
        Panel1->SetCaption(ColourCaption);
    }
    SetStayOnTop(true);
}

void TKvCLineA::PickControlLineTag(int line) {
    SetStayOnTop(false);
    std::string name;
    bool chosen = KorCoreApiD::CoreApiPickTag(name);
    SetStayOnTop(true);
    if (!chosen)
        return;
    // The picker may answer several names; a control line follows one tag.
    std::string first;
    KorCoreApiD::SplitFirstLine(name, false, first);
    first = TrimRightBlanks(first);
    if (first.empty())
        return;
    if (first.front() != '[')
        first.insert(first.begin(), '[');
    if (first.back() != ']')
        first += ']';
    ButtonEdits[size_t(line)]->SetText(first);
}

bool TKvCLineA::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        for (size_t i = 0; i < 4; ++i)
            if (watched == ButtonEdits[i])
                ButtonEditBtns[i]->setEnabled(event->type() == QEvent::FocusIn);
    return TForm::eventFilter(watched, event);
}

bool TKvCLineA::ScaleAcceptable() {
    double lo = 0, hi = 0;
    if (!TryNumberText(Edit2->Text(), lo)) {
        Edit2->setFocus();
        return false;
    }
    if (!TryNumberText(Edit3->Text(), hi)) {
        Edit3->setFocus();
        return false;
    }
    int pf = cmbPF->ItemIndex();
    if (pf == 1 || pf == 2) {
        lo = PfToAxis(pf, lo);
        hi = PfToAxis(pf, hi);
    }
    if (CheckBox5->State() == cbChecked && lo == 0 && hi == 0)
        return true;
    if (lo >= hi) {
        Edit3->setFocus();
        return false;
    }
    return true;
}

void TKvCLineA::OkClick() {
    if (fbBulk) {
        bool minSet = !Edit2->Text().empty(), maxSet = !Edit3->Text().empty(), pfSet = cmbPF->ItemIndex() >= 0;
        if (!minSet && !maxSet && !pfSet) {
            SetModalResult(mrOk);
            return;
        }
        if (!minSet || !maxSet || !pfSet) {
            if (KvMessageBox("最小、最大、非力率の設定は無視されます。続行しますか？", "確認", MB_OKCANCEL) == IDOK) {
                SetModalResult(mrOk);
                return;
            }
            if (!minSet)
                Edit2->setFocus();
            else if (!maxSet)
                Edit3->setFocus();
            else
                cmbPF->setFocus();
            return;
        }
    }
    if (ScaleAcceptable())
        SetModalResult(mrOk);
}
