// The window keeps no job state of its own beyond its controls: every run, save and close check
// takes the job from the fields, so what is on screen is what is sent.
#include "mail/postman/PostmanMainWindow.h"

#include "mail/postman/AddressDialog.h"
#include "platform/system/CodePage.h"
#include "mail/forms/MailForms.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "trend/monitor/AboutBox.h"
#include "trend/monitor/OpenFileHistories.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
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
#include <QScrollArea>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <climits>
#include <filesystem>

namespace {

QString Q(const std::string &text) { return QString::fromStdString(text); }

QSpinBox *AnyIntegerSpin() {
    auto *spin = new QSpinBox;
    spin->setRange(INT_MIN, INT_MAX);
    return spin;
}

const char *const JobFilter = "Korvane IMail(*.KIM)";
const char *const LogFilter = "Korvane IMailer Log(*.log)";
const char *const AllFilter = "All Files(*)";

} // namespace

TFrmKvPostmanMain::TFrmKvPostmanMain(const std::string &addressBookPath, QWidget *parent) : QMainWindow(parent) {
    setObjectName("FrmKvPostmanMain");
    QApplication::setApplicationName("KvPostman");
    AddressDialog = new TFrmSetAddressDlg(addressBookPath, this);
    FRun.OnPaneLog = [this](const std::string &line) { Log(line); };
    Pages = new QTabWidget;
    // The settings page is taller than the smallest window; it scrolls rather than squeezing.
    auto *environment = new QScrollArea;
    environment->setWidgetResizable(true);
    environment->setFrameShape(QFrame::NoFrame);
    environment->setWidget(BuildEnvironmentPage());
    Pages->addTab(environment, "環境");
    Pages->addTab(BuildMessagePage(), "文章");
    Pages->addTab(BuildRunPage(), "実行");
    setCentralWidget(Pages);
    connect(Pages, &QTabWidget::currentChanged, this, [this] { SetRunModeControls(SelectedMode()); });
    BuildMenus();
    setMinimumSize(549, 639);
    ShowFileCaption("新規ファイル");
    Pages->setCurrentIndex(1);
    JobToFields(FJob);
    FFileData = WriteJob();
}

TFrmKvPostmanMain::~TFrmKvPostmanMain() = default;

QWidget *TFrmKvPostmanMain::BuildEnvironmentPage() {
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);

    FModes = MakeRunModeGroup(this, [this] { SetRunModeControls(SelectedMode()); });
    ckUseDialup = FModes.UseDialup;
    layout->addWidget(FModes.Group);

    GroupSmtp = new QGroupBox("送信メール サーバー");
    auto *smtp = new QFormLayout(GroupSmtp);
    EdFromAddr = new QLineEdit;
    EdSMTPServer = new QLineEdit;
    EdSMTPPort = new QLineEdit;
    auto *portRow = new QHBoxLayout;
    portRow->addWidget(EdSMTPPort);
    portRow->addWidget(new QLabel("既定値: 25"));
    cbxSSLType = new QComboBox;
    cbxSSLType->addItems({"なし", "TLS1.0", "SSL", "TLS1.1", "TLS1.2"});
    cbxCharset = new QComboBox;
    cbxCharset->setEditable(true);
    cbxCharset->addItems({"ISO-2022-JP", "UTF-8"});
    // An editable box sizes itself by its edit line, not its items: room for the longest item.
    cbxCharset->setMinimumContentsLength(QStringLiteral("ISO-2022-JP").size() + 2);
    cbxCharset->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Its page is laid out only when shown; until then the box is as wide as its items too.
    cbxCharset->resize(cbxCharset->sizeHint());
    smtp->addRow("メールアドレス", EdFromAddr);
    smtp->addRow("送信サーバ(SMTP)", EdSMTPServer);
    smtp->addRow("ポート番号", portRow);
    smtp->addRow("セキュリティの種類", cbxSSLType);
    smtp->addRow("文字エンコード", cbxCharset);
    GroupAuth = new QGroupBox("SMTP認証");
    auto *auth = new QFormLayout(GroupAuth);
    ckSMTPAuth = new QCheckBox("このサーバは認証が必要");
    EdSMTPUSER = new QLineEdit;
    EdSMTPPwd = new QLineEdit;
    EdSMTPPwd->setEchoMode(QLineEdit::Password);
    auth->addRow(ckSMTPAuth);
    auth->addRow("SMTP アカウント名", EdSMTPUSER);
    auth->addRow("SMTP パスワード", EdSMTPPwd);
    FAuthFields = {EdSMTPUSER, EdSMTPPwd, auth->labelForField(EdSMTPUSER), auth->labelForField(EdSMTPPwd)};
    smtp->addRow(GroupAuth);
    layout->addWidget(GroupSmtp);
    connect(ckSMTPAuth, &QCheckBox::toggled, this, [this] { SetRunModeControls(SelectedMode()); });

    GroupPop = new QGroupBox("受信メール サーバー");
    auto *pop = new QFormLayout(GroupPop);
    ckPOPbfSMTP = new QCheckBox("POP before SMTPを使用する");
    EdPopServer = new QLineEdit;
    EdPopPort = new QLineEdit;
    EdPopUid = new QLineEdit;
    EdPopPwd = new QLineEdit;
    EdPopPwd->setEchoMode(QLineEdit::Password);
    spPOPAfTime = AnyIntegerSpin();
    pop->addRow(ckPOPbfSMTP);
    pop->addRow("受信サーバ(POP3)", EdPopServer);
    pop->addRow("ポート番号", EdPopPort);
    pop->addRow("POP アカウント名", EdPopUid);
    pop->addRow("POP パスワード", EdPopPwd);
    pop->addRow("POP後待時間(秒)", spPOPAfTime);
    for (QWidget *w : std::initializer_list<QWidget *>{EdPopServer, EdPopPort, EdPopUid, EdPopPwd, spPOPAfTime}) {
        FPopFields.push_back(w);
        FPopFields.push_back(pop->labelForField(w));
    }
    layout->addWidget(GroupPop);
    connect(ckPOPbfSMTP, &QCheckBox::toggled, this, [this] { SetRunModeControls(SelectedMode()); });

    auto *options = new QGroupBox("オプション");
    auto *optionLayout = new QFormLayout(options);
    SpRetryCount = AnyIntegerSpin();
    SpRetryTime = AnyIntegerSpin();
    optionLayout->addRow("リトライ回数", SpRetryCount);
    optionLayout->addRow("リトライ時間(秒)", SpRetryTime);
    layout->addWidget(options);
    layout->addStretch();
    return page;
}

