// The chart settings dialog of the trend chart: five pages of controls over the chart's
// settings, the conversions between the range button texts and the button grid, and the range
// check that guards confirmation.
#include "trend/control/dialogs/KvBtSet.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/MOStringGrid.h"
#include "shared/services/widgets/SpinHexEdit.h"
#include "trend/control/dialogs/KvNumberText.h"

#include <QWindow>

#include <climits>
#include <cstdint>
#include <vector>

namespace {

// Edits the chart's settings in a modal dialog of five pages. The constructor builds the pages
// once; DoEdit then loads the caller's values into the controls, runs the dialog and writes them
// back after OK. The range buttons travel as three texts of items ended by ";" (captions, widths
// in seconds, visibility), which the In methods spread over the grid rows and the Out methods join
// again. OkClick stands between the two and lets the dialog close with mrOk only when the widths
// in the grid are valid. Chosen colours wait in the panels and chosen fonts in two members until
// then.
constexpr int ButtonCount = 12; // the chart's range buttons
// Row 0 is the header, so button i (from 0) sits in grid row i + 1 and the loops over the buttons
// run from 1 to GridRows - 1.
constexpr int GridRows = ButtonCount + 1;
// Parallel to UnitSeconds: the same index gives the text and its factor. RangesIn also uses these
// positions as its unit numbers, and the texts double as the drop list and as the key UnitFactor
// looks up, so the order and both arrays must change together.
const char *const UnitNames[4] = {"秒", "分", "時", "日"};
// 64 bits wide so that a range times its unit cannot overflow: 99999999 days is about 8.6 trillion
// seconds, far beyond 32 bits.
constexpr std::int64_t UnitSeconds[4] = {1, 60, 3600, 86400};

// Items of a button text: a final ";" is added when missing; at most 12.
std::vector<std::string> ButtonItems(std::string text) {
    // An empty text gives no items at all, whereas ";" gives one empty item. "a;b" is read as
    // "a;b;" and gives "a" and "b".
    std::vector<std::string> items;
    if (text.empty())
        return items;
    if (text.back() != ';')
        text += ';';
    // The text ends with ";" here, so find always succeeds and the last erase empties it. Items
    // after the twelfth are dropped, which keeps the callers inside the grid rows.
    while (!text.empty() && static_cast<int>(items.size()) < ButtonCount) {
        std::size_t p = text.find(';');
        items.push_back(text.substr(0, p));
        text.erase(0, p + 1);
    }
    return items;
}

// Seconds per unit text; a text not in the list counts as seconds.
std::int64_t UnitFactor(const std::string &unit) {
    for (int i = 0; i < 4; ++i)
        if (unit == UnitNames[i])
            return UnitSeconds[i];
    // The fallback keeps the product in RangesOut and OkClick equal to the number typed when the
    // unit cell is empty or holds some other text.
    return 1;
}

TLabel *LabelAt(QWidget *parent, const std::string &caption, int x, int y, int w) {
    auto *label = new TLabel(parent, {}, caption);
    label->setGeometry(x, y, w, 22);
    return label;
}

TCheckBox *CheckAt(QWidget *parent, const std::string &name, const std::string &caption, int x, int y, int w) {
    auto *box = new TCheckBox(parent, name, caption);
    box->setGeometry(x, y, w, 22);
    return box;
}

TSpinEdit *SpinAt(QWidget *parent, const std::string &name, int lo, int hi, int x, int y, int w) {
    auto *spin = new TSpinEdit(parent, name, lo, hi);
    spin->setGeometry(x, y, w, 22);
    return spin;
}

TEdit *EditAt(QWidget *parent, const std::string &name, int x, int y, int w) {
    auto *edit = new TEdit(parent, name);
    edit->setGeometry(x, y, w, 22);
    return edit;
}

TComboBox *ComboAt(QWidget *parent, const std::string &name, const std::vector<std::string> &items, int x, int y,
                   int w) {
    auto *combo = new TComboBox(parent, name);
    combo->SetItems(items);
    combo->setGeometry(x, y, w, 24);
    return combo;
}

TPanel *ColourPanel(QWidget *parent, const std::string &name, const std::string &caption, int x, int y, int w) {
    auto *panel = new TPanel(parent, name, caption);
    panel->SetBevelOuter(bvLowered);
    panel->setGeometry(x, y, w, 24);
    panel->setCursor(Qt::PointingHandCursor);
    return panel;
}

// A colour panel with its caption kept readable on dark colours.
void ShowColour(TPanel *panel, TColor colour) {
    panel->SetColor(colour);
    // Resolves system colours to real red, green and blue parts before they are weighed; the panel
    // itself keeps the colour as given, and DoEdit reads that one back.
    const TColor rgb = ColorToRGB(colour);
    // The weights add up to 1000, so the result runs from 0 to 255000 and the limit of 128000 lies
    // about halfway. Pure red gives 76245 and gets a white caption, pure green gives 149685 and
    // gets a black one.
    const int luminance = GetRValue(rgb) * 299 + GetGValue(rgb) * 587 + GetBValue(rgb) * 114;
    QPalette p = panel->palette();
    p.setColor(QPalette::WindowText, luminance < 128000 ? Qt::white : Qt::black);
    panel->setPalette(p);
}

std::vector<std::string> HistStartItems() {
    // The settings store the index, not the text, so entries must not be moved. Index 0 is no
    // start time, 1 to 24 are the hours 00:00 to 23:00, and 25 to 34 are the repeating intervals
    // from one minute to four hours; 08:00, for example, is index 9.
    std::vector<std::string> items{"時刻指定なし"};
    for (int h = 0; h < 24; ++h)
        items.push_back((h < 10 ? "0" : "") + std::to_string(h) + ":00");
    for (const char *every :
         {"*1分*", "*5分*", "*10分*", "*15分*", "*20分*", "*30分*", "*1時間*", "*2時間*", "*3時間*", "*4時間*"})
        items.push_back(every);
    return items;
}

std::vector<std::string> HistDayItems() {
    // Stored by index as well: 0 is no day, 1 to 7 are Sunday to Saturday, 8 to 10 the last days
    // of the month, and 11 to 38 the days 1 to 28. Day d has index d + 10, so the 15th is stored
    // as 25. The list stops at 28, the last day that occurs in every month.
    std::vector<std::string> items{"日指定なし", "日曜日", "月曜日", "火曜日", "水曜日", "木曜日",
                                   "金曜日",     "土曜日", "月末-2", "月末-1", "月末"};
    for (int d = 1; d <= 28; ++d)
        items.push_back(std::to_string(d));
    return items;
}

// Both axis offset boxes share this list and differ in the text of entry 0, so an index means the
// same offset for the upper and the lower axis.
std::vector<std::string> HistOffsetItems(const std::string &none) {
    return {none, "前日", "前々日", "先週", "先々週", "前月", "前々月", "前年前月", "前年同月", "前年後月"};
}

// A combo box index; one outside the list leaves the value as it was.
void ReadIndex(const TComboBox *combo, int &value) {
    // A combo box without a selection reports a negative index, which must not reach the settings
    // as if it were a choice.
    if (combo->ItemIndex() >= 0)
        value = combo->ItemIndex();
}

} // namespace

