// The viewer's own dialogs, driven headless: the value entry box and key pad with their range
// and precision checks, the shaded button faces, the message dialog sized to its text, the text
// entry and the password prompt; each is rendered for viewing.
#include "testing/TempFolder.h"
#include "web/viewer/control/PasswordDialog.h"
#include "web/viewer/control/ShadeButton.h"
#include "web/viewer/control/TextDialogs.h"
#include "web/viewer/control/ValueDialogs.h"

#include "platform/ui/DialogDriver.h"

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QLayout>
#include <QLineEdit>

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Renders the widget to an image file only when PictureFolder names a folder. With an empty name
// nothing is drawn or written, and the checks of the tests run the same either way.
void SaveForViewing(QWidget &widget, const std::string &name) {
    if (const std::string folder = PictureFolder("viewer-png"); !folder.empty())
        widget.grab().save(QString::fromStdString(folder + "/" + name));
}

// Builds the entry shared by the value box and key pad tests. The value is fixed at 12, which the
// key pad test expects to see as "12.0" at one decimal. Both limits are switched on even when
// minimum exceeds maximum, so the dialog itself has to deal with such a pair.
TValueEntry Entry(double minimum, double maximum, int decimals) {
    TValueEntry e;
    e.Caption = "Setpoint";
    e.Value = 12;
    e.Decimals = decimals;
    e.Minimum = minimum;
    e.Maximum = maximum;
    e.UseMinimum = e.UseMaximum = true;
    return e;
}

// The driver's expectations and failures are static, shared by all tests of the process. Clearing
// at both ends keeps one test's leftovers from the next, and TearDown reads the failures before it
// clears.
class Dialogs : public testing::Test {
protected:
    void SetUp() override { TDialogDriver::Clear(); }
    void TearDown() override {
        EXPECT_TRUE(TDialogDriver::Failures().empty());
        TDialogDriver::Clear();
    }
};

TEST_F(Dialogs, ValueEntryChecksRangeAndDecimals) {
    const struct {
        double Minimum, Maximum;
        const char *Typed;
        bool Accepted;
        const char *Shown; // the edit afterwards
        const char *Message;
    } cases[] = {
        {0, 100, "100.005", false, "100.00", "Warrning format check"},
        {0, 100, "150", false, "150.00", "Out of range"},
        {0, 100, "99.5", true, "99.50", ""},
        {0, 100, "-1", false, "-1.00", "Out of range"},
        {0, 100, "", false, "", ""},
        {0, 100, "1e3", false, "1e3", ""},
        {10, 5, "1000", true, "1000.00", ""}, // limits that leave no room are dropped
        {5, 5, "7", true, "7.00", ""},
        {0, 100, "100.01", false, "100.01", "Out of range"},
        {0, 100, "100", true, "100.00", ""}, // the limits themselves are allowed
        {-50, 50, "-50", true, "-50.00", ""},
        {-50, 50, "-50.001", false, "-50.00", "Warrning format check"},
        // Texts of the allowed characters that are no number write nothing.
        {0, 100, "-", false, "-", ""},
        {0, 100, ".", false, ".", ""},
        {0, 100, "1-2", false, "1-2", ""},
        {0, 100, "5.5.5", false, "5.5.5", ""},
    };
    // Each case gets a fresh dialog, so no text or message carries over. TryAccept is called
    // without showing the dialog, and it may rewrite the edit, so text and message are read after
    // it. The format check comes before the range check: "100.005" is above 100 too, yet it is cut
    // to "100.00" and reported as a format error, while "150" fits two decimals and is reported as
    // out of range.
    for (const auto &c : cases) {
        CValueDialog dialog(Entry(c.Minimum, c.Maximum, 2));
        dialog.Edit()->setText(c.Typed);
        EXPECT_EQ(dialog.TryAccept(), c.Accepted) << c.Typed;
        EXPECT_EQ(dialog.Edit()->text().toStdString(), c.Shown) << c.Typed;
        EXPECT_EQ(dialog.Message()->text().toStdString(), c.Message) << c.Typed;
        // A refused entry has no result worth comparing. Accepted texts here have at most two
        // decimals, so the result equals the typed number without rounding.
        if (c.Accepted) {
            EXPECT_DOUBLE_EQ(dialog.Result(), std::strtod(c.Typed, nullptr));
        }
    }
}

