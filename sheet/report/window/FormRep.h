// TFormRep: the report window. It loads a report template into a core, proposes the report date
// (or a period), runs the report into the shown workbook, previews it page by page, prints it in
// the background and saves it as XLS, XLSX or PDF. A host may drive it by command switches.
#pragma once

#include <cmath>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/system/DateTime.h"
#include "platform/ui/Form.h"
#include "shared/services/net/UrlUtil.h"
#include "sheet/report/window/ReportCoreLink.h"

class QAction;
class QDateEdit;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QToolBar;
class QToolButton;

namespace sheet {

class TDialogQuery;
class TPrintingThread;
class TSheetPreview;
class TXlsFile;
struct TReportSwitches;

class TFormRep : public TForm {
public:
    explicit TFormRep(QWidget *owner = nullptr);
    ~TFormRep() override;

    // Template loading: the core reads it, a dated kind runs at once. The reader's error when
    // it is not a workbook (the window then keeps no core).
    // run false: a command line that names its own day runs the report itself, once.
    void LoadFromStream(TStream &rt, const std::string &path, bool run = true);
    void InternalOpen(const std::string &path, bool run = true);
    // The shown report saved without a dialog; fDoc := path. A failed save leaves no file.
    void InternalSaveExcel(const std::string &path, int fileFormat = 0);
    void InternalSavePdf(const std::string &path);

    // Web mode's data request of one table: the data table's stream as the web server answers
    // it, empty when the request failed (the table then stays empty).
    std::string WebNotify(const std::string &tab, TRepType aRep, TDateTime aDt1, TDateTime aDt2,
                          const std::string &aPara, const std::vector<std::string> &sl,
                          const std::vector<std::string> &colList, const TReportQuery &aSQL);

    // Applies the command line (fCommandLine) once the message loop runs.
    void DoInit();
    void DoWmIni();
    // One unattended run by switches; errors are thrown.
    void ApplySwitches(const TReportSwitches &switches);

    // Form fields.
    std::unique_ptr<IReportCore> fCore;
    bool fbReady = false;
    std::string fPath;
    std::string fDoc;
    std::unique_ptr<TPrintingThread> PrintingThread;
    bool ChangingZoom = false;
    bool fbInWeb = false;
    std::string fHttpServer;
    TSiteLocation fClientSite;
    TDialogQuery *fDialogQuery; // the template's query dialog, a child of the window

    // The process's arguments after the program; the host may replace them before DoInit.
    std::vector<std::string> fCommandLine;
    // Makes the core of each template; the local clock that the proposed dates and the query
    // dialog's values read; the shell's "open".
    std::function<std::unique_ptr<IReportCore>()> fNewCore;
    std::function<TDateTime()> fClock;
    std::function<void(const std::string &path)> fShellOpen;
    // An error of a switch run or of a run by the user; a message box by default.
    std::function<void(const std::string &message)> fOnError;
    // A run's warnings (the report is still made); the debug trace by default.
    std::function<void(const std::string &message)> fOnWarning;
    // Each report file the window saved, by the path it was saved under.
    std::function<void(const std::string &path)> fOnSaved;
    // Asked just before a report file is written; throws to leave the file as it is.
    std::function<void(const std::string &path)> fBeforeSave;
    // Closing by "/EXIT" (after a running print ends); the host may end the program instead.
    std::function<void()> fOnExit;

    TXlsFile &ShownReport() { return *fXls; }
    TSheetPreview &Preview() { return *ZoduVerPreviewer1; }

    // Actions and handlers, public so that the control and tests can drive the window.
    QAction *actOpen, *actGo, *ActionPrint, *actSaveExcel, *actSavePDF, *ActionDoc;
    void actGoExecute();
    bool ActionPrintExecute(); // false when no print was started
    void actSaveExcelExecute();
    void actSavePDFExecute();
    void tbDayClick();
    // The query dialog, modal; OK runs the report with its query text.
    void tbQueryClick();
    void btnPrintCancelClick();
    void ToolBar1Click();
    void UpdateActions();
    void SetPeriod(bool period);
    void ZoomButtonClick(int percent);
    void TrackBarZoomChange(int position);
    void UpdateZoomBar();
    void ShowZoomPanel();
    void ShowFitMenu();
    void FitMenuChoose(int index);
    // Prints from the first page, count pages (-1 all), in the background.
    void StartPrint(int firstPage, int count);

    QToolBar *ToolBar1;
    QToolButton *ToolButton1, *tbQuery, *tbDay, *tbFromTo, *ToolButton5, *ToolButton2, *ToolButton7, *ToolButton8,
        *ToolButton9, *ToolButton11, *ToolButtonZoom;
    QAction *ToolButton10; // the separator after ToolButton9
    QAction *ToolButton9Action;
    QDateEdit *DatetimePicker1, *DateTimePicker2;
    QComboBox *ComboBox1;
    QFrame *PanelPrinting, *PanelPrintingError, *PanelPrintingOk, *PanelZoom;
    QLabel *lblPrintPage, *lblPrintingError;
    QProgressBar *PrintProgressBar;
    QPushButton *btnPrintCancel, *btnPrintingErrorClose, *btnPrintOkClose;
    QSlider *TrackBarZoom;
    QMenu *AutofitMenu;
    TSheetPreview *ZoduVerPreviewer1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void PrintFinished(bool ok, const std::string &message);
    void Failed(const std::exception &error);
    void CloseWhenIdle();
    bool Printing() const;
    TDateTime Today() const { return std::floor(fClock()); }

    std::unique_ptr<TXlsFile> fXls;
    QAction *FQueryAction;               // tbQuery's place on the tool bar
    std::vector<QAction *> FDateActions; // tbDay, the two pickers and tbFromTo
    bool fCloseAfterPrint = false;
};

} // namespace sheet
