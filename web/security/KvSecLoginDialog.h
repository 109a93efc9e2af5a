// The login dialog of the user-security library: user name (with the service's user list),
// password with an on-screen keypad for touch panels, and a comment from the service's list.
// It logs in through the library and closes only on a successful login or on Cancel.
#pragma once

#include "platform/ui/Form.h"

#include <cstdint>
#include <string>

class TButton;
class TComboBox;
class TEdit;

enum TKvSecDialogLanguage { klEnglish, klJapanese };

// The version matching the user-interface language of the system.
TKvSecDialogLanguage KvSecDialogLanguage();

class KvSecLoginDialog : public TForm {
    Q_OBJECT
public:
    explicit KvSecLoginDialog(TKvSecDialogLanguage language = KvSecDialogLanguage());

    // Filled by the caller before ShowModal; texts are ANSI as the library's callers pass them.
    intptr_t *FHandle = nullptr;
    std::string FTitle;
    std::string FInfo1;
    std::string FInfo2;
    int32_t FCommentKind = 0;
    int32_t FRight1 = 0;
    int32_t FRight2 = 0;
    int32_t FCommit = 0;
    int32_t FFillUserList = 1;

    // Results after mrOk (ANSI).
    std::string FUserChosen;
    std::string FCommentChosen;

    // The keypad: "0" to "9", "C" and "BS", as the buttons act on the password edit.
    void KeypadPress(const std::string &key);
    TEdit *PasswordEdit() const { return FPasswordEdit; }
    TComboBox *UserCombo() const { return FUserCombo; }
    TComboBox *CommentCombo() const { return FCommentCombo; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Build(TKvSecDialogLanguage language);
    void OkClick();
    QRect Units(int x, int y, int w, int h) const;

    TEdit *FInfoEdit1 = nullptr;
    TEdit *FInfoEdit2 = nullptr;
    TComboBox *FUserCombo = nullptr;
    TEdit *FPasswordEdit = nullptr;
    TComboBox *FCommentCombo = nullptr;
    bool FInitialised = false;
    int FBaseX = 6;
    int FBaseY = 12;
};
