/*
 * Drives the report window: it opens a template, runs it for a day or a period, previews the
 * workbook the run fills, and prints it or saves it as Excel or PDF. The run, the preview, the
 * print thread and the savers share one workbook, fXls, and UpdateActions enables the actions to
 * suit its state. Control goes from InternalOpen through LoadFromStream to actGoExecute, and a
 * finished run is what makes printing and saving available. The command line takes the same path
 * through DoWmIni and ApplySwitches, and can close the window once printing has ended.
 */
#include "sheet/report/window/FormRep.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDesktopServices>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>
#include <strings.h>

#include "platform/system/CodePage.h"
#include "platform/system/DebugLog.h"
#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "shared/remote/print/PrintDialog.h"
#include "sheet/file/XlsFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/report/data/DialogQuery.h"
#include "sheet/report/view/ProgressThread.h"
#include "sheet/report/window/ReportFileName.h"
#include "sheet/report/window/ReportPdf.h"
#include "sheet/report/window/ReportSwitches.h"
#include "sheet/report/window/ReportWebRequest.h"
#include "sheet/report/window/SheetPreview.h"

namespace sheet {

namespace {

const char *const Title = "DazAzavuz";
const char *const ReportTemplateKind = "a report template";
// The library's error when no reader accepts a stream.
constexpr int NoReaderTookTheFile = 65;

// Keeps the calendar day only; a time of day in the value does not reach the date pickers.
QDate ToQDate(TDateTime value) {
    const TCalendarTime day = DecodeDateTime(value);
    return QDate(day.Year, day.Month, day.Day);
}

TDateTime FromQDate(const QDate &date) {
    return EncodeDate(date.year(), date.month(), date.day());
}

// The extension in upper case with its dot, or "" when the last part of the path has no dot:
// "rep/day.xls" gives ".XLS", "out.d/day" gives "" because its dot stands before the slash. The
// length is the same as in the path, which actSaveExcelExecute relies on.
std::string UpperExtension(const std::string &path) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return "";
    std::string extension = path.substr(dot);
    for (char &c : extension)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return extension;
}

// A coloured bar for print messages; the caller fills its horizontal layout. It starts hidden, and
// for PanelPrinting that is part of the state: Printing reads its visibility.
QFrame *Strip(QWidget *parent, const QColor &color) {
    auto *strip = new QFrame(parent);
    strip->setAutoFillBackground(true);
    QPalette palette = strip->palette();
    palette.setColor(QPalette::Window, color);
    strip->setPalette(palette);
    auto *layout = new QHBoxLayout(strip);
    layout->setContentsMargins(6, 3, 6, 3);
    strip->hide();
    return strip;
}

} // namespace

