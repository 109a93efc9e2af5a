/*
 * Builds and runs the dialog that edits a chart's display scale on private copies of three
 * records. ScaleSet copies the caller's records into FDraw, FFixed and FTypes, Fill moves them
 * into the controls, and the modal loop starts. The OK button calls ReadBack, which moves the
 * controls back into the copies and refuses to close while a check fails. Only a close through OK
 * copies the records out, so values stored by a refused OK are dropped if the user then cancels.
 * Periods are held in seconds and shown as an amount with a unit word.
 */
#include "spc/controlchart/dialogs/ChartParamsDlg.h"

#include "platform/system/CodePage.h"
#include "spc/controlchart/dialogs/DialogCells.h"

#include "platform/system/MessageBox.h"
#include "platform/system/NumberText.h"

#include <QHeaderView>

#include <charconv>
#include <cstdio>
#include <limits>

namespace {

enum { ColNumber, ColAmount, ColUnit };

// Both tables share one index, 0 for seconds to 4 for weeks. ScaleUnitOf and ReadBack rely on that
// order, so a new unit must be added to both tables and to the two functions.
const char *const UnitWords[] = {"秒", "分", "時", "日", "週"};
const int UnitFactors[] = {1, 60, 3600, 86400, 604800};

TSpinEdit *Spin(QWidget *parent, const std::string &name, int low, int high, int x, int y) {
    auto *spin = new TSpinEdit(parent, name, low, high);
    spin->setGeometry(x, y, 70, 24);
    return spin;
}

// The label sits 2 pixels below the given y, so that its text lines up with a taller field placed
// at the same y.
TLabel *AddLabel(QWidget *parent, const std::string &name, const std::string &text, int x, int y, int width = 170) {
    auto *label = new TLabel(parent, name, text);
    label->setGeometry(x, y + 2, width, 20);
    return label;
}

TCheckBox *Check(QWidget *parent, const std::string &name, const std::string &text, int x, int y, int width = 300) {
    auto *box = new TCheckBox(parent, name, text);
    box->setGeometry(x, y, width, 22);
    return box;
}

TEdit *Edit(QWidget *parent, const std::string &name, int x, int y, int width = 120) {
    auto *edit = new TEdit(parent, name);
    edit->setGeometry(x, y, width, 24);
    return edit;
}

} // namespace

// Picks the unit by size, except that weeks are used only for exact multiples of 604800. So 7200
// gives 2 時, 864000 gives 10 日 and 1209600 gives 2 週. The amount is an integer division, and 0
// seconds gives 0 秒.
TScaleUnit ScaleUnitOf(int seconds) {
    int unit = seconds < 60 ? 0 : seconds < 3600 ? 1 : seconds < 86400 ? 2 : seconds % 604800 != 0 ? 3 : 4;
    return {UnitWords[unit], seconds / UnitFactors[unit]};
}

