// TFrmKvPostmanMain, the window of KvPostman: the job on three pages ("環境", "文章", "実行"),
// the file menu with recent files, the run buttons and the log pane.
#pragma once

#include "mail/common/MailJob.h"
#include "mail/forms/MailForms.h"
#include "mail/postman/PostmanRun.h"

#include <QMainWindow>

#include <functional>
#include <string>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class TFrmSetAddressDlg;
class TOpenFileHistories;

class TFrmKvPostmanMain : public QMainWindow {
public:
    // addressBookPath: the address book the dialog reads and writes.
    explicit TFrmKvPostmanMain(const std::string &addressBookPath, QWidget *parent = nullptr);
    ~TFrmKvPostmanMain() override;

    TMailJob FieldsToJob() const;
    void JobToFields(const TMailJob &job);
    // The job text of the current fields (no file) or written to path; false with a message.
    std::string WriteJob(const std::string &path = {});
    bool ReadJob(const std::string &path);
    // Where a job that cannot be opened is said; unset, a message box says it. A snapshot run
    // sets it, so that no dialog waits and the run ends with a failure.
    std::function<void(const std::string &)> OnOpenProblem;
    void ShowFileCaption(const std::string &path);
    void SetRunModeControls(int mode);
    // The words of the command line that reach the window (/M, /E, a job path).
    void OnWMINIT_KIM(const std::vector<std::string> &words);
    void OpenRecentEntry(const std::string &path);
    // True when the fields differ from the image last loaded or saved.
    bool Modified() const;

    int ExitCode() const { return FRun.ExitCode; }
    QTabWidget *Pages = nullptr;
    TFrmSetAddressDlg *AddressDialog = nullptr;
    QPlainTextEdit *Memo2 = nullptr, *MemoBody = nullptr, *MemoTo = nullptr, *MemoBcc = nullptr;
    QLineEdit *EdSubject = nullptr;
    QPushButton *Button1 = nullptr;
    QAction *SendAction = nullptr;

    std::string FFileName;
    std::string FFileData;
    TOpenFileHistories *FHistories = nullptr; // the recent files of "最近使ったファイル(&R)"

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void SayOpenProblem(const std::string &text);
    void BuildMenus();
    QWidget *BuildEnvironmentPage();
    QWidget *BuildMessagePage();
    QWidget *BuildRunPage();
    void RunMain();
    // False when the save dialog of a new job was cancelled.
    bool SaveOver();
    bool SaveAs();
    void OpenFile();
    void ShowAddressDialog();
    int SelectedMode() const;
    void Log(const std::string &line);

    TMailJob FJob;
    TPostmanRun FRun{FJob};

    TRunModeGroup FModes;
    QCheckBox *ckUseDialup = nullptr, *ckSMTPAuth = nullptr, *ckPOPbfSMTP = nullptr, *ckReadFile = nullptr,
              *ckIncludeFile = nullptr, *ckDetailLog = nullptr, *CheckBox3 = nullptr;
    QLineEdit *EdFromAddr = nullptr, *EdSMTPServer = nullptr, *EdSMTPPort = nullptr, *EdSMTPUSER = nullptr,
              *EdSMTPPwd = nullptr, *EdPopServer = nullptr, *EdPopPort = nullptr, *EdPopUid = nullptr,
              *EdPopPwd = nullptr, *Edit1 = nullptr;
    QComboBox *cbxSSLType = nullptr, *cbxCharset = nullptr;
    QSpinBox *spPOPAfTime = nullptr, *SpRetryCount = nullptr, *SpRetryTime = nullptr;
    QPlainTextEdit *MemoReadFile = nullptr, *MemoIncludeFile = nullptr;
    QGroupBox *GroupSmtp = nullptr, *GroupPop = nullptr, *GroupAuth = nullptr;
    // The message-only view (/M) and whether it may be edited (/E).
    bool FMessageOnly = false, FEditable = false;
    std::vector<QWidget *> FPopFields, FAuthFields, FModeFields, FMessageFields;
};