TKvBtSet::TKvBtSet(QWidget *owner) : TForm(owner) {
    SetCaption("設定");
    SetBorderStyle(bsDialog);
    SetFormStyle(fsStayOnTop);
    Position = poOwnerFormCenter;
    SetClientSize(568, 480);

    PageControl1 = new TPageControl(this, "PageControl1");
    PageControl1->setGeometry(6, 6, 556, 424);
    // The order of these calls is the order of the tabs. The button page has to come first,
    // because DoEdit and OkClick bring it up as page 0.
    BuildButtonPage();
    BuildBasicPage();
    BuildExtendedPage();
    BuildLoggerPage();
    BuildVideoPage();

    // Unlike the cancel button, this one carries no modal result of its own. Giving it mrOk would
    // let the dialog close without the range check in OkClick.
    Button1 = new TButton(this, "Button1", "OK");
    Button1->SetDefault(true);
    Button1->setGeometry(364, 440, 92, 30);
    Button1->OnClick = [this] { OkClick(); };
    Button2 = new TButton(this, "Button2", "ｷｬﾝｾﾙ", mrCancel);
    Button2->Cancel = true;
    Button2->setGeometry(466, 440, 92, 30);
}

void TKvBtSet::BuildButtonPage() {
    TTabSheet *page = PageControl1->AddPage("TabSheet1", "Button");
    auto *scale = new TGroupBox(page, "GroupBox1", "スケール");
    scale->setGeometry(8, 6, 532, 52);
    ckBut1 = CheckAt(scale, "ckBut1", "左側スケール", 14, 22, 150);
    ckBut2 = CheckAt(scale, "ckBut2", "右側スケール", 180, 22, 150);

    auto *time = new TGroupBox(page, "GroupBox2", "時間");
    time->setGeometry(8, 64, 532, 322);
    MOStringGrid1 = new TMOStringGrid(time, "MOStringGrid1");
    MOStringGrid1->setGeometry(12, 24, 318, 286);
    MOStringGrid1->SetColCount(4);
    MOStringGrid1->SetRowCount(GridRows);
    MOStringGrid1->SetFixedCols(0);
    MOStringGrid1->SetFixedRows(1);
    MOStringGrid1->SetDefaultRowHeight(21);
    MOStringGrid1->SetOptions(MOStringGrid1->Options() | goEditing | goTabs);
    MOStringGrid1->SetScrollBars(ssNone);
    TMOGridColumns &columns = *MOStringGrid1->GridColumns();
    // Captions and widths are listed by column number and must follow the bc constants, through
    // which the rest of the code addresses the same columns.
    const char *const headers[4] = {"表示", "表示項目", "表示レンジ", "表示単位"};
    const int widths[4] = {50, 100, 100, 55};
    for (int c = 0; c < 4; ++c) {
        columns[c]->SetCaption(headers[c]);
        MOStringGrid1->SetColWidths(c, widths[c]);
    }
    columns[bcVisible]->SetButtonStyle(cbsCheckBox);
    columns[bcRange]->SetButtonStyle(cbsSpin);
    columns[bcRange]->SetAlignment(taRightJustify);
    columns[bcRange]->SpinButtonOption().MinValue = 1;
    // Limits the number alone, not the number times its unit. 99999999 seconds passes, the same
    // count of days does not, which is why OkClick tests the product again.
    columns[bcRange]->SpinButtonOption().MaxValue = 99999999;
    columns[bcUnit]->SetButtonStyle(cbsDropList);
    columns[bcUnit]->SetListStrings({UnitNames[0], UnitNames[1], UnitNames[2], UnitNames[3]});

    LabelAt(time, "基本時間ボタン", 348, 24, 170);
    // Counts the buttons from 0, so 11 is the highest value for twelve buttons.
    SpinEdit1 = SpinAt(time, "SpinEdit1", 0, ButtonCount - 1, 348, 48, 72);
    ckBut3 = CheckAt(time, "ckBut3", "日時指定", 348, 92, 170);
    ckBut4 = CheckAt(time, "ckBut4", "現時点", 348, 120, 170);
    ckBut5 = CheckAt(time, "ckBut5", "左右移動", 348, 148, 170);
}

