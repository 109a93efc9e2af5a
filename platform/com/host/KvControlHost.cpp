// KvControlHost: the container that stands in for a browser page or a screen. It opens a
// control by program id or class id, or a document full-page by its extension or MIME type,
// puts properties and calls methods from its command line, prints every event the control
// fires, and shows the control in a window or renders it offscreen into a PNG file.
#include "platform/com/ComRegistration.h"
#include "platform/com/Control.h"
#include "platform/com/ControlModule.h"
#include "platform/com/ObjectLoader.h"
#include "platform/com/host/HostOptions.h"
#include "platform/com/host/HostSite.h"
#include "platform/system/DynamicLibrary.h"
#include "platform/system/ProblemReport.h"
#include "platform/system/StopSignals.h"
#include "platform/system/UncaughtError.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <strings.h>
#include <unistd.h>

namespace {

enum TExitCode { ExitOk = 0, ExitCreate = 1, ExitUsage = 2, ExitCall = 3, ExitSnapshot = 4 };

constexpr int LoadWaitMs = 30000;
// The status line shows this many of the newest problem texts.
constexpr int StatusLines = 8;

// The picture with the status line the window shows under the control, so that a snapshot of a
// control whose data did not come says why, as the window would.
QImage WithStatusLine(const QImage &control, const QString &text) {
    QLabel status(text);
    status.setObjectName("HostStatus");
    status.setWordWrap(true);
    status.setContentsMargins(4, 2, 4, 2);
    const int width = control.width();
    status.resize(width, status.heightForWidth(width));
    QImage picture(width, control.height() + status.height(), QImage::Format_RGB32);
    picture.fill(status.palette().color(QPalette::Window));
    QPainter painter(&picture);
    painter.drawImage(0, 0, control);
    status.render(&painter, QPoint(0, control.height()));
    return picture;
}

const char *const RegisterHint = " (register its module with KvControlHost --register MODULE)";

void Line(const std::string &text) {
    std::fputs((text + "\n").c_str(), stdout);
    std::fflush(stdout);
}

int Fail(int code, const std::string &message) {
    std::fprintf(stderr, "KvControlHost: %s\n", message.c_str());
    return code;
}

std::string CallText(const std::string &name, std::span<const TVariant> args) {
    std::string text = name + "(";
    for (std::size_t i = 0; i < args.size(); ++i)
        text += (i ? ", " : "") + args[i].Literal();
    return text + ")";
}

std::string CallError(const TInvokeResult &result) {
    std::string text = result.Description.empty() ? ResultText(result.Code) : result.Description;
    return text + " [" + ResultText(result.Code) + "]";
}

// The starting value of an out-parameter: its default, else the empty value of its kind.
TVariant OutPlace(const TParam &param) {
    try {
        return param.Convert(param.Default);
    } catch (const std::exception &) {
        return param.Default;
    }
}

std::string WorkingFolder() {
    std::error_code code;
    std::string folder = std::filesystem::current_path(code).string();
    return code ? std::string() : folder + "/";
}

// A document on the command line as the control's SRC: URLs as they are, files absolute.
std::string DocumentSource(const std::string &document) {
    if (HasUrlScheme(document) || document.empty() || document.front() == '/')
        return document;
    return WorkingFolder() + document;
}

int RunRegistration(const TControlHostOptions &options) {
    bool install = !options.Register.empty();
    const std::string &module = install ? options.Register : options.Unregister;
    TDynamicLibrary library;
    if (!library.Load(module))
        return Fail(ExitCreate, "module " + module + " does not load: " + library.LastError());
    const char *entry = install ? "DllRegisterServer" : "DllUnregisterServer";
    auto registration = library.Bind<TDllRegisterServer>(entry);
    if (!registration)
        return Fail(ExitCreate, "module " + library.Path() + " has no export " + entry);
    if (HRESULT result = registration(); Failed(result))
        return Fail(ExitCall, std::string(entry) + " of " + library.Path() + " answered " + ResultText(result));
    if (options.Desktop) {
        auto desktop = library.Bind<TDllInstall>("DllInstall");
        if (!desktop)
            return Fail(ExitCreate, "module " + library.Path() + " has no export DllInstall");
        if (HRESULT result = desktop(install ? 1 : 0, "desktop"); Failed(result))
            return Fail(ExitCall, "DllInstall of " + library.Path() + " answered " + ResultText(result));
    }
    Line((install ? "registered " : "unregistered ") + library.Path());
    return ExitOk;
}

class TControlHost {
public:
    explicit TControlHost(const TControlHostOptions &options) : FOptions(options) {}
    int Run();

private:
    int ResolveClass(std::string &classId);
    int RunSteps();
    void PrintMembers();
    void WaitUntilLoaded();