TEST_F(Dialogs, KeypadKeysEditTheNumber) {
    CKeypadDialog pad(Entry(0, 100, 1));
    // setText replaces the initial value and leaves the cursor at the end with nothing selected,
    // so the keys below append.
    pad.Edit()->setText("12");
    const struct {
        const char *Key;
        const char *After;
    } keys[] = {{"+/-", "-12"}, {"+/-", "12"}, {".", "12."}, {".", "12."}, {"5", "12.5"},
                {"BS", "12."},  {"C", ""},     {"7", "7"},   {"0", "70"}};
    // The text carries over from key to key, so the order of the table matters: "12" turns to
    // "-12" and back, takes one point and ignores the second, then becomes "12.5" and loses the 5
    // again.
    for (const auto &k : keys) {
        pad.PressKey(k.Key);
        EXPECT_EQ(pad.Edit()->text().toStdString(), k.After) << k.Key;
    }
    // A key replaces what is selected.
    pad.Edit()->selectAll();
    pad.PressKey("3");
    EXPECT_EQ(pad.Edit()->text().toStdString(), "3");
    // The handler has to be registered before ShowModal, which returns only once the dialog is
    // closed; the handler closes it with OK. C empties the preset "12.0", so 4 and 2 leave "42" as
    // the result.
    TDialogDriver::Expect<CKeypadDialog>([](CKeypadDialog &d) {
        EXPECT_EQ(d.Edit()->text().toStdString(), "12.0");
        EXPECT_EQ(d.Find<QLabel>("Minimum")->text().toStdString(), "0.0");
        EXPECT_EQ(d.Find<QLabel>("Maximum")->text().toStdString(), "100.0");
        SaveForViewing(d, "keypad.png");
        d.PressKey("C");
        d.PressKey("4");
        d.PressKey("2");
        d.Press("OK");
    });
    CKeypadDialog shown(Entry(0, 100, 1));
    ASSERT_EQ(shown.ShowModal(), mrOk);
    EXPECT_EQ(shown.Result(), 42);
}

TEST_F(Dialogs, ShadedFacesRunFromShadowAtTheBottomToHighlightAtTheTop) {
    CShadeButton button("OK");
    button.resize(120, 48);
    button.SetShade(4, 8, 10, 0, 0);
    const QImage &face = button.NormalFace();
    // pixelIndex needs a paletted image, so the test stops here if the face has another format.
    ASSERT_EQ(face.format(), QImage::Format_Indexed8);
    ASSERT_EQ(face.size(), QSize(120, 48));
    // Palette entries by row: low near the bottom, high near the top, the noise within 8.
    EXPECT_LT(face.pixelIndex(60, 47), 40);
    // Row 0 is the top, so the index falls as y grows. A straight ramp over the 48 rows would give
    // about 255 * 23 / 47 = 125 at row 24, inside the 10 allowed around 128.
    EXPECT_GT(face.pixelIndex(60, 0), 215);
    EXPECT_NEAR(face.pixelIndex(60, 24), 128, 10);
    const QColor shadow = button.palette().color(QPalette::Dark), highlight = button.palette().color(QPalette::Light);
    EXPECT_EQ(face.color(0), shadow.rgb());
    EXPECT_EQ(face.color(255), highlight.rgb());
    SaveForViewing(button, "shade-button.png");
}