QWidget *TFrmKvPostmanMain::BuildMessagePage() {
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    auto *btnTo = new QPushButton("宛先...");
    auto *btnBcc = new QPushButton("BCC...");
    MemoTo = SmallMemo();
    MemoBcc = SmallMemo();
    for (QPlainTextEdit *memo : {MemoTo, MemoBcc})
        memo->setToolTip("複数ユーザは改行");
    connect(btnTo, &QPushButton::clicked, this, [this] { ShowAddressDialog(); });
    connect(btnBcc, &QPushButton::clicked, this, [this] { ShowAddressDialog(); });
    layout->addWidget(btnTo, 0, 0, Qt::AlignTop);
    layout->addWidget(MemoTo, 0, 1);
    layout->addWidget(btnBcc, 1, 0, Qt::AlignTop);
    layout->addWidget(MemoBcc, 1, 1);
    layout->addWidget(new QLabel("件名"), 2, 0);
    EdSubject = new QLineEdit;
    layout->addWidget(EdSubject, 2, 1);
    auto *body = new QGroupBox("本文");
    auto *bodyLayout = new QVBoxLayout(body);
    MemoBody = new QPlainTextEdit;
    bodyLayout->addWidget(MemoBody);
    layout->addWidget(body, 3, 0, 1, 2);
    layout->setRowStretch(3, 1);

    auto files = [&](int row, const char *caption, const char *title, QPlainTextEdit *&memo, QCheckBox *&check) {
        memo = SmallMemo();
        QPushButton *button = AddFileListRow(layout, row, caption, title, AllFilter, memo, check);
        FMessageFields.insert(FMessageFields.end(), {button, check, memo});
    };
    files(4, "読込みファイル", "読込ファイル選択", MemoReadFile, ckReadFile);
    files(5, "添付ファイル", "添付ファイル選択", MemoIncludeFile, ckIncludeFile);
    FModeFields = {btnTo, btnBcc, MemoTo, MemoBcc, EdSubject, MemoBody};
    FModeFields.insert(FModeFields.end(), FMessageFields.begin(), FMessageFields.end());
    return page;
}

