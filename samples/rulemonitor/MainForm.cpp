// The live rule monitor's window.
#include "samples/rulemonitor/MainForm.h"

#include "mail/control/KvMailSender.h"
#include "platform/system/MessageBox.h"
#include "samples/rulemonitor/ParamFile.h"
#include "samples/rulemonitor/ParamForm.h"
#include "spc/controlchart/activex/KSPCCChartX.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>

#include <filesystem>

namespace liverule {

namespace {

// Twips of the layout at the screen's 96 pixels an inch.
int Px(int twips) {
    // An inch is 1440 twips, so one of 96 pixels has 15 twips to the pixel. The division drops the
    // remainder: Px(100) is 6 and Px(800) is 53.
    return twips / 15;
}

} // namespace

void EmbedMonitorControls() {
    EmbedClass<TKSPCCChartX>(
        {.ClassId = KSPCCChartXClassId, .ProgId = KSPCCChartXProgId, .Description = "KSPCCChartX Control"});
    EmbedClass<TKvMailSender>(
        {.ClassId = KvMailSenderClassId, .ProgId = KvMailSenderProgId, .Description = "KvMailSender Control"});
}

// The steps depend on each other. The control classes are served before the embedded controls ask
// for their program ids, and the log list exists before file_read, which adds a line to it on
// failure. Monitoring starts last, once the settings are read and the window is laid out.
TMainForm::TMainForm(const std::string &paramFile, std::function<TDateTime()> clock) {
    setObjectName("MainForm");
    setWindowTitle("LiveRuleSample");
    EmbedMonitorControls();
    lblLog = new QLabel("ログ一覧", this);
    lblLog->setObjectName("lblLog");
    lblLog->adjustSize();
    lstLog = new QListWidget(this);
    lstLog->setObjectName("lstLog");
    const char *const captions[] = {"開始", "停止", "アラーム監視設定", "画面切替"};
    for (int i = 0; i < 4; ++i) {
        btnAction[static_cast<size_t>(i)] = new QPushButton(captions[i], this);
        btnAction[static_cast<size_t>(i)]->setObjectName(QString("btnAction%1").arg(i));
        btnAction[static_cast<size_t>(i)]->resize(btnAction[static_cast<size_t>(i)]->sizeHint());
        // The index is captured by value, so each button passes its own number to Action.
        connect(btnAction[static_cast<size_t>(i)], &QPushButton::clicked, this, [this, i] { Action(i); });
    }
    FChart = std::make_unique<TEmbeddedControl>(KSPCCChartXProgId, this);
    FChart->Widget()->hide();
    FMail = std::make_unique<TEmbeddedControl>(KvMailSenderProgId, this);
    // The monitor uses the mail control only to run commands; its button stays hidden.
    FMail->Widget()->resize(FMail->Widget()->sizeHint());
    FMail->Widget()->hide();
    FMonitor = std::make_unique<TRuleMonitor>(FSettings, FChart->Object(), FMail->Object(), *this, std::move(clock));

    // Start-up: the defaults, then the command line's file.
    FSettings.bUSE = 0;
    FSettings.Timer = 10000;
    FParamFile = paramFile;
    if (!FParamFile.empty())
        file_read(FParamFile);
    resize(800, 600);
    // Qt holds back the resize event of a window that is not shown yet, so the first layout is
    // done here by hand.
    LayOut();
    if (FSettings.bUSE == 1)
        FMonitor->Start();
}

// The settings window was given this form as its host, so it is deleted while the form's members
// still exist; left to Qt's parent clean-up it would outlive them. If it was not opened, or is
// closed already, the pointer is null and delete does nothing.
TMainForm::~TMainForm() {
    FMonitor.reset();
    delete FParamForm.data();
}

// Returns true only if the file was read and the chart settings file it names, if any, exists.
// When parsing throws, the assignment is not reached and the old settings stay. When only the
// chart settings file is missing, the new settings are already in use although the result is
// false. The path is remembered in each case.
bool TMainForm::file_read(const std::string &path) {
    FParamFile = path;
    try {
        FSettings = ReadParamFile(path);
        FLastReadError.clear();
        // The chart is loaded only when monitoring starts; a file that is not there is said now.
        std::error_code ec;
        // The overload with an error code does not throw on a file system error; such a path then
        // counts as not there.
        if (FSettings.PName.empty() || std::filesystem::is_regular_file(FSettings.PName, ec))
            return true;
        FLastReadError = "File \"" + path + "\" names the chart settings file \"" + FSettings.PName +
                         "\", which is not there";
    } catch (const EParamFile &e) {
        // The settings in use stay; the log and a message say why.
        FLastReadError = e.what();
    }
    Add(FLastReadError);
    KvMessageBox(FLastReadError, "LiveRuleSample", MB_OK | MB_ICONERROR);
    return false;
}

int TMainForm::Count() const {
    return lstLog->count();
}

void TMainForm::Clear() {
    lstLog->clear();
}

void TMainForm::Add(const std::string &line) {
    lstLog->addItem(QString::fromStdString(line));
    lstLog->scrollToBottom();
}

// Closing the window deletes it, which sets the QPointer to null, so the next call builds a fresh
// one. The Window flag makes it a window of its own although it has a parent.
TParamForm &TMainForm::SettingsWindow() {
    if (!FParamForm) {
        FParamForm = new TParamForm(*this, this);
        FParamForm->setAttribute(Qt::WA_DeleteOnClose);
        FParamForm->setWindowFlag(Qt::Window);
    }
    return *FParamForm;
}

void TMainForm::Action(int index) {
    switch (index) {
    case 0:
        FMonitor->Start();
        break;
    case 1:
        FMonitor->Stop();
        break;
    case 2: {
        TParamForm &form = SettingsWindow();
        form.show();
        form.raise();
        break;
    }
    case 3:
        // isHidden tells whether the list itself was hidden, even while the main window is not on
        // screen; isVisible would be false then.
        if (!lstLog->isHidden()) {
            lstLog->hide();
            ChartWidget()->show();
        } else {
            lstLog->show();
            ChartWidget()->hide();
        }
        break;
    }
}

void TMainForm::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    LayOut();
}

// At 800 by 600 the shared rectangle starts at (6, 26) and measures 780 by 500, and the buttons
// sit at height 547. The max calls keep the size from going negative in a very small window.
void TMainForm::LayOut() {
    const int w = width(), h = height();
    lblLog->move(Px(100), Px(100));
    const QRect area(Px(100), Px(400), std::max(0, w - Px(300)), std::max(0, h - Px(1500)));
    lstLog->setGeometry(area);
    ChartWidget()->setGeometry(area);
    const int w0 = btnAction[0]->width(), w2 = btnAction[2]->width();
    for (int i = 0; i < 4; ++i) {
        // The first three buttons advance by the width of button 0 plus 3 pixels, and the last one
        // follows the width of button 2. With widths of 80 and 120 the left edges are 6, 89, 172
        // and 295.
        const int left = i <= 2 ? (w0 + Px(50)) * i + Px(100) : (w2 + Px(50)) * (i - 2) + (w0 + Px(50)) * 2 + Px(100);
        btnAction[static_cast<size_t>(i)]->move(left, h - Px(800));
    }
}

} // namespace liverule