TEST_F(Dialogs, AShadedButtonShowsDefaultHoverAndItsCaptionAsSet) {
    // Returns the outermost corner pixel and the one diagonally inside it, enough to tell a raised
    // edge (light) from a sunken one (dark).
    auto edgeAt = [](CShadeButton &b) {
        const QImage image = b.grab().toImage();
        return std::pair{image.pixel(0, 0), image.pixel(1, 1)};
    };
    CShadeButton plain("OK"), enter("OK");
    const QPalette &pal = plain.palette();
    for (CShadeButton *b : {&plain, &enter})
        b->resize(120, 48);
    enter.setDefault(true);
    EXPECT_EQ(edgeAt(plain).first, pal.color(QPalette::Light).rgb()) << "raised";
    EXPECT_EQ(edgeAt(enter).first, pal.color(QPalette::Dark).rgb()) << "the default button stands sunken";
    EXPECT_EQ(edgeAt(enter).second, pal.color(QPalette::Light).rgb()) << "with a raised edge inside";
    SaveForViewing(enter, "shade-button-default.png");

    EXPECT_EQ(plain.TextColor(), ColorToRGB(clBtnText));

    // A press ends the hover face.
    QEnterEvent enterEvent(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // sendEvent delivers at once and needs no real mouse. Hovering is asserted first, since
    // otherwise the check after the press would pass without proving anything.
    QApplication::sendEvent(&plain, &enterEvent);
    ASSERT_TRUE(plain.Hovered());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&plain, &press);
    EXPECT_FALSE(plain.Hovered());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(&plain, &release);

    // The caption's ink stands where its alignment puts it.
    auto inkSpan = [](CShadeButton &b) {
        // The low byte of the colour is red, so 0x0000FF gives red ink. The scan counts pixels
        // whose red exceeds green and blue by more than 60, which leaves out greys.
        b.SetTextColor(0x0000FF);
        const QImage image = b.grab().toImage();
        // Without any ink these starting values survive and last stays -1, which the assertion on
        // l1 catches.
        int first = image.width(), last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (const QColor c = image.pixelColor(x, y); c.red() > c.green() + 60 && c.red() > c.blue() + 60) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
        return std::pair{first, last};
    };
    CShadeButton left("OK"), right("OK"), centre("OK");
    for (CShadeButton *b : {&left, &right, &centre})
        b->resize(160, 48);
    left.SetTextAlignment(Qt::AlignLeft);
    right.SetTextAlignment(Qt::AlignRight);
    const auto [l0, l1] = inkSpan(left);
    const auto [r0, r1] = inkSpan(right);
    const auto [c0, c1] = inkSpan(centre);
    ASSERT_GE(l1, 0);
    EXPECT_LT(l0, CShadeButton::BorderWidth + 2 + 4) << "at the left of the text area";
    EXPECT_GT(r1, 160 - (CShadeButton::BorderWidth + 2) - 5) << "at its right";
    // The centre button never had its alignment set, so this also pins the default: the middle of
    // its ink lies near 80, half of 160.
    EXPECT_NEAR((c0 + c1) / 2, 80, 3) << "centred";
}

