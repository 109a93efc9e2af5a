// The panel view: resetting and loading the 17 windows, scaling, stacking, and the command
// target the panel command language acts on.
#include "panel/view/PanelView.h"

#include "panel/babridge/BaViewerBridge.h"
#include "panel/hosted/PanelWrappers.h"
#include "platform/system/DebugLog.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/system/Process.h"

#include <QApplication>
#include <QPainter>

#include <chrono>
#include <cmath>
#include <filesystem>

namespace {

// Applies a panel document to a fixed set of windows, gathers their state back into a document,
// and carries out panel commands on them. Reset sets defaults, ApplyDocument then fills the
// windows record by record, and stacking and fitting come last. Each window keeps a design
// rectangle beside its on-screen geometry, and Scaled converts between the two while FitToSize()
// holds. Commands enter through RunPanelCommand, directly or queued by PostCommand.
constexpr int DeferredTimerMs = 500;
// The outside control of the "ShowMelsecFP" command.

} // namespace

CPanelView::CPanelView(TPanelSettings &settings, QWidget *parent)
    : QWidget(parent), FSettings(settings), FBackColor(QApplication::palette().color(QPalette::Button)) {
    // Qt no longer erases the background with this attribute, so paintEvent has to fill the whole
    // rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // -1 marks an unused stacking entry, which RestoreStacking skips.
    FStacking.fill(-1);
    // Reset at the end of the constructor dereferences each window, so they are all created first.
    for (int i = 0; i < PanelWindowCount; ++i)
        FWindows[i] = std::make_unique<CPanelWindow>(*this, i, settings);
    FDeferredTimer.setInterval(DeferredTimerMs);
    connect(&FDeferredTimer, &QTimer::timeout, this, [this] { FCommands.RunDeferred(); });
    Reset();
}

CPanelView::~CPanelView() {
    // No deferred command may run once the windows it could act on are being destroyed.
    FDeferredTimer.stop();
    // The windows' hosted controls go before the view's own widgets.
    for (auto &window : FWindows)
        window.reset();
}

// Brings the view to its state without a document. ApplyDocument relies on it for values that
// ApplyWindow changes only in one direction, such as the margin.
void CPanelView::Reset() {
    FSecurity = {};
    FBaRecord = {};
    FKeptRecords = {};
    FHalfHeader = {};
    // A new document starts unscaled; its trailer switches fit-to-size on again.
    FDesignWidth = FDesignHeight = 0;
    for (int i = 0; i < PanelWindowCount; ++i) {
        CPanelWindow &w = *FWindows[i];
        // Cascades the windows: number 0 starts at 10, 10, number 3 at 70, 70 and number 16 at
        // 330, 330.
        int a = 10 + 20 * i;
        w.FDesignX = w.FDesignY = a;
        w.FDesignWidth = 390;
        w.FDesignHeight = 290;
        w.FFixed = w.FPrintButton = w.FCloseButton = false;
        w.SetNoTitleBar(false);
        w.FPrintButtonX = w.FCloseButtonX = -1;
        w.Host().m_nMargin = 4;
        w.setVisible(i == 0);
        // An empty path clears the window, while std::nullopt would reload the current document.
        w.Host().LoadDocument(std::string(), {}, 0, {});
        w.SetCaption("Window" + std::to_string(i));
        PlaceWindow(w);
    }
    // Starting a running timer restarts its interval, so the next deferred run comes a full
    // interval after the reset.
    FDeferredTimer.start();
}

