// The panel's keypad login: shown in place of the panel windows while a login is required. The
// operator picks or types a user name and enters the password with the on-screen keypad; the
// login is checked by the user-security service. Success is posted as LoginSucceeded; a failure
// shows nothing, and the dialog never closes itself.
#pragma once

#include "panel/helpers/PanelModelessDialog.h"

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CKeypadLoginDlg : public CPanelModelessDialog {
    Q_OBJECT
public:
    static constexpr int MaxPassword = 255;
    static constexpr int TemplateId = 165;

    explicit CKeypadLoginDlg(QWidget *parent = nullptr);

    // Texts are UTF-8; the security handle belongs to the panel view.
    void Prepare(const std::string &prompt, intptr_t *session, int32_t right1, int32_t right2, bool showUserList);
    // Logs in without typing; on failure the user name is shown and the password emptied.
    void LoginAs(const std::string &user, const std::string &password);

    // "0" to "9", "C" and "BS" act on the password; "Login" logs in; "Cancel" does nothing.
    void PressKey(const std::string &key);
    void Login();

    QComboBox *UserCombo() const { return m_hUserCombo; }
    QLineEdit *PasswordEdit() const { return FPassword; }
    QLabel *PromptLabel() const { return FPrompt; }
    QPushButton *LoginButton() const { return FLogin; }

signals:
    // Posted after a successful login (the view's message 2125 with wParam 0).
    void LoginSucceeded();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool TryLogin(const std::string &user, const std::string &password);
    QRect Units(int x, int y, int w, int h) const;

    QComboBox *m_hUserCombo;
    intptr_t *m_phSession = nullptr;
    int32_t m_nRight1 = 0;
    int32_t m_nRight2 = 0;
    QLabel *FPrompt;
    QLineEdit *FPassword;
    QPushButton *FLogin;
};
