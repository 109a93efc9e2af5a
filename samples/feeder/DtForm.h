// The feeder's one window: a button over the whole client area that ends the program. Loading
// prepares the tag server, names the slots, starts the generators, the web server front end and
// the browser; then every 2 seconds the generators write new values; unloading stops all of it.
#pragma once

#include "platform/system/Process.h"
#include "samples/feeder/KvComApi.h"
#include "samples/feeder/VozoTagTable.h"

#include <QWidget>

#include <memory>
#include <string>

class QPushButton;
class QTimer;

// One group's simulation: a start-up routine and one step a timer event.
class TVozoGenerator {
public:
    virtual ~TVozoGenerator() = default;
    virtual void Start(TKvComApi &api, const TVozoBases &bases) = 0;
    virtual void Step(TKvComApi &api, const TVozoBases &bases) = 0;
};

// The generators of the five groups; a group without one is not fed.
struct TVozoGenerators {
    std::unique_ptr<TVozoGenerator> Building; // B group and sensors
    std::unique_ptr<TVozoGenerator> Mixing;   // K group
    std::unique_ptr<TVozoGenerator> Treatment; // S group
    std::unique_ptr<TVozoGenerator> Line;     // C group
    std::unique_ptr<TVozoGenerator> Trend;    // trend group
};

// The system's browser on an address; Quit ends what Open started, where it can.
class TFeederBrowser {
public:
    virtual ~TFeederBrowser() = default;
    virtual void Open(const std::string &address) = 0;
    virtual void Quit() = 0;
};

// The demonstration files, from the folder of the program file.
struct TFeederPaths {
    explicit TFeederPaths(const std::string &programFolder);
    std::string DemoFolder;
    std::string DatabaseFile;
    std::string TagFile;
    std::string WebServer;
    std::string WebProject;
};

class TDtForm : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *WebAddress = "http://localhost:81/";

    TDtForm(TKvSrvCtl &srvCtl, TKvComApi &comApi, TFeederBrowser &browser, TFeederPaths paths,
            TVozoGenerators generators, QWidget *parent = nullptr);
    ~TDtForm() override;

    // The load event: everything up to the browser; the timer's first event comes 2 s later.
    void Load();
    // The timer event, in the fixed group order.
    void TimerEvent();
    // Waits seconds of elapsed time, processing window messages meanwhile.
    static void Sleep(float seconds);

    const TVozoBases &Bases() const { return FBases; }
    QPushButton *Command2() const { return FCommand2; }
    QTimer *Timer1() const { return FTimer1; }
    // The started web server front end (not started: no pid).
    const TProcess &WebServer() const { return FWebServer; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void StartFeeding();
    void Unload();

    TKvSrvCtl &FSrvCtl;
    TKvComApi &FComApi;
    TFeederBrowser &FBrowser;
    TFeederPaths FPaths;
    TVozoGenerators FGenerators;
    TVozoBases FBases;
    TProcess FWebServer;
    QTimer *FTimer1;
    QPushButton *FCommand2;
    bool FBrowserOpen = false;
    bool FLoaded = false; // until unloaded
};
