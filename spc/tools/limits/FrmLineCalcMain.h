// TFrmLineCalcMain ("KorSPCLineCalc"): the control-limit tool's main window: the calculation
// period, the item grid, the chart panel with the embedded control chart, the file commands with
// recent files, the settings and SQL dialogs, the calculation, the table write and the
// worksheet exchange.
#pragma once

#include "platform/com/AutoPtr.h"
#include "spc/tools/limits/LineCalcData.h"

#include <QMainWindow>

#include <functional>
#include <string>

class QAction;
class QDateEdit;
class QLabel;
class QMenu;
class QSplitter;
class QSystemTrayIcon;
class QToolBar;
class TButton;
class TKSPCCChartX;
class TMOStringGrid;
class TOpenFileHistories;
class TRadioButton;
class TSpinEdit;

class TFrmLineCalcMain : public QMainWindow {
    Q_OBJECT
public:
    // programFolder: where the control-chart program lies.
    explicit TFrmLineCalcMain(std::string programFolder, QWidget *parent = nullptr);
    ~TFrmLineCalcMain() override;

    TDataObject Data;
    std::string FileName; // the current document; empty for a new one
    int DisplayedRow = 0; // the row whose chart shows; 0 = none
    // The clock of the period and the table write.
    std::function<TDateTime()> Clock;

    void InitDocument();
    // False (with the message naming the file) when the file is missing or not such a document;
    // the tool then keeps what it showed.
    bool LoadSettingsFile(const std::string &path);
    void SaveSettingsFile(const std::string &path);
    void GridToRows();
    void RowsToGrid();
    void SetGraphLayout(bool show);
    // The period the controls show, as the calculation takes it.
    TLinePeriod Period() const;

    void FileOpen();
    void FileSave();
    void FileSaveAs();
    void OpenRecent(const std::string &path);
    void Settings();
    void SelectAll(bool on);
    void BtnCalcLineClick();
    void BtnGetLineClick();
    bool WriteRowsToDatabase();
    void BtnWriteDBClick();
    // The grid's ellipsis (SQL) and "グラフ表示" buttons.
    void EditButtonClick(int col, int row);
    void ShowRowGraph(int row);
    // The grid's block of rows in the worksheet "KorSPCLineCalc" of a workbook file; false with
    // the message when the workbook cannot be read or written.
    bool ExportToSpreadsheet(const std::string &path);
    // False with the message when the workbook cannot be read (the rows stay as they are);
    // enabledOnly skips rows whose first cell is "0".
    bool ImportFromSpreadsheet(const std::string &path, bool enabledOnly);
    void ShowInTray();

    TMOStringGrid *MOStringGrid1 = nullptr;
    TKSPCCChartX &Chart() { return *FChart; }
    QLabel *StatusPanel = nullptr;
    TRadioButton *RdPeriod = nullptr, *RdDate = nullptr;
    TSpinEdit *SpEdDays = nullptr;
    QDateEdit *DateFrom = nullptr, *DateTo = nullptr;
    TButton *BtnWriteDB = nullptr;
    QWidget *ButtonPanel = nullptr, *ChartPanel = nullptr;
    QToolBar *ToolBar1 = nullptr;
    TOpenFileHistories *OpenFileHistories1 = nullptr;
    QSystemTrayIcon *CoolTrayIcon1 = nullptr;
    QAction *Action(const std::string &name) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QAction *MakeAction(const std::string &name, const std::string &caption, std::function<void()> run);
    void SetCaption();
    void PeriodToControls();
    void ControlsToPeriod();
    void Guarded(const std::function<void()> &command);
    // An error box whose text also reaches the program, so that an unattended run says it.
    void ShowError(const std::string &text);
    // The definition shown in grid column i (1-based), or null.
    const TColDef *VisibleColumn(int col) const;
    void CellText(int col, int row, std::string &text) const;

    std::string FProgramFolder;
    TAutoPtr<TKSPCCChartX> FChart;
    QSplitter *FSplitter = nullptr;
    std::map<std::string, QAction *> FActions;
    bool FHistoriesSaved = false;
};

// The arguments of the tool after the program name: option sets ("/R", "/IC", "/X" with the
// workbook after it) and the document (the last one wins). An argument that names an existing
// file, or that holds another "/" after the first, is a document, not options.
struct TLineCalcArguments {
    bool Run = false, Tray = false, Close = false;
    std::string Document, Workbook;
    bool Import = false;
};
// False with a reason for an "/X" without a workbook after it.
bool ParseLineCalcArguments(const std::vector<std::string> &args, TLineCalcArguments &out, std::string &problem);