// Takes over one window record. The number is not checked here, so the caller keeps it below
// PanelWindowCount. A document that fails to load is noted in LoadProblems and the remaining
// windows still get their turn.
void CPanelView::ApplyWindow(int number, const TPanelWindowRecord &r) {
    CPanelWindow &w = *FWindows[number];
    w.SetCaption(r.Caption);
    w.FDesignX = r.Left;
    w.FDesignY = r.Top;
    // Right and Bottom lie one past the last pixel: Left 10 and Right 400 make a width of 390.
    w.FDesignWidth = r.Right - r.Left;
    w.FDesignHeight = r.Bottom - r.Top;
    PlaceWindow(w);
    w.setVisible(r.Visible != 0);
    if (r.Visible != 0 && FFirstVisible < 0)
        FFirstVisible = number;
    w.FFixed = (r.Flags & PanelWindowFixed) != 0;
    w.FCloseButton = (r.Flags & PanelWindowCloseButton) != 0;
    w.FPrintButton = (r.Flags & PanelWindowPrintButton) != 0;
    w.SetNoTitleBar(r.NoTitleBar());
    // A record with a border leaves the margin of 4 that Reset has just set.
    if (r.NoBorder())
        w.Host().m_nMargin = 0;
    try {
        w.Host().LoadDocument(r.Path, {}, 0, r.Caption);
    } catch (const std::exception &e) {
        LoadProblems.push_back("window " + std::to_string(number) + ": " + e.what());
    }
    // A load can also leave the window empty without throwing; the host then gives the reason
    // here.
    if (!w.Host().LoadProblem().empty())
        LoadProblems.push_back("window " + std::to_string(number) + " (" + r.Path + "): " + w.Host().LoadProblem());
    w.Relayout();
}

// The read stage decides how much is applied. FirstHalf and SecondWindows return before restacking
// and fitting, while SecondHalfCut skips the second half's windows but still does both.
// LoadProblems is cleared even when the document is not taken.
void CPanelView::ApplyDocument(const TPanelReadResult &read) {
    LoadProblems.clear();
    // A document read short of its security record is not taken: its windows could show
    // without the login it may ask for. The panel keeps what it showed.
    if (read.Stage == TPanelReadStage::Nothing || read.Stage == TPanelReadStage::FirstWindows)
        return;
    Reset();
    const TPanelDocument &d = read.Document;
    // The BA view window goes in force before the windows load: a BA tree among them names it
    // at once, and its first choice would land in the tree's own window.
    if (!d.Trailer[3].empty()) {
        FBaRecord = ParsePanelBaRecord(d.Trailer[3]);
        TBaViewerBridge::Process().SetViewWindowNumber(FBaRecord.ViewWindow);
    }
    for (int i = 0; i < PanelFirstHalfWindows; ++i)
        ApplyWindow(i, d.Windows[i]);
    FStacking.fill(-1);
    for (int k = 0; k < PanelFirstHalfWindows; ++k)
        FStacking[k] = d.Stacking[k];
    // The first two trailer records are not interpreted here, only held so that StoreDocument can
    // write them back unchanged.
    FKeptRecords = {d.Trailer[0], d.Trailer[1]};
    FSecurity = ParsePanelSecurity(d.Trailer[2]);
    FDesignWidth = d.DesignWidth;
    FDesignHeight = d.DesignHeight;
    if (read.Stage == TPanelReadStage::FirstHalf)
        return;
    if (read.Stage != TPanelReadStage::SecondHalfCut) {
        FHalfHeader = d.HalfHeader;
        for (int i = PanelFirstHalfWindows; i < PanelWindowCount; ++i)
            ApplyWindow(i, d.Windows[i]);
        if (read.Stage == TPanelReadStage::SecondWindows)
            return;
        for (int k = PanelFirstHalfWindows; k < PanelWindowCount; ++k)
            FStacking[k] = d.Stacking[k];
    }
    RestoreStacking();
    // The first half's windows were placed while the design size was still zero, so they are
    // placed again now that it is known.
    if (FitToSize())
        FitWindowsToControl();
}