QWidget *TFrmKvPostmanMain::BuildRunPage() {
    auto *page = new QWidget;
    auto *layout = new QGridLayout(page);
    Button1 = new QPushButton("メール送信");
    connect(Button1, &QPushButton::clicked, this, [this] { RunMain(); });
    layout->addWidget(Button1, 0, 0, 1, 3);
    auto step = [&](const char *caption, int row, int column, auto handler) {
        auto *b = new QPushButton(caption);
        connect(b, &QPushButton::clicked, this, [this, handler] {
            FJob = FieldsToJob();
            handler();
        });
        layout->addWidget(b, row, column);
    };
    step("ダイアルアップ", 1, 0, [this] { FRun.DialUp(); });
    step("Pop3 Connect", 1, 1, [this] { FRun.PopConnect(FJob.PopServer, FJob.PopUser, FJob.PopPwd); });
    step("Pop3切断", 1, 2, [this] { FRun.PopDisconnect(); });
    step("メール送信", 2, 0, [this] { FRun.SendMail(); });
    step("切断", 2, 1, [this] { FRun.HangUp(); });
    Memo2 = new QPlainTextEdit;
    Memo2->setReadOnly(true);
    layout->addWidget(Memo2, 3, 0, 1, 3);
    layout->setRowStretch(3, 1);
    ckDetailLog = new QCheckBox("詳細な通信記録");
    auto *clear = new QPushButton("ログのクリア");
    connect(clear, &QPushButton::clicked, Memo2, &QPlainTextEdit::clear);
    layout->addWidget(ckDetailLog, 4, 0);
    layout->addWidget(clear, 4, 2);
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
    layout->addWidget(CheckBox3, 5, 0);
    layout->addWidget(Edit1, 5, 1);
    layout->addWidget(browse, 5, 2);
    FModeFields.insert(FModeFields.end(), {Memo2, CheckBox3, clear, Edit1, browse});
    return page;
}

void TFrmKvPostmanMain::BuildMenus() {
    QMenu *file = menuBar()->addMenu("ファイル(&F)");
    file->addAction("開く(&O)", this, [this] { OpenFile(); });
    file->addAction("上書き保存(&S)", this, [this] { SaveOver(); });
    file->addAction("名前を付けて保存(&A)", this, [this] { SaveAs(); });
    QMenu *recent = file->addMenu("最近使ったファイル(&R)");
    file->addAction("終了(&X)", this, [this] { close(); });
    FHistories = new TOpenFileHistories(this);
    FHistories->MaxHistory = 10;
    FHistories->SelfKeyName = "KvPostmanV1";
    FHistories->SetSubFileItem(recent);
    FHistories->OnOpenFile = [this](QObject *, const std::string &path) { OpenRecentEntry(path); };
    FHistories->GetHistories("KvPostmanV1");
    FHistories->UpDate();
    QMenu *run = menuBar()->addMenu("実行(&E)");
    SendAction = run->addAction("送信(&S)", this, [this] { RunMain(); });
    QMenu *help = menuBar()->addMenu("ヘルプ(&H)");
    help->addAction("バージョン情報(&A)", this, [this] {
        QMessageBox about(this);
        about.setWindowTitle("バージョン情報");
        about.setIconPixmap(windowIcon().pixmap(32, 32));
        // The program's version block; one is always built in.
        about.setText(Q("KvPostman\nVer " + GetVersionInfoString(1) + "\n" + GetVersionInfoString(5)));
        about.addButton("OK", QMessageBox::AcceptRole);
        about.exec();
    });
}

int TFrmKvPostmanMain::SelectedMode() const { return FModes.Mode(); }

void TFrmKvPostmanMain::SetRunModeControls(int mode) {
    const bool normal = mode == ekNormal;
    ShowRunModeCaptions(Button1, SendAction, mode);
    ckUseDialup->setEnabled(normal);
    GroupSmtp->setEnabled(normal);
    GroupPop->setEnabled(normal);
    for (QWidget *w : FModeFields)
        w->setEnabled(normal);
    for (QWidget *w : FPopFields)
        w->setEnabled(normal && ckPOPbfSMTP->isChecked());
    for (QWidget *w : FAuthFields)
        w->setEnabled(normal && ckSMTPAuth->isChecked());
    if (FMessageOnly) {
        for (QWidget *w : FMessageFields)
            w->setEnabled(FEditable);
        EdSubject->setEnabled(FEditable);
        MemoBody->setEnabled(FEditable);
    }
}

