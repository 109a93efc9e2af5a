// The batch mailer's window. Like the mail program's, it holds the job only in its controls;
// each step takes the job from them when it starts.
#include "mail/batch/BatchMainWindow.h"

#include "mail/batch/BatchAddressDialog.h"
#include "mail/forms/MailForms.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "trend/monitor/OpenFileHistories.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>

namespace {

// Builds the three pages and the menus of the batch mailer and carries the mail job between
// controls, job files and the run. FieldsToJob and JobToFields are the two directions of that
// path, and ReadJob and WriteJob use them around the file functions. FRun works on FJob by
// reference, so FJob must be refreshed from the controls before a step starts. The run mode
// decides which of the controls collected in FModeFields can be used.
QString Q(const std::string &text) { return QString::fromStdString(text); }

const char *const JobFilter = "Korvane IMail(*.KIM)";
const char *const LogFilter = "Korvane IMailer Log(*.log)";
const char *const AllFilter = "全てのファイル(*)";

} // namespace

// The order matters: JobToFields writes into controls of all three pages and ends in SelectMode,
// which also passes SendAction on, so the pages and the menus must be there before it is called.
TForm1::TForm1(const std::string &addressBookPath, QWidget *parent) : QMainWindow(parent) {
    setObjectName("Form1");
    QApplication::setApplicationName("KvPostman");
    AddressDialog = new TOKBottomDlg(addressBookPath, this);
    // Log writes into Memo2, which is null until BuildRunPage has run, so FRun must not be started
    // before that.
    FRun.OnPaneLog = [this](const std::string &line) { Log(line); };
    Pages = new QTabWidget;
    Pages->addTab(BuildEnvironmentPage(), "環境");
    Pages->addTab(BuildMessagePage(), "文章");
    Pages->addTab(BuildRunPage(), "実行");
    setCentralWidget(Pages);
    BuildMenus();
    Pages->setCurrentIndex(2);
    // The argument is FJob itself: the call changes no job values and only shows the initial ones
    // in the controls.
    JobToFields(FJob);
    ShowFileCaption("新規ファイル");
    // The flags name just the minimize and close buttons; a maximize button would not fit a window
    // of fixed size.
    setWindowFlags(Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // The window keeps its size, at least as large as its texts need.
    setFixedSize(sizeHint().expandedTo(QSize(523, 450)));
}

QWidget *TForm1::BuildEnvironmentPage() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    FModes = MakeRunModeGroup(this, [this] { SelectMode(); });
    // The dial-up box is made by the mode group; CheckBox1 is a second pointer to it, read and set
    // like the other fields.
    CheckBox1 = FModes.UseDialup;
    layout->addWidget(FModes.Group);

    auto *columns = new QHBoxLayout;
    Panel1 = new QGroupBox;
    auto *pop = new QFormLayout(Panel1);
    CheckPop = new QCheckBox("POP before SMTP");
    EdPopServer = new QLineEdit;
    EdPopUid = new QLineEdit;
    EdPopPwd = new QLineEdit;
    EdPopPwd->setEchoMode(QLineEdit::Password);
    SpinEdit1 = new QSpinBox;
    // A QSpinBox starts with the range 0 to 99 and clamps what it is given. Without the wider
    // range a job with a wait of 120 would show 99, and the next save would write 99.
    SpinEdit1->setRange(INT_MIN, INT_MAX);
    EdPopPort = new QLineEdit;
    pop->addRow(CheckPop);
    pop->addRow("POP SERVER", EdPopServer);
    pop->addRow("POP USER", EdPopUid);
    pop->addRow("POP PASSWORD", EdPopPwd);
    pop->addRow("POP後待時間(秒)", SpinEdit1);
    pop->addRow("POP PORT", EdPopPort);
    columns->addWidget(Panel1);

    auto *smtpPanel = new QGroupBox;
    auto *smtp = new QFormLayout(smtpPanel);
    EdSmtp = new QLineEdit;
    EdFrom = new QLineEdit;
    EdSMTPPort = new QLineEdit;
    CheckBox6 = new QCheckBox("このサーバは認証が必要");
    Edit2 = new QLineEdit;
    Edit3 = new QLineEdit;
    Edit3->setEchoMode(QLineEdit::Password);
    smtp->addRow("SMTP SERVER", EdSmtp);
    smtp->addRow("FROM ADDRESS", EdFrom);
    smtp->addRow("SMTP PORT", EdSMTPPort);
    smtp->addRow(CheckBox6);
    smtp->addRow("SMTP USER", Edit2);
    smtp->addRow("SMTP PASSWORD", Edit3);
    columns->addWidget(smtpPanel);
    layout->addLayout(columns);
    layout->addStretch();
    // This assigns the list, while the other two pages append to it, so the environment page has
    // to be built first. Disabling Panel1 disables the POP fields inside it. The SMTP port, the
    // login box and the login fields are not listed and stay usable in every mode.
    FModeFields = {CheckBox1, Panel1, EdSmtp, EdFrom, smtp->labelForField(EdSmtp), smtp->labelForField(EdFrom)};
    return page;
}