void TKvBtSet::BuildBasicPage() {
    TTabSheet *page = PageControl1->AddPage("TabSheet2", "基本");
    SpinInterv = SpinAt(page, "SpinInterv", 0, 99999999, 10, 12, 110);
    LabelAt(page, "(秒)以上離れたデータは線を引かない", 126, 12, 270);
    ckInvItv = CheckAt(page, "ckInvItv", "間引を考慮", 404, 12, 136);

    auto *lines = new TGroupBox(page, "GroupBox3", "Control Line");
    lines->setGeometry(8, 44, 532, 58);
    const char *const lineNames[4] = {"Panel2", "Panel3", "Panel4", "Panel5"};
    const char *const lineCaptions[4] = {"HiHi", "Hi", "Lo", "LoLo"};
    for (int i = 0; i < 4; ++i) {
        TPanel *panel = ColourPanel(lines, lineNames[i], lineCaptions[i], 14 + i * 128, 24, 116);
        // The panel is captured by value because the handler runs long after the loop variable is
        // gone.
        panel->OnClick = [this, panel] { ChooseColor(panel); };
        // The position (HiHi, Hi, Lo, LoLo) is also the index into spColors when DoEdit loads and
        // stores the colours.
        ControlLinePanels[std::size_t(i)] = panel;
    }

    LabelAt(page, "Title", 10, 114, 56);
    Edit1 = EditAt(page, "Edit1", 68, 114, 262);
    CheckBox5 = CheckAt(page, "CheckBox5", "Title Font", 340, 114, 100);
    BitBtn1 = new TButton(page, "BitBtn1", "Font 選択");
    BitBtn1->setGeometry(444, 112, 96, 26);
    // The choice goes into the member, not into the caller's settings, so cancelling the settings
    // dialog still discards it.
    BitBtn1->OnClick = [this] { ChooseFont(FontTitle); };

    LabelAt(page, "グラフ色", 10, 150, 80);
    PanelBC = ColourPanel(page, "PanelBC", "BACK", 92, 149, 110);
    PanelBC->OnClick = [this] { ChooseColor(PanelBC); };
    LabelAt(page, "グリッド色", 230, 150, 80);
    PanelGC = ColourPanel(page, "PanelGC", "GRID", 312, 149, 110);
    PanelGC->OnClick = [this] { ChooseColor(PanelGC); };

    LabelAt(page, "更新間隔　ヒストリカルトレンド(秒)", 10, 188, 240);
    SpinAutoRefresh = SpinAt(page, "SpinAutoRefresh", 0, 300, 252, 188, 90);
    LabelAt(page, "リアルタイム(秒)", 10, 218, 240)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SpinRealTime = SpinAt(page, "SpinRealTime", 1, 99999, 252, 218, 90);
    Check500msec = CheckAt(page, "Check500msec", "500msec リアルタイムトレンド", 352, 218, 188);

    ComboBox1 =
        ComboAt(page, "ComboBox1", {"標準コントロール", "コンパクトコントロール", "コントロールなし"}, 10, 256, 220);

    auto *fonts = new TGroupBox(page, "GroupBox4", "FONTサイズ");
    fonts->setGeometry(8, 292, 532, 60);
    LabelAt(fonts, "グラフ", 14, 26, 50);
    SpinHexEdit1 = new TSpinHexEdit(fonts, "SpinHexEdit1");
    SpinHexEdit1->setGeometry(66, 26, 72, 22);
    LabelAt(fonts, "表", 168, 26, 30);
    SpinHexEdit2 = new TSpinHexEdit(fonts, "SpinHexEdit2");
    SpinHexEdit2->setGeometry(200, 26, 72, 22);
    for (TSpinHexEdit *size : {SpinHexEdit1, SpinHexEdit2}) {
        // 0 keeps the chart's own size.
        size->SetMinValue(0);
        size->SetMaxValue(99);
    }
}

