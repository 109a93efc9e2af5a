// The login dialog in its English and Japanese versions, laid out in dialog units of its font
// so that both look as designed; the keypad edits the password as a touch panel user expects.
#include "web/security/KvSecLoginDialog.h"

#include "platform/system/CodePage.h"
#include "platform/ui/StdCtrls.h"
#include "web/security/KvSecOperations.h"

#include <QFontMetrics>
#include <QLocale>

namespace {

struct TKeypadKey {
    int Id;
    const char *Caption;
};

// Rows top to bottom of three columns.
constexpr TKeypadKey kKeypad[12] = {{1034, "7"}, {1035, "8"}, {1036, "9"}, {1037, "4"}, {1038, "5"}, {1039, "6"},
                                    {1040, "1"}, {1041, "2"}, {1042, "3"}, {1043, "0"}, {1044, "C"}, {1045, "BS"}};

constexpr int kPasswordMax = 32;
constexpr int kUserMax = 32;
constexpr int kCommentMax = 64;

} // namespace

TKvSecDialogLanguage KvSecDialogLanguage() {
    return QLocale::system().language() == QLocale::Japanese ? klJapanese : klEnglish;
}

KvSecLoginDialog::KvSecLoginDialog(TKvSecDialogLanguage language) : TForm(nullptr) {
    setObjectName("KvSecLoginDialog");
    Build(language);
}

QRect KvSecLoginDialog::Units(int x, int y, int w, int h) const {
    return QRect(x * FBaseX / 4, y * FBaseY / 8, w * FBaseX / 4, h * FBaseY / 8);
}

void KvSecLoginDialog::Build(TKvSecDialogLanguage language) {
    bool japanese = language == klJapanese;
    QFont face;
    if (japanese)
        face.setFamilies({QString::fromUtf8("ＭＳ Ｐゴシック"), "IPAPGothic", "IPAGothic"});
    else
        face.setFamilies({"Tahoma", "DejaVu Sans", "IPAPGothic"});
    face.setPointSize(9);
    setFont(face);
    // Dialog base units: the average width of the Latin letters and the height of the font.
    QFontMetrics metrics(face);
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    FBaseX = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    FBaseY = metrics.height();

    SetBorderStyle(bsToolWindow);
    SetClientSize(246 * FBaseX / 4, 112 * FBaseY / 8);
    int left = japanese ? 44 : 48;

    // Read-only edits without a border read as text on the dialog's face, yet can be copied.
    auto info = [this](const char *name, int y) {
        auto *edit = new TEdit(this, name);
        edit->setReadOnly(true);
        edit->setFrame(false);
        edit->setFocusPolicy(Qt::NoFocus);
        QPalette palette = edit->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Window));
        edit->setPalette(palette);
        edit->setGeometry(Units(8, y, 164, 12));
        return edit;
    };
    FInfoEdit1 = info("Info1", 4);
    FInfoEdit2 = info("Info2", 20);

    (new TLabel(this, "UserLabel", japanese ? "ユーザ名" : "User"))->setGeometry(Units(8, 36, 36, 12));
    (new TLabel(this, "PasswordLabel", japanese ? "パスワード" : "Password"))->setGeometry(Units(8, 52, 38, 12));
    (new TLabel(this, "CommentLabel", japanese ? "備考" : "Comment"))->setGeometry(Units(8, 68, 36, 12));

    // The drop-down lists open below the 12-unit edit part; only that part is placed.
    FUserCombo = new TComboBox(this, "UserName", csDropDown);
    FUserCombo->lineEdit()->setMaxLength(kUserMax);
    FUserCombo->setGeometry(Units(left, 35, 120, 14));
    FPasswordEdit = new TEdit(this, "Password");
    FPasswordEdit->SetPasswordChar(true);
    FPasswordEdit->setMaxLength(kPasswordMax);
    FPasswordEdit->setGeometry(Units(left, 52, 120, 12));
    FCommentCombo = new TComboBox(this, "Comment", csDropDown);
    FCommentCombo->lineEdit()->setMaxLength(kCommentMax);
    FCommentCombo->setGeometry(Units(left, 67, 120, 14));

    auto *ok = new TButton(this, "OK", "OK");
    ok->SetDefault(true);
    ok->setGeometry(Units(124, 88, 50, 20));
    ok->OnClick = [this] { OkClick(); };
    auto *cancel = new TButton(this, "Cancel", "Cancel", mrCancel);
    cancel->Cancel = true;
    cancel->setGeometry(Units(184, 88, 50, 20));

    for (int i = 0; i < 12; ++i) {
        const TKeypadKey &key = kKeypad[i];
        auto *button = new TButton(this, std::string("Key") + key.Caption, key.Caption);
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(Units(176 + 20 * (i % 3), 4 + 20 * (i / 3), 16, 16));
        std::string caption = key.Caption;
        button->OnClick = [this, caption] { KeypadPress(caption); };
    }
    setTabOrder(FUserCombo, FPasswordEdit);
    setTabOrder(FPasswordEdit, FCommentCombo);
    setTabOrder(FCommentCombo, ok);
    setTabOrder(ok, cancel);
}

void KvSecLoginDialog::showEvent(QShowEvent *event) {
    if (!FInitialised) {
        FInitialised = true;
        SetCaption(AnsiToUtf8(FTitle));
        FInfoEdit1->SetText(AnsiToUtf8(FInfo1));
        FInfoEdit2->SetText(AnsiToUtf8(FInfo2));
        if (FFillUserList)
            GuardSetUserList(FHandle, FUserCombo);
        GuardSetCommentList(FHandle, FCommentKind, FCommentCombo);
        FUserCombo->setCurrentIndex(-1);
        FUserCombo->SetText("");
        FCommentCombo->setCurrentIndex(-1);
        FCommentCombo->SetText("");
        FUserCombo->setFocus();
    }
    TForm::showEvent(event);
}

void KvSecLoginDialog::OkClick() {
    std::string user = Utf8ToAnsi(FUserCombo->Text());
    if (user.empty())
        return;
    std::string password = Utf8ToAnsi(FPasswordEdit->Text());
    if (GuardLogin(FCommit, FHandle, user.c_str(), password.c_str(), FRight1, FRight2) == 0)
        return;
    FCommentChosen = Utf8ToAnsi(FCommentCombo->Text());
    FUserChosen = user;
    SetModalResult(mrOk);
}

void KvSecLoginDialog::KeypadPress(const std::string &key) {
    QString text = FPasswordEdit->text();
    if (key == "C") {
        FPasswordEdit->clear();
        return;
    }
    if (key == "BS") {
        if (text.isEmpty())
            return;
        // The last character, so that a double-byte character is never cut in half.
        text.chop(1);
    } else {
        if (Utf8ToAnsi(text.toStdString()).size() >= kPasswordMax)
            return;
        text += QString::fromStdString(key);
    }
    FPasswordEdit->setText(text);
    FPasswordEdit->setCursorPosition(static_cast<int>(text.size()));
    FPasswordEdit->setFocus();
}
