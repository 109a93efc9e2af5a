// Making the QApplication and setting the suite's default look.
#include "platform/ui/Application.h"

#include "platform/ui/DialogDriver.h"
#include "platform/ui/MessageDlg.h"

#include "platform/system/MessageBox.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Has to run before the QApplication is constructed, which is when Qt picks its platform plugin. A
// platform set by the user wins.
void ChoosePlatform() {
    if (std::getenv("QT_QPA_PLATFORM"))
        return;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
}

void SetLook(QApplication &app) {
    // Forms are laid out for a 9-point Japanese UI font.
    QFont font(QStringLiteral("IPAPGothic"));
    font.setFamilies({QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    // Nine points at 96 dpi are 9 * 96 / 72 = 12 pixels; a pixel size does not change with the
    // screen's resolution.
    font.setPixelSize(12);
    app.setFont(font);
    app.setStyle(QStringLiteral("Fusion"));
}

QApplication *gEnsured = nullptr;
// QApplication keeps references to argc and argv, so these must live as long as it does.
int gArgc = 1;
char gName[] = "korvane";
char *gArgv[] = {gName, nullptr};

} // namespace

TApplication::TApplication(int &argc, char **argv) {
    // An application that already exists is adopted with its look and message box handler, and
    // since fOwned stays false the destructor leaves it alone.
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance())) {
        fApp = existing;
        TDialogDriver::Install();
        return;
    }
    ChoosePlatform();
    // Looked for before QApplication is made, since Qt may remove arguments it recognises. 11 is
    // the length of "--snapshot=".
    const bool snapshot = std::any_of(argv, argv + argc, [](const char *a) {
        return a && (std::strcmp(a, "--snapshot") == 0 || std::strncmp(a, "--snapshot=", 11) == 0);
    });
    fApp = new QApplication(argc, argv);
    fOwned = true;
    SetLook(*fApp);
    TDialogDriver::Install();
    InstallQtMessageBox();
    if (snapshot)
        TDialogDriver::SetUnattended(QFileInfo(QCoreApplication::applicationFilePath()).fileName().toStdString());
}

TApplication::~TApplication() {
    if (fOwned) {
        // The handler goes first, so that no later message box tries to open a Qt dialog without
        // an application.
        SetMessageBoxHandler({});
        delete fApp;
    }
}

int TApplication::Run() {
    const int code = fApp->exec();
    // A dialog nobody could answer stands for something that did not happen.
    if (code == 0 && TDialogDriver::Unattended() && !TDialogDriver::Failures().empty())
        return 1;
    // A nonzero code from the event loop is passed on even when dialogs failed.
    return code;
}

QApplication *TApplication::Ensure() {
    if (auto *existing = qobject_cast<QApplication *>(QCoreApplication::instance()))
        return existing;
    ChoosePlatform();
    // Lives until Release or the end of the process: widgets of static objects may still need it.
    gEnsured = new QApplication(gArgc, gArgv);
    SetLook(*gEnsured);
    TDialogDriver::Install();
    return gEnsured;
}

// Harmless when Ensure made nothing, and Ensure can make a new application afterwards.
void TApplication::Release() {
    delete gEnsured;
    gEnsured = nullptr;
}

void TApplication::Terminate(int exitCode) {
    QApplication::exit(exitCode);
}

void TApplication::ProcessMessages() {
    QApplication::processEvents();
}

// Qt stacks override cursors, so guards may nest; each one must be matched by one restore.
TWaitCursor::TWaitCursor() {
    if (qApp)
        QApplication::setOverrideCursor(Qt::WaitCursor);
}

TWaitCursor::~TWaitCursor() {
    if (qApp)
        QApplication::restoreOverrideCursor();
}