// Counterpart of ApplyDocument: builds a complete document from the live windows and the records
// kept since the last load, changing nothing in the view.
TPanelDocument CPanelView::StoreDocument() const {
    TPanelDocument d;
    for (int i = 0; i < PanelWindowCount; ++i) {
        const CPanelWindow &w = *FWindows[i];
        TPanelWindowRecord &r = d.Windows[i];
        r.Caption = w.Caption();
        QRect g = w.geometry();
        // Under fit-to-size the geometry is a scaled copy, and storing it would shrink or stretch
        // the design; otherwise the geometry itself is the current layout.
        QRect rect = FitToSize() ? QRect(w.FDesignX, w.FDesignY, w.FDesignWidth, w.FDesignHeight) : g;
        r.Left = rect.x();
        r.Top = rect.y();
        // Uses x + width because QRect::right() is one less: x 10 and width 390 must store 400 for
        // ApplyWindow to get 390 back.
        r.Right = rect.x() + rect.width();
        r.Bottom = rect.y() + rect.height();
        r.Path = const_cast<CPanelWindow &>(w).Host().m_strPath;
        // isVisibleTo gives the window's own shown state even while the panel itself is hidden,
        // when isVisible would be false for all of them.
        r.Visible = w.isVisibleTo(this) ? 1 : 0;
        r.Flags = (w.FFixed ? PanelWindowFixed : 0) | (w.FCloseButton ? PanelWindowCloseButton : 0) |
                  (w.FPrintButton ? PanelWindowPrintButton : 0);
        r.TitleMarker = w.FNoTitleBar ? "1" : "";
        // The margin is the record of a missing border: ApplyWindow sets it to 0 for such a
        // window.
        r.BorderMarker = const_cast<CPanelWindow &>(w).Host().m_nMargin < 1 ? "NoBorder" : "";
    }
    d.Stacking.fill(-1);
    std::vector<int> order = ZOrder();
    for (std::size_t k = 0; k < order.size() && k < d.Stacking.size(); ++k)
        d.Stacking[k] = order[k];
    d.Trailer[0] = FKeptRecords[0];
    d.Trailer[1] = FKeptRecords[1];
    d.Trailer[2] = FormatPanelSecurity(FSecurity);
    d.Trailer[3] = FormatPanelBaRecord(FBaRecord);
    d.DesignWidth = FDesignWidth;
    d.DesignHeight = FDesignHeight;
    d.HalfHeader = FHalfHeader;
    return d;
}

// Window numbers from the topmost down, the order in which the stacking list is stored; children
// that are not panel windows are skipped.
std::vector<int> CPanelView::ZOrder() const {
    // Qt keeps the children in stacking order, the topmost last.
    std::vector<int> order;
    const QObjectList &list = children();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (auto *w = dynamic_cast<CPanelWindow *>(*it))
            order.push_back(w->Number());
    return order;
}

// Raises from the last entry to the first, so {2, 0, 1} raises 1, 0, then 2 and leaves 2 on top.
// Unused and out-of-range entries are skipped, as the list comes from the document.
void CPanelView::RestoreStacking() {
    // Listed windows end above the others, entry 0 on top.
    for (int k = PanelWindowCount - 1; k >= 0; --k)
        if (FStacking[k] >= 0 && FStacking[k] < PanelWindowCount)
            FWindows[FStacking[k]]->raise();
    ApplyKeepOnTop();
}

// Has to follow whatever raises a window, since a raise can put another window above number 8.
void CPanelView::ApplyKeepOnTop() {
    if (FSecurity.Window8OnTop)
        FWindows[8]->raise();
    if (FSecurity.Window0AtBottom)
        FWindows[0]->lower();
}

// Converts a rectangle from design to screen units with toWindow, and back without it. It returns
// the input unchanged when fit-to-size is off or the current size is not known, which also avoids
// dividing by zero.
QRect CPanelView::Scaled(int x, int y, int w, int h, bool toWindow) const {
    if (!FitToSize() || FCurrentWidth <= 0 || FCurrentHeight <= 0)
        return QRect(x, y, w, h);
    double sx = toWindow ? double(FCurrentWidth) / FDesignWidth : double(FDesignWidth) / FCurrentWidth;
    double sy = toWindow ? double(FCurrentHeight) / FDesignHeight : double(FDesignHeight) / FCurrentHeight;
    // Rounds edges rather than sizes so that touching windows still touch. At half scale, x 5 with
    // width 5 becomes 3 to 5 and a neighbour at 10 starts at 5; a width rounded alone would be 3
    // and overlap it.
    int left = int(std::lround(x * sx)), top = int(std::lround(y * sy));
    int right = int(std::lround((x + w) * sx)), bottom = int(std::lround((y + h) * sy));
    return QRect(left, top, right - left, bottom - top);
}

