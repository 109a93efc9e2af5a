// The control-chart sample host's window.
#include "samples/charthost/ChartSampleForm.h"

#include "platform/ui/Dialogs.h"
#include "samples/charthost/FieldValues.h"
#include "spc/controlchart/activex/KSPCCChartX.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace chartsample {

namespace {

// Serves twice: as the window's title, and as the caption handed to ShowFailedCall when a chart
// call is refused.
const char *const Caption = "工程管理図 [サンプル]";
// In these filters the text before the bar is what the dialog lists, and the part after it is the
// pattern that selects files.
const char *const XmlFilter = "XMLファイル(*.xml)|*.XML";
const char *const CsvFilter = "CSVファイル(*.csv)|*.csv";
const char *const BmpFilter = "BMPファイル(*.bmp)|*.bmp";

// The control's place: 11655 x 8055 twips at 120, 120.
constexpr int ChartWidth = 11655 / 15, ChartHeight = 8055 / 15, ChartMargin = 120 / 15;

// Both kinds of dialog are handled through a TOpenDialog pointer, so the filter and the proposed
// name are set in one place. An empty result means the user cancelled; CallWithFile relies on that
// to skip the call.
std::string DefaultChoice(QWidget *owner, bool saving, const std::string &filter, const std::string &proposed) {
    std::unique_ptr<TOpenDialog> dialog =
        saving ? std::make_unique<TSaveDialog>(owner) : std::make_unique<TOpenDialog>(owner);
    dialog->Filter = filter;
    dialog->FileName = proposed;
    return dialog->Execute() ? dialog->FileName : std::string();
}

// Puts widgets side by side in a container that fills a single grid cell. The container becomes
// their parent, which also matters for radio buttons: Qt makes those with the same parent exclude
// one another. The zero margins keep the row flush with the buttons above and below it.
QWidget *Row(std::initializer_list<QWidget *> widgets) {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : widgets)
        layout->addWidget(w);
    return row;
}

} // namespace

void EmbedChartControl() {
    EmbedClass<TKSPCCChartX>(
        {.ClassId = KSPCCChartXClassId, .ProgId = KSPCCChartXProgId, .Description = "KSPCCChartX Control"});
}

TChartSampleForm::TChartSampleForm() : TChartSampleForm(KSPCCChartXProgId) {}