void TKvBtSet::BuildExtendedPage() {
    TTabSheet *page = PageControl1->AddPage("TabSheet3", "拡張");
    int y = 6;
    // Returns the present y and then moves on by the step: the first call gives 6 and leaves 30
    // for the next control. Inserting a line therefore shifts the ones below by itself.
    auto next = [&y](int step = 24) { return (y += step) - step; };
    ckSepGrap = CheckAt(page, "ckSepGrap", "個別グラフ", 10, next(), 200);
    ckLeft = CheckAt(page, "ckLeft", "左軸", 10, next(), 200);
    ckBoth = CheckAt(page, "ckBoth", "左右２軸", 10, next(), 200);
    ckDiff = CheckAt(page, "ckDiff", "時間比較", 10, next(), 200);
    ckDragZoom = CheckAt(page, "ckDragZoom", "ドラグ ズーム", 10, next(), 200);
    ckLineCurFix = CheckAt(page, "ckLineCurFix", "ラインカーソル右固定", 10, next(), 200);
    // Takes y without advancing, so that the font button shares this line. The button's next(28)
    // makes the step for both, with 4 pixels extra for its greater height.
    ckDynamicCaption = CheckAt(page, "ckDynamicCaption", "動的キャプション", 10, y, 130);
    BitBtn2 = new TButton(page, "BitBtn2", "Font 選択");
    BitBtn2->setGeometry(142, next(28) - 2, 84, 26);
    BitBtn2->OnClick = [this] { ChooseFont(FontDynamicCaption); };
    CheckBox1 = CheckAt(page, "CheckBox1", "3D棒グラフ", 10, next(), 200);
    ckMultiY = CheckAt(page, "ckMultiY", "複数Y軸", 10, next(), 200);
    ckMultiYColor = CheckAt(page, "ckMultiYColor", "色を合わせる", 30, next(), 190);
    ckMultiYSumm = CheckAt(page, "ckMultiYSumm", "同じ設定をまとめる", 30, next(), 190);
    ckSeriesVisibleSwitch = CheckAt(page, "ckSeriesVisibleSwitch", "ライン表示切替", 10, next(), 200);
    CheckBox2 = CheckAt(page, "CheckBox2", "シンプル間引き", 10, next(), 200);
    ckFitLC = CheckAt(page, "ckFitLC", "HT　データに吸着", 10, next(), 200);
    ckFitLC->setToolTip("ヒストリカル時　ラインカーソルをデータに合わせます");

    auto *hist = new TGroupBox(page, "GroupBox5", "ヒストリカルトレンド開始");
    hist->setGeometry(232, 6, 308, 118);
    cmbHist1 = ComboAt(hist, "cmbHist1", HistStartItems(), 10, 24, 140);
    cmbHist2 = ComboAt(hist, "cmbHist2", HistDayItems(), 158, 24, 140);
    // The numbers do not follow the screen order: the left box, number 4, is the upper axis and
    // goes to iHist4; the right one, number 3, is the lower axis and goes to iHist3.
    cmbHist4 = ComboAt(hist, "cmbHist4", HistOffsetItems("上軸オフセットなし"), 10, 56, 140);
    cmbHist3 = ComboAt(hist, "cmbHist3", HistOffsetItems("下軸オフセットなし"), 158, 56, 140);
    ckFixLeft = CheckAt(hist, "ckFixLeft", "左軸固定", 10, 88, 200);

    auto *digital = new TGroupBox(page, "GroupBox6", "デジタルトレンド表示");
    digital->setGeometry(232, 130, 308, 84);
    CkViewDt = CheckAt(digital, "CkViewDt", "表示", 10, 24, 80);
    ckDegiBottom = CheckAt(digital, "ckDegiBottom", "下表示", 96, 24, 90);
    ckDegLeft = CheckAt(digital, "ckDegLeft", "右から表示", 192, 24, 110);
    LabelAt(digital, "線名幅", 10, 52, 60);
    SpinWidth = SpinAt(digital, "SpinWidth", 0, 999, 72, 52, 80);

    auto *runtime = new TGroupBox(page, "GroupBox7", "実行時機能");
    runtime->setGeometry(232, 220, 308, 132);
    // Holds the addresses of the member pointers, so the loop below can create the boxes and fill
    // the members in one pass. A new entry also needs the array size and the loop limit raised.
    const std::pair<TCheckBox **, std::pair<const char *, const char *>> checks[8] = {
        {&ckSelLine, {"ckSelLine", "実行時ライン選択"}},
        {&ckSaveEnable, {"ckSaveEnable", "実行時上書保存"}},
        {&ckEdit, {"ckEdit", "実行時編集"}},
        {&ckCSVLoad, {"ckCSVLoad", "CSV読み出し"}},
        {&ckCSVSave, {"ckCSVSave", "CSV保存"}},
        {&CkBitmap, {"CkBitmap", "Bitmap"}},
        {&CkLineAttr, {"CkLineAttr", "線属性変更"}},
        {&ckPrint, {"ckPrint", "印刷"}},
    };
    // Fills the left column from top to bottom, then the right one: entry 5 (Bitmap) falls in
    // column 1, row 1, at x 160 and y 48.
    for (int i = 0; i < 8; ++i)
        *checks[i].first = CheckAt(runtime, checks[i].second.first, checks[i].second.second, 10 + (i / 4) * 150,
                                   22 + (i % 4) * 26, 144);
}