void CPanelView::PlaceWindow(CPanelWindow &w) {
    w.setGeometry(Scaled(w.FDesignX, w.FDesignY, w.FDesignWidth, w.FDesignHeight, true));
}

// Takes the on-screen geometry over as the design rectangle, so a later PlaceWindow keeps it.
// Rounding can shift values: at half scale, design x 67 shows at 34 and comes back as 68.
void CPanelView::StoreDesignRect(CPanelWindow &w) {
    QRect g = w.geometry();
    QRect d = Scaled(g.x(), g.y(), g.width(), g.height(), false);
    w.FDesignX = d.x();
    w.FDesignY = d.y();
    w.FDesignWidth = d.width();
    w.FDesignHeight = d.height();
}

// Only records the size; the windows move at the next FitWindowsToControl.
void CPanelView::SetCurrentSize(QSize size) {
    FCurrentWidth = size.width();
    FCurrentHeight = size.height();
}

void CPanelView::FitWindowsToControl() {
    if (!FitToSize())
        return;
    for (auto &w : FWindows)
        PlaceWindow(*w);
}

QSize CPanelView::VisibleExtent() const {
    // The extent never falls below 100 by 100, even with no window visible.
    int right = 100, bottom = 100;
    for (const auto &w : FWindows)
        if (w->isVisibleTo(this)) {
            right = std::max(right, w->geometry().x() + w->geometry().width());
            bottom = std::max(bottom, w->geometry().y() + w->geometry().height());
        }
    return {right, bottom};
}

void CPanelView::SetBackColor(QColor colour) {
    FBackColor = colour;
    update();
}

void CPanelView::paintEvent(QPaintEvent *) {
    QPainter(this).fillRect(rect(), FBackColor);
}

void CPanelView::NotifyWindowsChanged() {
    // Queued, so the handler runs after the current call has returned; with this as context, Qt
    // drops the call if the view is destroyed first.
    if (OnWindowsChanged)
        QMetaObject::invokeMethod(this, [this] { OnWindowsChanged(); }, Qt::QueuedConnection);
}

// Exceptions end here because PostCommand runs this from the Qt event loop, which they must not
// pass through.
void CPanelView::RunPanelCommand(const TCommandSource &source, const std::string &command,
                                 const std::string &parameter) {
    try {
        FCommands.RunPanelCommand(source, command, parameter);
    } catch (const std::exception &e) {
        // A hosted control that refused its document leaves the window as the command left it.
        DebugTrace("panel command \"" + command + "\": " + e.what());
    }
}

void CPanelView::PostCommand(const TCommandSource &source, const std::string &command,
                             const std::string &parameter) {
    // The lambda holds its own copies, as the caller's references may be gone when it runs.
    QMetaObject::invokeMethod(
        this, [this, source, command, parameter] { RunPanelCommand(source, command, parameter); },
        Qt::QueuedConnection);
}

// Does nothing when the previewer library or its DoPrint entry cannot be found.
void CPanelView::PrintWindowImage(QWidget *window) {
    TDynamicLibrary previewer;
    if (!previewer.Load(ModuleFolder + "/" + TDynamicLibrary::SharedObjectName("KvPreviewer.DLL")))
        return;
    if (auto print = previewer.Bind<void (*)(void *)>("DoPrint"))
        print(window);
}

bool CPanelView::ViewBlocked() {
    QWidget *modal = QApplication::activeModalWidget();
    // A modal widget that is the panel's own top-level window does not block it, so a panel inside
    // a modal dialog stays usable.
    return !window()->isEnabled() || (modal && modal != window());
}

bool CPanelView::SourceBlocked(const TCommandSource &) {
    return ViewBlocked();
}