// Builds the whole window in dependency order: the hosted control, then all the fields, then the
// frames that place those fields, and last the outer layout. Field() returns null for a name not
// yet added, and the code below uses its result unchecked, so the field table has to be filled
// before any frame is built.
TChartSampleForm::TChartSampleForm(const std::string &progId) {
    setObjectName("ChartSampleForm");
    setWindowTitle(Caption);
    // Runs before the TEmbeddedControl is created from its program id, and runs for every form,
    // including one that hosts a different class.
    EmbedChartControl();
    // The default is an ordinary modal choice. Since it is a replaceable member, the buttons reach
    // the dialogs only through it, and a replacement has to keep the rule that an empty string
    // means no file.
    ChooseFile = [this](bool saving, const std::string &filter, const std::string &proposed) {
        return DefaultChoice(this, saving, filter, proposed);
    };
    FChart = std::make_unique<TEmbeddedControl>(progId, this);
    // The constants work out to 777 by 537 pixels, at 15 twips to the pixel. The size is fixed, so
    // enlarging the window gives the extra room to the other cells and not to the chart.
    FChart->Widget()->setFixedSize(ChartWidth, ChartHeight);

    // Fields with their default texts.
    const std::pair<const char *, const char *> fields[] = {
        {"edtKey", "1"},         {"edtGraphNo", "1"},    {"edtTitle", "工程管理図タイトル"},
        {"edtUnit", "単位：*****"}, {"edtDateTime", "2005/11/4  0:00:00"},
        {"edtTimeScale", "1, 5, 10, 30, 60, 360, 3600, 6000"},
        {"edtDPoint", "2"},      {"edtGCode", "1"},      {"edtCLNum", "1"},
        {"edtLineNo", "1"},      {"edtLineVal", "-1"},   {"edtLineStyle", "-1"},
        {"edtLineWidth", "-1"},  {"edtLineColor", "-1"}, {"edtLineName", "-1"},
        {"edtStCol", "1"},       {"edtFnCol", "2"},      {"edtUcl", "0.0"},
        {"edtLcl", "0.0"},       {"edtMin", "0.0"},      {"edtMax", "100.0"},
        {"edtAve", "平均値"},    {"edtStMax", "最大値"}, {"edtStMin", "最小値"},
        {"edtSig", "標準偏差"}};
    // The fields have no parent yet; each gets one when a layout below takes it. A name added to
    // the table but never placed would stay a separate widget that is neither shown nor deleted
    // with the form.
    for (const auto &[name, text] : fields)
        AddField(name, text);
    // These four show results that Extract writes, so the user can select and copy their text but
    // not edit it. The names must also be in the table above, because the map's pointers are used
    // here without a check.
    for (const char *name : {"edtAve", "edtStMax", "edtStMin", "edtSig"})
        FFields[name]->setReadOnly(true);
    // Replaces the minimum AddField derived from the default text, which for this long list would
    // force the whole frame to be as wide as the text.
    Field("edtTimeScale")->setMinimumWidth(220);
    Field("edtDateTime")->setMinimumWidth(150);

    // The right-hand column.
    auto *right = new QVBoxLayout;
    // Adds a captioned box to the right-hand column and returns its grid with the column count,
    // the pair that place() needs to fill it cell by cell.
    auto frameOf = [this, right](const std::string &caption, int columns) {
        QGroupBox *box = Frame(caption);
        auto *grid = new QGridLayout(box);
        right->addWidget(box);
        return std::pair{grid, columns};
    };
    // Fills a grid from left to right and top to bottom. The next free cell is kept as a dynamic
    // property on the grid itself; before the first widget the property is unset and reads as 0.
    auto place = [](std::pair<QGridLayout *, int> &frame, QWidget *w, int span = 1) {
        auto &[grid, columns] = frame;
        int index = grid->property("next").toInt();
        // A wide widget must start a row, or it would run past the last column. With 2 columns and
        // 3 as the next cell, a span of 2 moves on to cell 4, which is row 2, column 0, and leaves
        // cell 3 empty; the next free cell is then 6.
        if (span > 1 && index % columns)
            index += columns - index % columns;
        grid->addWidget(w, index / columns, index % columns, 1, span);
        grid->setProperty("next", index + span);
    };
    auto io = frameOf("データ読込・保存", 2);
    place(io, AddButton("データ読込・保存", "設定ﾌｧｲﾙ(*.XML)読込", [this] { CallWithFile("LoadParam", 203, false, XmlFilter); }));
    place(io, AddButton("データ読込・保存", "設定ﾌｧｲﾙ(*.XML)保存", [this] { CallWithFile("SaveParam", 204, true, XmlFilter); }));
    place(io, AddButton("データ読込・保存", "ﾃﾞｰﾀﾌｧｲﾙ(*.csv)読込",
                        [this] { CallWithFile("LoadCSV", 201, false, CsvFilter, "TEST.csv"); }));
    place(io, AddButton("データ読込・保存", "CSVﾃﾞｰﾀ読込 設定", [this] { Call("DataFormat", 209); }));
    // The field and its button share one container that spans both columns. The key is sent as
    // text, just as typed, without being read as a number.
    place(io, Row({Field("edtKey"), AddButton("データ読込・保存", "Key設定", [this] {
                       Call("KeyChange", 213, {TVariant(Field("edtKey")->text().toStdString())});
                   })}),
          2);
    place(io, AddButton("データ読込・保存", "Korvaneｻｰﾊﾞ 接続", [this] { Call("ConnectKorvane", 262, {TVariant(true)}); }));
    place(io, AddButton("データ読込・保存", "Korvane ﾀｸﾞ選択", [this] { Call("SelectRTCol", 261); }));
    place(io, AddButton("データ読込・保存", "ﾃﾞｰﾀﾍﾞｰｽ接続設定", [this] { Call("LoadDB", 202); }));
    place(io, AddButton("データ読込・保存", "統計計算設定", [this] { Call("StatisticalParam", 260); }));
    auto alarm = frameOf("アラーム編集", 2);
    place(alarm, AddButton("アラーム編集", "警報一覧", [this] { Call("LoadAlarm", 205); }));
    place(alarm, AddButton("アラーム編集", "警報設定", [this] { Call("AlarmRule", 206); }));
    place(alarm, AddButton("アラーム編集", "警報一覧 保存", [this] { CallWithFile("AlarmListSave", 215, true, CsvFilter); }));
    auto shown = frameOf("表示ﾃﾞｰﾀ編集", 2);
    place(shown, AddButton("表示ﾃﾞｰﾀ編集", "管理図(*.bmp)保存", [this] { CallWithFile("SaveToBitmap", 249, true, BmpFilter); }));
    place(shown, AddButton("表示ﾃﾞｰﾀ編集", "Excel書込", [this] { Call("BitmapCopy", 210); }));
    place(shown, AddButton("表示ﾃﾞｰﾀ編集", "ｸﾘｯﾌﾟﾎﾞｰﾄﾞ 貼付", [this] {
              Call("ChartClip", 247, {TVariant(std::int32_t(1000)), TVariant(std::int32_t(1000)),
                                      TVariant(std::int32_t(10526880))});
          }));
    place(shown, AddButton("表示ﾃﾞｰﾀ編集", "印刷", [this] { Call("BitmapHardCopy", 212); }));
    place(shown, AddButton("表示ﾃﾞｰﾀ編集", "品質ﾃﾞｰﾀ ｸﾘｱ", [this] { Call("ClearData", 236); }));
    auto screen = frameOf("画面設定", 2);
    // Neither this button nor the next one toggles: this one sends false on every click, the next
    // one true.
    place(screen, AddButton("画面設定", "ﾃﾞｰﾀ一覧画面 ｻｲｽﾞ変更/無効", [this] { Call("DataVisible", 217, {TVariant(false)}); }), 2);
    place(screen, AddButton("画面設定", "下部ﾎﾞﾀﾝ群 表示切替/有効", [this] { Call("ButtonVisible", 216, {TVariant(true)}); }), 2);
    place(screen, Row({Field("edtGraphNo"), AddButton("画面設定", "画面切替", [this] {
                           std::int32_t n = 0;
                           // The same pattern guards the numeric buttons below: when a reader
                           // returns false the handler ends and the chart is not called, so the
                           // variable's initial 0 is never sent in place of a bad text.
                           if (FieldInt32(Field("edtGraphNo"), n))
                               Call("DrowGraphSet", 243, {TVariant(n)});
                       })}),
          2);
    // Takes up the spare height, so the frames stay together at the top of the column.
    right->addStretch();

    // The manual settings below the chart.
    QGroupBox *manual = Frame("手動設定");
    auto *manualGrid = new QGridLayout(manual);
    // Unlike frameOf, this does not place the box. The boxes are collected first and arranged
    // together in manualGrid at the end.
    auto frameGrid = [this](const std::string &caption) {
        QGroupBox *box = Frame(caption);
        return std::pair{box, new QGridLayout(box)};
    };
    auto label = [](const char *text) { return new QLabel(text); };

    auto [names, namesGrid] = frameGrid("名称設定");
    namesGrid->addWidget(Field("edtTitle"), 0, 0);
    // The text is passed on as UTF-8 exactly as it stands, and an empty field is sent as an empty
    // string.
    namesGrid->addWidget(AddButton("名称設定", "ﾀｲﾄﾙ変更", [this] {
                             Call("TitleName", 248, {TVariant(Field("edtTitle")->text().toStdString())});
                         }), 0, 1);
    namesGrid->addWidget(Field("edtUnit"), 1, 0);
    namesGrid->addWidget(AddButton("名称設定", "単位変更", [this] {
                             Call("UnitName", 245, {TVariant(Field("edtUnit")->text().toStdString())});
                         }), 1, 1);

    auto [time, timeGrid] = frameGrid("時刻設定");
    timeGrid->addWidget(AddButton("時刻設定", "時刻指定", [this] { Call("DateTimeDlg", 220); }), 0, 0);
    timeGrid->addWidget(AddButton("時刻設定", "現時点", [this] { Call("NowTimeSet", 218); }), 0, 1);
    timeGrid->addWidget(Field("edtDateTime"), 1, 0, 1, 2);
    // The two options sit in a container of their own and so form one exclusive pair. The handler
    // below reads only optStart: true means 開始, false means 終了.
    auto *startEnd = Row({AddOption("optStart", "開始"), AddOption("optEnd", "終了")});
    timeGrid->addWidget(startEnd, 2, 0);
    timeGrid->addWidget(AddButton("時刻設定", "設定", [this] {
                            TDateTime dt = 0;
                            if (FieldDateTime(Field("edtDateTime"), dt))
                                Call("DateTimeSet", 219, {TVariant(dt), TVariant(Option("optStart")->isChecked())});
                        }), 2, 1);
    timeGrid->addWidget(Field("edtTimeScale"), 3, 0, 1, 2);
    // The comma-separated list goes to the chart as one string; it is not split or checked here.
    timeGrid->addWidget(AddButton("時刻設定", "ﾀｲﾑｽｹｰﾙ変更", [this] {
                            Call("TimeScaleChange", 246, {TVariant(Field("edtTimeScale")->text().toStdString())});
                        }), 4, 0);
    timeGrid->addWidget(AddButton("時刻設定", "表示ｽｹｰﾙ設定", [this] { Call("GrapScaleSet", 207); }), 4, 1);

    auto [extract, extractGrid] = frameGrid("ﾃﾞｰﾀ抽出");
    extractGrid->addWidget(AddButton("ﾃﾞｰﾀ抽出", "抽出", [this] { Extract(); }), 0, 0);
    // Row 0 holds the button, so the results take rows 1 to 4, in the same order in which Extract
    // fills them.
    int r = 1;
    for (const char *name : {"edtAve", "edtStMax", "edtStMin", "edtSig"})
        extractGrid->addWidget(Field(name), r++, 0);

    auto [decimals, decimalsGrid] = frameGrid("小数点設定");
    decimalsGrid->addWidget(Field("edtDPoint"), 0, 0, 1, 2);
    // Both buttons read the one edtDPoint field and differ only in the member they call. The
    // lambda is copied into each button's action, because this local is gone once the constructor
    // returns, long before a click.
    auto decimalCall = [this](const char *member, TDispId id) {
        std::int16_t n = 0;
        if (FieldInt16(Field("edtDPoint"), n))
            Call(member, id, {TVariant(n)});
    };
    decimalsGrid->addWidget(AddButton("小数点設定", "管理図", [decimalCall] { decimalCall("SetDPoint", 258); }), 1, 0);
    decimalsGrid->addWidget(AddButton("小数点設定", "ﾋｽﾄｸﾞﾗﾑ", [decimalCall] { decimalCall("SetHDPoint", 265); }), 1, 1);

    auto [axis, axisGrid] = frameGrid("右軸表示設定");
    axisGrid->addWidget(label("管理図画面№"), 0, 0);
    axisGrid->addWidget(Field("edtGCode"), 0, 1);
    axisGrid->addWidget(label("統計的管理線№"), 1, 0);
    axisGrid->addWidget(Field("edtCLNum"), 1, 1);
    // Title and value each get a group box of their own so that their radio pairs stay
    // independent. With all four options under one parent, choosing a value option would clear the
    // title option.
    QGroupBox *titleFrame = Frame("ﾀｲﾄﾙ");
    auto *titleLayout = new QHBoxLayout(titleFrame);
    titleLayout->addWidget(AddOption("optTitleShow", "表示"));
    titleLayout->addWidget(AddOption("optTitleHide", "非表示"));
    QGroupBox *valueFrame = Frame("値");
    auto *valueLayout = new QHBoxLayout(valueFrame);
    valueLayout->addWidget(AddOption("optValShow", "表示"));
    valueLayout->addWidget(AddOption("optValHide", "非表示"));
    axisGrid->addWidget(titleFrame, 2, 0, 1, 2);
    axisGrid->addWidget(valueFrame, 3, 0, 1, 2);
    // This member takes the line number first and the screen number second, the reverse of the
    // order of the fields above, and only the value option; the title option is used by the three
    // buttons below, through LabelLine. The numbers are read as 16-bit and widened to 32-bit for
    // the call.
    axisGrid->addWidget(AddButton("右軸表示設定", "管理図", [this] {
                            std::int16_t num = 0, gcode = 0;
                            if (FieldInt16(Field("edtCLNum"), num) && FieldInt16(Field("edtGCode"), gcode))
                                Call("ControlLinesCmtSet", 254,
                                     {TVariant(std::int32_t(num)), TVariant(std::int32_t(gcode)),
                                      TVariant(Option("optValShow")->isChecked())});
                        }), 4, 0);
    axisGrid->addWidget(AddButton("右軸表示設定", "Xbar", [this] { LabelLine("XFreeLinesCmtSet", 255); }), 4, 1);
    axisGrid->addWidget(AddButton("右軸表示設定", "R", [this] { LabelLine("RFreeLinesCmtSet", 256); }), 5, 0);
    axisGrid->addWidget(AddButton("右軸表示設定", "S", [this] { LabelLine("SFreeLinesCmtSet", 257); }), 5, 1);

    auto [lines, linesGrid] = frameGrid("線属性設定");
    const std::pair<const char *, const char *> lineFields[] = {{"線№", "edtLineNo"},    {"値", "edtLineVal"},
                                                                {"線種", "edtLineStyle"}, {"線幅", "edtLineWidth"},
                                                                {"線色", "edtLineColor"}, {"線名", "edtLineName"}};
    // Two label and field pairs go on each row. For r = 3 (線幅) the label lands in row 1, column 2
    // and the field in column 3. Six entries fill rows 0 to 2, which is why the next frame is
    // placed in row 3; a seventh entry would collide with it.
    r = 0;
    for (const auto &[text, name] : lineFields) {
        linesGrid->addWidget(label(text), r / 2, (r % 2) * 2);
        linesGrid->addWidget(Field(name), r / 2, (r % 2) * 2 + 1);
        ++r;
    }
    QGroupBox *showFrame = Frame("表示");
    auto *showLayout = new QHBoxLayout(showFrame);
    showLayout->addWidget(AddOption("optLineShow", "表示"));
    showLayout->addWidget(AddOption("optLineHide", "非表示"));
    linesGrid->addWidget(showFrame, 3, 0, 1, 4);
    // The four buttons share all the fields of this frame; the button pressed alone decides which
    // chart the line goes to.
    linesGrid->addWidget(AddButton("線属性設定", "Xbar", [this] { FreeLine("XFreeLinesSet", 239); }), 4, 0);
    linesGrid->addWidget(AddButton("線属性設定", "R", [this] { FreeLine("RFreeLinesSet", 240); }), 4, 1);
    linesGrid->addWidget(AddButton("線属性設定", "S", [this] { FreeLine("SFreeLinesSet", 241); }), 4, 2);
    linesGrid->addWidget(AddButton("線属性設定", "Histogram", [this] { FreeLine("HFreeLinesSet", 242); }), 4, 3);

    auto [columns, columnsGrid] = frameGrid("品質ﾃﾞｰﾀ列設定");
    columnsGrid->addWidget(label("先頭列"), 0, 0);
    columnsGrid->addWidget(Field("edtStCol"), 0, 1);
    columnsGrid->addWidget(label("終了列"), 0, 2);
    columnsGrid->addWidget(Field("edtFnCol"), 0, 3);
    columnsGrid->addWidget(AddButton("品質ﾃﾞｰﾀ列設定", "CSV列 設定", [this] {
                               std::int32_t first = 0, last = 0;
                               if (FieldInt32(Field("edtStCol"), first) && FieldInt32(Field("edtFnCol"), last))
                                   Call("CSVDataCols", 244, {TVariant(first), TVariant(last)});
                           }), 1, 0, 1, 4);

    auto [outliers, outliersGrid] = frameGrid("Histogram外れ値設定");
    outliersGrid->addWidget(label("Ucl"), 0, 0);
    outliersGrid->addWidget(Field("edtUcl"), 0, 1);
    outliersGrid->addWidget(label("Lcl"), 0, 2);
    outliersGrid->addWidget(Field("edtLcl"), 0, 3);
    outliersGrid->addWidget(AddButton("Histogram外れ値設定", "設定", [this] {
                                // Whole numbers first, then passed as doubles: 12.7 arrives as 13.
                                std::int32_t upper = 0, lower = 0;
                                // The upper limit is read and sent first, although the
                                // neighbouring scale frame puts its lower value first.
                                if (FieldInt32(Field("edtUcl"), upper) && FieldInt32(Field("edtLcl"), lower))
                                    Call("HOutLinesSet", 264,
                                         {TVariant(true), TVariant(double(upper)), TVariant(double(lower))});
                            }), 1, 0, 1, 4);

    auto [scale, scaleGrid] = frameGrid("縦軸ｽｹｰﾙ変更");
    scaleGrid->addWidget(label("最小値"), 0, 0);
    scaleGrid->addWidget(Field("edtMin"), 0, 1);
    scaleGrid->addWidget(label("最大値"), 0, 2);
    scaleGrid->addWidget(Field("edtMax"), 0, 3);
    scaleGrid->addWidget(AddButton("縦軸ｽｹｰﾙ変更", "変更", [this] {
                             double low = 0, high = 0;
                             if (FieldDouble(Field("edtMin"), low) && FieldDouble(Field("edtMax"), high))
                                 Call("YScaleChange", 251, {TVariant(low), TVariant(high)});
                         }), 1, 0, 1, 4);

    manualGrid->addWidget(names, 0, 0);
    // Spans rows 0 and 1, as the two frames after it do, which leaves the cell under the short
    // name frame free for the rule button.
    manualGrid->addWidget(time, 0, 1, 2, 1);
    manualGrid->addWidget(extract, 0, 2, 2, 1);
    manualGrid->addWidget(decimals, 0, 3, 2, 1);
    // This button belongs to no inner frame, so its lookup key is "手動設定/ﾙｰﾙ判定". The alignment
    // keeps it at its natural size in the corner of a cell that is stretched by its taller
    // neighbours.
    manualGrid->addWidget(AddButton("手動設定", "ﾙｰﾙ判定", [this] { Call("RuleCheck", 208); }), 1, 0,
                          Qt::AlignLeft | Qt::AlignTop);
    manualGrid->addWidget(axis, 2, 0);
    manualGrid->addWidget(lines, 2, 1, 1, 2);
    // Three low frames share one grid cell, stacked, so that together they stand beside the taller
    // line frame.
    auto *stack = new QVBoxLayout;
    stack->addWidget(columns);
    stack->addWidget(outliers);
    stack->addWidget(scale);
    manualGrid->addLayout(stack, 2, 3);

    // An empty widget that only reserves space and marks a position: paintEvent draws the texts on
    // the form itself, at this widget's geometry, and they show through because it paints nothing
    // of its own. The minimum height holds the four lines paintEvent draws, plus 4 pixels; with a
    // line height of 15 that is 64.
    FPrintArea = new QWidget;
    FPrintArea->setObjectName("PrintArea");
    FPrintArea->setMinimumHeight(fontMetrics().height() * 4 + 4);
    // Clicks on the reserved area go to the form, as if it were bare background.
    FPrintArea->setAttribute(Qt::WA_TransparentForMouseEvents);

    // Being installed on the form, this layout makes the form the parent of the frames built so
    // far. From then on Qt shows and deletes them with the window.
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(ChartMargin, ChartMargin, ChartMargin, ChartMargin);
    layout->addWidget(FChart->Widget(), 0, 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addLayout(right, 0, 1);
    layout->addWidget(manual, 1, 0, 1, 2);
    layout->addWidget(FPrintArea, 2, 0, 1, 2);
    ProblemLine = new QLabel;
    ProblemLine->setObjectName("ProblemLine");
    ProblemLine->setWordWrap(true);
    ProblemLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A hidden widget takes no room in the layout, so the window has no gap at the bottom until
    // there is something to show.
    ProblemLine->hide();
    layout->addWidget(ProblemLine, 3, 0, 1, 2);
    // One option of each pair must start checked. The handlers read only these four, so with
    // nothing chosen they would send false, the same as if the other option had been picked.
    for (const char *name : {"optStart", "optLineShow", "optTitleShow", "optValShow"})
        Option(name)->setChecked(true);
}

// The members go before the QWidget base, so the hosted control is destroyed first and the
// remaining child widgets afterwards, by Qt. The maps hold plain pointers and delete nothing.
TChartSampleForm::~TChartSampleForm() = default;

QGroupBox *TChartSampleForm::Frame(const std::string &caption) {
    auto *box = new QGroupBox(QString::fromStdString(caption));
    return box;
}

// The frame is part of the key because captions repeat: "管理図" and "設定" each occur in two frames.
// Within one frame a caption must be unique, since a second button would replace the first in the
// map. Lookups must match the spelling exactly, half-width kana included.
QPushButton *TChartSampleForm::AddButton(const std::string &frame, const std::string &caption,
                                         std::function<void()> action) {
    auto *button = new QPushButton(QString::fromStdString(caption));
    button->setObjectName(QString::fromStdString(frame + "/" + caption));
    // The form is the connection's context object, so actions that capture it are no longer called
    // once it is destroyed. The wrapping lambda drops the checked flag that clicked carries.
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    FButtons[frame + "/" + caption] = button;
    return button;
}

QLineEdit *TChartSampleForm::AddField(const std::string &name, const std::string &text) {
    auto *edit = new QLineEdit(QString::fromStdString(text));
    edit->setObjectName(QString::fromStdString(name));
    // Keeps the default text fully visible: a text 100 pixels wide gives a minimum of 116, the
    // extra 16 leaving room for the frame and cursor.
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(edit->text()) + 16);
    FFields[name] = edit;
    return edit;
}