TMailJob TFrmKvPostmanMain::FieldsToJob() const {
    TMailJob job = FJob;
    job.ExeKind = SelectedMode();
    job.UseDialup = ckUseDialup->isChecked();
    job.FromAddr = EdFromAddr->text().toStdString();
    job.SmtpServer = EdSMTPServer->text().toStdString();
    job.SmtpPort = EdSMTPPort->text().toStdString();
    job.SslType = cbxSSLType->currentIndex();
    job.Charset = cbxCharset->currentText().toStdString();
    job.SmtpAuth = ckSMTPAuth->isChecked();
    job.SmtpUser = EdSMTPUSER->text().toStdString();
    job.SmtpPwd = EdSMTPPwd->text().toStdString();
    job.PopBeforSmtp = ckPOPbfSMTP->isChecked();
    job.PopServer = EdPopServer->text().toStdString();
    job.PopPort = EdPopPort->text().toStdString();
    job.PopUser = EdPopUid->text().toStdString();
    job.PopPwd = EdPopPwd->text().toStdString();
    job.SleepAfterPop = spPOPAfTime->value();
    job.RetryCount = SpRetryCount->value();
    job.RetrySleep = SpRetryTime->value();
    job.To = MemoLines(MemoTo);
    job.Bcc = MemoLines(MemoBcc);
    job.Subject = EdSubject->text().toStdString();
    job.Body = MemoLines(MemoBody);
    job.IncludePaths = MemoLines(MemoReadFile);
    job.DeleteIncludeFile = ckReadFile->isChecked();
    job.AttachPaths = MemoLines(MemoIncludeFile);
    job.DeleteAttachFile = ckIncludeFile->isChecked();
    job.CommLog = ckDetailLog->isChecked();
    job.SaveLog = CheckBox3->isChecked();
    job.LogPath = Edit1->text().toStdString();
    return job;
}

void TFrmKvPostmanMain::JobToFields(const TMailJob &job) {
    FModes.SetMode(job.ExeKind);
    ckUseDialup->setChecked(job.UseDialup);
    EdFromAddr->setText(Q(job.FromAddr));
    EdSMTPServer->setText(Q(job.SmtpServer));
    EdSMTPPort->setText(Q(job.SmtpPort));
    cbxSSLType->setCurrentIndex(job.SslType);
    cbxCharset->setCurrentText(Q(job.Charset));
    ckSMTPAuth->setChecked(job.SmtpAuth);
    EdSMTPUSER->setText(Q(job.SmtpUser));
    EdSMTPPwd->setText(Q(job.SmtpPwd));
    ckPOPbfSMTP->setChecked(job.PopBeforSmtp);
    EdPopServer->setText(Q(job.PopServer));
    EdPopPort->setText(Q(job.PopPort));
    EdPopUid->setText(Q(job.PopUser));
    EdPopPwd->setText(Q(job.PopPwd));
    spPOPAfTime->setValue(job.SleepAfterPop);
    SpRetryCount->setValue(job.RetryCount);
    SpRetryTime->setValue(job.RetrySleep);
    SetMemoLines(MemoTo, job.To);
    SetMemoLines(MemoBcc, job.Bcc);
    EdSubject->setText(Q(job.Subject));
    SetMemoLines(MemoBody, job.Body);
    SetMemoLines(MemoReadFile, job.IncludePaths);
    ckReadFile->setChecked(job.DeleteIncludeFile);
    SetMemoLines(MemoIncludeFile, job.AttachPaths);
    ckIncludeFile->setChecked(job.DeleteAttachFile);
    ckDetailLog->setChecked(job.CommLog);
    CheckBox3->setChecked(job.SaveLog);
    Edit1->setText(Q(job.LogPath));
    SetRunModeControls(job.ExeKind);
}

std::string TFrmKvPostmanMain::WriteJob(const std::string &path) {
    std::string image;
    try {
        image = WriteMailJob(FieldsToJob(), UserPasswordProtector());
        if (path.empty())
            return image;
        WriteJobFileBytes(path, image);
    } catch (const EMailJob &e) {
        // Fields the file cannot hold differ from any file.
        if (path.empty())
            return {};
        QMessageBox::warning(this, "KvPostman", Q(e.what()));
        return image;
    }
    FFileData = image;
    ShowFileCaption(path);
    return image;
}

bool TFrmKvPostmanMain::ReadJob(const std::string &path) {
    TMailJob job = FieldsToJob();
    bool loaded = false;
    std::string bytes;
    try {
        bytes = ReadJobFileBytes(path);
        struct TAfter {
            TFrmKvPostmanMain &W;
            const std::string &Path;
            ~TAfter() {
                W.ShowFileCaption(Path);
                W.FHistories->AddHistory(Path);
                W.FHistories->UpDate();
            }
        } after{*this, path};
        try {
            loaded = ReadMailJob(bytes, job, UserPasswordProtector());
        } catch (const EMailJob &e) {
            JobToFields(job);
            SayOpenProblem("\"" + path + "\" " + e.what());
            return false;
        }
        JobToFields(job);
    } catch (const EMailJob &e) {
        JobToFields(job);
        SayOpenProblem(e.what());
        return false;
    }
    if (loaded)
        FFileData = WriteJob();
    if (OnOpenProblem)
        SayUnusableJob(path, bytes, loaded, OnOpenProblem);
    return loaded;
}

