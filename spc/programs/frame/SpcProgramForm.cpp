// The frame of the SPC chart programs: the current document, file commands, recent files,
// captions and dropped files around a program's chart panel.
#include "spc/programs/frame/SpcProgramForm.h"

#include "platform/system/DocumentError.h"
#include "platform/system/MessageBox.h"
#include "platform/system/ProblemReport.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Dialogs.h"
#include "trend/monitor/AboutBox.h"
#include "trend/monitor/OpenFileHistories.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <filesystem>

namespace {

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// The error_code overload makes a failed status query answer false instead of throwing. A folder
// and a missing path also answer false.
bool IsFile(const std::string &path) {
    std::error_code code;
    return !path.empty() && std::filesystem::is_regular_file(path, code);
}

// The recent list outlives the current folder: it keeps whole paths.
std::string ListedPath(const std::string &path) {
    std::error_code code;
    // The path is made whole against the working folder at the time of the call, then tidied as
    // text only: "data/../a.xml" in /home/u becomes "/home/u/a.xml". Links are not followed. If
    // the working folder cannot be read, the path is listed as it was given.
    std::filesystem::path whole = std::filesystem::absolute(path, code);
    return code ? path : whole.lexically_normal().string();
}

} // namespace

std::string DocumentArgument(const std::string &argument) {
    std::size_t slash = argument.find('/');
    // The argument as it stands is tried first, so "sub/a.xml" keeps its folder even when the
    // working folder holds an "a.xml" of its own.
    if (slash == std::string::npos || IsFile(argument))
        return argument;
    std::string rest = argument.substr(slash + 1);
    return IsFile(rest) ? rest : argument;
}

// The constructor makes the file actions but puts them in no menu; the deriving program calls
// AddFileMenu, MakeToolBar and LoadHistories itself. The panel functions are pure virtual and
// cannot be called from here; they are reached only once an action, a drop or the start runs.
// After the move the settings are read from Shape, not from the parameter.
TSpcProgramForm::TSpcProgramForm(TSpcProgramShape shape, QWidget *parent)
    : QMainWindow(parent), Shape(std::move(shape)) {
    setObjectName("MainForm");
    setAcceptDrops(true);
    resize(1000, 700);
    statusBar()->setObjectName("StatusBar1");
    OpenFileHistories1 = new TOpenFileHistories(this);
    OpenFileHistories1->MaxHistory = 10;
    OpenFileHistories1->SelfKeyName = Shape.RegistryName;
    // An entry picked from the recent list takes the same path as the open dialog and a drop.
    // OpenFile catches what PanelOpen throws, so this call is not wrapped in Guarded.
    OpenFileHistories1->OnOpenFile = [this](QObject *, const std::string &path) { OpenFile(path); };

    const bool plain = Shape.PlainCaptions;
    connect(MakeAction("actNew", plain ? "新規作成" : "新規作成(&N)"), &QAction::triggered, this,
            [this] { Guarded([this] { FileNew(); }); });
    connect(MakeAction("actOpen", plain ? "ファイルを開く" : "開く(&O)"), &QAction::triggered, this,
            [this] { FileOpen(); });
    connect(MakeAction("actSave", plain ? "上書き保存" : "上書き保存(&S)"), &QAction::triggered, this,
            [this] { Guarded([this] { FileSave(); }); });
    connect(MakeAction(Shape.SaveAsName, plain ? "名前を付けて保存" : "名前を付けて保存(&A)"), &QAction::triggered,
            this, [this] { Guarded([this] { FileSaveAs(); }); });
    connect(MakeAction("actExit", plain ? "終了" : "終了(&X)", "終了|アプリケーションを終了する"), &QAction::triggered,
            this, [this] { close(); });
    // The faces of the file commands on the programs' tool bars.
    for (auto [name, face] : {std::pair{"actNew", "新規"}, {"actOpen", "開く"}, {"actSave", "保存"}})
        Action(name)->setIconText(face);
}

// This covers a window that is destroyed without having been closed. After closeEvent has saved,
// the call returns at once.
TSpcProgramForm::~TSpcProgramForm() {
    SaveHistories();
}

// An unknown name gives null, which AddMenu, AddFileMenu's extra list and their callers read as a
// separator. A misspelt name therefore shows up as a line in the menu, not as an error.
QAction *TSpcProgramForm::Action(const std::string &name) const {
    auto it = FActions.find(name);
    return it == FActions.end() ? nullptr : it->second;
}

QAction *TSpcProgramForm::MakeAction(const std::string &name, const std::string &caption, const std::string &hint) {
    auto *action = new QAction(Q(caption), this);
    action->setObjectName(Q(name));
    // "tip|status text": the tool tip before the bar, the status line after it.
    std::size_t bar = hint.find('|');
    // The exit action's hint "終了|アプリケーションを終了する" gives the tip "終了" and the status text
    // "アプリケーションを終了する". A hint without a bar serves as both.
    action->setToolTip(Q(bar == std::string::npos ? hint : hint.substr(0, bar)));
    action->setStatusTip(Q(bar == std::string::npos ? hint : hint.substr(bar + 1)));
    // The map only finds actions; the window owns them as their parent. Making a second action
    // under the same name replaces the entry, while the first action stays alive and connected.
    FActions[name] = action;
    return action;
}