QRadioButton *TChartSampleForm::AddOption(const std::string &name, const std::string &caption) {
    auto *option = new QRadioButton(QString::fromStdString(caption));
    option->setObjectName(QString::fromStdString(name));
    FOptions[name] = option;
    return option;
}

// Returns null for an unknown key, as Field and Option do. The constructor and the handlers use
// the results of those two unchecked, so renaming a field or option means changing every place
// that spells its name.
QPushButton *TChartSampleForm::Button(const std::string &frameAndCaption) const {
    auto it = FButtons.find(frameAndCaption);
    return it == FButtons.end() ? nullptr : it->second;
}

QLineEdit *TChartSampleForm::Field(const std::string &name) const {
    auto it = FFields.find(name);
    return it == FFields.end() ? nullptr : it->second;
}

QRadioButton *TChartSampleForm::Option(const std::string &name) const {
    auto it = FOptions.find(name);
    return it == FOptions.end() ? nullptr : it->second;
}

// The dispatch id alone selects the member that is called; the name only goes to ShowFailedCall,
// so a wrong name would mislabel a failure without changing the call. The arguments are a copy,
// and anything the control writes back into them is dropped here.
void TChartSampleForm::Call(const char *member, TDispId id, std::vector<TVariant> args) {
    ShowFailedCall(FChart->Call(id, args), member, Caption);
}

