// The receiver's window keeps the last lines of its log.
#include "collect/ftpreceiver/ReceiverForm.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>

#include <cstdlib>

namespace {

// Drives the receiver's window through its widgets on a real Qt application, checking the log's
// line cap and what a first run shows and stores. Each test first obtains the shared QApplication,
// which widgets need, then points three environment variables at its own temporary folder, and
// builds the form after that. Destruction runs in reverse, so a form is gone before the variables
// are put back and before the folder object ends.
QApplication &App() {
    // QApplication keeps references to argc and argv for its whole life, so they are static and
    // not locals of this call.
    static int argc = 1;
    static char name[] = "receiver_form_test";
    static char *argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

// HOME and the runtime folder point into the test's folder while the window lives.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char *name, const std::string &value) : FName(name) {
        // The old value is copied before setenv runs, because the pointer from getenv need not
        // survive a change of the variable.
        if (const char *old = std::getenv(name))
            FOld = old, FHad = true;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        // A variable that was unset before is removed again, not left as an empty string.
        if (FHad)
            setenv(FName, FOld.c_str(), 1);
        else
            unsetenv(FName);
    }

private:
    // Kept as a pointer, so the name must outlive the object; the tests pass string literals.
    const char *FName;
    std::string FOld;
    bool FHad = false;
};

TEST(ReceiverForm, TheLogPaneKeepsTheLastTwentyLines) {
    App();
    TTempFolder temp;
    ScopedEnvironment home("HOME", temp.Path());
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", temp.Path());
    ScopedEnvironment registry("KORVANE_REGISTRY_DIR", temp.File("registry"));
    TFtpReceiverSettings settings;
    settings.Port = 0;
    TForm1 form(settings);
    for (int i = 0; i <= TForm1::MaxLogLines; ++i)
        form.AppendLog("line " + std::to_string(i));
    QApplication::processEvents();
    QTextDocument *log = form.LogPane()->document();
    ASSERT_EQ(log->blockCount(), 20);
    EXPECT_TRUE(log->firstBlock().text().endsWith(" line 1")) << log->firstBlock().text().toStdString();
    EXPECT_TRUE(log->lastBlock().text().endsWith(" line 20")) << log->lastBlock().text().toStdString();
    // Each line leads with the local month, day and time to the second.
    EXPECT_TRUE(
        QRegularExpression("^\\d\\d/\\d\\d \\d\\d:\\d\\d:\\d\\d line 20$").match(log->lastBlock().text()).hasMatch())
        << log->lastBlock().text().toStdString();
}

// Only a first run, with no public folder stored, opens the window; it starts from the defaults.
TEST(ReceiverForm, OnlyTheFirstRunShowsTheDefaults) {
    App();
    TTempFolder temp;
    ScopedEnvironment home("HOME", temp.Path());
    ScopedEnvironment runtime("XDG_RUNTIME_DIR", temp.Path());
    ScopedEnvironment registry("KORVANE_REGISTRY_DIR", temp.File("registry"));
    TFtpReceiverSettings settings;
    settings.Port = 0;
    {
        // The inner scope ends the first form before the second is built.
        TForm1 first(settings);
        EXPECT_TRUE(first.FirstRun());
        EXPECT_EQ(first.findChild<QLineEdit *>("editPublicFolder")->text().toStdString(), temp.File("KorFTPData"));
        EXPECT_EQ(first.findChild<QLineEdit *>("editSavePath")->text().toStdString(),
                  temp.File("KorFTPData/%4Y%M%D/MEL%H%MI%S"));
        first.SaveSettings();
    }
    TForm1 later(settings);
    EXPECT_FALSE(later.FirstRun());
    EXPECT_EQ(later.findChild<QLineEdit *>("editPublicFolder")->text().toStdString(), temp.File("KorFTPData"));
}

} // namespace