QAction *TSpcProgramForm::MakeCommand(const std::string &name, const std::string &caption, const std::string &face,
                                      std::function<void()> run) {
    QAction *action = MakeAction(name, caption);
    action->setIconText(Q(face));
    connect(action, &QAction::triggered, this, [this, run = std::move(run)] { Guarded(run); });
    return action;
}

QAction *TSpcProgramForm::MakeAbout(const std::string &caption, const std::string &product,
                                    const std::string &version) {
    // The texts are captured by copy because the command runs long after the caller's references
    // are gone. With an empty face, Qt takes the icon text from the caption.
    return MakeCommand("actAbout", caption, "", [this, product, version] {
        TAboutBox about(this, product, version);
        about.ShowModal();
    });
}

QMenu *TSpcProgramForm::AddMenu(const std::string &caption, const std::vector<QAction *> &items) {
    QMenu *menu = menuBar()->addMenu(Q(caption));
    for (QAction *item : items) {
        if (item)
            menu->addAction(item);
        else
            menu->addSeparator();
    }
    return menu;
}

QMenu *TSpcProgramForm::AddFileMenu(const std::string &caption, const std::vector<QAction *> &extra) {
    // The constructor has already registered these four names. The save-as action is looked up
    // through Shape because a program may give it another name.
    QMenu *file = AddMenu(caption, {Action("actNew"), Action("actOpen"), Action("actSave"), Action(Shape.SaveAsName)});
    file->setObjectName("File1");
    file->addSeparator();
    RecentMenu = file->addMenu(Q(Shape.RecentCaption));
    RecentMenu->setObjectName("RecentFiles");
    // The list gets its submenu here, so a program builds the file menu before LoadHistories,
    // whose UpDate then has a menu to fill.
    OpenFileHistories1->SetSubFileItem(RecentMenu);
    file->addSeparator();
    for (QAction *item : extra) {
        if (item)
            file->addAction(item);
        else
            file->addSeparator();
    }
    file->addAction(Action("actExit"));
    return file;
}

QToolBar *TSpcProgramForm::MakeToolBar(const std::vector<std::vector<QAction *>> &groups, int width, int height) {
    auto *bar = new QToolBar("ToolBar1", this);
    bar->setObjectName("ToolBar1");
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Separators stand between groups only: three groups get two, and the bar does not begin
        // with one.
        if (g)
            bar->addSeparator();
        for (QAction *action : groups[g]) {
            // The bar creates the button while it adds the action, so widgetForAction finds it
            // only after this call.
            bar->addAction(action);
            // Never narrower than the face the programs lay out, never narrower than its text.
            if (auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action))) {
                QFontMetrics metrics(button->font());
                // The icon text is measured because a text-only button shows that, not the menu
                // caption. With width 60, a 72 pixel text gives 82 and a 40 pixel text stays at
                // 60.
                button->setMinimumSize(std::max(width, metrics.horizontalAdvance(action->iconText()) + 10), height);
            }
        }
    }
    addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

// Actions run from Qt's event loop, which exceptions must not pass through. The command stops
// where it throws, so its later steps, such as taking over a new path, do not happen. Only
// std::exception and its descendants are caught.
void TSpcProgramForm::Guarded(const std::function<void()> &command) {
    try {
        command();
    } catch (const std::exception &error) {
        SayError(error.what());
    }
}

void TSpcProgramForm::SayError(const std::string &text) {
    // Nobody answers a box in an unattended run: the report alone says it, once.
    if (!TDialogDriver::Unattended())
        KvMessageBox(text, Shape.Program, MB_OK | MB_ICONERROR);
    // The report goes out whether or not a box was shown. Under RunSpcProgram its handler writes
    // the text to stderr and the status line.
    ReportProblem(text);
}

std::string TSpcProgramForm::ReadProblem(const std::function<void()> &read) {
    // The empty string means success, so a reader has to throw exceptions that carry a text.
    try {
        read();
        return {};
    } catch (const std::exception &error) {
        return error.what();
    }
}

std::string TSpcProgramForm::ChooseFile(bool saving, const std::string &filter, const std::string &defaultExt) {
    if (saving) {
        TSaveDialog dialog(this);
        dialog.Filter = filter;
        dialog.DefaultExt = defaultExt;
        return dialog.Execute() ? dialog.FileName : std::string();
    }
    TOpenDialog dialog(this);
    dialog.Filter = filter;
    dialog.DefaultExt = defaultExt;
    return dialog.Execute() ? dialog.FileName : std::string();
}

void TSpcProgramForm::LoadHistories() {
    OpenFileHistories1->GetHistories(Shape.RegistryName);
    OpenFileHistories1->UpDate();
}

