// The panel's keypad login.
#include "panel/dialogs/KeypadLoginDlg.h"

#include "platform/system/CodePage.h"
#include "web/security/KvGuard.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <string.h>

namespace {

// The keypad, row by row: label and column.
const char *const Keys[4][3] = {{"7", "8", "9"}, {"4", "5", "6"}, {"1", "2", "3"}, {"0", "C", "BS"}};

} // namespace

CKeypadLoginDlg::CKeypadLoginDlg(QWidget *parent) : CPanelModelessDialog(parent) {
    // 210 x 116 dialog units of the 9-point dialog font; wider where a text needs it.
    FPrompt = new QLabel(this);
    auto *userLabel = new QLabel("User", this);
    auto *passwordLabel = new QLabel("Passwd", this);
    m_hUserCombo = new QComboBox(this);
    m_hUserCombo->setEditable(true);
    m_hUserCombo->setInsertPolicy(QComboBox::NoInsert);
    FPassword = new QLineEdit(this);
    FPassword->setEchoMode(QLineEdit::Password);
    FPassword->setMaxLength(MaxPassword);
    FLogin = new QPushButton("Login", this);
    FLogin->setDefault(true);

    const QFontMetrics metrics(font());
    const int labelRight = std::max(metrics.horizontalAdvance(userLabel->text()),
                                    metrics.horizontalAdvance(passwordLabel->text())) + Units(4, 0, 0, 0).x() + 6;
    const int fieldX = std::max(Units(40, 0, 0, 0).x(), labelRight);
    const int rowHeight = std::max(Units(0, 0, 0, 12).height(), m_hUserCombo->sizeHint().height());
    FPrompt->setGeometry(Units(4, 4, 196, 8));
    userLabel->setGeometry(QRect(Units(4, 22, 0, 0).topLeft(), QSize(fieldX - Units(4, 0, 0, 0).x(), rowHeight)));
    m_hUserCombo->setGeometry(QRect(QPoint(fieldX, Units(0, 20, 0, 0).y()), QSize(Units(0, 0, 92, 0).width(), rowHeight)));
    passwordLabel->setGeometry(
        QRect(QPoint(Units(4, 0, 0, 0).x(), Units(0, 40, 0, 0).y() + rowHeight + 4), QSize(fieldX, rowHeight)));
    FPassword->setGeometry(QRect(QPoint(fieldX, Units(0, 40, 0, 0).y() + rowHeight + 4),
                                 QSize(Units(0, 0, 92, 0).width(), rowHeight)));
    FLogin->setGeometry(Units(8, 88, 44, 20));

    const int keysLeft = std::max(Units(140, 0, 0, 0).x(), fieldX + Units(0, 0, 100, 0).width());
    const int keyWidth = std::max(Units(0, 0, 16, 0).width(), metrics.horizontalAdvance("BS") + 12);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            const std::string key = Keys[row][column];
            auto *button = new QPushButton(QString::fromStdString(key), this);
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoDefault(false);
            button->setObjectName(QString::fromStdString("key" + key));
            button->setGeometry(QRect(QPoint(keysLeft + column * (keyWidth + Units(4, 0, 0, 0).x()), Units(0, 12 + 24 * row, 0, 0).y()),
                                      QSize(keyWidth, Units(0, 0, 0, 20).height())));
            connect(button, &QPushButton::clicked, this, [this, key] { PressKey(key); });
        }
    connect(FLogin, &QPushButton::clicked, this, &CKeypadLoginDlg::Login);
    connect(FPassword, &QLineEdit::returnPressed, this, &CKeypadLoginDlg::Login);
    resize(std::max(Units(0, 0, 210, 0).width(), keysLeft + 3 * keyWidth + 2 * Units(4, 0, 0, 0).x() + Units(4, 0, 0, 0).x()),
           Units(0, 0, 0, 116).height());
}

QRect CKeypadLoginDlg::Units(int x, int y, int w, int h) const {
    const QFontMetrics metrics(font());
    const int ux = metrics.averageCharWidth(), uy = metrics.height();
    return QRect(x * ux / 4, y * uy / 8, w * ux / 4, h * uy / 8);
}

void CKeypadLoginDlg::Prepare(const std::string &prompt, intptr_t *session, int32_t right1, int32_t right2,
                              bool showUserList) {
    FPrompt->setText(QString::fromStdString(prompt));
    if (showUserList)
        KvSecSetUserList(session, m_hUserCombo);
    else
        m_hUserCombo->clear();
    m_phSession = session;
    m_nRight1 = right1;
    m_nRight2 = right2;
    FPassword->clear();
    m_hUserCombo->setEditText(QString());
}

void CKeypadLoginDlg::PressKey(const std::string &key) {
    QString text = FPassword->text();
    if (key == "C") {
        FPassword->clear();
        return;
    }
    if (key == "BS") {
        if (text.isEmpty())
            return;
        text.chop(1);
    } else if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') {
        // The field holds at most MaxPassword characters; a full one takes no more digits.
        if (text.size() < MaxPassword)
            text += QChar(key[0]);
    } else
        return;
    FPassword->setText(text);
    FPassword->setCursorPosition(static_cast<int>(text.size()));
    FPassword->setFocus();
}

bool CKeypadLoginDlg::TryLogin(const std::string &user, const std::string &password) {
    const std::string ansiUser = Utf8ToAnsi(user);
    std::string ansiPassword = Utf8ToAnsi(password);
    const bool accepted = KvSecLogin(1, m_phSession, ansiUser.c_str(), ansiPassword.c_str(), m_nRight1, m_nRight2) == 1;
    explicit_bzero(ansiPassword.data(), ansiPassword.size());
    if (!accepted)
        return false;
    QMetaObject::invokeMethod(this, [this] { emit LoginSucceeded(); }, Qt::QueuedConnection);
    return true;
}

void CKeypadLoginDlg::Login() {
    std::string password = FPassword->text().toStdString();
    TryLogin(m_hUserCombo->currentText().toStdString(), password);
    explicit_bzero(password.data(), password.size());
}

void CKeypadLoginDlg::LoginAs(const std::string &user, const std::string &password) {
    if (TryLogin(user, password))
        return;
    m_hUserCombo->setEditText(QString::fromStdString(user));
    FPassword->clear();
}

void CKeypadLoginDlg::keyPressEvent(QKeyEvent *event) {
    // Escape (the Cancel command) neither closes nor hides the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