// The dialog comes first, and cancelling it leaves the chart untouched. The chosen path is the
// only argument, so this suits just the members that take a single file name.
void TChartSampleForm::CallWithFile(const char *member, TDispId id, bool saving, const std::string &filter,
                                    const std::string &proposed) {
    const std::string path = ChooseFile(saving, filter, proposed);
    if (!path.empty())
        Call(member, id, {TVariant(path)});
}

// Sends one line's attributes to the member of the chosen chart. The numbers are read up to the
// first one that fails, and then nothing is sent, so the chart never gets a partly read line.
void TChartSampleForm::FreeLine(const char *member, TDispId id) {
    std::int32_t num = 0, color = 0, style = 0, width = 0;
    double value = 0;
    if (!FieldInt32(Field("edtLineNo"), num) || !FieldDouble(Field("edtLineVal"), value) ||
        !FieldInt32(Field("edtLineColor"), color) || !FieldInt32(Field("edtLineStyle"), style) ||
        !FieldInt32(Field("edtLineWidth"), width))
        return;
    // The order is the member's, not that of the fields: number, shown, name, value, color, style,
    // width. With the default texts the call carries 1, true, "-1", -1.0, -1, -1, -1.
    Call(member, id,
         {TVariant(num), TVariant(Option("optLineShow")->isChecked()),
          TVariant(Field("edtLineName")->text().toStdString()), TVariant(value), TVariant(color), TVariant(style),
          TVariant(width)});
}