void TKvBtSet::BuildLoggerPage() {
    TTabSheet *page = PageControl1->AddPage("TabSheet4", "三菱高速データロガー");
    ckFTP = CheckAt(page, "ckFTP", "有効", 12, 12, 200);
    LabelAt(page, "サーバー", 12, 48, 90);
    edFTPHost = EditAt(page, "edFTPHost", 104, 48, 280);
    LabelAt(page, "ユーザー", 12, 80, 90);
    edFTPUser = EditAt(page, "edFTPUser", 104, 80, 280);
    LabelAt(page, "パスワード", 12, 112, 90);
    EdFTPPwd = EditAt(page, "EdFTPPwd", 104, 112, 280);
    EdFTPPwd->SetPasswordChar(true);
}

void TKvBtSet::BuildVideoPage() {
    TTabSheet *page = PageControl1->AddPage("TabSheet5", "ビデオ設定");
    LabelAt(page, "タイトル", 12, 14, 90);
    edVideoTitle = EditAt(page, "edVideoTitle", 104, 14, 300);
    LabelAt(page, "カメラ名", 12, 46, 90);
    edCameraName = EditAt(page, "edCameraName", 104, 46, 300);
    LabelAt(page, "前時間(秒)", 12, 78, 90);
    SpinPrevSec = SpinAt(page, "SpinPrevSec", 0, 300, 104, 78, 80);
    LabelAt(page, "後時間(秒)", 12, 110, 90);
    SpinAfterSec = SpinAt(page, "SpinAfterSec", 0, 300, 104, 110, 80);
}

// Item i goes to row i + 1, below the header. Rows without an item are not touched, so a short or
// empty text leaves their cells as they are.
void TKvBtSet::CaptionsIn(const std::string &text) {
    std::vector<std::string> items = ButtonItems(text);
    for (std::size_t i = 0; i < items.size(); ++i)
        MOStringGrid1->SetCells(bcCaption, int(i) + 1, items[i]);
}