QWidget *TForm1::BuildMessagePage() {
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    EdSubject = new QLineEdit;
    MemoTo = SmallMemo();
    MemoBcc = SmallMemo();
    MemoBody = new QPlainTextEdit;
    Memo3 = SmallMemo();
    Memo4 = SmallMemo();
    auto *subject = new QLabel("Subject"), *to = new QLabel("To"), *hint = new QLabel("複数ユーザは改行"),
         *bcc = new QLabel("Bcc"), *body = new QLabel("Body");
    auto *Button10 = new QPushButton("宛先...");
    // The dialog works on copies of the two memos. They are written back only on OK; after a
    // cancel, or when Prepare fails and the dialog does not open, both memos stay as they were.
    connect(Button10, &QPushButton::clicked, this, [this] {
        std::string error;
        if (!AddressDialog->Prepare(MemoLines(MemoTo), MemoLines(MemoBcc), error)) {
            QMessageBox::warning(this, "宛先の設定", Q(error));
            return;
        }
        if (AddressDialog->exec() == QDialog::Accepted) {
            SetMemoLines(MemoTo, AddressDialog->To());
            SetMemoLines(MemoBcc, AddressDialog->Bcc());
        }
    });
    auto *toColumn = new QVBoxLayout;
    toColumn->addWidget(to);
    toColumn->addWidget(hint);
    toColumn->addWidget(Button10);
    toColumn->addStretch();
    layout->addWidget(subject, 0, 0);
    layout->addWidget(EdSubject, 0, 1);
    layout->addLayout(toColumn, 1, 0);
    layout->addWidget(MemoTo, 1, 1);
    layout->addWidget(bcc, 2, 0, Qt::AlignTop);
    layout->addWidget(MemoBcc, 2, 1);
    layout->addWidget(body, 3, 0, Qt::AlignTop);
    layout->addWidget(MemoBody, 3, 1);
    layout->setRowStretch(3, 1);
    // The check box pointer is taken by reference because AddFileListRow creates the box and
    // stores it in the member. The insert must therefore come after that call, or it would list a
    // null pointer.
    auto files = [&](int row, const char *caption, const char *title, QPlainTextEdit *memo, QCheckBox *&check) {
        QPushButton *button = AddFileListRow(layout, row, caption, title, AllFilter, memo, check);
        FModeFields.insert(FModeFields.end(), {button, check, memo});
    };
    files(4, "読込みファイル", "読込ファイル選択", Memo3, CheckBox2);
    files(5, "添付ファイル", "添付ファイル選択", Memo4, CheckBox4);
    // The labels are listed too, so that they turn grey together with their fields.
    FModeFields.insert(FModeFields.end(), {subject, to, hint, bcc, body, Button10, EdSubject, MemoTo, MemoBcc, MemoBody});
    return page;
}