TEST_F(Dialogs, MessageDialogGrowsWithItsText) {
    CMessageDialog shortText("Write ?", "Write ?");
    CMessageDialog longText(std::string(120, 'W'), "Write ?");
    EXPECT_GT(longText.width(), shortText.width() + 200);
    SaveForViewing(shortText, "message-dialog.png");
    SaveForViewing(longText, "message-dialog-long.png");
    // Shown, the buttons keep their size and move right by as much as the dialog widened.
    auto okButton = [](const std::string &text) {
        std::pair<QRect, int> seen;
        TDialogDriver::Expect<CMessageDialog>([&](CMessageDialog &d) {
            seen = {d.findChild<QWidget *>("OK")->geometry(), d.width()};
            d.Press("OK");
        });
        ShowMessageDialog(text, "Write ?");
        return seen;
    };
    const auto [shortOk, shortWidth] = okButton("Write ?");
    const auto [longOk, longWidth] = okButton(std::string(60, 'W'));
    EXPECT_GT(longWidth, shortWidth);
    EXPECT_EQ(longOk.width(), shortOk.width());
    // Equal shifts mean the button keeps its distance from the right edge.
    EXPECT_EQ(longOk.x() - shortOk.x(), longWidth - shortWidth);
    TDialogDriver::Expect<CMessageDialog>([](CMessageDialog &d) {
        EXPECT_EQ(d.Text()->text().toStdString(), "Write ?");
        d.Press("OK");
    });
    EXPECT_EQ(ShowMessageDialog("Write ?   ", "Write ?"), mrOk) << "trailing blanks go";
    TDialogDriver::Expect<CMessageDialog>([](CMessageDialog &d) { d.Press("Cancel"); });
    EXPECT_EQ(ShowMessageDialog("Write ?", "Write ?"), mrCancel);
    // Near the right edge of the screen the dialog opens left of the mouse, fully visible.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Only five pixels remain to the right of the mouse, so a dialog opened with its left edge
    // there would run off the screen.
    const QPoint mouse(area.right() - 5, area.top() + 10);
    QCursor::setPos(mouse);
    // The placement checks depend on the cursor really being there, so the test stops if the
    // platform did not move it.
    ASSERT_EQ(QCursor::pos(), mouse);
    QRect shown;
    TDialogDriver::Expect<CMessageDialog>([&](CMessageDialog &d) {
        // frameGeometry includes the window frame, so the title bar and borders have to fit on the
        // screen as well.
        shown = d.frameGeometry();
        d.Press("OK");
    });
    ShowMessageDialog("Write ?", "Write ?");
    EXPECT_TRUE(area.contains(shown)) << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height()
                                      << " in " << area.width() << "x" << area.height();
    EXPECT_LT(shown.left(), mouse.x());
    // Only the horizontal position gives way; the top still starts at the mouse.
    EXPECT_EQ(shown.top(), mouse.y());
}

TEST_F(Dialogs, TextEntryAndPasswordPrompt) {
    TDialogDriver::Expect<CTextEntryDialog>([](CTextEntryDialog &d) {
        EXPECT_EQ(d.Edit()->text().toStdString(), "old");
        // The old text comes up fully selected, so typing replaces it.
        EXPECT_EQ(d.Edit()->selectedText().toStdString(), "old");
        d.Edit()->setText("a much longer text");
        d.Press("OK");
    });
    // The limit of 6 also cuts text set by program: "a much longer text" keeps its first six
    // characters, "a much".
    CTextEntryDialog entry("old", "Name", 6);
    ASSERT_EQ(entry.ShowModal(), mrOk);
    EXPECT_EQ(entry.Result(), "a much") << "the length limit holds";

    // One handler makes both attempts within a single modal run. After the wrong word, Press
    // returns with the dialog still open, the prompt changed and the edit emptied, so the second
    // word starts from a blank field.
    TDialogDriver::Expect<CPasswordDialog>([](CPasswordDialog &d) {
        d.Edit()->setText("wrong");
        d.Press("OK");
        EXPECT_TRUE(d.isVisible()) << "a wrong password never closes the dialog";
        EXPECT_EQ(d.Prompt()->text().toStdString(), "再入力してください");
        EXPECT_TRUE(d.Edit()->text().isEmpty());
        d.Edit()->setText("write");
        d.Press("OK");
    });
    // The caller passes the digest of the expected password, not its text; the answer is true once
    // a matching entry is confirmed, and false on Cancel.
    EXPECT_TRUE(AskPassword(nullptr, 1, EntryPasswordDigest("write")));
    TDialogDriver::Expect<CPasswordDialog>([](CPasswordDialog &d) { d.Press("Cancel"); });
    EXPECT_FALSE(AskPassword(nullptr, 1, EntryPasswordDigest("write")));
}

} // namespace
