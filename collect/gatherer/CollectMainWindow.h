// TfrmCollectMain, FieldLogGatherer's main window: the settings tab with the field grid, the
// log tab, the dot-matrix status panel, the file, check, start and stop commands, the tray, and
// the collection tick that runs while collection is on.
#pragma once

#include "collect/gatherer/CollectionRun.h"
#include "collect/gatherer/GathererSettings.h"

#include <QMainWindow>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QSystemTrayIcon;
class QTabWidget;
class QTimeEdit;
class QTimer;
class TKDegiPanel;
class TMOStringGrid;
class TOpenFileHistories;

class TfrmCollectMain : public QMainWindow {
public:
    static constexpr int MaxLogLines = 1000;
    static constexpr int StartWindowMessage = 4624;

    TfrmCollectMain();
    ~TfrmCollectMain() override;

    // The settings document (the window's state as the document holds it).
    TGathererSettings SettingsFromWindow() const;
    void WindowFromSettings(const TGathererSettings &settings);

    void ResetSettings();
    bool OpenSettingFile(const std::string &path);
    bool LoadSettingStream(const std::string &bytes, std::string &problem);
    bool SaveSettingFile(const std::string &path);
    std::string WriteSettingStream() const;
    bool QuerySaveChanges();
    bool CheckSettings();
    // The "生成" command: the target table made from the field rows.
    void CreateTable();
    // Data source, user, password, table and fields from an SPC control-chart settings file.
    bool ImportSpcSettings(const std::string &path);
    void RunStartExecute();
    void RunStopExecute();
    // The command-line file: ".xml" added, opened, and collection started.
    void OnWMInit(const std::string &argument);
    // The collection tick (the timer calls it every period).
    void Timer1Timer();
    void AppendLog(const std::string &line);

    // A rendering run (--snapshot): a document opens and shows as it would, and nothing is
    // written: no save, no progress, no recent-files entry, no collection tick.
    void SetRenderOnly(bool on) { FRenderOnly = on; }

    bool Running() const { return fbRun; }
    TDateTime LastMark() const { return fdtLast; }
    const std::string &Path() const { return fPath; }
    TKDegiPanel *StatusPanel() const { return KDegiPanel1; }
    QPlainTextEdit *LogPane() const { return memoLog; }
    TCollectionRun &Collector() { return FCollector; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildMenus();
    QWidget *BuildSettingsTab();
    void ShowState();
    void StartModeChanged();
    void FileSave();
    void FileSaveAs();
    void FileOpen();
    void EditTypeWords();
    void Fail(const std::string &message, QWidget *focus);
    void SetRow(int row, const TFieldRow &field);
    TFieldRow RowOf(int row) const;
    void RefreshDefinitionColumns();
    // A path of the settings as a full path: a relative one from the document's folder (the
    // current folder for a document never saved).
    std::string Expanded(const std::string &path) const;
    // The table's column names (or name and type pairs); false when they cannot be read.
    bool TableColumns(TStringList &list, bool withTypes);
    // The row's data type from the type of its column (the name picked or typed).
    void ApplyColumnType(int row, const std::string &name);
    void FieldDialog();
    // cmbTableDropDown: the sorted table names, which also replace the list; none on error.
    TStringList FillTableList();
    // The open file's path, snapshot, recent-files entry and caption.
    void Remember(const std::string &path, const std::string &bytes);

    bool fbRun = false;
    TDateTime fdtLast = 0;
    // The files taken in fdtLast's second.
    std::vector<TTakenFile> FTakenAtMark;
    std::string fPath;
    // The folder relative paths of the settings are read from.
    std::string FDocumentFolder;
    std::string fsrSetting;
    TSqlTypeWords FWords;
    std::string FStoredPWD, FStoredClearPWD;
    TDefinitionColumns FDefinition;
    TCollectionRun FCollector;
    bool FInTick = false;
    bool FRenderOnly = false;

    QPushButton *btnStart, *btnStop;
    TKDegiPanel *KDegiPanel1;
    QTabWidget *PageControl1;
    QWidget *TabSheetSetting, *TabSheetLog;
    QLineEdit *editDefFile, *editFilter, *editWatchDir, *editUser, *editPassword;
    QSpinBox *spinPeriod;
    QComboBox *cmbStartMode, *cmbDSN, *cmbTable;
    QDateEdit *DatePicker;
    QTimeEdit *TimePicker;
    TMOStringGrid *MOStringGridItem;
    QPlainTextEdit *memoLog;
    QTimer *Timer1;
    QSystemTrayIcon *CoolTrayIcon1;
    TOpenFileHistories *OpenFileHistories1;
};
