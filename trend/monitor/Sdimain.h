// TSDIAppForm: the main window of the trend monitor KvHistView. One trend chart fills it; the
// menus, tool bar and actions open and save trend definition documents, connect the chart to a
// database, the runtime, CSV data and the data logger, and print or copy it.
#pragma once

#include "platform/system/DateTime.h"

#include <QMainWindow>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QToolBar;
class TKvChart;
class TKvChartData;
class TKvTrendCommands;
class TKvLiveBinding;
class TKvHCopy;
class TKvChartD9;
class TOpenFileHistories;

// Whole seconds rounded half up, in milliseconds; 0 stays 0, and so does a date-time outside the
// years 1 to 9999 (no fixed end).
std::int64_t DateTimeToMs(TDateTime d);

class TSDIAppForm : public QMainWindow {
    Q_OBJECT
public:
    // args: the command line without the program name.
    explicit TSDIAppForm(std::vector<std::string> args, QWidget *parent = nullptr);
    ~TSDIAppForm() override;

    std::string FFileName;
    // Why the last document did not open ("" after one that did).
    std::string LastOpenError;
    TDateTime fStartDt = 0;
    TDateTime fEndDt = 0;
    bool fbRangeOnly = false;

    TKvChart *KvChart1 = nullptr;
    std::unique_ptr<TKvChartData> FData;
    std::unique_ptr<TKvTrendCommands> FCommands;
    std::unique_ptr<TKvLiveBinding> FLive;
    TOpenFileHistories *OpenFileHistories1 = nullptr;
    TKvHCopy *KvHCopy1 = nullptr;
    QToolBar *ToolBar1 = nullptr;
    QMenu *RecentMenu = nullptr;
    // The real-time pen dialog, kept for the whole run (set by the program).
    TKvChartD9 *KvChartD9 = nullptr;

    // The actions by their names ("FileNew1", "ConnectKv", ...).
    QAction *Action(const std::string &name) const;

    void OpenCommandLineDocument();
    void UpdateCaption();
    // Opening from the menu or the recent list: the fixed range is cleared first.
    void OpenDocument(const std::string &path);
    void FileNew();
    // false when untitled and no name was chosen.
    bool FileSave();
    bool FileSaveAs();
    // The idle update of the actions' check marks and enabled states.
    void UpdateActions();

private:
    QAction *MakeAction(const std::string &name, const std::string &caption, const std::string &hint,
                        const QKeySequence &shortcut = {});
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void ClearFixedRange();
    // The data logger's link dialog (the chart's logger hook).
    void OpenLogger();
    // False when the document did not open: the reason is shown, the window keeps its title.
    bool LoadFile(const std::string &path);
    // Runs a chart command; a failure shows as a message box.
    template <class F> void Guarded(F &&command);

    std::vector<std::string> FArgs;
    std::map<std::string, QAction *> FActions;
    QAction *FSaveCsvAction = nullptr;
    QAction *FCopyAction = nullptr;
    QAction *FLoggerAction = nullptr;
};