TFormRep::TFormRep(QWidget *owner) : TForm(owner) {
    // The program's own name is skipped, so fCommandLine[0] is the template's path for DoWmIni.
    for (const QString &argument : QCoreApplication::arguments().mid(1))
        fCommandLine.push_back(argument.toStdString());
    fNewCore = NewReportCore;
    fClock = [] { return ::Now(); };
    fShellOpen = [](const std::string &path) {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
    };
    fOnError = [this](const std::string &message) { KvMessageBox(message, Caption(), MB_OK | MB_ICONERROR); };
    fOnWarning = [](const std::string &message) { DebugTrace(message); };
    setWindowFlags(Qt::Window);
    SetCaption(Title);
    SetClientSize(858, 434);

    actOpen = new QAction(QStringLiteral("&Open"), this);
    actOpen->setToolTip(QStringLiteral("ファイルを開く"));
    actGo = new QAction(QStringLiteral("実行"), this);
    actGo->setToolTip(QStringLiteral("検索実行"));
    ActionPrint = new QAction(QStringLiteral("印刷"), this);
    ActionPrint->setToolTip(QStringLiteral("印刷"));
    actSaveExcel = new QAction(QStringLiteral("Excel"), this);
    actSaveExcel->setToolTip(QStringLiteral("Excel形式で保存"));
    actSavePDF = new QAction(QStringLiteral("PDF"), this);
    actSavePDF->setToolTip(QStringLiteral("PDFとして保存"));
    ActionDoc = new QAction(QStringLiteral("文書"), this);
    ActionDoc->setToolTip(QStringLiteral("最後に保存した　PDF/EXCELを開く"));
    connect(actOpen, &QAction::triggered, this, [this] {
        TOpenDialog dialog(this);
        dialog.DefaultExt = "xls";
        dialog.Filter = "Excel|*.xls;*.xlsx|*.xls|*.xls|*.xlsx|*.xlsx";
        if (!dialog.Execute())
            return;
        // From here the workbook on screen no longer counts as a finished report, so printing and
        // saving stay off until a run succeeds. A cancelled dialog has already returned and
        // changes nothing.
        fbReady = false;
        try {
            InternalOpen(dialog.FileName);
        } catch (const std::exception &error) {
            Failed(error);
        }
        // Needed when the file could not even be read: LoadFromStream was then not reached to
        // refresh the actions, and fbReady is already false.
        UpdateActions();
    });
    connect(actGo, &QAction::triggered, this, [this] {
        try {
            actGoExecute();
        } catch (const std::exception &error) {
            Failed(error);
        }
    });
    connect(ActionPrint, &QAction::triggered, this, [this] { ActionPrintExecute(); });
    connect(actSaveExcel, &QAction::triggered, this, [this] { actSaveExcelExecute(); });
    connect(actSavePDF, &QAction::triggered, this, [this] { actSavePDFExecute(); });
    connect(ActionDoc, &QAction::triggered, this, [this] {
        if (!fDoc.empty() && fShellOpen)
            fShellOpen(fDoc);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds one button, with the action's text or its own. The hint is set after the default action
    // so that it replaces the action's tooltip. A widget on a QToolBar is shown and hidden through
    // the QAction made for it, which callers fetch with actions().back() before they add the next
    // widget.
    auto button = [this](QAction *action, const QString &text, const QString &hint) {
        auto *b = new QToolButton(ToolBar1);
        if (action)
            b->setDefaultAction(action);
        else
            b->setText(text);
        if (!hint.isEmpty())
            b->setToolTip(hint);
        b->setMinimumWidth(31);
        b->setAutoRaise(true);
        ToolBar1->addWidget(b);
        return b;
    };
    ToolButton1 = button(actOpen, {}, {});
    ToolBar1->actions().back()->setVisible(false);
    tbQuery = button(nullptr, QStringLiteral("条件"), QStringLiteral("検索条件"));
    FQueryAction = ToolBar1->actions().back();
    FQueryAction->setVisible(false);
    tbDay = button(nullptr, QStringLiteral("期間"), QStringLiteral("1日、期間指定の切替"));
    tbDay->setCheckable(true);
    tbDay->setEnabled(false);
    DatetimePicker1 = new QDateEdit(ToolBar1);
    DatetimePicker1->setCalendarPopup(true);
    DatetimePicker1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    DatetimePicker1->setToolTip(QStringLiteral("検索開始日"));
    // This is still the action of tbDay: the picker has the toolbar as parent but is added on the
    // next line. The list ends up with tbDay, tbFromTo and both pickers, which LoadFromStream
    // shows or hides together.
    FDateActions.push_back(ToolBar1->actions().back());
    FDateActions.push_back(ToolBar1->addWidget(DatetimePicker1));
    tbFromTo = button(nullptr, QStringLiteral("～"), {});
    FDateActions.push_back(ToolBar1->actions().back());
    DateTimePicker2 = new QDateEdit(ToolBar1);
    DateTimePicker2->setCalendarPopup(true);
    DateTimePicker2->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    DateTimePicker2->setToolTip(QStringLiteral("検索最終日"));
    FDateActions.push_back(ToolBar1->addWidget(DateTimePicker2));
    ComboBox1 = new QComboBox(ToolBar1);
    ToolBar1->addWidget(ComboBox1)->setVisible(false);
    ToolButton5 = button(actGo, {}, {});
    ToolButton2 = button(ActionPrint, {}, {});
    ToolButton7 = button(actSaveExcel, {}, {});
    ToolButton8 = button(actSavePDF, {}, {});
    ToolButton9 = button(ActionDoc, {}, QStringLiteral("保存されたドキュメントを開く"));
    ToolButton9Action = ToolBar1->actions().back();
    ToolButton10 = ToolBar1->addSeparator();
    ToolButton11 = button(nullptr, QStringLiteral("Fit"), {});
    ToolButtonZoom = button(nullptr, QStringLiteral("Zoom"), {});
    connect(tbDay, &QToolButton::clicked, this, [this] { tbDayClick(); });
    connect(tbQuery, &QToolButton::clicked, this, [this] {
        try {
            tbQueryClick();
        } catch (const std::exception &error) {
            Failed(error);
        }
    });
    fDialogQuery = new TDialogQuery(this);
    connect(ToolButton11, &QToolButton::clicked, this, [this] { ShowFitMenu(); });
    connect(ToolButtonZoom, &QToolButton::clicked, this, [this] { ShowZoomPanel(); });
    layout->addWidget(ToolBar1);
    ToolBar1->installEventFilter(this);

    PanelPrinting = Strip(this, QColor(0xC0, 0xC0, 0xC0));
    PanelPrinting->layout()->addWidget(new QLabel(QStringLiteral("Printing...."), PanelPrinting));
    lblPrintPage = new QLabel(QStringLiteral("Page 1 of 1"), PanelPrinting);
    PanelPrinting->layout()->addWidget(lblPrintPage);
    PrintProgressBar = new QProgressBar(PanelPrinting);
    PanelPrinting->layout()->addWidget(PrintProgressBar);
    btnPrintCancel = new QPushButton(QStringLiteral("Cancel"), PanelPrinting);
    PanelPrinting->layout()->addWidget(btnPrintCancel);
    connect(btnPrintCancel, &QPushButton::clicked, this, [this] { btnPrintCancelClick(); });
    PanelPrintingError = Strip(this, QColor(0xFF, 0x60, 0x60));
    lblPrintingError = new QLabel(QStringLiteral("Error Printing..."), PanelPrintingError);
    PanelPrintingError->layout()->addWidget(lblPrintingError);
    static_cast<QHBoxLayout *>(PanelPrintingError->layout())->addStretch();
    btnPrintingErrorClose = new QPushButton(QStringLiteral("Close"), PanelPrintingError);
    PanelPrintingError->layout()->addWidget(btnPrintingErrorClose);
    connect(btnPrintingErrorClose, &QPushButton::clicked, PanelPrintingError, &QWidget::hide);
    PanelPrintingOk = Strip(this, QColor(0x60, 0xD0, 0x60));
    PanelPrintingOk->layout()->addWidget(new QLabel(QStringLiteral("Printing successful"), PanelPrintingOk));
    static_cast<QHBoxLayout *>(PanelPrintingOk->layout())->addStretch();
    btnPrintOkClose = new QPushButton(QStringLiteral("Close"), PanelPrintingOk);
    PanelPrintingOk->layout()->addWidget(btnPrintOkClose);
    connect(btnPrintOkClose, &QPushButton::clicked, PanelPrintingOk, &QWidget::hide);
    layout->addWidget(PanelPrinting);
    layout->addWidget(PanelPrintingError);
    layout->addWidget(PanelPrintingOk);

    ZoduVerPreviewer1 = new TSheetPreview(this);
    ZoduVerPreviewer1->OnZoomChanged = [this] { UpdateZoomBar(); };
    layout->addWidget(ZoduVerPreviewer1, 1);

    // A popup closes by itself on a click outside it, so ShowZoomPanel only has to open it.
    PanelZoom = new QFrame(this, Qt::Popup);
    PanelZoom->setFrameShape(QFrame::Box);
    auto *zoomLayout = new QHBoxLayout(PanelZoom);
    TrackBarZoom = new QSlider(Qt::Vertical, PanelZoom);
    // The slider counts in percent, the previewer in factors: 10 to 400 stands for 0.1 to 4.
    TrackBarZoom->setRange(10, 400);
    TrackBarZoom->setPageStep(10);
    TrackBarZoom->setValue(100);
    zoomLayout->addWidget(TrackBarZoom);
    auto *percents = new QVBoxLayout();
    for (int percent : {25, 50, 75, 100, 150}) {
        auto *b = new QPushButton(QString::number(percent) + '%', PanelZoom);
        b->setProperty("tag", percent);
        connect(b, &QPushButton::clicked, this, [this, percent] { ZoomButtonClick(percent); });
        percents->addWidget(b);
    }
    zoomLayout->addLayout(percents);
    connect(TrackBarZoom, &QSlider::valueChanged, this, [this](int position) { TrackBarZoomChange(position); });
    AutofitMenu = new QMenu(this);
    int index = 0;
    // Each action keeps its own index, taken by value as it is created. The order of the names
    // must match the Fits table in FitMenuChoose.
    for (const char *item : {"No Autofit", "Fit to Width", "Fit to Height", "Fit to Page"})
        connect(AutofitMenu->addAction(QString::fromUtf8(item)), &QAction::triggered, this,
                [this, i = index++] { FitMenuChoose(i); });

    // Gives the preview an empty sheet to show before the first run. Later runs refill this same
    // object, so the pointer handed to SetWorkbook stays good as long as fXls is not replaced.
    fXls = std::make_unique<TXlsFile>(true);
    fXls->CreateEmptyWorkbook(1, TExcelFileFormat::v2007);
    ZoduVerPreviewer1->SetWorkbook(fXls.get());
    DatetimePicker1->setDate(ToQDate(Today()));
    if (!DateTimePicker2->isEnabled())
        DateTimePicker2->setDate(DatetimePicker1->date());
    UpdateActions();
}

TFormRep::~TFormRep() {
    // The thread works on fXls and its callbacks use this window's widgets, so it must have ended
    // before the members are destroyed.
    if (PrintingThread) {
        PrintingThread->Terminate();
        PrintingThread->WaitFor();
        PrintingThread.reset();
    }
}

// Both tests are needed. The thread object outlives its print until the next one starts, and
// PrintFinished marks the end by hiding the panel. isVisibleTo ignores whether the window itself
// is shown, so a print in a hidden window still counts.
bool TFormRep::Printing() const {
    return PanelPrinting->isVisibleTo(const_cast<TFormRep *>(this)) && PrintingThread;
}

// Call this after a change to fCore, fbReady, fDoc or the printing state. The run, print and save
// methods test isEnabled before they act, so what is set here also holds back calls made from
// code.
void TFormRep::UpdateActions() {
    // The print thread reads the shown report: no run and no other template while it prints.
    const bool printing = Printing();
    actOpen->setEnabled(!printing);
    actGo->setEnabled(fCore && fCore->RepType() != repNone && !printing);
    DatetimePicker1->setEnabled(fCore && fCore->RepType() != repNone);
    ActionPrint->setEnabled(fbReady && !printing);
    actSaveExcel->setEnabled(fbReady);
    actSavePDF->setEnabled(fbReady);
    ActionDoc->setEnabled(!fDoc.empty());
}

// The file is read whole before anything in the window changes, so an unreadable file leaves the
// loaded template in place. Pass run as false when the dates are still to be set.
void TFormRep::InternalOpen(const std::string &path, bool run) {
    // The reader's error, in the suite's message for a document that did not open.
    TBytes bytes;
    try {
        bytes = ReadAllBytes(path);
    } catch (const std::exception &error) {
        throw std::runtime_error(DocumentOpenError(path, ReportTemplateKind, error.what()));
    }
    TMemoryStream stream(std::move(bytes));
    // LoadFromStream sets fCore only after the core has accepted the template. A null fCore
    // therefore means that the opening failed, and the message names the file. With fCore set, the
    // error comes from a later step such as the run, or from the refusal while printing, and
    // passes unchanged.
    try {
        LoadFromStream(stream, path, run);
    } catch (const EZoduVerXlsAdapterException &error) {
        // No reader took the bytes: say that, not the library's own words for it.
        if (fCore || error.ErrorCode() != NoReaderTookTheFile)
            throw;
        throw std::runtime_error(
            DocumentOpenError(path, ReportTemplateKind, "it is not a spreadsheet file (neither XLS nor XLSX)"));
    } catch (const std::exception &error) {
        if (fCore)
            throw;
        throw std::runtime_error(DocumentOpenError(path, ReportTemplateKind, error.what()));
    }
}

void TFormRep::LoadFromStream(TStream &rt, const std::string &path, bool run) {
    if (Printing())
        throw std::runtime_error("a report is being printed; load the template when printing has ended");
    ZoduVerPreviewer1->SetZoom(1);
    FQueryAction->setVisible(false);
    SetCaption(path + " - " + Title);
    DateTimePicker2->setDate(ToQDate(Today()));
    tbFromTo->setEnabled(false);
    tbDay->setEnabled(false);
    fPath = path;
    // The old core goes before the new one is tried: a failed load then leaves the run action off,
    // instead of running the old template under the new caption.
    fCore.reset();
    UpdateActions();
    auto core = fNewCore();
    // Set before the load so that warnings raised while reading are heard too. The handler is
    // looked up at each warning, so a later change of fOnWarning takes effect.
    core->SetOnWarning([this](const std::string &text) {
        if (fOnWarning)
            fOnWarning(text);
    });
    core->LoadFromStream(rt);
    fCore = std::move(core);
    UpdateActions();
    if (fCore->RepType() == repNone)
        return;
    // The offset is in days: with -1 the picker starts at yesterday.
    DatetimePicker1->setDate(ToQDate(Today() + fCore->RepOffset()));
    // A new template starts in single-day mode. The disabled second picker is what actGoExecute
    // takes as "no period", and the switch to a period is offered for daily reports only.
    DateTimePicker2->setEnabled(false);
    tbDay->setEnabled(fCore->RepType() == repDaily);
    tbFromTo->setEnabled(false);
    tbDay->setChecked(false);
    const bool query = fCore->Query().fDialog;
    FQueryAction->setVisible(query);
    for (QAction *action : FDateActions)
        action->setVisible(!query);
    // A failing script shows its message in the dialog; the run then has no query text.
    fDialogQuery->fClock = fClock;
    fDialogQuery->Init(fCore->Query());
    UpdateActions();
    if (run)
        actGoExecute();
}

void TFormRep::tbQueryClick() {
    if (fDialogQuery->exec() == QDialog::Accepted)
        actGoExecute();
}

// The button, the second picker and the "～" change together. setChecked does not emit clicked, so
// this does not come back through tbDayClick. A new period starts as one day, with the second date
// copied from the first.
void TFormRep::SetPeriod(bool period) {
    tbDay->setChecked(period);
    DateTimePicker2->setEnabled(period);
    tbFromTo->setEnabled(period);
    if (period)
        DateTimePicker2->setDate(DatetimePicker1->date());
}

void TFormRep::tbDayClick() {
    SetPeriod(tbDay->isChecked());
}

void TFormRep::actGoExecute() {
    // A quiet return when there is no core, the template has no report kind, or a print is reading
    // the workbook. Past this line fCore is not null.
    if (!actGo->isEnabled())
        return;
    if (DateTimePicker2->isEnabled()) {
        // Days given in the wrong order are exchanged: from the 10th to the 3rd runs as the 3rd to
        // the 10th, and the pickers show it. The earlier day is saved first because the next line
        // overwrites its picker.
        if (DateTimePicker2->date() < DatetimePicker1->date()) {
            const QDate start = DateTimePicker2->date();
            DateTimePicker2->setDate(DatetimePicker1->date());
            DatetimePicker1->setDate(start);
        }
    } else {
        DateTimePicker2->setDate(DatetimePicker1->date());
    }
    // Set anew at every run, so that a callback from an earlier run does not stay on the core once
    // fbInWeb is off.
    if (fbInWeb)
        fCore->SetWebNotify(
            [this](const std::string &tab, TRepType aRep, TDateTime aDt1, TDateTime aDt2, const std::string &aPara,
                   const std::vector<std::string> &sl, const std::vector<std::string> &colList,
                   const TReportQuery &aSQL) { return WebNotify(tab, aRep, aDt1, aDt2, aPara, sl, colList, aSQL); });
    else
        fCore->SetWebNotify(nullptr);
    // The run refills the workbook the preview already holds, so the preview has to be told to
    // refresh. fbReady is set only when both have succeeded.
    fCore->ShowXls(*fXls, FromQDate(DatetimePicker1->date()), FromQDate(DateTimePicker2->date()));
    ZoduVerPreviewer1->Refresh();
    fbReady = true;
    UpdateActions();
}

void TFormRep::Failed(const std::exception &error) {
    if (fOnError)
        fOnError(error.what());
}

// True means that printing has started, not that it has ended. False means the action was off or
// the dialog was cancelled, which ApplySwitches reports as an error.
bool TFormRep::ActionPrintExecute() {
    if (!ActionPrint->isEnabled())
        return false;
    // At least one page, so that the dialog's range 1 to pages is never upside down.
    const int pages = std::max(1, ZoduVerPreviewer1->PageCount());
    TPrintDialog dialog(this, 1, pages, 1, pages);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Both ends of the range are printed: pages 3 to 5 become first page 3 and count 3. Without a
    // page range the count is -1.
    if (dialog.PrintRange() == prPageNums)
        StartPrint(dialog.FromPage(), dialog.ToPage() - dialog.FromPage() + 1);
    else
        StartPrint(1, -1);
    return true;
}

void TFormRep::StartPrint(int firstPage, int count) {
    PrintProgressBar->setValue(0);
    lblPrintPage->setText(QStringLiteral("Initializing"));
    btnPrintCancel->setEnabled(true);
    btnPrintCancel->setText(QStringLiteral("Cancel"));
    PanelPrintingOk->hide();
    PanelPrintingError->hide();
    PanelPrinting->show();
    // The thread object of the previous print is still here; it has to end before it is replaced.
    if (PrintingThread) {
        PrintingThread->WaitFor();
        PrintingThread.reset();
    }
    PrintingThread = std::make_unique<TPrintingThread>(
        fXls.get(),
        [this](int percent, const std::string &text) {
            PrintProgressBar->setValue(percent);
            lblPrintPage->setText(QString::fromStdString(text));
        },
        [this](bool ok, const std::string &message) { PrintFinished(ok, message); }, std::string(), false, firstPage,
        count);
    // Printing needs the visible panel and the thread object, and by now both are there. Opening
    // and running are thus switched off before the thread starts to read fXls.
    UpdateActions();
    PrintingThread->Start();
}

void TFormRep::PrintFinished(bool ok, const std::string &message) {
    // Hiding the panel is what ends the printing state, so it comes before UpdateActions, which
    // then enables opening, running and printing again.
    PanelPrinting->hide();
    if (ok) {
        PanelPrintingOk->show();
    } else {
        lblPrintingError->setText(QString::fromStdString("Error printing: " + message));
        PanelPrintingError->show();
    }
    UpdateActions();
    // A switch run that closes the window leaves no red strip to read.
    if (!ok && fCloseAfterPrint)
        Failed(std::runtime_error("Error printing: " + message));
    // Queued, so that the window closes from the event loop after this callback has returned, not
    // from within it.
    if (fCloseAfterPrint)
        QMetaObject::invokeMethod(
            this, [this] { CloseWhenIdle(); }, Qt::QueuedConnection);
}

void TFormRep::btnPrintCancelClick() {
    if (!PrintingThread) {
        PanelPrinting->hide();
        return;
    }
    // One request is enough, so the button goes off; StartPrint restores it. The panel stays until
    // PrintFinished reports the end.
    btnPrintCancel->setEnabled(false);
    btnPrintCancel->setText(QStringLiteral("Canceling..."));
    PrintingThread->Terminate();
}

// Throws on failure and leaves the message to the caller. fBeforeSave runs before the file is
// written; fOnSaved and fDoc follow only after success, so ActionDoc opens the last document that
// was really saved.
void TFormRep::InternalSaveExcel(const std::string &path, int fileFormat) {
    if (fBeforeSave)
        fBeforeSave(path);
    try {
        fXls->WriteWorkbookFile(Utf8ToUtf16(path), fileFormat, nullptr, u'\t');
    } catch (const EZoduVerException &error) {
        // What the format cannot hold (a report longer than an .xls sheet) is said with its file.
        throw std::runtime_error("\"" + path + "\" is not saved: " + error.what());
    }
    if (fOnSaved)
        fOnSaved(path);
    fDoc = path;
    UpdateActions();
}

// Same order of steps as InternalSaveExcel, but errors from ExportPdf pass on in their own words.
void TFormRep::InternalSavePdf(const std::string &path) {
    if (fBeforeSave)
        fBeforeSave(path);
    ExportPdf(*fXls, path);
    if (fOnSaved)
        fOnSaved(path);
    fDoc = path;
    UpdateActions();
}

void TFormRep::actSaveExcelExecute() {
    if (!actSaveExcel->isEnabled())
        return;
    TSaveDialog dialog(this);
    const std::string templateExtension = UpperExtension(fPath);
    // Cuts the extension out of the path in its original spelling and without the dot: "day.xlsx"
    // has 8 characters and its extension 5, so the cut starts at 4 and gives "xlsx".
    dialog.DefaultExt = templateExtension.empty() ? "" : fPath.substr(fPath.size() - templateExtension.size() + 1);
    dialog.Filter = "Excelブック|*.xlsx|Excel 97ブック|*.xls";
    // The filter index counts from 1, so a template in .xls offers the second filter.
    dialog.FilterIndex = templateExtension == ".XLS" ? 2 : 1;
    if (!dialog.Execute())
        return;
    // The extension of the returned name decides the format, not the filter picked in the dialog.
    // Anything but .xls and .xlsx, in either case, goes out as ffAutomatic.
    const std::string extension = UpperExtension(dialog.FileName);
    const int format = extension == ".XLS" ? ffXls : extension == ".XLSX" ? ffXlsx : ffAutomatic;
    try {
        InternalSaveExcel(dialog.FileName, format);
    } catch (const std::exception &error) {
        Failed(error);
    }
}

// Asks for the name and shows errors itself. InternalSavePdf only throws, which lets a run from
// the command line stop at the first failure.
void TFormRep::actSavePDFExecute() {
    if (!actSavePDF->isEnabled())
        return;
    TSaveDialog dialog(this);
    dialog.DefaultExt = "PDF";
    dialog.Filter = "PDF|*.pdf";
    if (!dialog.Execute())
        return;
    try {
        InternalSavePdf(dialog.FileName);
    } catch (const std::exception &error) {
        Failed(error);
    }
}

void TFormRep::ZoomButtonClick(int percent) {
    ZoduVerPreviewer1->SetZoom(percent / 100.0);
    PanelZoom->hide();
}

void TFormRep::TrackBarZoomChange(int position) {
    if (!ChangingZoom)
        ZoduVerPreviewer1->SetZoom(position / 100.0);
}

// Moves the slider after the previewer's zoom. Without the flag, setValue would call
// TrackBarZoomChange and write the rounded value back: a zoom of 0.754 sets 75 and would become
// 0.75.
void TFormRep::UpdateZoomBar() {
    ChangingZoom = true;
    TrackBarZoom->setValue(static_cast<int>(std::lround(ZoduVerPreviewer1->Zoom() * 100)));
    ChangingZoom = false;
}

void TFormRep::ShowZoomPanel() {
    PanelZoom->adjustSize();
    // A popup is placed in screen coordinates, hence the mapping from the button's lower edge.
    PanelZoom->move(ToolButtonZoom->mapToGlobal(QPoint(0, ToolButtonZoom->height() + 2)));
    PanelZoom->show();
    TrackBarZoom->setFocus();
}

void TFormRep::ShowFitMenu() {
    AutofitMenu->popup(ToolButton11->mapToGlobal(QPoint(0, ToolButton11->height() + 6)));
}

void TFormRep::FitMenuChoose(int index) {
    // Index 0 goes to a plain 100 percent zoom, so the first entry only keeps the others in step
    // with the menu.
    static const TPreviewFit Fits[] = {fitNone, fitWidth, fitHeight, fitPage};
    if (index == 0)
        ZoomButtonClick(100);
    else
        ZoduVerPreviewer1->SetFit(Fits[index]);
}

// Only watches: the event still goes on to the toolbar, whose buttons are repainted with it.
bool TFormRep::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ToolBar1 && event->type() == QEvent::MouseButtonRelease)
        ToolBar1Click();
    return TForm::eventFilter(watched, event);
}

