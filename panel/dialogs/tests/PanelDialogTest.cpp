// The dialog windows driven headless over a recording view and document host, the question box
// and the keypad's keys.
#include "panel/dialogs/ConfirmBox.h"
#include "panel/dialogs/KeypadLoginDlg.h"
#include "panel/dialogs/PanelDialog.h"

#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class TUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};
::testing::Environment *const gUi = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

// A host whose control is a text box that records the keys it gets.
class TFakeHost : public TPanelDocumentHost {
public:
    void SetParentWindow(QWidget *parent) override { FParent = parent; }
    void SetWindowNumber(int number) override { FNumber = number; }
    int WindowNumber() const override { return FNumber; }
    void LoadDocument(const std::string &path, const std::string &rename) override {
        Loaded = path;
        Renamed = rename;
        FControl = new QPlainTextEdit(FParent);
    }
    QWidget *Control() const override { return FControl; }
    void DeleteControl() override {
        delete FControl;
        FControl = nullptr;
    }
    std::string Loaded, Renamed;

private:
    QWidget *FParent = nullptr;
    QWidget *FControl = nullptr;
    int FNumber = 0;
};

class TFakeView : public TPanelDialogView {
public:
    QWidget Window;
    struct TRun {
        std::string command, argument;
        TPanelDocumentHost *issuing;
        CPanelDialog *dialog;
    };
    std::vector<TRun> Runs;
    std::vector<CPanelDialog *> Closed;

    QWidget *ViewWindow() override { return &Window; }
    std::unique_ptr<TPanelDocumentHost> CreateDocumentHost() override { return std::make_unique<TFakeHost>(); }
    void RunCommand(const std::string &command, const std::string &argument, TPanelDocumentHost *issuing,
                    CPanelDialog *dialog) override {
        Runs.push_back({command, argument, issuing, dialog});
    }
    void DialogClosed(CPanelDialog *dialog) override {
        Closed.push_back(dialog);
        std::erase(m_dialogs, dialog);
        delete dialog;
    }
    ~TFakeView() override {
        for (CPanelDialog *dialog : m_dialogs)
            delete dialog;
    }
};

TFakeHost &HostOf(CPanelDialog *dialog) {
    return *static_cast<TFakeHost *>(dialog->m_pHost());
}

void Press(QWidget *target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
}

void SavePicture(QWidget &widget, const char *name) {
    if (const char *out = getenv("KV_PICTURES"))
        widget.grab().save(QString(out) + "/" + name);
}

} // namespace

TEST(PanelDialog, OneWindowOpensOncePerIssuingWindow) {
    TFakeView view;
    TFakeHost panelWindow1, panelWindow2;
    EXPECT_EQ(OpenDialogWindow(view, &panelWindow1, "OneWindow100,50,400,300", "doc.kvp", nullptr), 1);
    ASSERT_EQ(view.m_dialogs.size(), 1u);
    CPanelDialog *first = view.m_dialogs[0];
    EXPECT_EQ(first->pos(), QPoint(100, 50));
    EXPECT_EQ(first->size(), QSize(400, 300));
    EXPECT_EQ(HostOf(first).Loaded, "doc.kvp");
    EXPECT_FALSE(first->m_bModal);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(HostOf(first).Control()->geometry(), QRect(0, 0, 400, 300)); // the full client area

    EXPECT_EQ(OpenDialogWindow(view, &panelWindow1, "OneWindow100,50,400,300", "doc.kvp", nullptr), 1);
    EXPECT_EQ(view.m_dialogs.size(), 1u);
    EXPECT_EQ(OpenDialogWindow(view, &panelWindow2, "OneWindow100,50,400,300", "doc.kvp", nullptr), 1);
    EXPECT_EQ(view.m_dialogs.size(), 2u);
    EXPECT_EQ(OpenDialogWindow(view, &panelWindow2, "ShowFile1", "doc.kvp", nullptr), 0);
    EXPECT_EQ(view.m_dialogs.size(), 2u);
}

