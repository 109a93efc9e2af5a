// The receiver's window, tray and timer.
#include "collect/ftpreceiver/ReceiverForm.h"

#include "collect/ftpreceiver/ReceiverSettings.h"
#include "platform/system/StopSignals.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

#include <cstdio>
#include <ctime>

namespace {

// Builds the receiver's window and ties the FTP server, the stored-upload notice, the tray icon
// and a timer together. The constructor fills the path boxes from the registry, but the server is
// started by the first timer tick, once the event loop runs. Edits of the paths go straight to the
// server, and its callbacks come back as log lines and announcements. The window really closes
// only when FClosing was set first, by the tray menu or by a tick that saw a stop request; any
// other close is ignored.
const char *const TokenHelp = "%1F %2F %3F .. %99F : パス要素\n%4Y : 西暦4桁\n%Y %M %D %H %MI %S : 年 月 日 時 分 秒";

std::string LogStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%m/%d %H:%M:%S ", &local);
    return text;
}

} // namespace

// The process id keeps several running receivers apart: process 1234 listens on
// "Ryx_PROCESS-1234".
std::string TForm1::StopEventName() {
    return "Ryx_PROCESS-" + std::to_string(::getpid());
}

TForm1::TForm1(const TFtpReceiverSettings &settings) : FSettings(settings) {
    setWindowTitle("KorFTP Server");
    setObjectName("Form1");
    // No close entry: the window ends through the tray menu or the stop event.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint | Qt::CustomizeWindowHint);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    FPublicFolder = new QLineEdit;
    FPublicFolder->setObjectName("editPublicFolder");
    FSavePath = new QLineEdit;
    FSavePath->setObjectName("editSavePath");
    form->addRow("公開フォルダー", FPublicFolder);
    form->addRow("CSV保存ファイル名", FSavePath);
    layout->addLayout(form);
    auto *help = new QLabel(TokenHelp);
    help->setObjectName("labelHelp");
    help->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(help);
    FForbid = new QCheckBox("受信禁止");
    FForbid->setObjectName("checkForbid");
    layout->addWidget(FForbid);
    FLog = new QPlainTextEdit;
    FLog->setObjectName("memoLog");
    FLog->setReadOnly(true);
    layout->addWidget(FLog, 1);
    FPublicFolder->setMinimumWidth(fontMetrics().horizontalAdvance(QString(48, 'M')));

    FStop.Create(StopEventName(), true, false);
    // A failure here is only logged; the receiver runs on, and Announce then sends the message
    // without filling the block.
    if (!FNotice.Open())
        AppendLog("KvFTPStored: " + FNotice.LastError());
    try {
        TReceiverRegistry values = ReadReceiverRegistry();
        FFirstRun = values.FirstRun;
        FPublicFolder->setText(QString::fromStdString(values.PublicFolder));
        FSavePath->setText(QString::fromStdString(values.SavePath));
        // User and password are taken as a pair: a caller that named a user keeps its own password
        // too, and the registry's account is used only when none was given.
        if (FSettings.User.empty()) {
            FSettings.User = values.User;
            FSettings.Password = values.Password;
        }
    } catch (const std::exception &e) {
        FFirstRun = true;
        FPublicFolder->setText(QString::fromStdString(DefaultPublicFolder()));
        FSavePath->setText(QString::fromStdString(DefaultSavePath()));
        AppendLog(std::string("settings: ") + e.what());
    }
    // Connected after the boxes are filled, so the initial texts do not reach the server this way;
    // SetForbidden reads them when it starts the server.
    auto paths = [this] { FServer.SetPaths(FPublicFolder->text().toStdString(), FSavePath->text().toStdString()); };
    connect(FPublicFolder, &QLineEdit::textChanged, this, paths);
    connect(FSavePath, &QLineEdit::textChanged, this, paths);
    connect(FForbid, &QCheckBox::toggled, this, [this](bool on) { SetForbidden(on); });

    FServer.OnLog = [this](const std::string &text) { AppendLog(text); };
    FServer.OnStored = [this](const std::string &path) { FNotice.Announce(path); };

    FTray = new QSystemTrayIcon(style()->standardIcon(QStyle::SP_DriveNetIcon), this);
    auto *menu = new QMenu(this);
    menu->addAction("設定画面を開く(&O)", this, [this] { ShowFromTray(); });
    QMenu *exit = menu->addMenu("終了(&X)");
    exit->addAction("実行", this, [this] {
        // Must be set before close(), or closeEvent ignores the request.
        FClosing = true;
        close();
    });
    exit->addAction("キャンセル");
    menu->addAction("キャンセル");
    FTray->setContextMenu(menu);
    connect(FTray, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger)
            ShowFromTray();
    });
    FTray->show();

    FTimer = new QTimer(this);
    FTimer->setInterval(200);
    connect(FTimer, &QTimer::timeout, this, [this] { Tick(); });
    FTimer->start();
}

