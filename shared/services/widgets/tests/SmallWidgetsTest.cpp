// The small inputs: the numeric spin edit's notations, limits and character filter; the
// repeating button; the grouped picture buttons; showing a dialog modally.
#include "shared/services/widgets/FormShowModalNested.h"
#include "shared/services/widgets/KBmpButton.h"
#include "shared/services/widgets/RepeatBtn.h"
#include "shared/services/widgets/SpinHexEdit.h"

#include "platform/ui/DialogDriver.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include "WidgetTest.h"

#include <QClipboard>
#include <QElapsedTimer>

#include <tuple>

namespace {

// The second edit is there to take the focus away, since leaving the spin edit is what makes it
// rewrite its text.
class SpinHex : public ::testing::Test {
protected:
    void SetUp() override {
        fEdit = new TSpinHexEdit(fWindow.Window(), "Spin");
        fOther = new TEdit(fWindow.Window(), "Other");
        fOther->move(0, 40);
        fWindow.Activate();
        fEdit->setFocus();
    }
    TTestWindow fWindow;
    TSpinHexEdit *fEdit = nullptr;
    TEdit *fOther = nullptr;
};

TEST_F(SpinHex, ClampsIntoTheLimitsAndRewritesOnLeaving) {
    fEdit->SetMinValue(0);
    fEdit->SetMaxValue(100);
    for (auto [typed, value] : {std::pair{"100", 100}, {"101", 100}, {"0", 0}, {"-1", 0}}) {
        // The limits act when the value is read: "101" already gives 100 here, while the text is
        // put right when the focus leaves.
        fEdit->SetText(typed);
        EXPECT_EQ(fEdit->Value(), value) << typed;
    }
    fEdit->SetText("150");
    EXPECT_EQ(fEdit->Value(), 100);
    fOther->setFocus();
    EXPECT_EQ(fEdit->Text(), "100");
    fEdit->SetText("abc");
    EXPECT_EQ(fEdit->Value(), 0);
    // The focus has to come back first, because the other edit still holds it and there would be
    // no leaving to react to.
    fEdit->setFocus();
    fOther->setFocus();
    EXPECT_EQ(fEdit->Text(), "abc"); // not a number: left as it is
    // Minimum and maximum are now both 0, which means no limits and not a range of one value.
    fEdit->SetMaxValue(0);
    fEdit->SetText("150000");
    EXPECT_EQ(fEdit->Value(), 150000);
    // Without limits the arrows stop at the ends of the number instead of wrapping round.
    fEdit->SetIncrement(2);
    // With a step of 2, 2147483645 reaches the largest int exactly, while 2147483646 would go one
    // past it and has to stop there. The two negative rows do the same at the lower end.
    for (auto [typed, up, shown] : {std::tuple{"2147483645", true, "2147483647"},
                                    {"2147483646", true, "2147483647"},
                                    {"-2147483647", false, "-2147483648"},
                                    {"-2147483646", false, "-2147483648"}}) {
        fEdit->SetText(typed);
        if (up)
            fEdit->UpClick(fEdit);
        else
            fEdit->DownClick(fEdit);
        EXPECT_EQ(fEdit->Text(), shown) << typed;
    }
}

TEST_F(SpinHex, Notations) {
    // In hex the maximum length is also the padding width: 255 becomes "00FF" at 4, and "FFF"
    // stays unpadded at 0. Switching the mode rewrites the text and keeps the value.
    fEdit->SetMaxLength(4);
    fEdit->SetbHexMode(true);
    fEdit->SetValue(255);
    EXPECT_EQ(fEdit->Text(), "00FF");
    fEdit->SetbHexMode(false);
    EXPECT_EQ(fEdit->Text(), "255");
    fEdit->SetMaxLength(0);
    fEdit->SetbHexMode(true);
    fEdit->SetValue(0);
    EXPECT_EQ(fEdit->Text(), "0");
    fEdit->SetValue(4095);
    EXPECT_EQ(fEdit->Text(), "FFF");
    fEdit->SetbHexMode(false);
    // Not plain hex: "22C" read that way is 556, which is 256 more than the 300 it stands for.
    // Writing and reading must therefore both use this notation to agree.
    fEdit->fiTC200 = 1;
    fEdit->SetValue(300);
    EXPECT_EQ(fEdit->Text(), "22C");
    fEdit->SetText("22C");
    EXPECT_EQ(fEdit->Value(), 300);
    fEdit->SetValue(2047);
    EXPECT_EQ(fEdit->Value(), 2047);
    // The last digit counts eighths of the next one: 79 is 9 * 8 + 7, written "97". A single "9"
    // is still read as 9.
    fEdit->fiTC200 = 2;
    fEdit->SetValue(79);
    EXPECT_EQ(fEdit->Text(), "97");
    EXPECT_EQ(fEdit->Value(), 79);
    fEdit->SetText("9");
    EXPECT_EQ(fEdit->Value(), 9);
    fEdit->SetText("X");
    EXPECT_EQ(fEdit->Value(), 0); // not a digit: the minimum
}

TEST_F(SpinHex, TypingKeepsToTheCharactersOfTheNumber) {
    fEdit->SetbHexMode(true);
    fEdit->SetText("");
    // G is dropped, while the minus is let through even in hex, and the small f keeps its case.
    TypeText("1fG-");
    EXPECT_EQ(fEdit->Text(), "1f-");
    int changes = 0, last = 0;
    fEdit->OnChange2 = [&](QObject *, int v) {
        ++changes;
        last = v;
    };
    fEdit->SetText("A");
    PressKey(Qt::Key_Up);
    EXPECT_EQ(fEdit->Text(), "B");
    EXPECT_EQ(last, 11);
    PressKey(Qt::Key_Return);
    // One report comes from the Up key and one from Return, which reports even though the value
    // did not change. SetText after the handler was set adds none.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(fEdit->Text(), "B");
    // Editor disabled: nothing typed or pasted, the arrows still step.
    fEdit->SetbHexMode(false);
    fEdit->SetEditorEnabled(false);
    fEdit->SetText("5");
    // The cursor is put behind the digit so that Backspace would have something to delete if it
    // were let through.
    fEdit->setCursorPosition(1);
    TypeText("7");
    QTest::keyClick(fEdit, Qt::Key_Backspace);
    EXPECT_EQ(fEdit->Text(), "5");
    QApplication::clipboard()->setText(QStringLiteral("9"));
    QTest::keyClick(fEdit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(fEdit->Text(), "5");
    QTest::mouseClick(fEdit->Button(), Qt::LeftButton, {}, QPoint(5, 2));
    EXPECT_EQ(fEdit->Text(), "6");
    QTest::mouseClick(fEdit->Button(), Qt::LeftButton, {}, QPoint(5, fEdit->Button()->height() - 2));
    EXPECT_EQ(fEdit->Text(), "5");
    // An arrow step leaves the whole number selected.
    EXPECT_EQ(fEdit->selectedText(), QStringLiteral("5"));
    // Read-only: the arrows beep and still report the value.
    fEdit->setReadOnly(true);
    fEdit->UpClick(fEdit);
    EXPECT_EQ(fEdit->Text(), "5");
    EXPECT_EQ(last, 5);
}

TEST_F(SpinHex, KeepsItsMinimumHeight) {
    fEdit->resize(100, 5);
    // The asked height of 5 is raised to the font's height plus 6, and the button still ends 3
    // pixels short of the right edge.
    EXPECT_GE(fEdit->height(), fEdit->fontMetrics().height() + 6);
    EXPECT_EQ(fEdit->Button()->x() + fEdit->Button()->width(), fEdit->width() - 3);
}

TEST(RepeatBtn, HeldButtonRepeatsAfterTheFourthTick) {
    TTestWindow window(120, 60);
    auto *button = new TRepeatBtn(window.Window(), "Repeat", "▶");
    button->setGeometry(10, 10, 40, 24);
    window.Activate();
    int clicks = 0, ordinary = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++ordinary; });
    QTest::mouseClick(button, Qt::LeftButton); // without OnClick0 nothing happens
    button->OnClick0 = [&](QObject *sender) {
        EXPECT_EQ(sender, button);
        ++clicks;
    };
    QElapsedTimer held;
    held.start();
    QTest::mousePress(button, Qt::LeftButton);
    // The handler runs on the press itself, before any release, and the button does not stay in
    // Qt's pressed state.
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->isDown());
    // Runs the event loop until the second click comes. Four ticks of the 300 ms interval make the
    // 1200 ms checked next.
    QTRY_COMPARE_WITH_TIMEOUT(clicks, 2, 5000);
    EXPECT_GE(held.elapsed(), 1200);
    QTest::mouseRelease(button, Qt::LeftButton);
    // Waits longer than one interval, so a timer still running after the release would show up as
    // a third click.
    QTest::qWait(400);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(ordinary, 0);
    EXPECT_EQ(button->Interval(), 300);
}