TEST(PanelDialog, OtherWindowNumbersCountDownAndSizesKeepTheTemplateWhenSmall) {
    TFakeView view;
    TFakeHost issuing;
    OpenDialogWindow(view, &issuing, "OtherWindow", "a", nullptr);
    OpenDialogWindow(view, &issuing, "OtherWindow-1,20,10,10\"Caption\"\"Renamed\"", "b", nullptr);
    ASSERT_EQ(view.m_dialogs.size(), 2u);
    const int n = HostOf(view.m_dialogs[0]).WindowNumber();
    EXPECT_LT(n, 0);
    EXPECT_EQ(HostOf(view.m_dialogs[1]).WindowNumber(), n - 1);
    CPanelDialog *second = view.m_dialogs[1];
    EXPECT_EQ(second->size(), view.m_dialogs[0]->size()); // width 10 keeps the template size
    EXPECT_EQ(second->windowTitle(), "Caption");
    EXPECT_EQ(HostOf(second).Renamed, "Renamed");
    EXPECT_EQ(view.m_dialogs[0]->windowTitle(), "");
    // Width 11 is taken, and x 0 is a position.
    OpenDialogWindow(view, &issuing, "OtherWindow0,5,11,40", "c", nullptr);
    ASSERT_EQ(view.m_dialogs.size(), 3u);
    EXPECT_EQ(view.m_dialogs[2]->size(), QSize(11, 40));
    EXPECT_EQ(view.m_dialogs[2]->pos(), QPoint(0, 5));
}

TEST(PanelDialog, KeysAndClosing) {
    TFakeView view;
    TFakeHost issuing;
    OpenDialogWindow(view, &issuing, "OtherWindow", ":NC:screen.kda", nullptr);
    CPanelDialog *dialog = view.m_dialogs.at(0);
    EXPECT_EQ(HostOf(dialog).Loaded, "screen.kda");
    EXPECT_TRUE(dialog->CloseBoxGreyed());

    Press(dialog, Qt::Key_Return);
    EXPECT_TRUE(dialog->isVisible());
    dialog->close(); // the greyed close box does nothing
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(view.Closed.empty());

    Press(dialog, Qt::Key_Escape); // a modeless window still closes on Escape
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(view.Closed.size(), 1u);
    EXPECT_TRUE(view.m_dialogs.empty());
}

TEST(PanelDialog, ShowModalRunsUntilClosedAndEscapeCancels) {
    // The keys below end the modal run, not the driver's cancelling of unattended dialogs.
    TDialogDriver::SetAutoCancel(false);
    struct TRestore {
        ~TRestore() { TDialogDriver::SetAutoCancel(true); }
    } restore;
    TFakeView view;
    TFakeHost issuing;
    bool wasListed = false;
    QTimer::singleShot(0, [&] {
        wasListed = view.m_modalWindows.size() == 1;
        Press(view.m_modalWindows.at(0), Qt::Key_Return); // stays open
        QTimer::singleShot(0, [&] { Press(view.m_modalWindows.at(0), Qt::Key_Escape); });
    });
    EXPECT_EQ(OpenDialogWindow(view, &issuing, "ShowModal,,,\"Modal\"", "m.kvp", nullptr), 1);
    EXPECT_TRUE(wasListed);
    EXPECT_TRUE(view.m_modalWindows.empty());
    ASSERT_EQ(view.m_dialogs.size(), 1u);
    EXPECT_TRUE(view.m_dialogs[0]->m_bModal);
    EXPECT_EQ(view.m_dialogs[0]->windowTitle(), "Modal");
}

