// The mail control. Execute starts the program with an argument vector (never through a shell)
// and waits for it, at most ExecuteTimeoutMs; a program that cannot be started fails the call
// with the system's error number as the platform reports it (2 when it does not exist).
#include "mail/control/KvMailSender.h"

#include "mail/common/Autodial.h"
#include "platform/system/Process.h"

#include <QKeyEvent>
#include <QPushButton>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace {

const std::int32_t ErrorFileNotFound = 2, ErrorAccessDenied = 5;

// Ending a program that overran: asked first, then made to.
const int StopGraceMs = 5000;

// What the system would answer for starting the program: 0 when it can be started.
std::int32_t StartProblem(const std::string &program) {
    auto check = [](const std::string &path) -> std::int32_t {
        std::error_code code;
        if (!std::filesystem::is_regular_file(path, code))
            return ErrorFileNotFound;
        return ::access(path.c_str(), X_OK) == 0 ? 0 : ErrorAccessDenied;
    };
    if (program.empty())
        return ErrorFileNotFound;
    if (program.find('/') != std::string::npos)
        return check(program);
    const char *path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::int32_t found = ErrorFileNotFound;
    for (size_t start = 0; start <= folders.size();) {
        size_t end = folders.find(':', start);
        std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::int32_t problem = check((folder.empty() ? "." : folder) + "/" + program);
        if (problem == 0)
            return 0;
        if (problem == ErrorAccessDenied)
            found = ErrorAccessDenied;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return found;
}

// The button passes character keys to the container, which may replace them.
class TMailButton : public QPushButton {
public:
    std::function<std::int16_t(std::int16_t)> OnKeyPress;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        const QString text = event->text();
        if (text.size() == 1 && OnKeyPress && OnKeyPress(static_cast<std::int16_t>(text[0].unicode())) == 0)
            return;
        QPushButton::keyPressEvent(event);
    }
};

} // namespace

TKvMailSender::TKvMailSender() : FFont(MakeAuto<TFontObject>()) {
    FFont->OnChanged = [this] { FontChanged(); };
}

TKvMailSender::~TKvMailSender() {
    FFont->OnChanged = nullptr;
}

const TMemberTable &TKvMailSender::Members() const {
    using T = TKvMailSender;
    static const TMemberTable table = [] {
        TMemberTable t("IKvMailSender");
        t.Method("Click", 1, &T::Click)
            .Property("Cancel", 2, &T::GetCancel, &T::SetCancel)
            .Property("Caption", -518, &T::GetCaption, &T::SetCaption)
            .Property("Default", 3, &T::GetDefault, &T::SetDefault)
            .Property("DragCursor", 4, &T::GetDragCursor, &T::SetDragCursor)
            .Property("DragMode", 5, &T::GetDragMode, &T::SetDragMode)
            .Property("Enabled", -514, &T::GetEnabled, &T::SetEnabled)
            .Property("Font", DISPID_FONT, &T::GetFont, &T::SetFont)
            .Property("Visible", 6, &T::GetVisible, &T::SetVisible)
            .Property("DoubleBuffered", 7, &T::GetDoubleBuffered, &T::SetDoubleBuffered)
            .ReadOnly("VisibleDockClientCount", 8, &T::GetVisibleDockClientCount)
            .Method("DrawTextBiDiModeFlagsReadingOnly", 10, &T::DrawTextBiDiModeFlagsReadingOnly)
            .Method("InitiateAction", 11, &T::InitiateAction)
            .Method("IsRightToLeft", 12, &T::IsRightToLeft)
            .Method("UseRightToLeftReading", 15, &T::UseRightToLeftReading)
            .Method("UseRightToLeftScrollBar", 16, &T::UseRightToLeftScrollBar)
            .Property("Cursor", 17, &T::GetCursor, &T::SetCursor)
            .Method("Hangup", 33, &T::Hangup)
            .Method("Execute", 35, &T::Execute, {"CommandLine"})
            .Method("Dialup", 36, &T::Dialup);
        return t;
    }();
    return table;
}