TEST(KBmpButton, GroupedButtonsReleaseEachOther) {
    TTestWindow window(200, 60);
    auto *first = new TKBmpButton(window.Window(), "First", "A");
    auto *second = new TKBmpButton(window.Window(), "Second", "B");
    auto *loose = new TKBmpButton(window.Window(), "Loose", "C");
    first->setGeometry(0, 0, 50, 30);
    second->setGeometry(60, 0, 50, 30);
    loose->setGeometry(120, 0, 50, 30);
    for (TKBmpButton *b : {first, second})
        b->SetGroupIndex(1);
    window.Activate();
    int clicks = 0;
    second->OnClick = [&](QObject *) { ++clicks; };
    first->SetDown(true);
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->Down());
    EXPECT_FALSE(first->Down());
    // The click changes nothing because the button is the one held down in its group, but it is
    // still reported: all three clicks on it are counted below.
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_TRUE(second->Down()); // stays down without AllowAllup
    second->AllowAllup = true;
    QTest::mouseClick(second, Qt::LeftButton);
    EXPECT_FALSE(second->Down());
    EXPECT_EQ(clicks, 3);
    QTest::mouseClick(loose, Qt::LeftButton);
    EXPECT_FALSE(loose->Down()); // no group: a plain button
}

TEST(KBmpButton, StripOfSquarePictures) {
    TKBmpButton button(nullptr);
    QImage strip(48, 16, QImage::Format_RGB32);
    strip.fill(Qt::magenta);
    // Pixel 20 lies in the second of the three 16-pixel squares, at 20 - 16 = 4, which is why it
    // is looked for at (4, 5) below.
    strip.setPixel(20, 5, qRgb(0, 0, 255));
    button.LoadFromBitmap(strip);
    ASSERT_EQ(button.PictureCount(), 3);
    EXPECT_EQ(button.Picture(1).size(), QSize(16, 16));
    QImage second = button.Picture(1).toImage();
    EXPECT_EQ(qAlpha(second.pixel(0, 0)), 0); // the top-left colour is transparent
    EXPECT_EQ(second.pixel(4, 5), qRgb(0, 0, 255));
    button.LoadFromBitmap(strip.copy(0, 0, 16, 16));
    EXPECT_EQ(button.PictureCount(), 4); // each load adds
    EXPECT_FALSE(button.LoadFromResourceName("/nonexistent/strip.bmp"));
    button.ClearGlyph();
    EXPECT_EQ(button.PictureCount(), 0);
}

TEST(FormShowModalNested, AnswersTheModalResult) {
    TTestWindow window(200, 100);
    window.Activate();
    TForm form;
    form.SetCaption("設定");
    new TButton(&form, "OK", "OK", mrOk);
    // The answer has to be set up before the form is shown, because the modal call does not return
    // until the dialog is closed.
    TDialogDriver::OnNextModal([](QDialog &dialog) { TDialogDriver::Click(dialog, "OK"); });
    EXPECT_EQ(FormShowModalNested(&form), mrOk);
    // The same form is shown a second time, so the first result must not linger: closing without a
    // button gives mrCancel.
    TDialogDriver::OnNextModal([](QDialog &dialog) { dialog.reject(); });
    EXPECT_EQ(FormShowModalNested(&form), mrCancel);
    EXPECT_TRUE(window.Window()->isEnabled());
    EXPECT_TRUE(TDialogDriver::Failures().empty());
}

} // namespace