void TFormRep::ToolBar1Click() {
    ToolBar1->update();
    for (QWidget *child : ToolBar1->findChildren<QWidget *>())
        child->update();
}

std::string TFormRep::WebNotify(const std::string &tab, TRepType aRep, TDateTime aDt1, TDateTime aDt2,
                                const std::string &aPara, const std::vector<std::string> &sl,
                                const std::vector<std::string> &colList, const TReportQuery &aSQL) {
    // WebRequestBody takes sl first, unlike this method. sl and colList have the same type, so
    // exchanging them would still compile.
    return WebRequestStream(fClientSite, fHttpServer, WebRequestBody(sl, tab, aRep, aDt1, aDt2, aPara, colList, aSQL));
}

void TFormRep::DoInit() {
    // Queued, so that the command line is handled from the event loop, after the caller of DoInit
    // has returned.
    QMetaObject::invokeMethod(
        this, [this] { DoWmIni(); }, Qt::QueuedConnection);
}

void TFormRep::DoWmIni() {
    if (fCommandLine.empty())
        return;
    try {
        // The template's own day is not queried when the command line asks for another.
        const TReportSwitches switches = ParseReportSwitches(fCommandLine);
        // The template runs at once only when no switch sets a date or asks for output; otherwise
        // ApplySwitches runs it once, with the right days.
        InternalOpen(fCommandLine[0], !switches.Runs() && !switches.Date1 && !switches.Date2);
        // Lets pending events, such as painting, be handled before the longer work of running and
        // saving.
        QCoreApplication::processEvents();
        ApplySwitches(switches);
    } catch (const std::exception &error) {
        Failed(error);
    }
}