void TKvBtSet::VisibilityIn(const std::string &text) {
    std::vector<std::string> items = ButtonItems(text);
    // Passed through a number so that the check-box column gets plain integer text, whatever
    // spacing or form the stored item has.
    for (std::size_t i = 0; i < items.size(); ++i)
        MOStringGrid1->SetCells(bcVisible, int(i) + 1, std::to_string(IntegerOr0(items[i])));
}

// Shows a width in the largest unit that divides it without remainder, so nothing is rounded.
// 86400 goes through 1440 minutes and 24 hours to 1 day; 5400 stops at 90 minutes, since 90 is not
// a multiple of 60; 90 stays in seconds.
void TKvBtSet::RangesIn(const std::string &text) {
    std::vector<std::string> items = ButtonItems(text);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const int row = int(i) + 1;
        const int s = IntegerOr0(items[i]);
        int unit = 0;
        int value = s;
        // Without the test for a positive number, 0 would pass the three divisions and appear as 0
        // days.
        if (s > 0 && s % 60 == 0) {
            unit = 1;
            value = s / 60;
            if (value % 60 == 0) {
                unit = 2;
                value /= 60;
                if (value % 24 == 0) {
                    unit = 3;
                    value /= 24;
                }
            }
        }
        // When the unit is seconds the cell takes the item's own text, so an item that is no
        // usable number remains visible for the user to correct.
        MOStringGrid1->SetCells(bcRange, row, unit == 0 ? items[i] : std::to_string(value));
        MOStringGrid1->SetCells(bcUnit, row, UnitNames[unit]);
    }
}

// Writes one item per button, twelve in all, each ended by ";". An empty caption still yields its
// ";", which keeps the later captions in their places.
std::string TKvBtSet::CaptionsOut() {
    std::string text;
    for (int row = 1; row < GridRows; ++row)
        text += MOStringGrid1->Cells(bcCaption, row) + ";";
    return text;
}

std::string TKvBtSet::VisibilityOut() {
    std::string text;
    for (int row = 1; row < GridRows; ++row)
        text += MOStringGrid1->Cells(bcVisible, row) + ";";
    return text;
}

// The reverse of RangesIn: a row with 90 and the minute unit gives "5400;". The unit itself is not
// stored, so 120 seconds typed as such comes back as 2 minutes the next time the dialog opens.
std::string TKvBtSet::RangesOut() {
    std::string text;
    for (int row = 1; row < GridRows; ++row) {
        // Widened before the multiplication; a product formed in int could overflow before it was
        // stored in s.
        const std::int64_t s = std::int64_t(IntegerOr0(MOStringGrid1->Cells(bcRange, row))) *
                               UnitFactor(MOStringGrid1->Cells(bcUnit, row));
        text += std::to_string(s) + ";";
    }
    return text;
}

// Checks the twelve rows from the top, hidden buttons included, and stops at the first width that
// is not between 1 and INT_MAX seconds. 24855 days still fits, 24856 does not. The dialog then
// stays open, because the modal result is not set.
void TKvBtSet::OkClick() {
    for (int row = 1; row < GridRows; ++row) {
        const std::int64_t s = std::int64_t(IntegerOr0(MOStringGrid1->Cells(bcRange, row))) *
                               UnitFactor(MOStringGrid1->Cells(bcUnit, row));
        // The chart keeps a button's width as a whole number of seconds in 32 bits.
        if (s <= 0 || s > INT_MAX) {
            // The user may have pressed OK on another page, so the button page must be shown
            // before the grid can take the focus and point at the faulty cell.
            PageControl1->SetActivePageIndex(0);
            MOStringGrid1->setFocus();
            MOStringGrid1->FocusCell(bcRange, row);
            return;
        }
    }
    SetModalResult(mrOk);
}

// Gives the font dialogs a starting font when the settings hold none. A Qt font is sized either in
// pixels or in points, and the unused measure reads as -1, hence the two tests.
TFont TKvBtSet::FormFont() const {
    TFont font;
    const QFont &f = this->font();
    font.Name = f.family().toStdString();
    // A negative Height means the character height in pixels, a positive one the height of the
    // whole line, so the sign has to be turned here. Point sizes are rounded instead: 9.75 becomes
    // 10.
    if (f.pixelSize() > 0)
        font.Height = -f.pixelSize();
    else if (f.pointSizeF() > 0)
        font.SetSize(int(f.pointSizeF() + 0.5));
    font.Style = (f.bold() ? fsBold : 0u) | (f.italic() ? fsItalic : 0u);
    return font;
}

// Does nothing while the dialog has no platform window yet, so it takes effect only once the form
// has been shown.
void TKvBtSet::SetStayOnTop(bool on) {
    // Through the platform window: changing the widget's flags would hide the running dialog.
    if (QWindow *window = windowHandle())
        window->setFlag(Qt::WindowStaysOnTopHint, on);
}