const TEventTable *TKvMailSender::EventInterface() const {
    static const TEventTable events = [] {
        TEventTable e("IKvMailSenderEvents");
        e.Event("OnClick", 1).Event("OnKeyPress", 8, {TParam::InOut("Key", TVarType::Int16)});
        return e;
    }();
    return &events;
}

QWidget *TKvMailSender::CreateControlWidget() {
    auto *button = new TMailButton;
    button->setText("KvMailSender");
    QObject::connect(button, &QPushButton::clicked, button, [this] {
        if (HasEventSinks())
            Fire("OnClick");
    });
    button->OnKeyPress = [this](std::int16_t key) -> std::int16_t {
        if (!HasEventSinks())
            return key;
        std::vector<TVariant> args{TVariant(key)};
        FireEvent("OnKeyPress", args);
        return args[0].AsInt16();
    };
    return button;
}

QPushButton &TKvMailSender::Button() {
    return *static_cast<QPushButton *>(Widget());
}

void TKvMailSender::Click() {
    Button().click();
}

std::string TKvMailSender::GetCaption() {
    return Button().text().toStdString();
}
void TKvMailSender::SetCaption(const std::string &text) {
    Button().setText(QString::fromStdString(text));
}

void TKvMailSender::SetDefault(bool value) {
    FDefault = value;
    Button().setDefault(value);
}

void TKvMailSender::SetDragMode(std::int32_t value) {
    if (value < 0 || value > 1)
        throw std::invalid_argument("DragMode: bad value " + std::to_string(value));
    FDragMode = value;
}

bool TKvMailSender::GetEnabled() {
    return Button().isEnabled();
}
void TKvMailSender::SetEnabled(bool value) {
    Button().setEnabled(value);
}
bool TKvMailSender::GetVisible() {
    return !Button().isHidden();
}
void TKvMailSender::SetVisible(bool value) {
    Button().setVisible(value);
}

void TKvMailSender::FontChanged() {
    const TFontDesc &d = FFont->Desc();
    QFont font(QString::fromStdString(d.Name));
    font.setPointSizeF(static_cast<double>(d.Size.Value) / TCurrency::Scale);
    font.setBold(d.Bold());
    font.setItalic(d.Italic);
    font.setUnderline(d.Underline);
    font.setStrikeOut(d.Strikethrough);
    Button().setFont(font);
}

std::vector<std::string> TKvMailSender::SplitCommandLine(const std::string &line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\') {
            size_t slashes = 0;
            while (i < line.size() && line[i] == '\\')
                ++slashes, ++i;
            if (i < line.size() && line[i] == '"') {
                word.append(slashes / 2, '\\');
                if (slashes % 2) {
                    word += '"';
                } else {
                    quoted = !quoted;
                }
            } else {
                word.append(slashes, '\\');
                --i;
            }
            inWord = true;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

std::int32_t TKvMailSender::Execute(const std::string &commandLine) {
    std::vector<std::string> argv = SplitCommandLine(commandLine);
    const std::string program = argv.empty() ? std::string() : argv[0];
    auto cannotStart = [&](std::int32_t code, const std::string &why) {
        return std::runtime_error("Execute: \"" + program + "\" cannot be started: " + why + " (system error " +
                                  std::to_string(code) + ")");
    };
    if (std::int32_t problem = StartProblem(program))
        throw cannotStart(problem, problem == ErrorFileNotFound ? "no such program" : "not allowed to run it");
    TProcess process;
    if (!process.Start(argv))
        throw cannotStart(ErrorFileNotFound, process.LastError());
    if (!process.Wait(ExecuteTimeoutMs)) {
        process.Kill(SIGTERM);
        if (!process.Wait(StopGraceMs)) {
            process.Kill(SIGKILL);
            process.Wait();
        }
        const std::string limit = ExecuteTimeoutMs % 1000 ? std::to_string(ExecuteTimeoutMs) + " ms"
                                                          : std::to_string(ExecuteTimeoutMs / 1000) + " seconds";
        throw std::runtime_error("Execute: \"" + program + "\" did not end within " + limit + " and was stopped");
    }
    return process.ExitCode();
}

std::int32_t TKvMailSender::Dialup() {
    return CurrentAutodial().Dial() ? 1 : 0;
}

void TKvMailSender::Hangup() {
    CurrentAutodial().Hangup();
}
