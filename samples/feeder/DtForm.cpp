/*
 * Brings the demonstration up in Load, keeps it fed from a 2-second timer and takes it down in
 * Unload. Building the form only lays out the window; nothing is started until Load is called.
 * Load works in a fixed order, because the slots are named and connected after the server was
 * started, and the generators write through that connection. Closing the window and destroying it
 * both lead to Unload, which acts once for each Load.
 */
#include "samples/feeder/DtForm.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <csignal>

namespace {

// Client area 3600 x 975 twips; the button covers 3615 x 975.
constexpr int ClientWidth = 240;
// At 15 twips to the pixel, 975 twips give 65; likewise 3600 give 240 and 3615 give 241.
constexpr int ClientHeight = 65;
constexpr int ButtonWidth = 241;

} // namespace

// DemoFolder is declared first in the struct and so is set before the two paths built from it. The
// ".." stays in the text: "/a/b" gives "/a/b/../DirOzoz/KorVozo.mdb".
TFeederPaths::TFeederPaths(const std::string &programFolder)
    : DemoFolder(programFolder + "/../DirOzoz"), DatabaseFile(DemoFolder + "/KorVozo.mdb"),
      TagFile(DemoFolder + "/KorVozo.KDD"), WebServer(programFolder + "/../bin/KvWebHost"),
      WebProject(programFolder + "/../DirOzoz/KorVozoWeb.kvw") {}

// The three references are kept and not owned. They must outlive the form, because its destructor
// may still call them through Unload.
TDtForm::TDtForm(TKvSrvCtl &srvCtl, TKvComApi &comApi, TFeederBrowser &browser, TFeederPaths paths,
                 TVozoGenerators generators, QWidget *parent)
    : QWidget(parent), FSrvCtl(srvCtl), FComApi(comApi), FBrowser(browser), FPaths(std::move(paths)),
      FGenerators(std::move(generators)), FTimer1(new QTimer(this)), FCommand2(new QPushButton(this)) {
    setObjectName("DtForm");
    setWindowTitle(QString::fromUtf8("KvVozoVozoFeeder"));
    FTimer1->setObjectName("Timer1");
    FTimer1->setInterval(2000);
    FCommand2->setObjectName("Command2");
    FCommand2->setText(QString::fromUtf8("DirOzoz終了"));
    // The button fills the client area; a wider caption widens both.
    const int width = std::max(ClientWidth, FCommand2->sizeHint().width());
    const int height = std::max(ClientHeight, FCommand2->sizeHint().height());
    FCommand2->setGeometry(0, 0, std::max(ButtonWidth, width), height);
    setFixedSize(width, height);
    connect(FCommand2, &QPushButton::clicked, this, &QWidget::close);
    connect(FTimer1, &QTimer::timeout, this, &TDtForm::TimerEvent);
}

TDtForm::~TDtForm() { Unload(); }

// Clicks and timer events are handled inside this wait, so the form's own slots can run before it
// returns. Zero seconds return at once.
void TDtForm::Sleep(float seconds) {
    QElapsedTimer elapsed; // monotonic: a wait across midnight ends on time
    elapsed.start();
    while (elapsed.elapsed() < static_cast<qint64>(seconds * 1000)) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

void TDtForm::Load() {
    FLoaded = true;
    FSrvCtl.SetDataSource("KorVozo", FPaths.DatabaseFile);
    FSrvCtl.StartServer(FPaths.TagFile, "KORDEMO");
    // StartServer gives no result to wait for, so a fixed second passes before the slots are
    // named.
    Sleep(1);
    KvDataTagSet(FComApi, FBases);
    FComApi.Connect();
    StartFeeding();
    // A web server that does not start is not reported: the browser shows what the address gives.
    FWebServer.Start({FPaths.WebServer, FPaths.WebProject, "/Start"});
    FBrowser.Open(WebAddress);
    FBrowserOpen = true;
}

void TDtForm::StartFeeding() {
    FTimer1->start();
    // Building gets no Start; its first call is the Step of the first timer event.
    for (TVozoGenerator *generator :
         {FGenerators.Mixing.get(), FGenerators.Treatment.get(), FGenerators.Line.get(), FGenerators.Trend.get()})
        if (generator)
            generator->Start(FComApi, FBases);
}

void TDtForm::TimerEvent() {
    for (TVozoGenerator *generator : {FGenerators.Building.get(), FGenerators.Mixing.get(),
                                      FGenerators.Treatment.get(), FGenerators.Line.get(), FGenerators.Trend.get()})
        if (generator)
            generator->Step(FComApi, FBases);
}

void TDtForm::closeEvent(QCloseEvent *event) {
    Unload();
    event->accept();
}

void TDtForm::Unload() {
    if (!FLoaded)
        return;
    FLoaded = false;
    // Only a web server that was started and still runs is asked to end, and the wait for it is
    // limited.
    if (FWebServer.Pid() > 0 && FWebServer.Running()) {
        FWebServer.Kill(SIGTERM);
        FWebServer.Wait(2000);
    }
    FTimer1->setInterval(0);
    // Stopped before the disconnect, so no generator steps on a component that is no longer
    // connected. The component in turn leaves before its server stops.
    FTimer1->stop();
    FComApi.Disconnect();
    FSrvCtl.StopServer();
    if (FBrowserOpen)
        FBrowser.Quit();
    FBrowserOpen = false;
}