TForm1::~TForm1() {
    FServer.Stop();
}

// The stamp is made in the calling thread, so it shows when the event happened. The text box is
// touched only in the queued call, which Qt runs in the window's thread; lines logged in the
// constructor therefore appear once the event loop runs.
void TForm1::AppendLog(const std::string &text) {
    const QString line = QString::fromStdString(LogStamp() + text);
    QMetaObject::invokeMethod(
        this,
        [this, line] {
            FLog->appendPlainText(line);
            // Each text block is one line. Removing the first block together with its separator
            // keeps an empty line from staying at the top.
            while (FLog->document()->blockCount() > MaxLogLines) {
                QTextCursor cursor(FLog->document()->firstBlock());
                cursor.select(QTextCursor::BlockUnderCursor);
                cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            }
        },
        Qt::QueuedConnection);
}

// A failed write is logged and not passed on, so minimising or closing goes on without the paths
// being saved.
void TForm1::SaveSettings() {
    try {
        WriteReceiverPaths(FPublicFolder->text().toStdString(), FSavePath->text().toStdString());
    } catch (const std::exception &e) {
        AppendLog(std::string("settings: ") + e.what());
    }
}

void TForm1::Tick() {
    if (StopSignalled() || (FStop.IsOpen() && FStop.Wait(0) == TWaitResult::Signaled)) {
        FClosing = true;
        close();
        return;
    }
    if (!FFirstTick)
        return;
    // Cleared before the start, so a server that fails to start is not tried again every 200 ms;
    // toggling the check box tries again.
    FFirstTick = false;
    SetForbidden(FForbid->isChecked());
}

void TForm1::SetForbidden(bool forbidden) {
    if (forbidden) {
        FServer.Stop();
        return;
    }
    // A copy takes the boxes' present texts, while FSettings keeps the account and limits for the
    // next start.
    TFtpReceiverSettings settings = FSettings;
    settings.PublicFolder = FPublicFolder->text().toStdString();
    settings.SavePath = FSavePath->text().toStdString();
    if (settings.User.empty())
        AppendLog("no login account is set: every login is refused (KvFtpReceiver --account USER)");
    // The window may be hidden in the tray: whoever started the program learns it too.
    if (!FServer.Start(settings)) {
        AppendLog(FServer.Error());
        std::fprintf(stderr, "KvFtpReceiver: the FTP server does not run: %s\n", FServer.Error().c_str());
    }
}

void TForm1::ShowFromTray() {
    showNormal();
    raise();
    activateWindow();
}

void TForm1::changeEvent(QEvent *event) {
    if (event->type() == QEvent::WindowStateChange && isMinimized()) {
        SaveSettings();
        // Hiding waits for the next turn of the event loop, after Qt has finished handling this
        // state change.
        QTimer::singleShot(0, this, [this] { hide(); });
    }
    QWidget::changeEvent(event);
}

void TForm1::closeEvent(QCloseEvent *event) {
    if (!FClosing) {
        event->ignore();
        return;
    }
    // With the timer stopped no further tick can start or close anything. The server stops before
    // the notice is closed, because OnStored writes into the notice's block.
    FTimer->stop();
    FServer.Stop();
    FNotice.Close();
    SaveSettings();
    event->accept();
    // The window may be hidden in the tray at this point, so the event loop is ended explicitly
    // instead of leaving it to Qt's rule about the last visible window.
    QCoreApplication::exit(0);
}
