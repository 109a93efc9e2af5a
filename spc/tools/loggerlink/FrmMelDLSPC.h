// TFrmMelDLSPC ("KorSPC 三菱高速データロガー連携"): the data-logger link tool's main window: the
// embedded control chart, the grid of the last file's lines, the trend of its values, the log
// with its six kind filters, the file commands with recent files, the settings dialog, and Run
// and Stop of the watch on the FTP receiving server's store notices.
#pragma once

#include "platform/com/AutoPtr.h"
#include "platform/system/DateTime.h"
#include "spc/tools/loggerlink/LoggerLinkData.h"

#include <QMainWindow>

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QSystemTrayIcon;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TKSPCCChartX;
class TLoggerTrend;
class TMOStringGrid;
class TOpenFileHistories;
class TStoredListener;

struct TLog1 {
    int Kind; // 0 to 5
    TDateTime Time;
    std::string Text;
};

class TFrmMelDLSPC : public QMainWindow {
    Q_OBJECT
public:
    // programFolder: where the control-chart program lies.
    explicit TFrmMelDLSPC(std::string programFolder, QWidget *parent = nullptr);
    ~TFrmMelDLSPC() override;

    meldl::TDataObject Data;
    std::string FileName;  // the current document; empty for a new one
    std::string LastFile;  // the last announced path, kept across Run, Stop and New
    std::deque<TLog1> Logs;
    std::function<TDateTime()> Clock;

    void InitDocument();
    // False (with the message naming the file) when the file is missing or not such a document;
    // the tool then keeps what it had.
    bool LoadSettingsFile(const std::string &path);
    void SaveSettingsFile(const std::string &path);
    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void OpenRecent(const std::string &path);
    void Settings();
    void ActRunExecute();
    void ActStopExecute();
    bool Watching() const { return FWatching; }
    // An announcement: the path the message carries (else the one the shared block holds) is
    // processed once when it matches.
    void HandleStoredMessage(const std::string &announced = {});
    void ProcessLoggerFile(const std::string &path);
    void AddLog(int kind, const std::string &text);
    void RefreshLogView();
    void ShowInTray();

    TKSPCCChartX &Chart() { return *FChart; }
    QTabWidget *PageControl1 = nullptr;
    TMOStringGrid *DataGrid = nullptr;
    TLoggerTrend *Chart1 = nullptr;
    QTreeWidget *LogView = nullptr;
    std::array<QToolButton *, 6> FilterButtons{};
    QToolBar *ToolBar1 = nullptr;
    TOpenFileHistories *OpenFileHistories1 = nullptr;
    QSystemTrayIcon *CoolTrayIcon1 = nullptr;
    TStoredListener *Listener = nullptr;
    QAction *Action(const std::string &name) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QAction *MakeAction(const std::string &name, const std::string &caption, std::function<void()> run);
    void Guarded(const std::function<void()> &command);
    void SetCaption();
    void ShowLog(const TLog1 &entry);
    void RunRuleCommand(const std::string &commandLine);

    std::string FProgramFolder;
    TAutoPtr<TKSPCCChartX> FChart;
    std::map<std::string, QAction *> FActions;
    bool FWatching = false;
    bool FHistoriesSaved = false;
};

// The arguments after the program name: option sets ("/R" run, "/I" tray; letters tested
// case-sensitively) and the document (the last one wins). An argument that names an existing
// file, or that holds another "/" after the first, is a document, not options.
struct TMelDLArguments {
    bool Run = false, Tray = false;
    std::string Document;
};
TMelDLArguments ParseMelDLArguments(const std::vector<std::string> &args);