QWidget *TForm1::BuildRunPage() {
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    Button1 = new QPushButton("メール送信");
    // This button starts the whole run in the chosen mode; the buttons made by step below run one
    // part of it each.
    connect(Button1, &QPushButton::clicked, this, [this] { RunMain(); });
    layout->addWidget(Button1, 0, 0, 1, 3);
    CheckBox5 = new QCheckBox("詳細な通信記録");
    layout->addWidget(CheckBox5, 1, 0);
    // Each click first copies the controls into FJob, since FRun reads the job from there. The
    // handler is captured by value because it has to outlive this function. Exceptions end here:
    // Qt does not support one leaving a slot. Nothing is written back to the controls afterwards.
    auto step = [&](const char *caption, int row, int column, auto handler) {
        auto *b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, [this, handler] {
            FJob = FieldsToJob();
            try {
                handler();
            } catch (const std::exception &) {
            }
        });
        layout->addWidget(b, row, column);
    };
    step("ダイアルアップ", 2, 0, [this] { FRun.DialUp(); });
    // The arguments are read from FJob when the button is clicked, after the refresh above, not
    // when the page is built.
    step("Pop3 Connect", 2, 1, [this] { FRun.PopConnect(FJob.PopServer, FJob.PopUser, FJob.PopPwd); });
    step("Pop3切断", 2, 2, [this] { FRun.PopDisconnect(); });
    step("メール送信", 3, 0, [this] { FRun.SendMail(); });
    step("切断", 3, 1, [this] { FRun.HangUp(); });
    Memo2 = new QPlainTextEdit;
    Memo2->setReadOnly(true);
    layout->addWidget(Memo2, 4, 0, 1, 3);
    layout->setRowStretch(4, 1);
    CheckBox3 = new QCheckBox("ログをファイルに追加");
    Edit1 = new QLineEdit;
    auto *browse = new QPushButton("参照");
    connect(browse, &QPushButton::clicked, this, [this] {
        QString path = QFileDialog::getOpenFileName(this, "ログファイル選択", Edit1->text(),
                                                    QString("%1;;%2;;%3").arg(JobFilter, LogFilter, AllFilter),
                                                    new QString(LogFilter));
        if (!path.isEmpty())
            Edit1->setText(path);
    });
    auto *clear = new QPushButton("ログのクリア");
    // Clears the pane only; a log file named in Edit1 is not touched.
    connect(clear, &QPushButton::clicked, Memo2, &QPlainTextEdit::clear);
    layout->addWidget(CheckBox3, 5, 0);
    layout->addWidget(Edit1, 5, 1);
    layout->addWidget(browse, 5, 2);
    layout->addWidget(clear, 6, 2);
    // Button1, the step buttons and CheckBox5 are left out, so a run can be started and traced in
    // every mode.
    FModeFields.insert(FModeFields.end(), {Memo2, CheckBox3, Edit1, browse, clear});
    return page;
}

void TForm1::BuildMenus() {
    QMenu *file = menuBar()->addMenu("ファイル(&F)");
    file->addAction("開く(&O)", this, [this] {
        QString path = QFileDialog::getOpenFileName(this, "ファイル選択", QString(),
                                                    QString("%1;;%2;;%3").arg(JobFilter, LogFilter, AllFilter));
        // An empty path means the dialog was cancelled; the job and FFileName then stay as they
        // are.
        if (!path.isEmpty()) {
            FFileName = path.toStdString();
            ReadJob(FFileName);
        }
    });
    // A local lambda, so the save action below captures a copy of it. Once a name is chosen it
    // stays in FFileName, and later saves go there without asking.
    auto saveAs = [this] {
        QFileDialog dialog(this, "保存ファイル選択", Q(FFileName), JobFilter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // A name typed without an extension gets this one: "weekly" is saved as "weekly.KIM".
        dialog.setDefaultSuffix("KIM");
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            FFileName = dialog.selectedFiles().front().toStdString();
            WriteJob(FFileName);
        }
    };
    file->addAction("上書き保存(&S)", this, [this, saveAs] {
        // A job that was neither opened nor saved yet has no name, so saving asks for one.
        if (FFileName.empty())
            saveAs();
        else
            WriteJob(FFileName);
    });
    file->addAction("名前を付けて保存(&A)", this, saveAs);
    QMenu *recent = file->addMenu("最近使ったファイル(&R)");
    // ReadJob and WriteJob use FHistories without a check, so the menus must be built before a job
    // is read or written.
    FHistories = new TOpenFileHistories(this);
    FHistories->MaxHistory = 20;
    FHistories->SelfKeyName = "KvPostmanV1";
    FHistories->SetSubFileItem(recent);
    // A recent file takes the same path as one chosen in the open dialog: it becomes the target of
    // the next save and is then read.
    FHistories->OnOpenFile = [this](QObject *, const std::string &path) {
        FFileName = path;
        ReadJob(path);
    };
    FHistories->GetHistories("KvPostmanV1");
    FHistories->UpDate();
    QMenu *run = menuBar()->addMenu("実行(&E)");
    // Kept as a member because SelectMode has its caption follow the mode, as with Button1.
    SendAction = run->addAction("送信(&S)", this, [this] { RunMain(); });
    QMenu *help = menuBar()->addMenu("ヘルプ(&H)");
    help->addAction("バージョン情報(&A)", this, [this] {
        QMessageBox about(this);
        about.setWindowTitle("バージョン情報");
        about.setIconPixmap(windowIcon().pixmap(32, 32));
        about.setText("KvPostman\nVersion 4.8.0");
        about.addButton("OK", QMessageBox::AcceptRole);
        about.exec();
    });
}

