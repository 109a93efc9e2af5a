// The keypad and group-name dialogs.
#include "schedule/scheduler/forms/SmallDialogs.h"

#include "platform/ui/StdCtrls.h"
#include "shared/services/widgets/FormShowModalNested.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

// Builds the keypad from two parallel tables, captions and object names, which must stay in the
// same order. The twelfth key is named Button15 because Button12 to Button14 are BS, C and ENTER.
TFormPasswd::TFormPasswd(QWidget *owner) : TForm(owner) {
    setObjectName("FormPasswd");
    SetCaption("パスワード");
    SetBorderStyle(bsDialog);
    SetClientSize(266, 250);
    QFont f("Arial");
    f.setPixelSize(21);
    setFont(f);
    Edit1 = new TEdit(this, "Edit1");
    Edit1->setGeometry(8, 8, 217, 32);
    Edit1->SetPasswordChar(true);
    const char *captions[12] = {"7", "8", "9", "4", "5", "6", "1", "2", "3", "0", "A", "B"};
    const char *names[12] = {"Button1", "Button2", "Button3", "Button4",  "Button5",  "Button6",
                             "Button7", "Button8", "Button9", "Button10", "Button11", "Button15"};
    for (int i = 0; i < 12; ++i) {
        auto *button = new TButton(this, names[i], captions[i]);
        // Three keys to a row: key 10, "A", has column 1 and row 3 and so stands at 8 + 56 = 64,
        // 56 + 144 = 200.
        button->setGeometry(8 + 56 * (i % 3), 56 + 48 * (i / 3), 49, 41);
        std::string caption = captions[i];
        button->OnClick = [this, caption] { Edit1->SetText(Edit1->Text() + caption); };
    }
    auto *clear = new TButton(this, "Button13", "C");
    clear->setGeometry(176, 55, 81, 41);
    clear->OnClick = [this] { Edit1->SetText(""); };
    auto *back = new TButton(this, "Button12", "BS");
    back->setGeometry(176, 104, 81, 41);
    back->OnClick = [this] {
        QString text = Edit1->text();
        // Chopping an empty text leaves it empty, so BS needs no check.
        text.chop(1);
        Edit1->setText(text);
    };
    auto *enter = new TButton(this, "Button14", "ENTER", mrOk);
    enter->setGeometry(176, 152, 81, 89);
}

// Moves the dialog back from the right and bottom edges of the cursor's screen. QRect::right() is
// the last column inside, hence the + 1: on a desktop 1024 wide it is 1023, and a window 266 wide
// opened at x = 900 moves to 758 and ends exactly at 1023.
void TFormPasswd::PlaceAt(QPoint cursor) {
    QScreen *screen = QGuiApplication::screenAt(cursor);
    // A cursor outside every screen gives null; the primary screen then serves, and a fixed 1024 x
    // 768 area if there is none either.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    QRect desk = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    QSize size = frameGeometry().size();
    int left = cursor.x(), top = cursor.y();
    if (left + size.width() >= desk.right())
        left = desk.right() - size.width() + 1;
    if (top + size.height() >= desk.bottom())
        top = desk.bottom() - size.height() + 1;
    move(left, top);
}

// Text is input as well as output: what it holds is put into the field first. Any end other than
// ENTER leaves it unchanged.
bool TFormPasswd::Execute() {
    PlaceAt(QCursor::pos());
    Edit1->SetText(Text);
    if (FormShowModalNested(this) != mrOk)
        return false;
    Text = Edit1->Text();
    return true;
}

// The buttons only end the dialog with mrOk or mrCancel. Filling Edit1 beforehand and reading it
// afterwards is left to the caller.
TGNForm::TGNForm(QWidget *owner) : TForm(owner) {
    setObjectName("GNForm");
    SetBorderStyle(bsDialog);
    SetClientSize(284, 84);
    Edit1 = new TEdit(this, "Edit1");
    Edit1->setGeometry(8, 8, 257, 20);
    Button1 = new TButton(this, "Button1", "OK", mrOk);
    Button1->setGeometry(72, 40, 97, 25);
    Button2 = new TButton(this, "Button2", "Cancel", mrCancel);
    Button2->setGeometry(176, 40, 97, 25);
}