void TSpcProgramForm::SaveHistories() {
    if (FHistoriesSaved)
        return;
    // The flag is set before the write, so a save that throws is not tried again by the
    // destructor. An early call uses up the window's one save, and entries added later are not
    // written by this function.
    FHistoriesSaved = true;
    OpenFileHistories1->SaveHistories(Shape.RegistryName);
    OpenFileHistories1->UpDate();
}

void TSpcProgramForm::StartWith(std::function<void()> start) {
    // The zero timer fires only once the event loop runs. By then the constructors are done,
    // virtual calls reach the program's own panel, and the caller has had time to set OnStarted.
    // If start throws, OnStarted is not called; if the window goes first, the timer is dropped
    // with it.
    QTimer::singleShot(0, this, [this, start = std::move(start)] {
        start();
        if (OnStarted)
            OnStarted();
    });
}

bool TSpcProgramForm::OpenFile(const std::string &path) {
    // A file that is not a document of ours never reaches the panel: the chart keeps what it
    // shows and a later save cannot overwrite the file with an empty chart.
    std::string problem = IsFile(path) ? DocumentProblem(path) : std::string("no such file");
    if (problem.empty()) {
        try {
            // A file that passed DocumentProblem may still fail here. The panel keeps its chart
            // only if PanelOpen throws before it changes anything.
            PanelOpen(path);
        } catch (const std::exception &error) {
            problem = error.what();
        }
    }
    if (!problem.empty()) {
        // Set before the message goes out, and kept afterwards: a snapshot run reads it to decide
        // whether there is a chart to picture.
        LastOpenError = DocumentOpenError(path, Shape.DocumentKind, problem);
        statusBar()->showMessage(Q(LastOpenError));
        SayError(LastOpenError);
        return false;
    }
    LastOpenError.clear();
    FSPCFileName = path;
    // The caption shows the path as given while the list stores it whole: "data/a.xml" opened in
    // /home/u is listed as "/home/u/data/a.xml".
    OpenFileHistories1->AddHistory(ListedPath(path));
    OpenFileHistories1->UpDate();
    SetTitledCaption();
    // The hook runs last, so a program that overrides it sees the new path and caption.
    Opened();
    return true;
}

void TSpcProgramForm::FileNew() {
    // The panel goes first: if it throws, the old path and caption stay with the old chart.
    PanelNew();
    FSPCFileName.clear();
    SetUntitledCaption();
    Opened();
}

void TSpcProgramForm::FileOpen() {
    std::string path = ChooseFile(false, Shape.Filter, "xml");
    if (!path.empty())
        OpenFile(path);
}

void TSpcProgramForm::FileSave() {
    if (FSPCFileName.empty()) {
        FileSaveAs();
        return;
    }
    // What the panel throws passes through to the caller; the save action catches it in Guarded.
    PanelSave(FSPCFileName);
}

void TSpcProgramForm::FileSaveAs() {
    std::string path = ChooseFile(true, Shape.Filter, "xml");
    if (path.empty())
        return;
    // Path, recent list and caption change only after the panel has written the file. A failed
    // save leaves the document under its former name.
    PanelSave(path);
    FSPCFileName = path;
    OpenFileHistories1->AddHistory(ListedPath(path));
    OpenFileHistories1->UpDate();
    SetTitledCaption();
}

std::string TSpcProgramForm::TitledCaption() const {
    return FSPCFileName + " - " + QCoreApplication::translate("SpcProgram", "KorSPC").toStdString() +
           Shape.CaptionSuffix;
}

std::string TSpcProgramForm::UntitledCaption() const {
    // The language resource holds "JPN" in the Japanese interface.
    bool japanese = Shape.CaptionByLanguage && QCoreApplication::translate("SpcProgram", "JPN") == "JPN";
    // The suffix brings its own leading space: " Text" without CaptionByLanguage gives "NONAME -
    // KorSPC Text".
    return std::string(japanese ? "無題 - " : "NONAME - ") +
           QCoreApplication::translate("SpcProgram", "KorSPC").toStdString() + Shape.CaptionSuffix;
}

void TSpcProgramForm::SetUntitledCaption() {
    setWindowTitle(Q(UntitledCaption()));
}

void TSpcProgramForm::SetTitledCaption() {
    setWindowTitle(Q(TitledCaption()));
}

void TSpcProgramForm::closeEvent(QCloseEvent *event) {
    SaveHistories();
    QMainWindow::closeEvent(event);
}

void TSpcProgramForm::dragEnterEvent(QDragEnterEvent *event) {
    // Qt delivers a drop only if the drag was accepted on entering. Here it is enough that there
    // are URLs; dropEvent then looks at the first one.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TSpcProgramForm::dropEvent(QDropEvent *event) {
    // Only the first dropped file opens.
    const QList<QUrl> urls = event->mimeData()->urls();
    // A web link in first place is turned down even when local files follow it.
    if (urls.isEmpty() || !urls.front().isLocalFile())
        return;
    event->acceptProposedAction();
    std::string path = urls.front().toLocalFile().toStdString();
    OpenFile(path);
}