// Sends the line number with both visibility choices, so title and value are set together on every
// call. The screen number in edtGCode plays no part here. With the defaults the arguments are 1,
// true, true.
void TChartSampleForm::LabelLine(const char *member, TDispId id) {
    std::int16_t num = 0;
    if (FieldInt16(Field("edtCLNum"), num))
        Call(member, id,
             {TVariant(std::int32_t(num)), TVariant(Option("optTitleShow")->isChecked()),
              TVariant(Option("optValShow")->isChecked())});
}

// Fetches four statistics through output arguments: the vector goes in as zeros and is read again
// after the call.
void TChartSampleForm::Extract() {
    std::vector<TVariant> args{TVariant(0.0), TVariant(0.0), TVariant(0.0), TVariant(0.0)};
    // Calls the control directly because Call() works on its own copy of the arguments, and the
    // returned values would be lost with it.
    TInvokeResult result = FChart->Call(250, args);
    // On failure the zeros must not be taken for results. The fields keep the values of the last
    // successful extraction, and nothing is printed.
    if (!result.Ok()) {
        ShowFailedCall(result, "StatisticVal", Caption);
        return;
    }
    // Matches the order of the output arguments, so args[0] goes to edtAve and args[3] to edtSig.
    // Reordering the names would put values under the wrong field.
    const char *const names[] = {"edtAve", "edtStMax", "edtStMin", "edtSig"};
    for (size_t i = 0; i < 4; ++i) {
        const std::string text = NumberFieldText(args[i].AsDouble());
        Field(names[i])->setText(QString::fromStdString(text));
        // Each successful extraction adds four texts and none are removed, so PrintedTexts() keeps
        // the full sequence while the window shows only the newest four.
        FPrinted.push_back(text);
    }
    // Setting the fields repaints only the fields. The printed texts belong to the form's own
    // painting, which has to be requested separately.
    update();
}

void TChartSampleForm::paintEvent(QPaintEvent *event) {
    QWidget::paintEvent(event);
    if (FPrinted.empty())
        return;
    // The last four printed texts, one a line, on the background below the frames.
    QPainter painter(this);
    // The print area is a direct child of the form, so its geometry is already in the coordinates
    // this painter uses.
    const QRect area = FPrintArea->geometry();
    const int lineHeight = fontMetrics().height();
    // The comparison keeps the unsigned subtraction from wrapping when there are fewer than four
    // texts. After two extractions there are 8 texts and drawing starts at index 4, which shows
    // just the second one.
    size_t first = FPrinted.size() > 4 ? FPrinted.size() - 4 : 0;
    // drawText takes the baseline and not the top of the text, hence the ascent. With the area's
    // top at 700, an ascent of 12 and a line height of 15, the baselines are 712, 727, 742 and
    // 757.
    int y = area.top() + fontMetrics().ascent();
    for (size_t i = first; i < FPrinted.size(); ++i, y += lineHeight)
        painter.drawText(area.left(), y, QString::fromStdString(FPrinted[i]));
}

} // namespace chartsample
