// TForm1, the window of KvBatchMailer: the job on three pages ("環境", "文章", "実行"; the run
// page first), the file menu with recent files, the run buttons and the log pane.
#pragma once

#include "mail/batch/BatchRun.h"
#include "mail/common/MailJob.h"
#include "mail/forms/MailForms.h"

#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TOKBottomDlg;
class TOpenFileHistories;

class TForm1 : public QMainWindow {
public:
    explicit TForm1(const std::string &addressBookPath, QWidget *parent = nullptr);

    TMailJob FieldsToJob() const;
    void JobToFields(const TMailJob &job);
    bool WriteJob(const std::string &path);
    bool ReadJob(const std::string &path);
    // The job named on the command line of the window: missing, damaged or not a job, it is said.
    void OpenCommandLineJob(const std::string &path);
    // Where a job that cannot be opened is said; unset, a message box says it. A snapshot run
    // sets it, so that no dialog waits and the run ends with a failure.
    std::function<void(const std::string &)> OnOpenProblem;
    void ShowFileCaption(const std::string &path);
    void SetRunModeControls(bool enabled);

    int ExitCode() const { return FRun.ExitCode; }
    QTabWidget *Pages = nullptr;
    TOKBottomDlg *AddressDialog = nullptr;
    QPushButton *Button1 = nullptr;
    QAction *SendAction = nullptr;
    QPlainTextEdit *Memo2 = nullptr, *MemoBody = nullptr, *MemoTo = nullptr, *MemoBcc = nullptr;
    std::string FFileName;

private:
    void SayOpenProblem(const std::string &text);
    QWidget *BuildEnvironmentPage();
    QWidget *BuildMessagePage();
    QWidget *BuildRunPage();
    void BuildMenus();
    void RunMain();
    void SelectMode();
    void Log(const std::string &line);

    TMailJob FJob;
    TBatchRun FRun{FJob};
    TOpenFileHistories *FHistories = nullptr;
    TRunModeGroup FModes;
    QCheckBox *CheckBox1 = nullptr, *CheckPop = nullptr, *CheckBox6 = nullptr, *CheckBox2 = nullptr,
              *CheckBox4 = nullptr, *CheckBox5 = nullptr, *CheckBox3 = nullptr;
    QLineEdit *EdPopServer = nullptr, *EdPopUid = nullptr, *EdPopPwd = nullptr, *EdPopPort = nullptr,
              *EdSmtp = nullptr, *EdFrom = nullptr, *EdSMTPPort = nullptr, *Edit2 = nullptr, *Edit3 = nullptr,
              *EdSubject = nullptr, *Edit1 = nullptr;
    QSpinBox *SpinEdit1 = nullptr;
    QPlainTextEdit *Memo3 = nullptr, *Memo4 = nullptr;
    QWidget *Panel1 = nullptr;
    std::vector<QWidget *> FModeFields;
};