// The limits given to the spin edits here are the range rules for those values: ReadBack takes
// them over without a check of its own. Controls inside a group box are placed relative to that
// box, not to the page.
TChartParamsDlg::TChartParamsDlg(QWidget *owner) : TForm(owner) {
    setObjectName("ChartParamsDlg");
    SetCaption("SPC表示スケール設定画面");
    SetBorderStyle(bsDialog);
    resize(520, 560);
    auto *pages = new TPageControl(this, "PageControl1");
    pages->setGeometry(4, 4, 512, 510);

    TTabSheet *axis = pages->AddPage("TabSheet1", "横軸設定");
    FGrid = new QTableWidget(10, 3, axis);
    FGrid->setObjectName("StringGrid1");
    FGrid->setHorizontalHeaderLabels({"ﾊﾟﾀｰﾝNo", "時間", "単位"});
    FGrid->verticalHeader()->hide();
    FGrid->verticalHeader()->setDefaultSectionSize(22);
    FGrid->horizontalHeader()->setDefaultSectionSize(90);
    FGrid->setGeometry(4, 4, 276, 250);
    AddLabel(axis, "Label1", "横軸表示ﾊﾟﾀｰﾝ", 4, 264);
    // The range 1 to 10 matches the ten grid rows, and ReadBack uses the value less one as a row
    // index. Changing the number of rows means changing this range too.
    FPattern = Spin(axis, "SpEdPTime", 1, 10, 180, 264);
    AddLabel(axis, "Label2", "スケール線オフセット", 4, 294);
    FHrOffSet = Spin(axis, "SpEdHrOffSet", 0, 23, 180, 294);
    AddLabel(axis, "Label3", "スケール線数", 4, 324);
    FLineCount = Spin(axis, "SpEdXLineCount", 0, 24, 180, 324);
    AddLabel(axis, "Label4", "横軸フォントサイズ", 4, 354);
    FFontSize = Spin(axis, "SpEdXLineFontSize", 1, 48, 180, 354);
    AddLabel(axis, "Label5", "自動更新間隔", 4, 384);
    FInterval = Spin(axis, "SpEdInterval", 0, 86400, 180, 384);
    AddLabel(axis, "Label6", "日付書式", 270, 264, 80);
    FDateFormat = Edit(axis, "EdDateFormat", 350, 264);
    AddLabel(axis, "Label7", "時刻書式", 270, 294, 80);
    FTimeFormat = Edit(axis, "EdTimeFormat", 350, 294);
    FLineDeficit = Check(axis, "CkLineDeficit", "欠損値の場合は線を引かない", 4, 414);

    TTabSheet *vertical = pages->AddPage("TabSheet2", "縦軸設定");
    FXSLabel = AddLabel(vertical, "LbXS", "Xbar(X)縦軸初期表示ｽｹｰﾙ", 4, 4, 200);
    FXS = Edit(vertical, "EdXS", 210, 4);
    AddLabel(vertical, "LbRS", "R(Rs)縦軸初期表示ｽｹｰﾙ", 4, 34, 200);
    FRS = Edit(vertical, "EdRS", 210, 34);
    AddLabel(vertical, "LbSS", "S縦軸初期表示ｽｹｰﾙ", 4, 64, 200);
    FSS = Edit(vertical, "EdSS", 210, 64);
    FFixedScale = Check(vertical, "CkXYScaleFixed", "Xbar(X)縦軸スケール指定", 4, 100);
    FMaxLabel = AddLabel(vertical, "LbMax", "Xbar(X)縦軸最大値", 24, 130, 180);
    FMax = Edit(vertical, "EdXYScaleMax", 210, 130);
    FMinLabel = AddLabel(vertical, "LbMin", "Xbar(X)縦軸最小値", 24, 160, 180);
    FMin = Edit(vertical, "EdXYScaleMin", 210, 160);
    FCurrentScale = Check(vertical, "CkDS", "現在表示スケールを初期値とする", 4, 196);
    auto *autoScale = new TGroupBox(vertical, "GroupBox1", "オートスケール設定");
    autoScale->setGeometry(4, 230, 496, 110);
    FOutData = Check(autoScale, "CkAtScaleOutData", "スケール外データ補正", 8, 22);
    FUclLcl = Check(autoScale, "CkAtScaleUCLLCL", "UCL・LCL補正", 8, 48);
    FStVal = Check(autoScale, "CkAtScaleStVal", "規格値補正", 8, 74);

    TTabSheet *other = pages->AddPage("TabSheet3", "その他");
    AddLabel(other, "LbTitol", "管理図タイトル", 4, 4, 120);
    FTitle = Edit(other, "EdTitol", 130, 4, 360);
    FTitle->setMaxLength(64);
    AddLabel(other, "LbUni", "管理図単位", 4, 34, 120);
    FUnit = Edit(other, "EdUni", 130, 34, 160);
    FUnit->setMaxLength(14);
    auto *lot = new TGroupBox(other, "GroupBox2", "ロット表記設定");
    lot->setGeometry(4, 66, 496, 180);
    AddLabel(lot, "LbLotFont", "ロット表記Fontサイズ", 8, 20);
    FLotFontSize = Spin(lot, "SpEdLotFontSize", 0, 72, 180, 20);
    AddLabel(lot, "LbLotHeight", "ロット項目名表示幅", 8, 50);
    FLotItemHeight = Spin(lot, "SpEdLotItemHeight", 0, 500, 180, 50);
    FXValueVisible = Check(lot, "CkXValueVisible", "X管理図データ表示", 8, 80, 200);
    AddLabel(lot, "LbXValueHeight", "データ表示幅", 8, 108);
    FXValueHeight = Spin(lot, "SpEdXValueHeight", 0, 100, 180, 108);
    FXValueAlign = new TRadioGroup(lot, "RgXValueAlign", "データ表示位置");
    FXValueAlign->SetItems({"上寄せ", "下寄せ"});
    FXValueAlign->setGeometry(260, 80, 110, 80);
    FLotReverse = Check(lot, "CkLotFontReverse", "ロット名逆表記", 8, 140, 200);
    auto *thin = new TGroupBox(lot, "GroupBox3", "ロット間引き");
    thin->setGeometry(380, 14, 108, 100);
    FLotThin = Check(thin, "CkLotThin", "自動間引き", 6, 20, 96);
    AddLabel(thin, "LbThin", "ロット間引き間隔", 6, 44, 96);
    FThinCount = Spin(thin, "SpEdLotThinCnt", 0, 100, 6, 68);
    auto *frame = new TGroupBox(other, "GroupBox4", "グラフ幅個別設定");
    frame->setGeometry(4, 252, 496, 110);
    FAutoSize = Check(frame, "CkGraphFrameSize", "自動サイズ", 8, 20, 120);
    AddLabel(frame, "LbTop", "上", 8, 50, 30);
    FFrameTop = Spin(frame, "SpEdFrameTop", 0, 100, 40, 50);
    AddLabel(frame, "LbBottom", "下", 120, 50, 30);
    FFrameBottom = Spin(frame, "SpEdFrameBottom", 0, 100, 150, 50);
    AddLabel(frame, "LbLeft", "左", 8, 80, 30);
    FFrameLeft = Spin(frame, "SpEdFrameLeft", 0, 200, 40, 80);
    AddLabel(frame, "LbRight", "右", 120, 80, 30);
    FFrameRight = Spin(frame, "SpEdFrameRight", 0, 500, 150, 80);
    FDataList = Check(other, "CkDataList", "データ一覧画面表示", 4, 370);
    FCopy = Check(other, "CkCopy", "印刷／Excelに貼付けボタンを表示", 4, 396);
    FParamBtn = Check(other, "CkParamBtn", "表示スケール設定画面ボタンを表示", 4, 422);

    auto *ok = new TButton(this, "OK", "OK");
    ok->setGeometry(330, 524, 85, 28);
    ok->SetDefault(true);
    // OK carries no modal result of its own, unlike Cancel, because the dialog may close only when
    // ReadBack has accepted the input.
    ok->OnClick = [this] {
        if (ReadBack())
            SetModalResult(mrOk);
    };
    auto *cancel = new TButton(this, "Cancel", "CANCEL", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(425, 524, 85, 28);
    // These two boxes decide which other fields can be edited, so a click on either refreshes the
    // enabled state at once.
    FFixedScale->OnClick = [this] { UpdateEnabling(); };
    FAutoSize->OnClick = [this] { UpdateEnabling(); };
}

void TChartParamsDlg::Fill() {
    for (int row = 0; row < 10; ++row) {
        // Grid rows count from 0 and the period table from 1, hence the added one; ReadBack uses
        // the same shift.
        TScaleUnit unit = ScaleUnitOf(FTypes[static_cast<size_t>(row) + 1].STime);
        SetCellText(FGrid, row, ColNumber, std::to_string(row + 1));
        SetCellText(FGrid, row, ColAmount, std::to_string(unit.Amount));
        SetCellText(FGrid, row, ColUnit, unit.Word);
    }
    const TScaleDrawStyle &s = FDraw;
    FPattern->SetValue(s.PT);
    FHrOffSet->SetValue(s.HrOffSet);
    FLineCount->SetValue(s.XLineCount);
    FFontSize->SetValue(s.XLineFontSize);
    FInterval->SetValue(s.Interval);
    FDateFormat->SetText(s.DateFormat);
    FTimeFormat->SetText(s.TimeFormat);
    FLineDeficit->SetChecked(s.bLineDeficit);
    FXS->SetText(GeneralText(s.XS));
    FRS->SetText(GeneralText(s.RS));
    FSS->SetText(GeneralText(s.SS));
    FFixedScale->SetChecked(FFixed.bXYScaleFixed);
    FMax->SetText(GeneralText(s.XYScaleMaxValue));
    FMin->SetText(GeneralText(s.XYScaleMinValue));
    FCurrentScale->SetChecked(s.bDS != 0);
    FOutData->SetChecked(s.bAtScaleOutData);
    FUclLcl->SetChecked(s.bAtScaleUCLLCL);
    FStVal->SetChecked(s.bAtScaleStVal);
    FTitle->SetText(s.Titol);
    FUnit->SetText(s.Uni);
    FLotFontSize->SetValue(s.LotFontSize);
    FLotItemHeight->SetValue(s.LotItemHeight);
    FXValueVisible->SetChecked(s.bXValueVisible != 0);
    FXValueHeight->SetValue(s.XValueHeight);
    // Any stored value other than 1 selects the first choice, and ReadBack likewise stores 0 for
    // anything but the second, so the field ends up as 0 or 1.
    FXValueAlign->SetItemIndex(s.XValueAlign == 1 ? 1 : 0);
    FLotReverse->SetChecked(s.bLotFontReverse);
    FLotThin->SetChecked(s.bLotThin);
    FThinCount->SetValue(s.LotThinCnt);
    FAutoSize->SetChecked(s.bGraphFrameSize);
    FFrameTop->SetValue(s.GraphFrameTop);
    FFrameBottom->SetValue(s.GraphFrameBottom);
    FFrameLeft->SetValue(s.GraphFrameLeft);
    FFrameRight->SetValue(s.GraphFrameRight);
    FDataList->SetChecked(s.bDataList);
    FCopy->SetChecked(s.bCopy);
    FParamBtn->SetChecked(s.bParamBtn);
    // Called last, because the enabled states depend on the two check boxes filled in above.
    UpdateEnabling();
}

// The fixed scale swaps two groups of fields: when on, the maximum and minimum can be edited and
// the initial X scale cannot; when off, the reverse. The R and S scales stay editable in both
// cases. Disabled fields keep their text, and ReadBack still reads them.
void TChartParamsDlg::UpdateEnabling() {
    bool fixed = FFixedScale->Checked();
    FXS->setEnabled(!fixed);
    FXSLabel->setEnabled(!fixed);
    for (QWidget *w : std::initializer_list<QWidget *>{FMax, FMaxLabel, FMin, FMinLabel})
        w->setEnabled(fixed);
    for (TSpinEdit *margin : {FFrameTop, FFrameBottom, FFrameLeft, FFrameRight})
        margin->setEnabled(!FAutoSize->Checked());
}

// Reads on after a failed check instead of returning, so that one message can be chosen at the
// end. The working copies may therefore be partly updated when this returns false; the grid and
// fields keep what the user typed, and the next OK reads everything again.
bool TChartParamsDlg::ReadBack() {
    // 1. The patterns: a row without a known unit word takes the unit of the row above.
    bool patternsBad = false;
    // Declared outside the loop so that a unit carries down to the rows below. With 8 and 時 in the
    // first row and 12 with an empty unit in the second, the periods are 28800 and 43200 seconds.
    // The first row has nothing above it, so there an unknown word leaves -1 and is refused.
    int unit = -1;
    for (int row = 0; row < 10 && !patternsBad; ++row) {
        std::string word = CellText(FGrid, row, ColUnit);
        for (int u = 0; u < 5; ++u)
            if (word == UnitWords[u])
                unit = u;
        // The limit is divided by the factor before the comparison, so the test itself cannot
        // overflow. For weeks 2147483647 / 604800 gives 3550, so 3550 週 is accepted and 3551 is
        // refused. An amount of 0 passes here. The unit test comes first because -1 must not reach
        // the factor table.
        int amount = 0;
        // A period is kept in 32-bit seconds: a longer one is refused, not wrapped.
        if (unit < 0 || !TryStrictInteger(CellText(FGrid, row, ColAmount), amount) || amount < 0 ||
            amount > std::numeric_limits<int32_t>::max() / UnitFactors[unit]) {
            patternsBad = true;
            break;
        }
        TScaleType &type = FTypes[static_cast<size_t>(row) + 1];
        type.STime = amount * UnitFactors[unit];
        // The name is rebuilt from the amount and the unit in force, so a row that inherited 時
        // with 12 is named 12時.
        type.PName = std::to_string(amount) + UnitWords[unit];
    }
    // 2. The chosen pattern must have a period (a row that does not read counts as none).
    int chosen = 0;
    // Reads the grid cell again rather than FTypes, because the loop above may have stopped before
    // this row and left an older period there. Zero is allowed in the other rows but not in the
    // chosen one.
    bool patternBad = !TryStrictInteger(CellText(FGrid, FPattern->Value() - 1, ColAmount), chosen) || chosen == 0;
    if (!patternBad)
        FDraw.PT = FPattern->Value();
    // 3.
    TScaleDrawStyle &s = FDraw;
    s.HrOffSet = FHrOffSet->Value();
    s.Interval = FInterval->Value();
    s.XLineFontSize = FFontSize->Value();
    s.XLineCount = FLineCount->Value();
    s.DateFormat = FDateFormat->Text();
    s.TimeFormat = FTimeFormat->Text();
    s.bLineDeficit = FLineDeficit->Checked();
    s.bDS = FCurrentScale->Checked() ? 1 : 0;
    FFixed.bXYScaleFixed = FFixedScale->Checked();
    // 4. The vertical scales are checked together, whether the fixed scale is on or not.
    double xs = 0, rs = 0, ss = 0, high = 0, low = 0;
    // The single & is deliberate in effect: unlike &&, it runs all five conversions even after one
    // has failed.
    bool read = TryTextToFloat(FXS->Text(), xs) & TryTextToFloat(FRS->Text(), rs) & TryTextToFloat(FSS->Text(), ss) &
                TryTextToFloat(FMax->Text(), high) & TryTextToFloat(FMin->Text(), low);
    // The three initial scales must be above zero, and the maximum must be strictly greater than
    // the minimum, so equal values are refused. The form !(high > low) also refuses a NaN, which
    // high <= low would let through.
    bool verticalBad = !read || xs <= 0 || rs <= 0 || ss <= 0 || !(high > low);
    // The five numbers are kept as a group: if one does not read, the working copy retains its
    // previous five.
    if (read) {
        s.XS = xs;
        s.RS = rs;
        s.SS = ss;
        s.XYScaleMaxValue = high;
        s.XYScaleMinValue = low;
    }
    s.bAtScaleOutData = FOutData->Checked();
    s.bAtScaleUCLLCL = FUclLcl->Checked();
    s.bAtScaleStVal = FStVal->Checked();
    // 5.
    s.Titol = Utf8Prefix(FTitle->Text(), 255);
    s.Uni = Utf8Prefix(FUnit->Text(), 255);
    s.LotFontSize = FLotFontSize->Value();
    s.LotItemHeight = FLotItemHeight->Value();
    s.bLotFontReverse = FLotReverse->Checked();
    s.bLotThin = FLotThin->Checked();
    s.LotThinCnt = FThinCount->Value();
    s.bDataList = FDataList->Checked();
    s.bCopy = FCopy->Checked();
    s.bParamBtn = FParamBtn->Checked();
    s.bGraphFrameSize = FAutoSize->Checked();
    s.GraphFrameTop = FFrameTop->Value();
    s.GraphFrameBottom = FFrameBottom->Value();
    s.GraphFrameLeft = FFrameLeft->Value();
    s.GraphFrameRight = FFrameRight->Value();
    s.bXValueVisible = FXValueVisible->Checked() ? 1 : 0;
    s.XValueHeight = FXValueHeight->Value();
    s.XValueAlign = FXValueAlign->ItemIndex() == 1 ? 1 : 0;
    // 6. One message, the most telling first.
    const char *error = verticalBad ? "縦軸スケール設定が不正です"
                        : patternBad ? "横軸表示パターンが不正です"
                        : patternsBad ? "時間スケールの設定が不正です"
                                      : nullptr;
    // A vertical scale error hides a bad chosen pattern, which in turn hides a bad pattern table.
    // If the chosen row is 0 and another row has a negative amount, the message is about the
    // chosen pattern.
    if (error)
        KvMessageBox(error, Caption(), MB_OK | MB_ICONERROR);
    return !error;
}

// The arguments are read once at the start and written once at the end, so the caller's records
// stay unchanged while the dialog is open. The three are replaced together.
bool TChartParamsDlg::ScaleSet(TScaleDrawStyle &draw, TGrapScaleStyle &fixed, TScaleTypeSt &types) {
    FDraw = draw;
    FFixed = fixed;
    FTypes = types;
    Fill();
    if (ShowModal() != mrOk)
        return false;
    draw = FDraw;
    fixed = FFixed;
    types = FTypes;
    return true;
}
