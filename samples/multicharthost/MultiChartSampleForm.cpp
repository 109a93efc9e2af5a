// The multi-chart sample host's window.
#include "samples/multicharthost/MultiChartSampleForm.h"

#include "platform/com/Control.h"
#include "platform/system/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "spc/multichart/activex/KSPCMCChartX.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace multichartsample {

namespace {

const char *const Caption = "Form1";
const char *const XmlFilter = "XMLファイル(*.xml)|*.xml";

// The control's place: 12975 x 7815 twips at 120, 120.
constexpr int ChartWidth = 12975 / 15, ChartHeight = 7815 / 15, Margin = 120 / 15;

} // namespace

void EmbedMultiChartControl() {
    EmbedClass<TKSPCMCChartX>(
        {.ClassId = KSPCMCChartXClassId, .ProgId = KSPCMCChartXProgId, .Description = "KSPCMCChartX Control"});
}

TMultiChartSampleForm::TMultiChartSampleForm() : TMultiChartSampleForm(KSPCMCChartXProgId) {}

TMultiChartSampleForm::TMultiChartSampleForm(const std::string &progId) {
    setObjectName("Form1");
    setWindowTitle(Caption);
    EmbedMultiChartControl();
    ChooseFile = [this] {
        TOpenDialog dialog(this);
        dialog.Filter = XmlFilter;
        return dialog.Execute() ? dialog.FileName : std::string();
    };
    FChart = std::make_unique<TEmbeddedControl>(progId, this);
    FChart->Widget()->setGeometry(Margin, Margin, ChartWidth, ChartHeight);

    auto *rows = new QVBoxLayout;
    auto row = [rows] {
        auto *r = new QHBoxLayout;
        rows->addLayout(r);
        return r;
    };
    QHBoxLayout *r1 = row();
    r1->addWidget(AddButton("新規作成", [this] { Call("NewFile", 204); }));
    r1->addWidget(AddButton("設定ファイル読込", [this] {
        const std::string path = ChooseFile();
        if (!path.empty())
            Call("LoadPFile", 202, {TVariant(path)});
    }));
    r1->addWidget(AddButton("設定ファイル保存", [this] { Call("SavePFile", 203, {TVariant(SavePath)}); }));
    r1->addWidget(AddButton("Excelに貼り付け", [this] { Call("BitmapCopy", 226); }));
    r1->addWidget(AddButton("印刷", [this] { Call("BitmapHardCopy", 227); }));
    r1->addWidget(AddButton("タイトル名設定", [this] { Call("TitleName", 216, {TVariant(HostTitle)}); }));
    r1->addStretch();
    QHBoxLayout *r2 = row();
    r2->addWidget(AddButton("定義選択", [this] { Call("SelectParam", 225, {TVariant(std::int32_t(0))}); }));
    r2->addWidget(AddButton("定義ファイル設定画面", [this] { Call("ParamList", 201); }));
    r2->addWidget(AddButton("現時点", [this] { Call("NowTimeSet", 224); }));
    r2->addWidget(AddButton("日付時刻設定", [this] { Call("DateTimeSet", 223, {TVariant(Now()), TVariant(false)}); }));
    r2->addWidget(AddButton("下部ボタン郡の表示・非表示", [this] {
        TInvokeResult shown = FChart->Get(228);
        if (!shown.Ok()) {
            ShowFailedCall(shown, "BtnVisible", Caption);
            return;
        }
        Put("BtnVisible", 228, TVariant(!shown.Value.AsBoolean()));
    }));
    r2->addStretch();
    QHBoxLayout *r3 = row();
    r3->addWidget(AddButton("SQL_X", [this] { Put("SQL_X", 220, TVariant(XLinesSql)); }));
    r3->addWidget(AddButton("SQL_R", [this] { Put("SQL_R", 217, TVariant(RSLinesSql)); }));
    r3->addWidget(AddButton("SQL_S", [this] { Put("SQL_S", 218, TVariant(RSLinesSql)); }));
    r3->addWidget(AddButton("SQL", [this] { Put("SQL", 219, TVariant(DataSql)); }));
    r3->addStretch();
    Label1 = new QLabel("Label1");
    Label1->setObjectName("Label1");
    rows->addWidget(Label1);
    ProblemLine = new QLabel;
    ProblemLine->setObjectName("ProblemLine");
    ProblemLine->setWordWrap(true);
    ProblemLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ProblemLine->hide();
    rows->addWidget(ProblemLine);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Margin, Margin + ChartHeight + Margin, Margin, Margin);
    layout->addLayout(rows);
    // Wide enough for the button rows; the control takes the width less 300 twips when shown.
    // The control's own lower buttons need its default width.
    const int controlWidth = std::max(ChartWidth, FChart->Object().AsControl()->DefaultSize().width());
    resize(std::max(controlWidth + 300 / 15, rows->sizeHint().width() + 2 * Margin),
           ChartHeight + 3 * Margin + rows->sizeHint().height());
}

TMultiChartSampleForm::~TMultiChartSampleForm() = default;

void TMultiChartSampleForm::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    if (FLoaded)
        return;
    FLoaded = true;
    // On loading, the control takes the window's width less 300 twips.
    FChart->Widget()->resize(width() - 300 / 15, FChart->Widget()->height());
}

QPushButton *TMultiChartSampleForm::AddButton(const std::string &caption, std::function<void()> action) {
    auto *button = new QPushButton(QString::fromStdString(caption));
    button->setObjectName(QString::fromStdString(caption));
    connect(button, &QPushButton::clicked, this, [action = std::move(action)] { action(); });
    FButtons[caption] = button;
    return button;
}

QPushButton *TMultiChartSampleForm::Button(const std::string &caption) const {
    auto it = FButtons.find(caption);
    return it == FButtons.end() ? nullptr : it->second;
}

void TMultiChartSampleForm::Call(const char *member, TDispId id, std::vector<TVariant> args) {
    ShowFailedCall(FChart->Call(id, args), member, Caption);
}

void TMultiChartSampleForm::Put(const char *member, TDispId id, const TVariant &value) {
    ShowFailedCall(FChart->Put(id, value), member, Caption);
}

} // namespace multichartsample