void TFormRep::ApplySwitches(const TReportSwitches &switches) {
    if (switches.Date1)
        DatetimePicker1->setDate(ToQDate(*switches.Date1));
    if (switches.Date2) {
        // SetPeriod copies the first date into the second, so it has to come after Date1 is set
        // and before Date2 is.
        SetPeriod(true);
        DateTimePicker2->setDate(ToQDate(*switches.Date2));
    }
    if (switches.Runs()) {
        // A template without a report kind never runs: saving the empty report would pass for one.
        if (!fCore || fCore->RepType() == repNone)
            throw std::runtime_error("\"" + fPath +
                                     "\" is not a daily, monthly or annual report template: nothing is saved");
        actGoExecute();
        // Read after the run, because actGoExecute may have exchanged the two days: the files are
        // named by the earlier one.
        const TDateTime date = FromQDate(DatetimePicker1->date());
        const std::string pattern = fCore ? fCore->RepSaveFolder() : std::string();
        const bool sequence = fCore && fCore->RepSaveSeq();
        auto saved = [&](const std::string &path) {
            if (switches.ShowFile && fShellOpen)
                fShellOpen(path);
        };
        // The outputs are made one after another from the same run. A failed save throws and skips
        // those after it; printing comes last, so the files are written before its dialog opens.
        if (switches.Xlsx) {
            const std::string path = MakeReportFileName(pattern, sequence, ".XLSX", switches.FileName, date);
            InternalSaveExcel(path, ffXlsx);
            saved(path);
        }
        if (switches.Xls) {
            const std::string path = MakeReportFileName(pattern, sequence, ".XLS", switches.FileName, date);
            InternalSaveExcel(path, ffXls);
            saved(path);
        }
        if (switches.Pdf) {
            const std::string path = MakeReportFileName(pattern, sequence, ".PDF", switches.FileName, date);
            InternalSavePdf(path);
            saved(path);
        }
        if (switches.Print && !ActionPrintExecute())
            throw std::runtime_error("nothing is printed: the print dialog was cancelled");
    } else if ((switches.Date1 || switches.Date2) && fCore && fCore->RepType() != repNone) {
        // Only dates were given: DoWmIni held back the run at opening, and it takes place here
        // with the days asked for.
        actGoExecute();
    }
    if (switches.Exit) {
        // Set before the call: if a print is still going, CloseWhenIdle returns at once and
        // PrintFinished needs the flag to come back to it.
        fCloseAfterPrint = true;
        CloseWhenIdle();
    }
}

void TFormRep::CloseWhenIdle() {
    if (Printing())
        return; // PrintFinished comes back here
    // A handler in fOnExit takes the place of closing the window; it does not come in addition.
    if (fOnExit)
        fOnExit();
    else
        close();
}

} // namespace sheet