void TKvBtSet::ChooseColor(TPanel *panel) {
    // Lowered for the time of the colour dialog, which could otherwise open behind this form. The
    // flag is set again below whether or not a colour was chosen.
    SetStayOnTop(false);
    TColorDialog dialog(this);
    dialog.Color = panel->Color();
    if (dialog.Execute())
        ShowColour(panel, dialog.Color);
    SetStayOnTop(true);
}

// The font is changed in place and only on confirmation. The caller passes one of the two font
// members, which keeps the choice until DoEdit stores it.
void TKvBtSet::ChooseFont(TFont &font) {
    SetStayOnTop(false);
    TFontDialog dialog(this);
    dialog.Font = font;
    if (dialog.Execute())
        font = dialog.Font;
    SetStayOnTop(true);
}

// Returns true after OK with v fully rewritten, and false otherwise with v as it was passed. A new
// setting needs a line in both halves: left out of the first, it shows what the control held
// before; left out of the second, the user's change is lost.
bool TKvBtSet::DoEdit(TKvBtSetValues &v) {
    // The form can be shown repeatedly, and would otherwise open on the page last used.
    PageControl1->SetActivePageIndex(0);
    CaptionsIn(v.Tbc);
    RangesIn(v.Tbr);
    VisibilityIn(v.Tbv);
    SpinEdit1->SetValue(v.Tbd);
    ckBut1->SetChecked(v.bBut1);
    ckBut2->SetChecked(v.bBut2);
    ckBut3->SetChecked(v.bBut3);
    ckBut4->SetChecked(v.bBut4);
    ckBut5->SetChecked(v.bBut5);

    SpinInterv->SetValue(v.IbRange);
    ckInvItv->SetChecked(v.bInvItv);
    for (std::size_t i = 0; i < 4; ++i)
        ShowColour(ControlLinePanels[i], v.spColors[i]);
    Edit1->SetText(v.Ti);
    CheckBox5->SetChecked(v.bTitleFont);
    // With no font in the settings the form's own font is the starting point for the font button.
    FontTitle = v.FontTitle ? *v.FontTitle : FormFont();
    ShowColour(PanelBC, v.BkColors[0]);
    ShowColour(PanelGC, v.BkColors[1]);
    SpinAutoRefresh->SetValue(v.iRefreshHist);
    SpinRealTime->SetValue(v.iRefreshReal);
    Check500msec->SetChecked(v.b500msec);
    ComboBox1->SetItemIndex(v.controlmode);
    SpinHexEdit1->SetValue(v.FontSize1);
    SpinHexEdit2->SetValue(v.FontSize2);

    ckSepGrap->SetChecked(v.bSepGrap);
    ckLeft->SetChecked(v.bLeftAxis);
    ckBoth->SetChecked(v.bDblY);
    ckDiff->SetChecked(v.bDiffTime);
    ckDragZoom->SetChecked(v.bZoom);
    ckLineCurFix->SetChecked(v.bLineCurFix);
    ckDynamicCaption->SetChecked(v.bDynamicCaption);
    FontDynamicCaption = v.FontDynamicCaption ? *v.FontDynamicCaption : FormFont();
    CheckBox1->SetChecked(v.b3DBar);
    ckMultiY->SetChecked(v.bMultiY);
    ckMultiYColor->SetChecked(v.bMultiYColor);
    ckMultiYSumm->SetChecked(v.bMultiYSumm);
    ckSeriesVisibleSwitch->SetChecked(v.bSeriesSwitch);
    CheckBox2->SetChecked(v.bSimpleCull);
    ckFitLC->SetChecked(v.bFitLC);
    cmbHist1->SetItemIndex(v.iHist1);
    cmbHist2->SetItemIndex(v.iHist2);
    cmbHist3->SetItemIndex(v.iHist3);
    cmbHist4->SetItemIndex(v.iHist4);
    ckFixLeft->SetChecked(v.bFixLeft);
    CkViewDt->SetChecked(v.bViewDT);
    ckDegiBottom->SetChecked(v.bDegitalLower);
    ckDegLeft->SetChecked(v.bDegiLeft);
    SpinWidth->SetValue(v.wi);
    ckSelLine->SetChecked(v.bSelLine);
    ckSaveEnable->SetChecked(v.bSave);
    ckEdit->SetChecked(v.bEdit);
    ckCSVLoad->SetChecked(v.bCSVLoad);
    ckCSVSave->SetChecked(v.bCSVSave);
    CkBitmap->SetChecked(v.bBitmap);
    CkLineAttr->SetChecked(v.bLine);
    ckPrint->SetChecked(v.bPrint);

    ckFTP->SetChecked(v.bFTP);
    edFTPHost->SetText(v.FTPHost);
    edFTPUser->SetText(v.FTPUser);
    EdFTPPwd->SetText(v.FTPPWD);

    edVideoTitle->SetText(v.VideoTitle);
    edCameraName->SetText(v.CameraName);
    SpinPrevSec->SetValue(v.PrevSec);
    SpinAfterSec->SetValue(v.AfterSec);

    if (ShowModal() != mrOk)
        return false;

    // The widths have passed OkClick by now, so the numbers joined by RangesOut fit in 32 bits.
    v.Tbc = CaptionsOut();
    v.Tbr = RangesOut();
    v.Tbv = VisibilityOut();
    v.Tbd = SpinEdit1->Value();
    v.bBut1 = ckBut1->Checked();
    v.bBut2 = ckBut2->Checked();
    v.bBut3 = ckBut3->Checked();
    v.bBut4 = ckBut4->Checked();
    v.bBut5 = ckBut5->Checked();

    v.IbRange = SpinInterv->Value();
    v.bInvItv = ckInvItv->Checked();
    for (std::size_t i = 0; i < 4; ++i)
        v.spColors[i] = ControlLinePanels[i]->Color();
    v.Ti = Edit1->Text();
    v.bTitleFont = CheckBox5->Checked();
    // Stored even if the user never opened the font dialog, so after OK the setting holds a font
    // where it may have held none before. Whether a title font is wanted is kept apart, in
    // bTitleFont.
    v.FontTitle = FontTitle;
    v.BkColors[0] = PanelBC->Color();
    v.BkColors[1] = PanelGC->Color();
    v.iRefreshHist = SpinAutoRefresh->Value();
    v.iRefreshReal = SpinRealTime->Value();
    v.b500msec = Check500msec->Checked();
    // The list boxes go through ReadIndex, which keeps the old setting when nothing is selected;
    // the other controls always have a value to give.
    ReadIndex(ComboBox1, v.controlmode);
    v.FontSize1 = SpinHexEdit1->Value();
    v.FontSize2 = SpinHexEdit2->Value();

    v.bSepGrap = ckSepGrap->Checked();
    v.bLeftAxis = ckLeft->Checked();
    v.bDblY = ckBoth->Checked();
    v.bDiffTime = ckDiff->Checked();
    v.bZoom = ckDragZoom->Checked();
    v.bLineCurFix = ckLineCurFix->Checked();
    v.bDynamicCaption = ckDynamicCaption->Checked();
    v.FontDynamicCaption = FontDynamicCaption;
    v.b3DBar = CheckBox1->Checked();
    v.bMultiY = ckMultiY->Checked();
    v.bMultiYColor = ckMultiYColor->Checked();
    v.bMultiYSumm = ckMultiYSumm->Checked();
    v.bSeriesSwitch = ckSeriesVisibleSwitch->Checked();
    v.bSimpleCull = CheckBox2->Checked();
    v.bFitLC = ckFitLC->Checked();
    ReadIndex(cmbHist1, v.iHist1);
    ReadIndex(cmbHist2, v.iHist2);
    ReadIndex(cmbHist3, v.iHist3);
    ReadIndex(cmbHist4, v.iHist4);
    v.bFixLeft = ckFixLeft->Checked();
    v.bViewDT = CkViewDt->Checked();
    v.bDegitalLower = ckDegiBottom->Checked();
    v.bDegiLeft = ckDegLeft->Checked();
    v.wi = SpinWidth->Value();
    v.bSelLine = ckSelLine->Checked();
    v.bSave = ckSaveEnable->Checked();
    v.bEdit = ckEdit->Checked();
    v.bCSVLoad = ckCSVLoad->Checked();
    v.bCSVSave = ckCSVSave->Checked();
    v.bBitmap = CkBitmap->Checked();
    v.bLine = CkLineAttr->Checked();
    v.bPrint = ckPrint->Checked();

    v.bFTP = ckFTP->Checked();
    v.FTPHost = edFTPHost->Text();
    v.FTPUser = edFTPUser->Text();
    v.FTPPWD = EdFTPPwd->Text();

    v.VideoTitle = edVideoTitle->Text();
    v.CameraName = edCameraName->Text();
    v.PrevSec = SpinPrevSec->Value();
    v.AfterSec = SpinAfterSec->Value();
    return true;
}
