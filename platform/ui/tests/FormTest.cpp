// Forms and dialogs driven without a screen: values written back only on OK, validation
// that keeps a dialog open, message boxes, the common dialogs and the driver's own errors.
#include "SampleForm.h"
#include "UiTestMain.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/MessageDlg.h"
#include "testing/TempFolder.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <atomic>
#include <thread>

namespace {

// Holds the values the tests hand to DoEdit and resets the static state around each test.
// Googletest builds a new fixture per test, so edits to these members do not carry over, but the
// driver's queue, log and failures and the recorded messages would.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override {
        TDialogDriver::Clear();
        ClearRecordedMessages();
    }
    void TearDown() override {
        // A script still waiting means that an expected dialog never opened, which fails the test.
        // The queue is cleared afterwards so that the leftover cannot answer a dialog of the next
        // test.
        EXPECT_EQ(TDialogDriver::Pending(), 0);
        TDialogDriver::Clear();
        // The handler outlives the fixture, so one test's choice of message box must not reach the
        // next.
        SetMessageBoxHandler({});
    }
    std::string Caption = "流量";
    int Width = 1;
    bool LeftAxis = false;
    int PowerFactor = 0;
};

} // namespace

TEST_F(FormTest, OkWritesTheEditedValuesBack) {
    // The script is queued before DoEdit because DoEdit does not return until the dialog is
    // closed. The driver runs the script while the dialog is open.
    TDialogDriver::Expect<TSampleForm>([](TSampleForm &f) {
        EXPECT_EQ(f.Edit1->Text(), "流量");
        EXPECT_TRUE(TDialogDriver::SetText(f, "Edit1", "圧力"));
        EXPECT_TRUE(TDialogDriver::SetText(f, "SpinEdit1", "3"));
        EXPECT_TRUE(TDialogDriver::SetChecked(f, "CheckBox1", true));
        EXPECT_TRUE(TDialogDriver::SetItemIndex(f, "cmbPF", 2));
        EXPECT_TRUE(f.Press("OK"));
        EXPECT_FALSE(f.isVisible());
    });
    TSampleForm form;
    EXPECT_TRUE(form.DoEdit(Caption, Width, LeftAxis, PowerFactor));
    EXPECT_EQ(form.ModalResult(), mrOk);
    EXPECT_EQ(Caption, "圧力");
    // The spin edit was filled with the text "3", which comes back as a number. The combo's index
    // 2 is returned as PowerFactor in the same way.
    EXPECT_EQ(Width, 3);
    EXPECT_TRUE(LeftAxis);
    EXPECT_EQ(PowerFactor, 2);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    EXPECT_EQ(TDialogDriver::Log(), std::vector<std::string>{"線属性変更"});
}

TEST_F(FormTest, CancelEscapeAndClosingKeepTheValues) {
    TDialogDriver::Expect<TSampleForm>([](TSampleForm &f) {
        f.Edit1->SetText("変更");
        // Buttons can be pressed by component name, as here, or by caption, as with "OK"
        // elsewhere.
        EXPECT_TRUE(f.Press("Button2"));
    });
    TDialogDriver::Expect<TSampleForm>([](TSampleForm &f) {
        f.Edit1->SetText("変更");
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&f, &escape);
    });
    TDialogDriver::Expect<TSampleForm>([](TSampleForm &f) { f.Edit1->SetText("変更"); }); // closed by the driver
    // Each pass opens a new form and uses up one script, in the order they were queued. The index
    // printed on failure tells which way of closing went wrong.
    for (int i = 0; i < 3; ++i) {
        TSampleForm form;
        EXPECT_FALSE(form.DoEdit(Caption, Width, LeftAxis, PowerFactor)) << i;
        EXPECT_EQ(form.ModalResult(), mrCancel);
    }
    EXPECT_EQ(Caption, "流量");
    EXPECT_EQ(Width, 1);
}

TEST_F(FormTest, FailedValidationKeepsTheDialogOpen) {
    // The failed OK below raises a message box, so its answer has to be waiting beforehand. The
    // second OK passes validation and needs none.
    PushMessageBoxAnswer(IDOK);
    TDialogDriver::Expect<TSampleForm>([](TSampleForm &f) {
        f.Edit1->SetText("");
        f.Press("OK");
        EXPECT_TRUE(f.isVisible());
        // The refused OK must not leave mrOk behind, since the dialog is still running.
        EXPECT_EQ(f.ModalResult(), mrNone);
        f.Edit1->SetText("水位");
        f.Press("OK");
        EXPECT_FALSE(f.isVisible());
    });
    TSampleForm form;
    EXPECT_TRUE(form.DoEdit(Caption, Width, LeftAxis, PowerFactor));
    EXPECT_EQ(Caption, "水位");
    auto messages = RecordedMessages();
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Text, "タイトルを入力してください");
}