void TFrmKvPostmanMain::SayOpenProblem(const std::string &text) {
    if (OnOpenProblem)
        OnOpenProblem(text);
    else
        QMessageBox::warning(this, "KvPostman", Q(text));
}

void TFrmKvPostmanMain::ShowFileCaption(const std::string &path) { setWindowTitle(Q(MailCaption(path))); }

void TFrmKvPostmanMain::RunMain() {
    Button1->setEnabled(false);
    FJob = FieldsToJob();
    try {
        FRun.RunByMode();
    } catch (const std::exception &) {
        // The log holds what happened.
    }
    Button1->setEnabled(true);
}

void TFrmKvPostmanMain::Log(const std::string &line) { InsertLogLine(Memo2, line); }

void TFrmKvPostmanMain::OpenFile() {
    QString path = QFileDialog::getOpenFileName(this, "ファイル選択", QString(),
                                                QString("%1;;%2;;%3").arg(JobFilter, LogFilter, AllFilter));
    if (path.isEmpty())
        return;
    FFileName = path.toStdString();
    ReadJob(FFileName);
}

bool TFrmKvPostmanMain::SaveOver() {
    if (FFileName.empty())
        return SaveAs();
    WriteJob(FFileName);
    return true;
}

bool TFrmKvPostmanMain::SaveAs() {
    QFileDialog dialog(this, "保存ファイル選択", Q(FFileName), JobFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("KIM");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    FFileName = dialog.selectedFiles().front().toStdString();
    WriteJob(FFileName);
    return true;
}

void TFrmKvPostmanMain::OpenRecentEntry(const std::string &path) {
    FFileName = path;
    std::error_code code;
    if (std::filesystem::exists(path, code)) {
        ReadJob(path);
        return;
    }
    if (OnOpenProblem)
        OnOpenProblem("\"" + path + "\": no such job file");
    std::vector<std::string> rest;
    for (const std::string &entry : FHistories->List())
        if (entry != path)
            rest.push_back(entry);
    FHistories->ClearHistory();
    for (auto it = rest.rbegin(); it != rest.rend(); ++it)
        FHistories->AddHistory(*it);
    FHistories->UpDate();
}

void TFrmKvPostmanMain::ShowAddressDialog() {
    std::string error;
    if (!AddressDialog->Prepare(MemoLines(MemoTo), MemoLines(MemoBcc), error)) {
        QMessageBox::warning(this, "宛先の設定", Q(error));
        return;
    }
    if (AddressDialog->exec() != QDialog::Accepted)
        return;
    SetMemoLines(MemoTo, AddressDialog->To());
    SetMemoLines(MemoBcc, AddressDialog->Bcc());
}

void TFrmKvPostmanMain::OnWMINIT_KIM(const std::vector<std::string> &words) {
    bool messageOnly = false, editable = false;
    std::string job;
    for (const std::string &word : words) {
        // A job file first: an absolute path also begins with "/".
        if (QString::fromStdString(word).toUpper().contains(".KIM")) {
            job = word;
        } else if (!word.empty() && word[0] == '/') {
            messageOnly |= word.find('M') != std::string::npos;
            editable |= word.find('E') != std::string::npos;
        }
    }
    if (messageOnly) {
        FMessageOnly = true;
        FEditable = editable;
        Pages->setTabVisible(0, false);
        Pages->setTabVisible(2, false);
        Pages->setCurrentIndex(1);
        SetRunModeControls(SelectedMode());
    }
    if (!job.empty())
        OpenRecentEntry(job);
}

bool TFrmKvPostmanMain::Modified() const {
    return const_cast<TFrmKvPostmanMain *>(this)->WriteJob() != FFileData;
}

void TFrmKvPostmanMain::closeEvent(QCloseEvent *event) {
    if (!Modified()) {
        event->accept();
        return;
    }
    QMessageBox ask(QMessageBox::Information, "KvPostman", "変更内容を保存しますか？",
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
    int answer = ask.exec();
    if (answer == QMessageBox::Cancel) {
        event->ignore();
        return;
    }
    if (answer == QMessageBox::Yes) {
        // A save that failed keeps the window open with its changes; a cancelled save dialog
        // of a new job closes it all the same.
        if (SaveOver() && Modified()) {
            event->ignore();
            return;
        }
    }
    event->accept();
}