// Only ekNormal leaves the job fields usable. In the other modes they are disabled but keep their
// contents, and FieldsToJob still reads them.
void TForm1::SelectMode() {
    SetRunModeControls(FModes.Mode() == ekNormal);
    ShowRunModeCaptions(Button1, SendAction, FModes.Mode());
}

void TForm1::SetRunModeControls(bool enabled) {
    for (QWidget *w : FModeFields)
        w->setEnabled(enabled);
}

// Starts from a copy of FJob, so that a job member without a control keeps its value instead of
// falling back to a default. FJob itself is not changed; callers that want to run the result
// assign it.
TMailJob TForm1::FieldsToJob() const {
    TMailJob job = FJob;
    job.ExeKind = FModes.Mode();
    job.UseDialup = CheckBox1->isChecked();
    job.PopBeforSmtp = CheckPop->isChecked();
    job.PopServer = EdPopServer->text().toStdString();
    job.PopUser = EdPopUid->text().toStdString();
    job.PopPwd = EdPopPwd->text().toStdString();
    job.SmtpServer = EdSmtp->text().toStdString();
    job.FromAddr = EdFrom->text().toStdString();
    job.Subject = EdSubject->text().toStdString();
    job.To = MemoLines(MemoTo);
    job.Bcc = MemoLines(MemoBcc);
    job.Body = MemoLines(MemoBody);
    job.IncludePaths = MemoLines(Memo3);
    job.DeleteIncludeFile = CheckBox2->isChecked();
    job.AttachPaths = MemoLines(Memo4);
    job.DeleteAttachFile = CheckBox4->isChecked();
    job.SaveLog = CheckBox3->isChecked();
    job.LogPath = Edit1->text().toStdString();
    job.CommLog = CheckBox5->isChecked();
    job.SleepAfterPop = SpinEdit1->value();
    // Ports stay as typed. They become numbers only in the run, where a text that is no valid port
    // gives the standard one, so a typing error is kept and saved as it stands.
    job.PopPort = EdPopPort->text().toStdString();
    job.SmtpPort = EdSMTPPort->text().toStdString();
    job.SmtpAuth = CheckBox6->isChecked();
    job.SmtpUser = Edit2->text().toStdString();
    job.SmtpPwd = Edit3->text().toStdString();
    return job;
}