TEST_F(FormTest, DrivingAClosedDialogFailsWithoutActing) {
    TDialogDriver::Expect<TSampleForm>([](TSampleForm &f) {
        EXPECT_TRUE(TDialogDriver::SetText(f, "Edit1", "圧力"));
        // An empty text empties a spin edit rather than setting it to 0.
        EXPECT_TRUE(TDialogDriver::SetText(f, "SpinEdit1", ""));
        EXPECT_TRUE(f.SpinEdit1->IsEmpty());
        // The number is put back so that the dialog returns the Width of 1 checked at the end.
        EXPECT_TRUE(TDialogDriver::SetText(f, "SpinEdit1", "1"));
        EXPECT_FALSE(f.SpinEdit1->IsEmpty());
        // A disabled button is not pressed.
        f.Button1->setEnabled(false);
        EXPECT_FALSE(f.Press("OK"));
        EXPECT_TRUE(f.isVisible());
        f.Button1->setEnabled(true);
        EXPECT_TRUE(f.Press("OK"));
        // A failed ASSERT leaves only this lambda, not the whole test. It keeps the calls below
        // from running against a dialog that is still open.
        ASSERT_FALSE(f.isVisible());
        // The script goes on as if the dialog were still there.
        EXPECT_FALSE(TDialogDriver::SetText(f, "Edit1", "温度"));
        EXPECT_FALSE(TDialogDriver::SetText(f, "SpinEdit1", "9"));
        EXPECT_FALSE(TDialogDriver::SetChecked(f, "CheckBox1", true));
        EXPECT_FALSE(TDialogDriver::SetItemIndex(f, "cmbPF", 1));
        EXPECT_FALSE(TDialogDriver::Click(f, "OK"));
    });
    TSampleForm form;
    EXPECT_TRUE(form.DoEdit(Caption, Width, LeftAxis, PowerFactor));
    EXPECT_EQ(Caption, "圧力") << "what came after the close changed nothing";
    EXPECT_EQ(Width, 1);
    EXPECT_FALSE(LeftAxis);
    const auto failures = TDialogDriver::Failures();
    // One failure for each of the five driver calls after the close, in call order. The refused
    // press of the disabled button adds none.
    ASSERT_EQ(failures.size(), 5u);
    EXPECT_EQ(failures[0], "\"Edit1\" of the closed dialog \"線属性変更\"");
    EXPECT_EQ(failures[4], "\"OK\" of the closed dialog \"線属性変更\"");
    // Shown again, the same dialog takes input again.
    TDialogDriver::Clear();
    TDialogDriver::Expect<TSampleForm>([](TSampleForm &f) {
        EXPECT_TRUE(TDialogDriver::SetText(f, "Edit1", "水位"));
        EXPECT_TRUE(f.Press("OK"));
    });
    EXPECT_TRUE(form.DoEdit(Caption, Width, LeftAxis, PowerFactor));
    EXPECT_EQ(Caption, "水位");
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

TEST_F(FormTest, OnCloseQueryCanRefuse) {
    TDialogDriver::Expect<TSampleForm>([](TSampleForm &f) {
        bool allow = false;
        f.OnCloseQuery = [&allow] { return allow; };
        f.Press("OK");
        EXPECT_TRUE(f.isVisible());
        allow = true;
        f.Press("OK");
        EXPECT_FALSE(f.isVisible());
        // The handler refers to a local of this script, while the form lives on after it. Removing
        // the handler here keeps a later close from reading a variable that is gone.
        f.OnCloseQuery = nullptr;
    });
    TSampleForm form;
    EXPECT_TRUE(form.DoEdit(Caption, Width, LeftAxis, PowerFactor));
}

TEST_F(FormTest, QtMessageBoxesAreAnsweredByTheDriver) {
    // With this in place KvMessageBox opens a real Qt dialog, which the driver can answer, click
    // and log.
    InstallQtMessageBox();
    TDialogDriver::AnswerMessage(IDNO);
    EXPECT_EQ(KvMessageBox("保存しますか？", "確認", MB_YESNO | MB_ICONQUESTION), IDNO);
    TDialogDriver::AnswerMessage(IDRETRY);
    EXPECT_EQ(KvMessageBox("接続できません", "ERROR", MB_RETRYCANCEL | MB_ICONERROR), IDRETRY);
    // The button is found by its full caption, including the access key, and the click comes back
    // as IDYES.
    TDialogDriver::OnNextModal([](QDialog &box) { EXPECT_TRUE(TDialogDriver::Click(box, "はい(Y)")); });
    EXPECT_EQ(KvMessageBox("続行しますか？", "確認", MB_YESNOCANCEL), IDYES);
    // No answer waiting: the box is cancelled and the miss recorded.
    EXPECT_EQ(KvMessageBox("最小、最大、非力率の設定は無視されます。続行しますか？", "確認", MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(TDialogDriver::Failures().size(), 1u);
    // A message box is logged as its title, a colon and its text, while a form is logged by its
    // title alone.
    EXPECT_EQ(TDialogDriver::Log().back(), "確認: 最小、最大、非力率の設定は無視されます。続行しますか？");
    TDialogDriver::AnswerMessage(IDYES);
    EXPECT_EQ(KvMessageBox("File not exists", "ERROR", MB_OK), IDOK); // no Yes: cancelled as OK
    EXPECT_EQ(TDialogDriver::Failures().size(), 2u);
}

TEST_F(FormTest, MessageBoxFromAWorkerThreadRunsOnTheUiThread) {
    InstallQtMessageBox();
    TDialogDriver::AnswerMessage(IDYES);
    // Zero means no answer yet. It cannot be mistaken for a result, as the ID constants for
    // buttons start at 1.
    std::atomic<int> answer{0};
    std::thread worker([&] { answer = KvMessageBox("接続を切断しますか？", "確認", MB_YESNO); });
    QElapsedTimer clock;
    clock.start();
    // The box is shown on this thread while the worker waits for the answer, so events must be
    // processed here. Joining the worker first would leave both threads waiting for each other.
    while (answer == 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    worker.join();
    EXPECT_EQ(answer, IDYES);
}

TEST_F(FormTest, NestedMessageBoxInsideADialog) {
    InstallQtMessageBox();
    TDialogDriver::Expect<TSampleForm>([](TSampleForm &f) {
        f.Edit1->SetText("");
        f.Press("OK"); // the message box opens and is answered by the next action
        EXPECT_TRUE(f.isVisible());
        f.Press("Cancel");
    });
    // The answer is queued after the form's script because dialogs take their actions in the order
    // they open: first the form, then the message box raised inside it.
    TDialogDriver::AnswerMessage(IDOK);
    TSampleForm form;
    EXPECT_FALSE(form.DoEdit(Caption, Width, LeftAxis, PowerFactor));
    // The two entries are the form and the nested message box.
    EXPECT_EQ(TDialogDriver::Log().size(), 2u);
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

TEST_F(FormTest, WrongDialogTypeIsAFailureNotAHang) {
    TDialogDriver::Expect<QFileDialog>([](QFileDialog &) { ADD_FAILURE() << "not a file dialog"; });
    TSampleForm form;
    EXPECT_FALSE(form.DoEdit(Caption, Width, LeftAxis, PowerFactor));
    // The script is not run for a dialog of another type. The form is closed as cancelled instead,
    // and the failure names the dialog that did open.
    ASSERT_EQ(TDialogDriver::Failures().size(), 1u);
    EXPECT_NE(TDialogDriver::Failures()[0].find("線属性変更"), std::string::npos);
}

TEST_F(FormTest, CommonDialogsChooseFilesAndColours) {
    TTempFolder folder;
    folder.Write("trend.csv", "a,b\n");
    // The input alternates labels and patterns. The first label already shows its pattern and is
    // kept as it is. The second gets its patterns added in parentheses, with the semicolon turned
    // into a space, and the entries are joined by ";;".
    EXPECT_EQ(FileDialogFilter("CSVファイル (*.csv)|*.csv|すべて|*.*;*"), "CSVファイル (*.csv);;すべて (*.* *)");

    TOpenDialog open;
    open.Filter = "CSVファイル (*.csv)|*.csv";
    TDialogDriver::ChooseFile(folder.File("trend.csv"));
    ASSERT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, folder.File("trend.csv"));
    // Filters are counted from 1, unlike the item indexes of the lists.
    EXPECT_EQ(open.FilterIndex, 1);

    TSaveDialog save;
    save.DefaultExt = "csv";
    // Without this option no question about replacing a file can come up, which would need an
    // answer of its own.
    save.Options &= ~ofOverwritePrompt;
    TDialogDriver::ChooseFile(folder.File("out"));
    ASSERT_TRUE(save.Execute());
    // The chosen name has no extension, so DefaultExt is appended: "out" becomes "out.csv".
    EXPECT_EQ(save.FileName, folder.File("out.csv"));

    TDialogDriver::OnNextModal([](QDialog &) {}); // closed without choosing
    save.FileName = "kept";
    // Cancelling returns false and must leave the earlier FileName untouched.
    EXPECT_FALSE(save.Execute());
    EXPECT_EQ(save.FileName, "kept");

    TColorDialog colour;
    colour.Color = clBlue;
    TDialogDriver::ChooseColor(clTeal);
    ASSERT_TRUE(colour.Execute());
    EXPECT_EQ(colour.Color, clTeal);

    std::string answer = "初期値";
    TDialogDriver::OnNextModal([](QDialog &d) {
        // The search by type returns the first line edit in the dialog, so no name is needed. The
        // text reaches the caller's string once the dialog is accepted.
        d.findChild<QLineEdit *>()->setText("入力");
        d.accept();
    });
    EXPECT_TRUE(InputQuery("タグ", "タグ名", answer));
    EXPECT_EQ(answer, "入力");
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}
