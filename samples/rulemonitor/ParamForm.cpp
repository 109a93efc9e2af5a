// The rule monitor's settings window.
#include "samples/rulemonitor/ParamForm.h"

#include "platform/system/MessageBox.h"
#include "platform/ui/Dialogs.h"
#include "samples/rulemonitor/ParamFile.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace liverule {

namespace {

const char *const Caption = "アラーム監視設定";
const char *const ChartFilter = "KorSPC設定ファイル (*.xml)|*.xml|";
const char *const ParamFilter = "Alarm設定ファイル (*.txt)|*.txt|";

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

std::string S(const QLineEdit *edit) {
    return edit->text().toStdString();
}

void Refuse(const std::string &text) {
    KvMessageBox(text, Caption, MB_OK | MB_ICONERROR);
}

// A whole number in [low, high] from a field, or the field's message.
bool FieldNumber(const QLineEdit *edit, int low, int high, const std::string &name, int &value) {
    // Trimming lets the " 5" that ListClicked writes pass as 5. The message further down quotes
    // the field untrimmed, as the user typed it.
    const std::string text = edit->text().trimmed().toStdString();
    size_t used = 0;
    long number = 0;
    // std::stol throws when there is no leading number or when it does not fit a long. Both cases
    // set used to npos, so the comparison below refuses them together with trailing text: "12a"
    // stops at used 2 while the size is 3.
    try {
        number = std::stol(text, &used, 10);
    } catch (...) {
        used = std::string::npos;
    }
    if (text.empty() || used != text.size()) {
        Refuse("'" + S(edit) + "' は有効な整数ではありません");
        return false;
    }
    // The range is checked while the number is still a long, so the narrowing to int below cannot
    // change it.
    if (number < low || number > high) {
        Refuse(name + "は " + std::to_string(low) + " から " + std::to_string(high) + " の整数です");
        return false;
    }
    value = static_cast<int>(number);
    return true;
}

QLineEdit *Edit(const char *name) {
    auto *edit = new QLineEdit;
    edit->setObjectName(name);
    return edit;
}

QPushButton *Button(const char *name, const char *caption) {
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    return button;
}

// Shows a modal choice and gives "" on cancel, which Choose, Open and Save take as "leave
// everything as it is".
std::string DefaultChoice(QWidget *owner, bool saving, const std::string &filter) {
    std::unique_ptr<TOpenDialog> dialog = saving ? std::make_unique<TSaveDialog>(owner) : std::make_unique<TOpenDialog>(owner);
    dialog->Filter = filter;
    return dialog->Execute() ? dialog->FileName : std::string();
}

} // namespace