// The counterpart of FieldsToJob. A member with a control needs a line in both: if it is missing
// here, the control keeps its old value and the next FieldsToJob overwrites the loaded one with
// it.
void TForm1::JobToFields(const TMailJob &job) {
    FJob = job;
    FModes.SetMode(job.ExeKind);
    CheckBox1->setChecked(job.UseDialup);
    CheckPop->setChecked(job.PopBeforSmtp);
    EdPopServer->setText(Q(job.PopServer));
    EdPopUid->setText(Q(job.PopUser));
    EdPopPwd->setText(Q(job.PopPwd));
    EdSmtp->setText(Q(job.SmtpServer));
    EdFrom->setText(Q(job.FromAddr));
    EdSubject->setText(Q(job.Subject));
    SetMemoLines(MemoTo, job.To);
    SetMemoLines(MemoBcc, job.Bcc);
    SetMemoLines(MemoBody, job.Body);
    SetMemoLines(Memo3, job.IncludePaths);
    CheckBox2->setChecked(job.DeleteIncludeFile);
    SetMemoLines(Memo4, job.AttachPaths);
    CheckBox4->setChecked(job.DeleteAttachFile);
    CheckBox3->setChecked(job.SaveLog);
    Edit1->setText(Q(job.LogPath));
    CheckBox5->setChecked(job.CommLog);
    SpinEdit1->setValue(job.SleepAfterPop);
    EdPopPort->setText(Q(job.PopPort));
    EdSMTPPort->setText(Q(job.SmtpPort));
    CheckBox6->setChecked(job.SmtpAuth);
    Edit2->setText(Q(job.SmtpUser));
    Edit3->setText(Q(job.SmtpPwd));
    // Called explicitly at the end, so that the enabled fields and the captions fit the loaded
    // mode whether or not SetMode reports a change.
    SelectMode();
}

// Saves what the controls show now, not FJob, which may be older. Caption and recent files change
// only after the write succeeded; on EMailJob the user sees the message and the result is false.
// FFileName is the caller's task.
bool TForm1::WriteJob(const std::string &path) {
    try {
        WriteJobFileBytes(path, WriteMailJob(FieldsToJob(), UserPasswordProtector(), TMailJobFormat::Batch));
    } catch (const EMailJob &e) {
        QMessageBox::warning(this, "KvPostman", Q(e.what()));
        return false;
    }
    ShowFileCaption(path);
    FHistories->AddHistory(path);
    FHistories->UpDate();
    return true;
}

bool TForm1::ReadJob(const std::string &path) {
    // Starts from the current controls, so if the file cannot be read, JobToFields below puts the
    // same values back.
    TMailJob job = FieldsToJob();
    bool loaded = false;
    std::string error;
    std::string bytes;
    try {
        bytes = ReadJobFileBytes(path);
        // The inner try separates two failures. A file that was read but could not be taken as a
        // job still gets into the caption and the recent files; one that could not be read at all
        // skips both and goes to the outer catch.
        try {
            loaded = ReadMailJob(bytes, job, UserPasswordProtector(), TMailJobFormat::Batch);
        } catch (const EMailJob &e) {
            error = "\"" + path + "\" " + e.what();
        }
        ShowFileCaption(path);
        FHistories->AddHistory(path);
        FHistories->UpDate();
    } catch (const EMailJob &e) {
        error = e.what();
    }
    // Runs after a failure as well, so the controls and FJob agree in every case.
    JobToFields(job);
    // An error text takes precedence. Without one, SayUnusableJob gets the raw bytes and the
    // loaded flag, but only if a handler is set to receive its answer.
    if (!error.empty())
        SayOpenProblem(error);
    else if (OnOpenProblem)
        SayUnusableJob(path, bytes, loaded, OnOpenProblem);
    return loaded;
}

void TForm1::SayOpenProblem(const std::string &text) {
    if (OnOpenProblem)
        OnOpenProblem(text);
    else
        QMessageBox::warning(this, "KvPostman", Q(text));
}

void TForm1::OpenCommandLineJob(const std::string &path) {
    FFileName = path;
    ReadJob(path);
}

// The text need not be a path: the constructor passes a caption for a job that has no file yet.
void TForm1::ShowFileCaption(const std::string &path) { setWindowTitle(Q(MailCaption(path))); }

// The run is a plain call, so the window's code continues only when it returns. Button1 is off
// meanwhile, and because exceptions are caught here, the lines that show the job and turn the
// button on again are reached after a failed run too.
void TForm1::RunMain() {
    Button1->setEnabled(false);
    FJob = FieldsToJob();
    try {
        FRun.RunByMode();
    } catch (const std::exception &) {
        // The log holds what happened.
    }
    JobToFields(FJob); // the deletion removes the lines of deleted files
    Button1->setEnabled(true);
}

void TForm1::Log(const std::string &line) { InsertLogLine(Memo2, line); }