TEST(PanelDialog, CommandsOfTheHostedDocumentRunWithTheDialogsHost) {
    TFakeView view;
    TFakeHost issuing;
    OpenDialogWindow(view, &issuing, "OtherWindow", "menu.kvmn", nullptr);
    CPanelDialog *dialog = view.m_dialogs.at(0);
    dialog->RunMenuCommand("ShowFile2 \"\",,,,,\"\"", "a.kvp");
    dialog->HostedEvent(CPanelDialog::ScreenControlId, CPanelDialog::MouseClickDispId, {"7", "ShowFile1", "b.kvp"});
    dialog->HostedEvent(CPanelDialog::EventListId, CPanelDialog::OnDoEventDispId, {"End", "2"});
    dialog->HostedEvent(CPanelDialog::EventListId, CPanelDialog::MouseClickDispId, {"ignored", ""});
    ASSERT_EQ(view.Runs.size(), 3u);
    EXPECT_EQ(view.Runs[0].command, "ShowFile2 \"\",,,,,\"\"");
    EXPECT_EQ(view.Runs[0].issuing, dialog->m_pHost());
    EXPECT_EQ(view.Runs[0].dialog, nullptr);
    EXPECT_EQ(view.Runs[1].command, "ShowFile1");
    EXPECT_EQ(view.Runs[1].dialog, dialog);
    EXPECT_EQ(view.Runs[2].argument, "2");
    EXPECT_EQ(view.Runs[2].dialog, nullptr);
}

TEST(ConfirmBox, WidensForLongQuestionsAndStaysOnTheScreen) {
    CConfirmBox box;
    box.m_strCaption = "End";
    box.m_strQuestion = "Yes?";
    const int narrow = box.width();
    box.Prepare(QPoint(10, 10), QRect(0, 0, 1024, 768));
    EXPECT_EQ(box.width(), narrow);
    EXPECT_EQ(box.pos(), QPoint(10, 10));
    EXPECT_EQ(box.windowTitle(), "End");

    CConfirmBox wide;
    wide.m_strQuestion = "Do you really want to close the operator panel and log off every user?";
    wide.Prepare(QPoint(1000, 760), QRect(0, 0, 1024, 768));
    EXPECT_GT(wide.width(), narrow);
    EXPECT_EQ(wide.geometry().right(), 1023);
    EXPECT_EQ(wide.geometry().bottom(), 767);
    EXPECT_GE(wide.YesButton()->x(), 0);
    EXPECT_LE(wide.NoButton()->geometry().right(), wide.width());
    SavePicture(wide, "confirm-box.png");

    EXPECT_EQ(CConfirmBox::Place(QSize(100, 50), QPoint(-20, 5), QRect(0, 0, 800, 600)), QPoint(0, 5));

    QTimer::singleShot(0, [&] { box.NoButton()->click(); });
    EXPECT_EQ(box.Run(), CConfirmBox::IdNo);
    QTimer::singleShot(0, [&] { box.YesButton()->click(); });
    EXPECT_EQ(box.Run(), CConfirmBox::IdYes);

    CConfirmBox japanese(nullptr, true);
    EXPECT_EQ(japanese.YesButton()->text(), QString::fromUtf8("はい(&Y)"));
    EXPECT_EQ(japanese.NoButton()->text(), QString::fromUtf8("いいえ(&N)"));
}

TEST(KeypadLogin, KeysEditThePasswordAtItsEnd) {
    CKeypadLoginDlg dialog;
    for (const char *key : {"1", "2", "3", "BS", "4"})
        dialog.PressKey(key);
    EXPECT_EQ(dialog.PasswordEdit()->text(), "124");
    dialog.PasswordEdit()->setSelection(0, 1);
    dialog.PressKey("9"); // the selection is not looked at
    EXPECT_EQ(dialog.PasswordEdit()->text(), "1249");
    EXPECT_EQ(dialog.PasswordEdit()->cursorPosition(), 4);
    dialog.PressKey("C");
    EXPECT_EQ(dialog.PasswordEdit()->text(), "");
    dialog.PressKey("BS");
    EXPECT_EQ(dialog.PasswordEdit()->text(), "");
    EXPECT_EQ(dialog.PasswordEdit()->echoMode(), QLineEdit::Password);

    for (int i = 0; i < 300; ++i)
        dialog.PressKey("7");
    EXPECT_EQ(dialog.PasswordEdit()->text().size(), 255);

    dialog.show();
    Press(&dialog, Qt::Key_Escape); // Cancel neither closes nor hides
    EXPECT_TRUE(dialog.isVisible());
    dialog.PressKey("C");
    dialog.PromptLabel()->setText("Please log in");
    SavePicture(dialog, "keypad-login.png");
}