// Widgets are created without a parent; adding them to layouts under this dialog hands them over
// to it. FillFromHost has to come last, because it writes to nearly all of the fields and to the
// list.
TParamForm::TParamForm(TParamHost &host, QWidget *parent) : QDialog(parent), FHost(host) {
    setObjectName("ParamForm");
    setWindowTitle(Caption);
    // The handlers call through this member on each click, so a replacement set after construction
    // takes effect at once.
    ChooseFile = [this](bool saving, const std::string &filter) { return DefaultChoice(this, saving, filter); };

    edtSName = Edit("edtSName");
    edtUID = Edit("edtUID");
    edtPWD = Edit("edtPWD");
    edtPWD->setEchoMode(QLineEdit::Password);
    edtTable = Edit("edtTable");
    edtDName = Edit("edtDName");
    edtSQL = Edit("edtSQL");
    edtPName = Edit("edtPName");
    edtTimer = Edit("edtTimer");
    chkUse = new QCheckBox("起動時にアラーム監視の自動開始");
    chkUse->setObjectName("chkUse");
    chkMailUse = new QCheckBox("メール送信有効");
    chkMailUse->setObjectName("chkMailUse");
    lstMail = new QListWidget;
    lstMail->setObjectName("lstMail");
    edtRuleNo = Edit("edtRuleNo");
    edtMail = Edit("edtMail");
    edtFileName = Edit("edtFileName");
    btnChoose = Button("btnChoose", "選択");
    btnChange = Button("btnChange", "変更");
    btnDelete = Button("btnDelete", "削除");
    btnOpen = Button("btnOpen", "開く");
    btnSave = Button("btnSave", "保存");
    btnOK = Button("btnOK", "OK");
    btnCancel = Button("btnCancel", "Cancel");

    auto *db = new QGroupBox("データベース設定");
    auto *dbGrid = new QGridLayout(db);
    const std::pair<const char *, QLineEdit *> rows[] = {{"ソース名", edtSName},
                                                         {"ユーザ名", edtUID},
                                                         {"パスワード", edtPWD},
                                                         {"テーブル名", edtTable},
                                                         {"日付時刻フィールド名", edtDName},
                                                         {"データフィールド名", edtSQL}};
    // The counter runs on past the loop: the six pairs take rows 0 to 5, then the chart file gets
    // row 6, the interval row 7 and the check box row 8.
    int row = 0;
    for (const auto &[label, edit] : rows) {
        dbGrid->addWidget(new QLabel(label), row, 0);
        dbGrid->addWidget(edit, row, 1, 1, 2);
        ++row;
    }
    dbGrid->addWidget(new QLabel("KorSPC設定ファイル名"), row, 0);
    dbGrid->addWidget(edtPName, row, 1);
    dbGrid->addWidget(btnChoose, row, 2);
    ++row;
    auto *interval = new QHBoxLayout;
    interval->addWidget(edtTimer);
    interval->addWidget(new QLabel("ｍｓ"));
    interval->addStretch();
    dbGrid->addWidget(new QLabel("インターバル"), row, 0);
    dbGrid->addLayout(interval, row, 1, 1, 2);
    ++row;
    dbGrid->addWidget(chkUse, row, 0, 1, 3);
    dbGrid->setColumnStretch(1, 1);
    edtPName->setMinimumWidth(260);

    auto *mail = new QGroupBox("メール設定");
    auto *mailGrid = new QGridLayout(mail);
    mailGrid->addWidget(chkMailUse, 0, 0, 1, 4);
    mailGrid->addWidget(new QLabel("メール設定一覧"), 1, 0, 1, 4);
    mailGrid->addWidget(lstMail, 2, 0, 1, 4);
    mailGrid->addWidget(new QLabel("ルール№"), 3, 0);
    mailGrid->addWidget(edtRuleNo, 3, 1);
    mailGrid->addWidget(btnChange, 3, 2);
    mailGrid->addWidget(btnDelete, 3, 3);
    mailGrid->addWidget(new QLabel("メール設定"), 4, 0);
    mailGrid->addWidget(edtMail, 4, 1, 1, 3);
    mailGrid->setColumnStretch(1, 1);
    lstMail->setMinimumHeight(160);
    // " 100" is the longest text ListClicked puts here, leading blank included.
    edtRuleNo->setMinimumWidth(edtRuleNo->fontMetrics().horizontalAdvance(" 100") + 16);

    auto *file = new QHBoxLayout;
    file->addWidget(new QLabel("ファイル名"));
    file->addWidget(edtFileName, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {btnSave, btnOpen, btnOK, btnCancel})
        buttons->addWidget(b);

    auto *columns = new QHBoxLayout;
    columns->addWidget(db, 1);
    columns->addWidget(mail, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(file);
    layout->addLayout(buttons);

    // The signal follows the current row, so moving by keyboard or from code fills the fields too.
    // It also reports -1 when the list loses its current row, which ListClicked ignores.
    connect(lstMail, &QListWidget::currentRowChanged, this, [this](int r) { ListClicked(r); });
    connect(btnChange, &QPushButton::clicked, this, [this] { Change(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { Delete(); });
    connect(btnChoose, &QPushButton::clicked, this, [this] { Choose(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { Open(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { Ok(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    btnOK->setDefault(true);

    // This starts as the host's file but may part from it later: Save points it elsewhere without
    // telling the host.
    FFilePath = FHost.ParamFile();
    FillFromHost();
}

// Discards whatever was edited in the window, including commands changed in FMailP, and shows the
// host's settings again. The rule number and command fields below the list are not reset.
void TParamForm::FillFromHost() {
    const TMonitorSettings &s = FHost.Settings();
    edtSName->setText(Q(s.SName));
    edtUID->setText(Q(s.UID));
    edtPWD->setText(Q(s.PWD));
    edtTable->setText(Q(s.Table));
    edtDName->setText(Q(s.DName));
    edtSQL->setText(Q(s.SQL));
    edtPName->setText(Q(s.PName));
    edtTimer->setText(QString::number(s.Timer));
    // Only the value 1 ticks the box. Collect writes back 1 or 0, so another number from a file
    // becomes 0 on the next save.
    chkUse->setChecked(s.bUSE == 1);
    chkMailUse->setChecked(s.bMailUse == 1);
    lstMail->clear();
    for (int i = 0; i < StoredRuleCount; ++i) {
        // Index i holds rule i + 1, here and in the list. Copy and row are set together, so row 4
        // reads " 5 : " followed by FMailP[4].
        FMailP[static_cast<size_t>(i)] = s.MailP[static_cast<size_t>(i)];
        lstMail->addItem(Q(" " + std::to_string(i + 1) + " : " + FMailP[static_cast<size_t>(i)]));
    }
    edtFileName->setText(Q(FHost.ParamFile()));
}

void TParamForm::ListClicked(int r) {
    if (r < 0 || r >= StoredRuleCount)
        return;
    edtRuleNo->setText(Q(" " + std::to_string(r + 1)));
    edtMail->setText(Q(FMailP[static_cast<size_t>(r)]));
}

// Expects a rule from 1 to StoredRuleCount and a filled list, since item() returns null for a row
// that does not exist.
void TParamForm::ShowLine(int rule) {
    lstMail->item(rule - 1)->setText(Q(" " + std::to_string(rule) + " : " + FMailP[static_cast<size_t>(rule - 1)]));
}

// The target is the number typed in edtRuleNo, not the selected row: "7" replaces FMailP[6] even
// while row 4 is selected. Only the window's copy changes; the file is written by SaveParam.
void TParamForm::Change() {
    int rule = 0;
    if (!FieldNumber(edtRuleNo, 1, StoredRuleCount, "ルール№", rule))
        return;
    FMailP[static_cast<size_t>(rule - 1)] = S(edtMail);
    ShowLine(rule);
}

// Deleting stores an empty command through Change. The list keeps its 100 rows and the other rules
// keep their numbers.
void TParamForm::Delete() {
    edtMail->clear();
    Change();
}

void TParamForm::Choose() {
    const std::string path = ChooseFile(false, ChartFilter);
    if (!path.empty())
        edtPName->setText(Q(path));
}

// The fields are refilled whether or not the read succeeds. After a failed read the host still has
// its former settings, so those are what the window shows.
void TParamForm::Open() {
    const std::string path = ChooseFile(false, ParamFilter);
    if (path.empty())
        return;
    edtFileName->setText(Q(path));
    FFilePath = path;
    FHost.file_read(path);
    FillFromHost();
}

// Moves the window to the chosen file and writes it, but the host is not asked to read it, so the
// monitor goes on with its present settings.
void TParamForm::Save() {
    const std::string path = ChooseFile(true, ParamFilter);
    if (path.empty())
        return;
    edtFileName->setText(Q(path));
    FFilePath = path;
    SaveParam();
}

// The write must come before the read, because the host takes the edited values from the file and
// not from this window. A refused save returns early and leaves the window open for correction.
void TParamForm::Ok() {
    if (!SaveParam())
        return;
    FHost.file_read(FFilePath);
    accept();
}

// The interval is checked before anything is assigned, so a false result leaves the caller's
// settings untouched.
bool TParamForm::Collect(TMonitorSettings &s) {
    int timer = 0;
    // 32767 is the largest 16-bit signed value, which is why the cast to int16_t below keeps the
    // number intact.
    if (!FieldNumber(edtTimer, 1, 32767, "インターバル", timer))
        return false;
    s.SName = S(edtSName);
    s.UID = S(edtUID);
    s.PWD = S(edtPWD);
    s.Table = S(edtTable);
    s.DName = S(edtDName);
    s.SQL = S(edtSQL);
    s.PName = S(edtPName);
    s.Timer = static_cast<std::int16_t>(timer);
    s.bUSE = chkUse->isChecked() ? 1 : 0;
    s.bMailUse = chkMailUse->isChecked() ? 1 : 0;
    // The commands come from FMailP. Text typed into edtMail counts only after Change has stored
    // it there.
    for (int i = 0; i < StoredRuleCount; ++i)
        s.MailP[static_cast<size_t>(i)] = FMailP[static_cast<size_t>(i)];
    return true;
}

bool TParamForm::SaveParam() {
    if (FFilePath.empty()) {
        Refuse("ファイル名がありません：「保存」で保存先を選んでください");
        return false;
    }
    // Fields are gathered in a local object, so a bad interval stops the save before the file is
    // touched.
    TMonitorSettings s;
    if (!Collect(s))
        return false;
    try {
        // The interval is passed a second time as raw text, since the file stores it as typed.
        WriteParamFile(FFilePath, s, S(edtTimer));
    } catch (const EParamFile &e) {
        Refuse(e.what());
        return false;
    }
    return true;
}

} // namespace liverule