// Mode 0 hides, 2 toggles, and any other value shows the window and raises it.
void CPanelView::ShowPanelWindow(int window, int mode) {
    if (window < 0 || window >= PanelWindowCount)
        return;
    CPanelWindow &w = *FWindows[window];
    if (mode == 2)
        mode = w.isVisibleTo(this) ? 0 : 1;
    if (mode == 0) {
        w.hide();
    } else {
        w.show();
        w.raise();
    }
    ApplyKeepOnTop();
}

// Opens the path as a new history entry. An exception from the host leaves before Relayout and
// reaches the caller.
void CPanelView::LoadDocument(int window, const std::string &path, const std::string &rename,
                              const std::string &caption) {
    if (window < 0 || window >= PanelWindowCount)
        return;
    CDocumentHost &host = FWindows[window]->Host();
    host.LoadDocument(path, rename, 0, caption);
    FWindows[window]->Relayout();
}

void CPanelView::StepHistory(int window, int direction) {
    if (window < 0 || window >= PanelWindowCount)
        return;
    CPanelWindow &w = *FWindows[window];
    // Without a path the direction alone selects the entry: -1 goes back, 1 forward.
    w.Host().LoadDocument(std::nullopt, {}, direction, {});
    w.Relayout();
    // The host's caption may have changed with the history entry, so the title follows it.
    if (w.Host().m_strCaption != w.Caption())
        w.SetCaption(w.Host().m_strCaption);
}

void CPanelView::PrintWindow(int window) {
    if (window >= 0 && window < PanelWindowCount)
        PrintWindowImage(FWindows[window].get());
}

void CPanelView::ClosePopup(int) {
    // The panel opens no popup windows of its own yet.
}

bool CPanelView::Confirm(const std::string &title, const std::string &question) {
    // Any answer other than Yes counts as a refusal.
    return KvMessageBox(question, title, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void CPanelView::RequestExit(int code) {
    if (OnExitRequest)
        QMetaObject::invokeMethod(this, [this, code] { OnExitRequest(code); }, Qt::QueuedConnection);
}

std::optional<std::pair<std::string, std::string>> CPanelView::ShowMenu(const TCommandSource &, const std::string &) {
    return std::nullopt;
}

// The control lives for this call only. Its property is set before Member3 is called, and a
// refusal of either is shown in a box titled with the text.
void CPanelView::ShowMelsecPanel(const std::string &text) {
    Panel::CFBDQTDA control;
    std::string error;
    // Without the outside control installed the command has no effect.
    if (!control.Create(nullptr, "", false, TRect{0, 0, 10, 10}, this, 123, error))
        return;
    try {
        control.SetProperty1(text);
        control.Member3();
    } catch (const Panel::EDispatchException &e) {
        KvMessageBox(e.Description, text, MB_OK | MB_ICONWARNING);
    }
}

void CPanelView::OpenPopup(const TCommandSource &, const std::string &, const std::string &) {}

void CPanelView::EditData(const TCommandSource &, const std::string &) {}

void CPanelView::StartProgram(const std::vector<std::string> &argv) {
    std::string error;
    if (!StartDetached(argv, {}, error))
        ReportProblem("panel: " + error);
}

void CPanelView::OpenWithDesktop(const std::string &target) {
    if (target.empty())
        return;
    // Opening hands a file to its viewer; a program file is never run this way.
    std::error_code code;
    std::filesystem::path local(target);
    // Web addresses, folders and missing paths are not regular files and go straight to xdg-open;
    // the error_code overloads keep a failed lookup from throwing.
    if (std::filesystem::is_regular_file(local, code)) {
        auto perms = std::filesystem::status(local, code).permissions();
        // One execute bit is enough to refuse, so a file with mode 0744 is not opened.
        if ((perms & (std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                      std::filesystem::perms::others_exec)) != std::filesystem::perms::none) {
            DebugTrace("panel: " + target + " is a program; it is not opened");
            return;
        }
    }
    StartProgram({"xdg-open", target});
}

// Milliseconds from Clock if one is set, otherwise from the steady clock, which has no fixed
// starting point and ignores changes to the system time; only differences between two values mean
// anything.
std::uint64_t CPanelView::TickCount() {
    if (Clock)
        return Clock();
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count());
}