    const TControlHostOptions &FOptions;
    TAutoPtr<TAutoObject> FObject;
    TControl *FControl = nullptr;
};

int TControlHost::ResolveClass(std::string &name) {
    if (!FOptions.Target.empty()) {
        name = FOptions.Target;
        return ExitOk;
    }
    try {
        std::string error;
        if (!TryClassIdOfDocument(FOptions.Document, FOptions.MimeType, name, error))
            return Fail(ExitCreate, error + RegisterHint);
    } catch (const std::exception &error) {
        return Fail(ExitCreate, error.what());
    }
    return ExitOk;
}

void TControlHost::PrintMembers() {
    const TMemberTable &members = FObject->Members();
    Line("interface " + members.InterfaceName());
    for (const TMember &member : members.Members())
        Line("  " + std::to_string(member.Id) + " " + member.Signature());
    if (const TEventTable *events = FObject->EventInterface()) {
        Line("events " + events->InterfaceName());
        for (const TEventInfo &event : events->Events())
            Line("  " + std::to_string(event.Id) + " " + event.Signature());
    }
}

// A control still loading (a download, its first live values) is waited for, but not for ever:
// past the bound the snapshot shows it as it is and says so.
void TControlHost::WaitUntilLoaded() {
    if (FControl->IsLoaded())
        return;
    QEventLoop wait;
    FControl->OnLoaded = [&wait] { wait.quit(); };
    QTimer::singleShot(LoadWaitMs, &wait, &QEventLoop::quit);
    wait.exec();
    FControl->OnLoaded = nullptr;
    if (!FControl->IsLoaded())
        std::fprintf(stderr,
                     "KvControlHost: the control did not finish loading within %d s; the snapshot shows it as it is\n",
                     LoadWaitMs / 1000);
}

int TControlHost::RunSteps() {
    for (const THostStep &step : FOptions.Steps) {
        if (step.Kind == THostStep::Invoke) {
            std::vector<TVariant> args(step.Args.begin(), step.Args.end());
            std::string call = CallText(step.Name, args);
            const TMember *member = FObject->Members().Find(step.Name);
            // Out-parameters left off the command line get a place to be written to.
            if (member)
                for (std::size_t i = args.size(); i < member->Params.size() && member->Params[i].ByRef; ++i)
                    args.push_back(OutPlace(member->Params[i]));
            TInvokeResult result = FObject->Invoke(step.Name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
            if (!result.Ok())
                return Fail(ExitCall, call + " failed: " + CallError(result));
            Line(call + " = " + result.Value.Literal());
            if (member)
                for (std::size_t i = 0; i < member->Params.size() && i < args.size(); ++i)
                    if (member->Params[i].ByRef)
                        Line("  " + member->Params[i].Name + " = " + args[i].Literal());
            continue;
        }
        TVariant value(step.Kind == THostStep::Document ? DocumentSource(step.Value) : step.Value);
        TInvokeResult result = FObject->Invoke(step.Name, DISPATCH_PROPERTYPUT, std::span<TVariant>(&value, 1));
        // A document that cannot be read is a file problem, not a failed call.
        bool document = step.Kind == THostStep::Document || strcasecmp(step.Name.c_str(), "SRC") == 0;
        if (!result.Ok())
            return Fail(document ? ExitCreate : ExitCall, "cannot set " + step.Name + ": " + CallError(result));
    }
    return ExitOk;
}

int TControlHost::Run() {
    std::string name;
    if (int code = ResolveClass(name); code != ExitOk)
        return code;
    std::string error;
    if (HRESULT result = TryCreateObject(name, FObject, error); Failed(result))
        return Fail(ExitCreate,
                    error + " [" + ResultText(result) + "]" + (result == REGDB_E_CLASSNOTREG ? RegisterHint : ""));
    FControl = FObject->AsControl();
    bool needsWidget = !FOptions.Exit && !FOptions.Members;
    if (!FControl && needsWidget)
        return Fail(ExitCreate, name + " is not a control (use --exit or --members)");
    if (FOptions.Members) {
        PrintMembers();
        return ExitOk;
    }

    std::string location = FOptions.Location           ? *FOptions.Location
                           : FOptions.Document.empty() ? WorkingFolder()
                                                       : DocumentSource(FOptions.Document);
    if (FControl) {
        FControl->SetClientSite(std::make_shared<THostSite>(location, name));
        if (FOptions.Width > 0)
            FControl->SetSize(QSize(FOptions.Width, FOptions.Height));
    }
    // The events only when asked: a control fires one at every paint.
    int cookie =
        FObject->Advise([events = FOptions.Events](const std::string &event, TDispId, std::span<TVariant> args) {
            if (events)
                Line(CallText(event, args));
        });
    // What the control cannot read goes to stderr, and to the window's status line below: each
    // text on a line of its own (a report's two warnings both), the newest few.
    struct TProblems {
        std::atomic<bool> Any = false;
        QPointer<QLabel> Status;
        QStringList Lines;
        QString Shown;
    };
    auto problems = std::make_shared<TProblems>();
    SetProblemHandler([problems](const std::string &text) {
        problems->Any = true;
        std::fprintf(stderr, "KvControlHost: %s\n", text.c_str());
        std::fflush(stderr);
        QString line = QString::fromStdString(text);
        QMetaObject::invokeMethod(qApp, [problems, line] {
            problems->Lines.append(line);
            while (problems->Lines.size() > StatusLines)
                problems->Lines.removeFirst();
            problems->Shown = problems->Lines.join(QLatin1Char('\n'));
            if (problems->Status) {
                problems->Status->setText(problems->Shown);
                problems->Status->show();
            }
        });
    });
    struct TWithdraw {
        ~TWithdraw() { SetProblemHandler({}); }
    } withdraw;

    int code = RunSteps();
    if (code == ExitOk && !FOptions.Snapshot.empty()) {
        try {
            // A container returns to its message loop before it paints: what the steps posted
            // (a deferred SRC load, live values) runs first.
            QCoreApplication::processEvents();
            WaitUntilLoaded();
            if (StopSignalled()) {
                FObject->Unadvise(cookie);
                FObject.Reset();
                return Fail(ExitSnapshot, "stopped by a signal before the snapshot");
            }
            if (FOptions.SettleMs > 0) {
                QEventLoop settle;
                QTimer::singleShot(FOptions.SettleMs, &settle, &QEventLoop::quit);
                settle.exec();
            }
            // Without a size of its own the control is drawn at the size its document asks.
            if (FOptions.Width <= 0)
                if (const QSize own = FControl->DocumentSize(); own.isValid())
                    FControl->SetSize(own);
            QImage image = FControl->Render();
            QCoreApplication::processEvents(); // the status line of what could not be read
            if (!problems->Shown.isEmpty())
                image = WithStatusLine(image, problems->Shown);
            if (!image.save(QString::fromStdString(FOptions.Snapshot), "PNG"))
                code = Fail(ExitSnapshot, "cannot write the snapshot " + FOptions.Snapshot);
            else if (problems->Any)
                code = ExitCreate; // the picture shows what could be read; the reason is on stderr
        } catch (const std::exception &failure) {
            code = Fail(ExitSnapshot, std::string("cannot render the control: ") + failure.what());
        }
    } else if (code == ExitOk && !FOptions.Exit) {
        QWidget window;
        window.setWindowTitle(QString::fromStdString(FOptions.Document.empty() ? name : FOptions.Document));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        try {
            // The control takes the room; the status line only the lines its text needs.
            layout->addWidget(FControl->PlaceWidget(&window), 1);
        } catch (const std::exception &failure) {
            return Fail(ExitCreate, failure.what());
        }
        auto *status = new QLabel(problems->Shown, &window);
        status->setObjectName("HostStatus");
        status->setWordWrap(true);
        status->setTextInteractionFlags(Qt::TextSelectableByMouse);
        status->setVisible(!problems->Shown.isEmpty());
        layout->addWidget(status);
        problems->Status = status;
        // A document opens at the size it was made for, also when it comes after the window.
        auto fit = [this, &window, status] {
            QSize size = FOptions.Width > 0 ? FControl->Size() : FControl->DocumentSize();
            if (!size.isValid())
                size = FControl->Size();
            if (status->isVisible())
                size.rheight() += status->heightForWidth(size.width());
            window.resize(size);
        };
        fit();
        FControl->OnLoaded = fit;
        window.show();
        QApplication::exec();
        FControl->OnLoaded = nullptr;
        FObject->Unadvise(cookie);
        FObject.Reset(); // the control's widget goes before the window
        return ExitOk;
    }
    FObject->Unadvise(cookie);
    FObject.Reset();
    return code;
}

} // namespace

int main(int argc, char **argv) {
    EndOnUncaughtError("KvControlHost");
    TControlHostOptions options;
    try {
        options = ParseHostOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const EHostUsage &error) {
        std::fprintf(stderr, "KvControlHost: %s\n%s", error.what(), HostUsage);
        return ExitUsage;
    }
    if (options.Help) {
        std::fputs(HostUsage, stdout);
        return ExitOk;
    }
    if (!options.Register.empty() || !options.Unregister.empty())
        return RunRegistration(options);
    // Snapshots and listings need no screen.
    bool headless = !options.Snapshot.empty() || options.Exit || options.Members;
    if (headless && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!headless && !std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        return Fail(ExitCreate,
                    "no display (DISPLAY is not set): give --snapshot FILE.png to render the window instead");
    QApplication application(argc, argv);
    // SIGTERM or SIGINT ends the window, or the wait for a snapshot, as closing it does: the
    // control is released and takes its downloads with it.
    CatchStopSignals();
    QSocketNotifier stop(StopSignalDescriptor(), QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &application, [] { QCoreApplication::exit(0); });
    return TControlHost(options).Run();
}
