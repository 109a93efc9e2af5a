// The live controls' windows: what each record makes of its window, the values a binding
// pushes into it, the limits of the value operations, the font rule and control ids, and the
// keyboard and mouse rules of the windows, driven headless.
#include "ControlFixtures.h"

#include "testing/TempFolder.h"
#include "web/viewer/controls/CKvCtlCmbBox.h"
#include "web/viewer/controls/CKvCtlEdit.h"
#include "web/viewer/controls/CKvCtlList.h"
#include "web/viewer/controls/CKvCtlPicture.h"
#include "web/viewer/controls/CKvCtlProgress.h"
#include "web/viewer/controls/CKvCtlPush.h"
#include "web/viewer/controls/CKvCtlScroll.h"
#include "web/viewer/controls/ControlWindows.h"
#include "web/viewer/controls/SliderWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>
#include <limits>

#include <cmath>
#include <filesystem>

namespace {

void Key(QWidget *w, int key, const QString &text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

void KeyUp(QWidget *w, int key) {
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void Type(QWidget *w, const QString &text) {
    for (QChar c : text)
        Key(w, c.unicode(), QString(c));
}

void Mouse(QWidget *w, QEvent::Type type, QPoint at) {
    QMouseEvent e(type, QPointF(at), w->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

void FocusIn(QWidget *w) {
    QFocusEvent e(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(w, &e);
}

void FocusOut(QWidget *w) {
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

template <class T> std::unique_ptr<T> Live(TViewerWindow &viewer, std::function<void(T &)> setup = {}) {
    auto c = std::make_unique<T>();
    Frame(*c, 10, 10, 130, 40);
    c->FFontHeight = 14;
    c->AssignControlId(1000);
    if (setup)
        setup(*c);
    c->CreateControlWindow(&viewer, 0, 0, false);
    return c;
}

class ControlWindows : public ::testing::Test {
protected:
    TViewerWindow Viewer;
};

TEST_F(ControlWindows, ComboItemsFromTheRecord) {
    struct TCase {
        std::string Items;
        uint8_t Sort;
        std::vector<std::string> Shown;
    } cases[] = {
        {"A\r\nB\r\nC", 0, {"A", "B", "C"}},
        {"A\r\nB\r\n", 0, {"A", "B", ""}},
        // A bare line feed keeps the line whole.
        {"ab\ncd", 0, {"ab", "cd"}},
        {"c\r\na\r\nB", 1, {"a", "B", "c"}},
        {"", 0, {}},
    };
    for (const TCase &t : cases) {
        SCOPED_TRACE(t.Items);
        auto c = Live<CKvCtlCmbBox>(Viewer, [&](CKvCtlCmbBox &b) {
            b.FItems = t.Items;
            b.FSortItems = t.Sort;
        });
        ASSERT_EQ(c->GetCount(), static_cast<int>(t.Shown.size()));
        for (size_t i = 0; i < t.Shown.size(); ++i) {
            std::string text;
            EXPECT_EQ(c->GetText(static_cast<int>(i), text), t.Shown[i].empty() ? -1 : 0);
            EXPECT_EQ(text, t.Shown[i]);
        }
    }
}

TEST_F(ControlWindows, ComboTypesAndListWithoutWindow) {
    auto dropList = Live<CKvCtlCmbBox>(Viewer);
    EXPECT_FALSE(static_cast<QComboBox *>(dropList->Window())->isEditable());
    auto dropDown = Live<CKvCtlCmbBox>(Viewer, [](CKvCtlCmbBox &b) { b.FComboType = 1; });
    EXPECT_TRUE(static_cast<QComboBox *>(dropDown->Window())->isEditable());
    CKvCtlCmbBox none;
    EXPECT_EQ(none.AddString("x"), -1);
    EXPECT_EQ(none.GetCount(), -1);
    EXPECT_EQ(none.ResetContent(), -1);
    EXPECT_EQ(none.GetControlKind(), 4);
    EXPECT_EQ(none.FBinding->FNumber, 1000.0);
    EXPECT_EQ(none.GetColor(0), 0);
    EXPECT_EQ(none.GetColor(1), 0xFFFFFF);
    EXPECT_EQ(none.GetColor(2), -1);
    EXPECT_EQ(none.SetColor(2, 5), -1);
}

TEST_F(ControlWindows, ASimpleComboShowsItsListUnderItsEditField) {
    auto c = Live<CKvCtlCmbBox>(Viewer, [](CKvCtlCmbBox &b) {
        Frame(b, 10, 10, 130, 130);
        b.FComboType = 0;
        b.FSortItems = 0;
        b.FItems = "A\r\nB\r\nC";
    });
    auto *w = static_cast<TComboWindow *>(c->Window());
    ASSERT_NE(w->List(), nullptr);
    EXPECT_TRUE(w->isEditable());
    Viewer.show();
    QApplication::processEvents();
    QListView *list = w->List();
    EXPECT_TRUE(list->isVisibleTo(w));
    EXPECT_EQ(list->model()->rowCount(), 3);
    EXPECT_GT(list->geometry().top(), w->lineEdit()->geometry().bottom());
    EXPECT_EQ(list->geometry().bottom(), w->height() - 1);
    EXPECT_GT(list->height(), 3 * list->sizeHintForRow(0)) << "the list has room for its items";
    // A click in the list picks the item into the edit field and keeps the focus where it was.
    const QRect row = list->visualRect(list->model()->index(1, 0));
    ASSERT_TRUE(row.isValid());
    Mouse(list->viewport(), QEvent::MouseButtonPress, row.center());
    Mouse(list->viewport(), QEvent::MouseButtonRelease, row.center());
    EXPECT_EQ(c->GetCurSel(), 1);
    EXPECT_EQ(w->lineEdit()->text(), "B");
    EXPECT_TRUE(Viewer.Sent.empty());
    c->SetCurSel(2);
    EXPECT_EQ(list->currentIndex().row(), 2);
    // Drawn: the chosen row on the highlight band, the others on the back colour.
    const QImage picture = WindowImage(w, "combo-simple");
    const auto at = [&](int item) {
        const QRect r = list->visualRect(list->model()->index(item, 0));
        return picture.pixelColor(list->viewport()->mapTo(w, QPoint(r.right() - 3, r.center().y())));
    };
    EXPECT_EQ(at(0), QColor(Qt::white));
    EXPECT_EQ(at(2), list->palette().color(QPalette::Active, QPalette::Highlight));
    w->showPopup();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no popup: the list is always there";
    // The drop-down kinds keep their popup list.
    auto dropDown = Live<CKvCtlCmbBox>(Viewer, [](CKvCtlCmbBox &b) { b.FComboType = 1; });
    EXPECT_EQ(static_cast<TComboWindow *>(dropDown->Window())->List(), nullptr);
}

TEST_F(ControlWindows, ComboFollowsItsBindingAsAHistory) {
    auto c = Live<CKvCtlCmbBox>(Viewer, [](CKvCtlCmbBox &b) {
        b.FBinding->FExpression = "[Flow]";
        b.FBinding->FEnabled = 1;
        b.FBinding->FNumber = 3;
    });
    TBoundTags tags;
    tags.Bind(*c);
    for (double v : {2.9, 2.9, 2.4, 7.0, 8.0}) {
        tags.SetNumber("Flow", v);
        EXPECT_FALSE(tags.Update(*c));
    }
    // 2.9 once, then 2.4 (another number that also reads 2), 7 and 8; three are kept.
    ASSERT_EQ(c->GetCount(), 3);
    std::string first, last;
    c->GetText(0, first);
    c->GetText(2, last);
    EXPECT_EQ(first, "8");
    EXPECT_EQ(last, "2");
    EXPECT_EQ(c->GetCurSel(), 0);
    tags.SetText("Flow", "停止");
    tags.Update(*c);
    c->GetText(0, first);
    EXPECT_EQ(first, "停止");
    EXPECT_EQ(c->FItems, "停止");

    // A binding number of 1 keeps the newest value alone; below 1 nothing is deleted.
    for (const auto &[number, kept] : {std::pair{1, 1}, std::pair{0, 4}, std::pair{-2, 4}}) {
        auto h = Live<CKvCtlCmbBox>(Viewer, [n = number](CKvCtlCmbBox &b) {
            b.FBinding->FExpression = "[Flow]";
            b.FBinding->FEnabled = 1;
            b.FBinding->FNumber = n;
        });
        TBoundTags bound;
        bound.Bind(*h);
        for (double v : {1.0, 2.0, 3.0, 4.0}) {
            bound.SetNumber("Flow", v);
            bound.Update(*h);
        }
        EXPECT_EQ(h->GetCount(), kept) << number;
        h->GetText(0, first);
        EXPECT_EQ(first, "4") << number;
    }
}

TEST_F(ControlWindows, ComboKeysAndFocus) {
    auto c = Live<CKvCtlCmbBox>(Viewer, [](CKvCtlCmbBox &b) { b.FComboType = 1; });
    QWidget *edit = static_cast<QComboBox *>(c->Window())->lineEdit();
    Key(edit, Qt::Key_Tab);
    Key(edit, Qt::Key_Return);
    Key(c->Window(), Qt::Key_Tab);
    FocusOut(c->Window());
    const std::vector<TSentMessage> expected = {
        {WM_CTL_TAB, 1001, 0}, {WM_CTL_ENTER, 1001, 10}, {WM_CTL_TAB, 1001, 0}, {WM_CTL_COMMIT, 1001, 11}};
    EXPECT_EQ(Viewer.Sent, expected);
}

TEST_F(ControlWindows, ListHistoryAndSelectionKinds) {
    auto c = Live<CKvCtlList>(Viewer, [](CKvCtlList &l) {
        l.FBinding->FExpression = "[Flow]";
        l.FBinding->FEnabled = 1;
        l.FItems = "a\r\nb";
        l.FSorted = 0;
    });
    ASSERT_EQ(c->GetCount(), 2);
    TBoundTags tags;
    tags.Bind(*c);
    for (double v : {12.9, 12.9, -3.7}) {
        tags.SetNumber("Flow", v);
        tags.Update(*c);
    }
    std::string top, second;
    c->GetText(0, top);
    c->GetText(1, second);
    EXPECT_EQ(top, "-3");
    EXPECT_EQ(second, "12");
    EXPECT_EQ(c->GetCount(), 4);
    EXPECT_EQ(c->SetCurSel(1), 1);
    EXPECT_EQ(c->GetCurSel(), 1);
    EXPECT_EQ(c->SetSel(0, true), -1) << "single selection has no SetSel";

    // A text value is taken once, like a number: the same text twice gives one entry.
    auto texts = Live<CKvCtlList>(Viewer, [](CKvCtlList &l) {
        l.FBinding->FExpression = "[Mode]";
        l.FBinding->FEnabled = 1;
        l.FSorted = 0;
    });
    TBoundTags textTags;
    textTags.Bind(*texts);
    for (const char *v : {"auto", "auto", "manual"}) {
        textTags.SetText("Mode", v);
        textTags.Update(*texts);
    }
    EXPECT_EQ(texts->GetCount(), 2);
    texts->GetText(0, top);
    EXPECT_EQ(top, "manual");

    auto multi = Live<CKvCtlList>(Viewer, [](CKvCtlList &l) {
        l.FMultiSelect = 1;
        l.FItems = "x\r\ny";
    });
    EXPECT_EQ(multi->SetCurSel(0), -1);
    EXPECT_EQ(multi->GetCurSel(), -1);
    EXPECT_EQ(multi->SetSel(1, true), 0);
    EXPECT_EQ(multi->GetSel(1), 1);
    EXPECT_EQ(multi->GetSel(0), 0);
}

// Lines end at LF with or without the CR before it; a final line end adds an empty item.
TEST_F(ControlWindows, ListItemsAreTheLinesOfTheItemText) {
    struct {
        const char *Items;
        std::vector<std::string> Shown;
    } cases[] = {
        {"a\r\nb", {"a", "b"}}, {"a\r\nb\r\n", {"a", "b", ""}}, {"ab\ncd", {"ab", "cd"}}, {"\r\n", {"", ""}},
        {"x\r", {"x\r"}},
    };
    for (const auto &c : cases) {
        auto list = Live<CKvCtlList>(Viewer, [&](CKvCtlList &l) {
            l.FItems = c.Items;
            l.FSorted = 0;
        });
        std::vector<std::string> shown;
        for (int i = 0; i < list->GetCount(); ++i) {
            std::string t;
            list->GetText(i, t);
            shown.push_back(t);
        }
        EXPECT_EQ(shown, c.Shown) << c.Items;
    }
}

TEST_F(ControlWindows, TheHistoryDropsItsOldestAtTheLimit) {
    auto c = Live<CKvCtlList>(Viewer, [](CKvCtlList &l) {
        l.FBinding->FExpression = "[Flow]";
        l.FBinding->FEnabled = 1;
    });
    TBoundTags tags;
    tags.Bind(*c);
    for (int v = 1; v <= 1001; ++v) {
        tags.SetNumber("Flow", v);
        tags.Update(*c);
    }
    EXPECT_EQ(c->GetCount(), 1000);
    std::string oldest, newest;
    c->GetText(999, oldest);
    c->GetText(0, newest);
    EXPECT_EQ(oldest, "2");
    EXPECT_EQ(newest, "1001");
}

TEST_F(ControlWindows, DirectoryListingsStayInTheCurrentFolder) {
    TTempFolder temp;
    temp.Write("a.kda", "");
    temp.Write("b.txt", "");
    std::filesystem::create_directory(temp.File("sub"));
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(temp.Path());
    auto all = Live<CKvCtlList>(Viewer, [](CKvCtlList &l) {
        l.FDirMode = 1;
        l.FItems = "*.*";
    });
    auto kda = Live<CKvCtlCmbBox>(Viewer, [](CKvCtlCmbBox &b) {
        b.FListFiles = 1;
        b.FItems = "*.kda";
    });
    std::vector<std::string> shown;
    for (int i = 0; i < all->GetCount(); ++i) {
        std::string t;
        all->GetText(i, t);
        shown.push_back(t);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"[sub]", "a.kda", "b.txt"}));
    EXPECT_EQ(kda->GetCount(), 1);
    EXPECT_EQ(all->Dir(0x10, "../*"), -1);
    EXPECT_EQ(all->Dir(0x10, "/etc/*"), -1);
    std::filesystem::current_path(previous);
}

TEST_F(ControlWindows, EditFollowsTextsAndCommits) {
    auto edit = Live<CKvCtlEdit>(Viewer, [](CKvCtlEdit &e) {
        e.FBinding->FExpression = "[Name]";
        e.FBinding->FEnabled = 1;
    });
    auto *w = static_cast<CValueEditWnd *>(edit->Window());
    EXPECT_EQ(w->text(), "Text");
    EXPECT_EQ(w->CharacterLimit(), 14);
    TBoundTags tags;
    tags.Bind(*edit);
    tags.SetText("Name", "ポンプ1");
    tags.Update(*edit);
    EXPECT_EQ(w->text(), "ポンプ1");
    tags.SetNumber("Name", 5);
    tags.Update(*edit);
    EXPECT_EQ(w->text(), "ポンプ1") << "a number leaves a text entry alone";
    w->setText("abc");
    std::string entry;
    edit->GetString(entry);
    EXPECT_EQ(entry, "abc");
    Key(w, Qt::Key_Return);
    Key(w, Qt::Key_Tab);
    FocusOut(w);
    const std::vector<TSentMessage> expected = {
        {WM_CTL_ENTER, 1001, 0}, {WM_CTL_TAB, 1001, 0}, {WM_CTL_COMMIT, 1001, 0}};
    EXPECT_EQ(Viewer.Sent, expected);

    Viewer.Sent.clear();
    auto readOnly = Live<CKvCtlEdit>(Viewer, [](CKvCtlEdit &e) { e.FReadOnly = 1; });
    FocusOut(readOnly->Window());
    EXPECT_TRUE(Viewer.Sent.empty()) << "a read-only window commits nothing";

    auto upper = Live<CKvCtlEdit>(Viewer, [](CKvCtlEdit &e) {
        e.FLetterCase = 2;
        e.FText = "";
    });
    static_cast<CValueEditWnd *>(upper->Window())->SetCharacterLimit(3);
    Viewer.Sent.clear();
    Type(upper->Window(), "abcd");
    EXPECT_EQ(static_cast<QLineEdit *>(upper->Window())->text(), "ABC") << "typing stops at the limit";
    EXPECT_EQ(Viewer.Sent, (std::vector<TSentMessage>{{WM_CTL_ENTER, 1001, 0}})) << "the limit acts as Enter, once";
    // A character typed over one of a full field's keeps it full: it reached the limit before.
    auto *full = static_cast<QLineEdit *>(upper->Window());
    full->setSelection(0, 1);
    Type(full, "z");
    EXPECT_EQ(full->text(), "ZBC");
    EXPECT_EQ(Viewer.Sent.size(), 1u);
}

TEST_F(ControlWindows, TheIntegerEntryTakesDigitsAndShowsItsNumberPlainlyWhileFocused) {
    auto num = Live<CKvCtlEditNum>(Viewer, [](CKvCtlEditNum &n) {
        n.FDecimalMode = 0;
        n.FValue = 1234;
        n.FMaxLength = 6;
        n.FThousands = 1;
    });
    auto *w = static_cast<CValueEditWnd *>(num->Window());
    EXPECT_EQ(w->text(), "1,234");
    FocusIn(w);
    EXPECT_EQ(w->text(), "1234") << "plain while edited";
    EXPECT_EQ(w->selectedText(), "1234") << "all selected";
    Type(w, "12.5");
    EXPECT_EQ(w->text(), "125");
    EXPECT_EQ(w->Beeps(), 0);
    FocusOut(w);
    EXPECT_EQ(w->text(), "125");
    EXPECT_EQ(num->GetValue(), 125);
    EXPECT_EQ(Viewer.Sent, (std::vector<TSentMessage>{{WM_CTL_FOCUSED, 1001, 0}, {WM_CTL_COMMIT, 1001, 1}}));

    // Six characters fill it: the sixth is taken as Enter, with the input mode; one below the limit is not.
    Viewer.Sent.clear();
    FocusIn(w);
    Type(w, "98765");
    EXPECT_EQ(Viewer.Sent, (std::vector<TSentMessage>{{WM_CTL_FOCUSED, 1001, 0}}));
    Type(w, "4");
    EXPECT_EQ(Viewer.Sent.back(), (TSentMessage{WM_CTL_ENTER, 1001, 1}));
    FocusOut(w);
    EXPECT_EQ(w->text(), "987,654") << "formatted again on leaving";

    // A decimal entry shows its decimals plainly on focus.
    auto decimal = Live<CKvCtlEditNum>(Viewer, [](CKvCtlEditNum &n) {
        n.FValue = 1234.5;
        n.FShowSign = 1;
        n.FNoZeroPad = 0;
    });
    auto *d = static_cast<CValueEditWnd *>(decimal->Window());
    EXPECT_EQ(d->text(), "+0,001,234.50");
    FocusIn(d);
    EXPECT_EQ(d->text(), "1234.50");
    FocusOut(d);
    EXPECT_EQ(d->text(), "+0,001,234.50");
    d->setText("");
    FocusIn(d);
    EXPECT_EQ(d->text(), "") << "no number stays empty";

    // Read-only: focus tells nothing, the text stays, and a click is reported.
    Viewer.Sent.clear();
    auto shown = Live<CKvCtlEditNum>(Viewer, [](CKvCtlEditNum &n) {
        n.FReadOnly = 1;
        n.FValue = 1234;
    });
    QWidget *r = shown->Window();
    FocusIn(r);
    FocusOut(r);
    EXPECT_EQ(static_cast<QLineEdit *>(r)->text(), "1,234.00");
    EXPECT_TRUE(Viewer.Sent.empty());
    Mouse(r, QEvent::MouseButtonPress, {5, 5});
    Mouse(r, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(Viewer.Sent, (std::vector<TSentMessage>{{WM_CTL_CLICK, 1001, 0}}));
    // An editable window reports no click.
    Viewer.Sent.clear();
    Mouse(w, QEvent::MouseButtonPress, {5, 5});
    Mouse(w, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(std::count_if(Viewer.Sent.begin(), Viewer.Sent.end(),
                            [](const TSentMessage &m) { return m.Message == WM_CTL_CLICK; }),
              0);
}

TEST(NumericFormat, DisplayFormats) {
    struct TCase {
        double Value;
        int MaxLength, Decimals;
        bool Sign, Thousands, NoZeroPad;
        const char *Shown;
    } cases[] = {
        {1234567.891, 10, 2, false, true, true, "1,234,567.89"},
        {12.5, 10, 2, false, false, false, "0000012.50"},
        {12.5, 10, 2, false, true, false, "0,000,012.50"},
        {12.5, 6, 1, true, false, true, "+12.5"},
        {-1234, 8, 0, false, true, true, "-1,234"},
        {0.5, 4, 2, false, true, true, "0.50"},
        // A sign ends the grouping; the sign widens the field by one; a wider number is not cut.
        {-12.5, 10, 2, false, true, false, "-000,012.50"},
        {-12.5, 10, 2, false, false, false, "-000012.50"},
        {12.5, 6, 1, true, false, false, "+0012.5"},
        {123456789012.5, 10, 2, false, false, true, "123456789012.50"},
        {999.5, 6, 0, false, true, true, "1,000"},
        {999, 6, 0, false, true, true, "999"},
    };
    for (const TCase &t : cases)
        EXPECT_EQ(FormatNumericDisplay(t.Value, t.MaxLength, t.Decimals, t.Sign, t.Thousands, t.NoZeroPad), t.Shown)
            << t.Value;
}

TEST_F(ControlWindows, NumericEditShowsAndReadsItsFormat) {
    auto num = Live<CKvCtlEditNum>(Viewer, [](CKvCtlEditNum &n) {
        n.FValue = 1234567.891;
        n.FBinding->FExpression = "[Flow]";
        n.FBinding->FEnabled = 1;
    });
    auto *w = static_cast<QLineEdit *>(num->Window());
    EXPECT_EQ(w->text(), "1,234,567.89");
    EXPECT_DOUBLE_EQ(num->GetValue(), 1234567.89);
    TBoundTags tags;
    tags.Bind(*num);
    tags.SetText("Flow", "x");
    tags.Update(*num);
    EXPECT_EQ(w->text(), "1,234,567.89") << "a text leaves a numeric entry alone";
    tags.SetNumber("Flow", -2.5);
    tags.Update(*num);
    EXPECT_EQ(w->text(), "-2.50");
    num->SetValue(kInvalidNumber);
    EXPECT_EQ(w->text(), "") << "no value shows an empty field";
    // An emptied field, or one that holds no number, reads as no value, not as 0 or 1.
    for (const char *typed : {"", "-", ".", "1-2"}) {
        w->setText(typed);
        EXPECT_EQ(num->GetValue(), kInvalidNumber) << typed;
    }
    w->setText("-0.25");
    EXPECT_EQ(num->GetValue(), -0.25);

    auto integer = Live<CKvCtlEditNum>(Viewer, [](CKvCtlEditNum &n) {
        n.FDecimalMode = 0;
        n.FValue = 41.7;
    });
    EXPECT_EQ(integer->FDecimals, 0);
    EXPECT_EQ(static_cast<QLineEdit *>(integer->Window())->text(), "42");
    EXPECT_EQ(integer->GetColor(2), -1);
    EXPECT_EQ(integer->SetColor(2, 1), -1);
}

TEST(NumericKeyFilter, KeysOfTheValueEntry) {
    struct TCase {
        const char *Start;
        int Caret;
        const char *Typed;
        const char *Result;
        int Beeps;
    } cases[] = {
        {"", 0, "--", "-", 0},     {"", 0, "--+", "", 0},      {"-", 0, "5", "-5", 0},  {"1.5", 3, ".", "1.5", 1},
        {"1,5", 3, ".", "1,5", 1}, {"12", 2, ".5", "12.5", 0}, {"12", 2, "x", "12", 0}, {"123", 3, "c", "", 0},
        {"-12", 3, "+", "12", 0},  {"7", 1, "-", "-7", 0},
    };
    for (const TCase &t : cases) {
        SCOPED_TRACE(std::string(t.Start) + " + " + t.Typed);
        TNumericKeyEdit edit(nullptr);
        edit.setText(t.Start);
        edit.setCursorPosition(t.Caret);
        Type(&edit, t.Typed);
        EXPECT_EQ(edit.text().toStdString(), t.Result);
        EXPECT_EQ(edit.Beeps(), t.Beeps);
    }
    // Without decimals a decimal mark is dropped like any other character.
    for (const char *typed : {"12.5", "12,5", "1x2;5"}) {
        TNumericKeyEdit whole(nullptr, false);
        Type(&whole, typed);
        EXPECT_EQ(whole.text(), "125") << typed;
        EXPECT_EQ(whole.Beeps(), 0) << typed;
    }
    TNumericKeyEdit edit(nullptr);
    edit.SetNumber(3.14159, 4, 2);
    EXPECT_EQ(edit.text(), "  3.14");
    EXPECT_DOUBLE_EQ(edit.GetNumber(), 3.14);
    edit.SetNumber(kInvalidNumber, 4, 2);
    EXPECT_EQ(edit.text(), "");
}

TEST_F(ControlWindows, ButtonsOfEveryType) {
    auto push = Live<CKvCtlPush>(Viewer, [](CKvCtlPush &p) { p.FCaption = "A\\nB"; });
    EXPECT_EQ(static_cast<QAbstractButton *>(push->Window())->text(), "A\nB");
    EXPECT_EQ(push->GetValue(), -1.0);
    EXPECT_EQ(push->SetValue(1), -1);
    auto check = Live<CKvCtlPush>(Viewer, [](CKvCtlPush &p) { p.FButtonType = 2; });
    ASSERT_NE(qobject_cast<QCheckBox *>(check->Window()), nullptr);
    check->SetValue(-2);
    EXPECT_EQ(check->GetValue(), 1.0);
    check->SetValue(0.7);
    EXPECT_EQ(check->GetValue(), 0.0);
    auto boundCheck = Live<CKvCtlPush>(Viewer, [](CKvCtlPush &p) {
        p.FButtonType = 2;
        p.FBinding->FExpression = "[Run]";
        p.FBinding->FEnabled = 1;
    });
    TBoundTags checkTags;
    checkTags.Bind(*boundCheck);
    // A tag value checks the box only above 0, unlike SetValue's truncation.
    struct {
        double Tag;
        double Checked;
    } follow[] = {{0.5, 1.0}, {0.0, 0.0}, {-2.0, 0.0}, {2.0, 1.0}, {1.0, 1.0}, {-0.5, 0.0}};
    for (const auto &f : follow) {
        checkTags.SetNumber("Run", f.Tag);
        checkTags.Update(*boundCheck);
        EXPECT_EQ(boundCheck->GetValue(), f.Checked) << f.Tag;
    }
    auto radio = Live<CKvCtlPush>(Viewer, [](CKvCtlPush &p) {
        p.FButtonType = 1;
        p.FRadioGroup = 2;
        p.FBinding->FExpression = "[Mode]";
        p.FBinding->FEnabled = 1;
        p.FBinding->FNumber = 3;
    });
    ASSERT_NE(qobject_cast<QRadioButton *>(radio->Window()), nullptr);
    TBoundTags tags;
    tags.Bind(*radio);
    tags.SetNumber("Mode", 3);
    tags.Update(*radio);
    EXPECT_EQ(radio->GetValue(), 1.0);
    radio->UncheckRadioGroup(2, radio->FControlId);
    EXPECT_EQ(radio->GetValue(), 1.0) << "the button that was clicked stays checked";
    radio->UncheckRadioGroup(1, 0);
    EXPECT_EQ(radio->GetValue(), 1.0) << "another group";
    static_cast<QAbstractButton *>(radio->Window())->click();
    EXPECT_EQ(radio->GetValue(), 1.0) << "a click leaves a checked radio button checked";
    radio->UncheckRadioGroup(2, 0);
    EXPECT_EQ(radio->GetValue(), 0.0);
    static_cast<QAbstractButton *>(radio->Window())->click();
    EXPECT_EQ(radio->GetValue(), 1.0);
    EXPECT_EQ(Viewer.Sent.back(), (TSentMessage{WM_COMMAND, (BN_CLICKED << 16) | radio->FControlId, 0}));
    radio->UncheckRadioGroup(2, 0);
    tags.SetNumber("Mode", 3);
    tags.Update(*radio);
    tags.SetNumber("Mode", 4);
    tags.Update(*radio);
    EXPECT_EQ(radio->GetValue(), 0.0);
    auto pushLike = Live<CKvCtlPush>(Viewer, [](CKvCtlPush &p) {
        p.FButtonType = 2;
        p.FPushLike = 1;
    });
    ASSERT_NE(qobject_cast<QPushButton *>(pushLike->Window()), nullptr);
    pushLike->SetValue(1);
    EXPECT_EQ(pushLike->GetValue(), 1.0);
}

// A multi-line caption wraps at the width of the button, also when it is set anew; a single-line
// one keeps its lines. The border style is drawn on the window's edge.
TEST_F(ControlWindows, AButtonWrapsAMultiLineCaptionAndDrawsItsBorder) {
    for (const uint8_t type : {0, 1, 2})
        for (const uint8_t multiLine : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "type " << int(type) << " multi-line " << int(multiLine));
            auto b = Live<CKvCtlPush>(Viewer, [&](CKvCtlPush &p) {
                p.FButtonType = type;
                p.FMultiLine = multiLine;
                p.FCaption = "Start the main feed pump";
            });
            const auto *window = static_cast<QAbstractButton *>(b->Window());
            EXPECT_EQ(window->text().contains('\n'), multiLine == 1) << window->text().toStdString();
            b->SetString("Stop");
            EXPECT_EQ(window->text(), "Stop");
            b->SetString("Stop the main feed pump\\nat once");
            EXPECT_EQ(window->text().count('\n'), multiLine == 1 ? 2 : 1) << window->text().toStdString();
        }
    struct {
        uint8_t Style;
        TColor Edge; // the colour of the left edge's middle pixel; clNone: the button's own
    } borders[] = {{0, clNone}, {1, clWindowFrame}, {2, clBtnFace}, {3, clBtnShadow}};
    const auto plain = Live<CKvCtlPush>(Viewer, [](CKvCtlPush &p) { p.FBorderStyle = 0; });
    const QImage own = plain->Window()->grab().toImage();
    for (const auto &row : borders) {
        auto b = Live<CKvCtlPush>(Viewer, [&](CKvCtlPush &p) { p.FBorderStyle = row.Style; });
        const QImage shown = b->Window()->grab().toImage();
        const QRgb edge = shown.pixel(0, shown.height() / 2);
        const QRgb inner = shown.pixel(1, shown.height() / 2);
        if (row.Edge == clNone) {
            EXPECT_EQ(edge, own.pixel(0, own.height() / 2));
        } else {
            EXPECT_EQ(edge, ToQColor(ColorToRGB(row.Edge)).rgb()) << int(row.Style);
        }
        if (row.Style == 2)
            EXPECT_EQ(inner, ToQColor(ColorToRGB(clBtnHighlight)).rgb()) << "a dialog frame has more than one ring";
    }
}

TEST_F(ControlWindows, AMomentaryButtonReportsPressAndDelayedRelease) {
    auto c = Live<CKvCtlPush>(Viewer, [](CKvCtlPush &p) {
        p.FMomentary = 1;
        p.FOffDelay = 1;
    });
    QWidget *w = c->Window();
    Mouse(w, QEvent::MouseButtonPress, {5, 5});
    Mouse(w, QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(Viewer.Sent, (std::vector<TSentMessage>{{WM_CTL_WRITE_STORED, 1001, 0}}));
    // A press within the delay cancels the pending release.
    Mouse(w, QEvent::MouseButtonPress, {5, 5});
    QEventLoop loop;
    QTimer::singleShot(1300, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(Viewer.Sent.size(), 2u);
    Mouse(w, QEvent::MouseButtonRelease, {5, 5});
    QTimer::singleShot(1300, &loop, &QEventLoop::quit);
    loop.exec();
    const std::vector<TSentMessage> expected = {
        {WM_CTL_WRITE_STORED, 1001, 0}, {WM_CTL_WRITE_STORED, 1001, 0}, {WM_CTL_WRITE_ZERO, 1001, 0}};
    EXPECT_EQ(Viewer.Sent, expected);

    Viewer.Sent.clear();
    auto atOnce = Live<CKvCtlPush>(Viewer, [](CKvCtlPush &p) { p.FMomentary = 1; });
    Mouse(atOnce->Window(), QEvent::MouseButtonPress, {5, 5});
    Mouse(atOnce->Window(), QEvent::MouseButtonRelease, {5, 5});
    EXPECT_EQ(Viewer.Sent,
              (std::vector<TSentMessage>{{WM_CTL_WRITE_STORED, 1002 - 1, 0}, {WM_CTL_WRITE_ZERO, 1001, 0}}));

    // A delay below 0 also lets go at once.
    Viewer.Sent.clear();
    auto negative = Live<CKvCtlPush>(Viewer, [](CKvCtlPush &p) {
        p.FMomentary = 1;
        p.FOffDelay = -3;
    });
    Mouse(negative->Window(), QEvent::MouseButtonPress, {5, 5});
    Mouse(negative->Window(), QEvent::MouseButtonRelease, {5, 5});
    ASSERT_EQ(Viewer.Sent.size(), 2u);
    EXPECT_EQ(Viewer.Sent.back().Message, WM_CTL_WRITE_ZERO);
}

TEST(ControlLimits, ValuesAreTruncatedAndClamped) {
    CKvCtlScroll scroll;
    scroll.SetValue(150);
    EXPECT_EQ(scroll.GetValue(), 100);
    scroll.SetValue(-7.9);
    EXPECT_EQ(scroll.GetValue(), 0);
    EXPECT_EQ(scroll.SetRange(5, 5), -1);
    int lo = 0, hi = 0;
    scroll.GetRange(lo, hi);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(scroll.SetRange(5, 4), -1);
    EXPECT_EQ(scroll.SetRange(5, 6), 0);
    scroll.GetRange(lo, hi);
    EXPECT_EQ(lo, 5);
    EXPECT_EQ(hi, 6);
    scroll.SetValue(7);
    EXPECT_EQ(scroll.GetValue(), 6);
    EXPECT_EQ(scroll.SetRange(0, 100), 0);
    int line = 0, page = 0;
    scroll.GetScrollParams(lo, hi, line, page);
    EXPECT_EQ(line, 5);
    EXPECT_EQ(page, 25);

    CKvCtlSlider slider;
    slider.FShowTicks = 0;
    EXPECT_EQ(slider.SetTickCount(4), -1);
    EXPECT_EQ(slider.GetTickCount(), 10);
    EXPECT_EQ(slider.SetSelRange(1, 5), -1) << "no selection range shown";
    EXPECT_EQ(slider.GetSelRange(lo, hi), -1);
    slider.FShowRange = 1;
    EXPECT_EQ(slider.SetSelRange(5, 5), -1);
    EXPECT_EQ(slider.SetSelRange(5, 9), 0);
    slider.SetValue(1e9);
    EXPECT_EQ(slider.GetValue(), 100);
    EXPECT_EQ(slider.GetColor(3), static_cast<int>(clActiveCaption));
    EXPECT_EQ(slider.GetColor(4), -1);

    CKvCtlProgress progress;
    progress.SetValue(120);
    EXPECT_EQ(progress.GetValue(), 100);
    progress.SetValue(49.99);
    EXPECT_EQ(progress.GetValue(), 49);
    EXPECT_EQ(progress.SetRange(10, 10), -1);
}

TEST(ControlLimits, ATagValueThatIsNoNumberOrHugeStaysInTheRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        double shown;
    } cases[] = {
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {inf, 100},
        {-inf, 0},
        {1e300, 100},
        {-1e300, 0},
        {3e9, 100},
        // Beside the ends of the range: truncated toward zero, then held.
        {100, 100},
        {100.9, 100},
        {101, 100},
        {99.99, 99},
        {0, 0},
        {-0.9, 0},
        {-1, 0},
        {0.99, 0},
    };
    for (const auto &c : cases) {
        CKvCtlScroll scroll;
        scroll.SetValue(c.value);
        EXPECT_EQ(scroll.GetValue(), c.shown) << c.value;
        CKvCtlProgress progress;
        progress.SetValue(c.value);
        EXPECT_EQ(progress.GetValue(), c.shown) << c.value;
    }
}

// A bound progress bar follows its tag both ways; a value that is no number leaves it.
TEST_F(ControlWindows, ABoundProgressBarFollowsItsTagUpAndDown) {
    auto progress = Live<CKvCtlProgress>(Viewer, [](CKvCtlProgress &p) {
        p.FBinding->FExpression = "[Level]";
        p.FBinding->FEnabled = 1;
    });
    TBoundTags tags;
    tags.Bind(*progress);
    for (const auto &[tag, shown] : {std::pair{70.0, 70.0}, {30.5, 30.0}, {30.0, 30.0}, {99.0, 99.0}, {0.0, 0.0}}) {
        tags.SetNumber("Level", tag);
        tags.Update(*progress);
        EXPECT_EQ(progress->GetValue(), shown) << tag;
    }
}

TEST_F(ControlWindows, SliderKeysAndDrag) {
    auto c = Live<CKvCtlSlider>(Viewer, [](CKvCtlSlider &s) {
        s.FPosition = 50;
        s.FLineSize = 1;
        s.FPageSize = 10;
    });
    auto *w = static_cast<TSliderWindow *>(c->Window());
    Key(w, Qt::Key_PageUp);
    EXPECT_EQ(c->GetValue(), 40) << "a horizontal slider moves left on Page Up";
    Key(w, Qt::Key_Right);
    EXPECT_EQ(c->GetValue(), 41);
    KeyUp(w, Qt::Key_Right);
    Key(w, Qt::Key_Tab);
    KeyUp(w, Qt::Key_Tab);
    for (int i = 0; i < 20; ++i)
        Key(w, Qt::Key_PageDown);
    EXPECT_EQ(c->GetValue(), 100) << "clamped to the maximum";
    const std::vector<TSentMessage> start = {{WM_CTL_VALUE3, 1001, 0},
                                             {WM_CTL_VALUE4, 1001, 0},
                                             {WM_CTL_VALUE2, 1001, 0},
                                             {WM_CTL_TAB, 1001, 0},
                                             {WM_CTL_VALUE2, 1001, 0}};
    ASSERT_GE(Viewer.Sent.size(), start.size());
    EXPECT_EQ(std::vector<TSentMessage>(Viewer.Sent.begin(), Viewer.Sent.begin() + 5), start);

    // 122 px wide: an 86 px lane for 100 steps; 43 px to the left are 50 steps, less the
    // half step the truncation toward zero takes off.
    c->SetValue(50);
    WindowImage(w, "slider-window");
    const QPoint thumb(w->ThumbRect.Left + 3, w->ThumbRect.Top + 3);
    Viewer.Sent.clear();
    Mouse(w, QEvent::MouseButtonPress, thumb);
    Mouse(w, QEvent::MouseMove, thumb - QPoint(43, 0));
    Mouse(w, QEvent::MouseButtonRelease, thumb - QPoint(43, 0));
    EXPECT_EQ(c->GetValue(), 1);
    EXPECT_EQ(Viewer.Sent, (std::vector<TSentMessage>{{WM_CTL_VALUE1, 1001, 0}, {WM_CTL_VALUE2, 1001, 0}}));
}

TEST_F(ControlWindows, SliderThumbSitsAtTheEndsOfItsLane) {
    auto c = Live<CKvCtlSlider>(Viewer, [](CKvCtlSlider &s) {
        s.FMinimum = 10;
        s.FMaximum = 110;
        s.FPosition = 110;
    });
    auto *w = static_cast<TSliderWindow *>(c->Window());
    w->repaint();
    WindowImage(w, "slider-at-maximum");
    const int far = w->ThumbRect.Left;
    c->SetValue(10);
    WindowImage(w, "slider-at-minimum");
    const int near = w->ThumbRect.Left;
    // 122 px wide (the frame and a pixel of margin): the range area runs from 18 to 104; the
    // 12 px thumb is centred on the value, its offset truncated toward zero.
    EXPECT_EQ(near, 18 - 5);
    EXPECT_EQ(far, 104 - 6);

    // Upright, 122 px high: the range area runs from 104 up to 18 and the thumb's top is the
    // value's place less half the thumb, truncated: 6 px above it at both ends, the hit area too.
    auto upright = Live<CKvCtlSlider>(Viewer, [](CKvCtlSlider &s) {
        Frame(s, 10, 10, 50, 130);
        s.FVertical = 1;
        s.FMinimum = 10;
        s.FMaximum = 110;
        s.FPosition = 10;
    });
    auto *v = static_cast<TSliderWindow *>(upright->Window());
    v->repaint();
    WindowImage(v, "upright-slider-at-minimum");
    EXPECT_EQ(v->ThumbRect.Top, 104 - 6);
    EXPECT_EQ(v->ThumbRect.Bottom, 104 - 6 + 12);
    upright->SetValue(110);
    WindowImage(v, "upright-slider-at-maximum");
    EXPECT_EQ(v->ThumbRect.Top, 18 - 6);
    upright->SetValue(11);
    WindowImage(v, "upright-slider-one-up");
    EXPECT_EQ(v->ThumbRect.Top, 104 - 6 - 1);
}

TEST_F(ControlWindows, ScrollAndProgressWindows) {
    auto scroll = Live<CKvCtlScroll>(Viewer, [](CKvCtlScroll &s) {
        s.FPosition = 30;
        s.FBinding->FExpression = "[Flow]";
        s.FBinding->FEnabled = 1;
    });
    auto *bar = static_cast<QScrollBar *>(scroll->Window());
    EXPECT_EQ(bar->value(), 30);
    EXPECT_EQ(bar->orientation(), Qt::Horizontal);
    TBoundTags tags;
    tags.Bind(*scroll);
    tags.SetNumber("Flow", 77.9);
    tags.Update(*scroll);
    EXPECT_EQ(bar->value(), 77);
    Key(bar, Qt::Key_Tab);
    FocusOut(bar);
    EXPECT_EQ(Viewer.Sent, (std::vector<TSentMessage>{{WM_CTL_TAB, 1001, 0}, {WM_CTL_COMMIT, 1001, 13}}));
    // Each move of the operator's is reported with the bar at its new position, to be written.
    Viewer.Sent.clear();
    std::vector<double> reported;
    Viewer.OnSent = [&] { reported.push_back(scroll->GetValue()); };
    std::vector<double> moved;
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_PageDown}) {
        Key(bar, key);
        moved.push_back(bar->value());
    }
    tags.SetNumber("Flow", 20);
    tags.Update(*scroll);
    Viewer.OnSent = nullptr;
    EXPECT_EQ(Viewer.Sent, (std::vector<TSentMessage>{{WM_CTL_VALUE1, 1001, 0}, {WM_CTL_VALUE1, 1001, 0}}));
    EXPECT_NE(moved[0], 77);
    EXPECT_EQ(reported, moved);

    auto progress = Live<CKvCtlProgress>(Viewer, [](CKvCtlProgress &p) {
        p.FMinimum = 50;
        p.FMaximum = 150;
        p.FValue = 100;
        p.FTextColor = 0x0000FF;
        p.FBackColor = 0xFFFFFF;
        p.FNoTicks = 1;
    });
    const QImage image = WindowImage(progress->Window(), "progress-window");
    // Half full: red up to the middle, white after it.
    EXPECT_EQ(image.pixelColor(image.width() / 2 - 3, image.height() / 2), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(image.width() / 2 + 3, image.height() / 2), QColor(255, 255, 255));
    Viewer.Sent.clear();
    Mouse(progress->Window(), QEvent::MouseButtonPress, {3, 3});
    Mouse(progress->Window(), QEvent::MouseButtonRelease, {3, 3});
    EXPECT_EQ(Viewer.Sent, (std::vector<TSentMessage>{{WM_COMMAND, (PROGRESS_CLICKED << 16) | 1001, 0}}));
}

TEST_F(ControlWindows, PictureWindowShowsItsFileOrAGreyRectangle) {
    TTempFolder temp;
    QImage jpeg(8, 8, QImage::Format_RGB32);
    jpeg.fill(QColor(0, 0, 255));
    ASSERT_TRUE(jpeg.save(QString::fromStdString(temp.File("p.jpg")), "JPG"));
    auto c = Live<CKvCtlPicture>(Viewer, [&](CKvCtlPicture &p) { p.FImageFile = temp.File("p.jpg"); });
    auto *w = static_cast<TPictureWindow *>(c->Window());
    EXPECT_FALSE(w->IsGrayRect()) << "a JPEG of a bitmap picture goes through the loader";
    EXPECT_EQ(c->SetImageFile(temp.File("p.jpg")), -1);
    EXPECT_TRUE(w->IsGrayRect());
    // The extension decides the kind, in any case.
    for (const auto &[file, kind] : {std::pair{"cursor.ani", CKvCtlPicture::KindCursor},
                                     {"arrow.Cur", CKvCtlPicture::KindCursor},
                                     {"mark.ICO", CKvCtlPicture::KindIcon},
                                     {"plan.emf", CKvCtlPicture::KindMetafile},
                                     {"back.bMp", CKvCtlPicture::KindBitmap}}) {
        EXPECT_EQ(c->SetImageFile(temp.File(file)), 0) << file;
        EXPECT_EQ(c->FImageKind, kind) << file;
    }
    EXPECT_EQ(c->SetImageFile(temp.File("noextension")), -1);
    EXPECT_EQ(c->FImageKind, CKvCtlPicture::KindBitmap) << "an unknown extension keeps the kind";
    auto missing = Live<CKvCtlPicture>(Viewer, [&](CKvCtlPicture &p) { p.FImageFile = temp.File("none.bmp"); });
    EXPECT_TRUE(static_cast<TPictureWindow *>(missing->Window())->IsGrayRect());
    // The static image: the file stretched into the frame, grey for a missing or no file.
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(QColor(0, 0, 255));
    ASSERT_TRUE(blue.save(QString::fromStdString(temp.File("blue.bmp")), "BMP"));
    const auto middle = [](CKvCtlPicture &p, const std::string &file, const std::string &name) {
        p.FImageFile = file;
        p.FImageKind = CKvCtlPicture::KindBitmap;
        const TRect &b = p.FBounds;
        TBitmap image = StaticImage(p, b.Right + 10, b.Bottom + 10, name);
        return image.Canvas().Pixel((b.Left + b.Right) / 2, (b.Top + b.Bottom) / 2);
    };
    EXPECT_EQ(middle(*missing, temp.File("blue.bmp"), "picture-static"), TColor(0xFF0000));
    const TColor grey = middle(*missing, temp.File("none.bmp"), "picture-missing");
    EXPECT_NE(grey, TColor(0xFFFFFF));
    EXPECT_EQ(grey, middle(*missing, "", "picture-empty"));
    Viewer.Sent.clear();
    Mouse(w, QEvent::MouseButtonPress, {3, 3});
    Mouse(w, QEvent::MouseButtonRelease, {3, 3});
    EXPECT_EQ(Viewer.Sent, (std::vector<TSentMessage>{{WM_COMMAND, (PICTURE_CLICKED << 16) | 1001, 0}}));
}

TEST_F(ControlWindows, DisplayStatesShowHideAndDisable) {
    struct TCase {
        uint8_t State;
        bool Visible, Enabled;
    } cases[] = {{0, false, true}, {5, false, true}, {1, true, true},  {2, true, true},   {4, true, true},
                 {3, true, false}, {6, true, false}, {7, true, false}, {255, true, false}};
    Viewer.show();
    for (const TCase &t : cases) {
        SCOPED_TRACE(int(t.State));
        auto c = Live<CKvCtlEdit>(Viewer, [&](CKvCtlEdit &e) { e.FDisplayMode = t.State; });
        EXPECT_EQ(c->Window()->isVisible(), t.Visible);
        if (t.Visible) {
            EXPECT_EQ(c->Window()->isEnabled(), t.Enabled);
        }
    }
    auto c = Live<CKvCtlEdit>(Viewer);
    c->FDisplayMode = 0;
    c->ShowByState(0);
    EXPECT_FALSE(c->Window()->isVisible());
    c->FDisplayMode = 1;
    c->ShowByState(1);
    EXPECT_TRUE(c->Window()->isVisible());
    Viewer.hide();
}

TEST(ControlBase, FontRuleIdsAndSpecs) {
    CKvCtlEdit e;
    e.FFontWidth = 0;
    e.FFontHeight = 15;
    e.CreateControlFont();
    EXPECT_EQ(e.FFontWidth, 7);
    EXPECT_EQ(e.CanvasFont().Height, 15);
    e.SetFontSpec("IPAGothic", 1, 0, -1, -1);
    EXPECT_EQ(e.FFontWidth, 7);
    EXPECT_EQ(e.FFontHeight, 15);
    EXPECT_EQ(e.FFaceName, "IPAGothic");
    // The font description holds 31 characters of a longer face name, whole characters.
    for (const auto &[face, held] : {std::pair{std::string(40, 'F'), std::string(31, 'F')},
                                     {std::string(31, 'F'), std::string(31, 'F')},
                                     {"ＩＰＡ明朝ＩＰＡ明朝ＩＰＡ明朝ＩＰＡ明朝ＩＰＡ明朝ＩＰＡ明朝ＩＰＡ明朝ＩＰＡ",
                                      "ＩＰＡ明朝ＩＰＡ明朝ＩＰＡ明朝ＩＰＡ明朝ＩＰＡ明朝ＩＰＡ明朝Ｉ"}}) {
        e.FFaceName = face;
        e.CreateControlFont();
        EXPECT_EQ(e.CanvasFont().Name, held) << face;
    }
    e.FFaceName = "IPAGothic";
    EXPECT_EQ(e.AssignControlId(1000), 1001);
    EXPECT_EQ(e.FControlId, 1001);
    CKvCtl plain;
    EXPECT_EQ(plain.GetControlKind(), 0);
    EXPECT_TRUE(plain.IsControl());
    EXPECT_EQ(CData().AssignControlId(1000), 1000) << "a drawing object takes no id";
    EXPECT_EQ(e.GetControlKind(), 7);
    EXPECT_EQ(e.FCursorNumber, 12);
}

} // namespace

namespace {

// Outlines by mode on white: 0 the frame line, 1 the bounding rectangle solid black, 2 nothing,
// 3 the frame shifted by (dx, dy) in the halftone brush.
TEST(ControlBase, OutlinesByMode) {
    CKvCtl control;
    Frame(control, 10, 10, 30, 20);
    struct TCase {
        int Mode;
        int InkedInside, InkedOnEdge, InkedShifted;
    };
    for (const TCase &c : std::vector<TCase>{{0, 0, 1, 0}, {1, 1, 1, 0}, {2, 0, 0, 0}, {3, 0, 0, 1}}) {
        TBitmap b(60, 40);
        b.Canvas().Brush.Color = clWhite;
        b.Canvas().FillRect({0, 0, 60, 40});
        b.Canvas().Pen.Color = clBlack;
        control.DrawOutline(b.Canvas(), c.Mode == 3 ? 20 : 0, c.Mode == 3 ? 10 : 0, c.Mode);
        const auto inked = [&](int x0, int y0, int x1, int y1) {
            for (int y = y0; y <= y1; ++y)
                for (int x = x0; x <= x1; ++x)
                    if ((b.Image().pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                        return 1;
            return 0;
        };
        EXPECT_EQ(inked(15, 13, 25, 17), c.InkedInside) << "mode " << c.Mode;
        EXPECT_EQ(inked(10, 10, 30, 10), c.InkedOnEdge) << "mode " << c.Mode;
        EXPECT_EQ(inked(35, 23, 45, 27), c.InkedShifted) << "mode " << c.Mode;
    }
}

TEST(ControlBase, FontAndRectangleFollowTheScreenZoom) {
    CData root;
    root.FLocal.A = 2;
    root.FLocal.D = 1.5;
    root.ComposeWorld();
    CKvCtlEdit e;
    e.SetParent(0, &root);
    e.FFontHeight = 10;
    e.CreateControlFont();
    EXPECT_EQ(e.FFontWidth, 5);
    EXPECT_EQ(e.CanvasFont().Height, 15);
    // Width 5 x 2 on height 10 x 1.5: the face's half-height width stretched to 10 / 7.5.
    ASSERT_NE(e.Font(), nullptr);
    EXPECT_EQ(e.Font()->stretch(), 10 * 200 / 15);
    e.FDesignRect[0] = {160, 160};
    e.FDesignRect[1] = {1600, 800};
    e.RecalcGeometry();
    EXPECT_EQ(e.FScreenRect[0], (TPoint{20, 15}));
    EXPECT_EQ(e.FScreenRect[1], (TPoint{200, 75}));
    TRect r;
    e.GetPointBounds(r);
    EXPECT_EQ(r, (TRect{20, 15, 200, 75}));
}

} // namespace

namespace {

TEST(ControlLimits, SliderColoursByIndex) {
    CKvCtlSlider slider;
    for (int index = 0; index < 4; ++index) {
        const TColor colour = 0x010203u * TColor(index + 1);
        EXPECT_EQ(slider.SetColor(index, colour), static_cast<int>(colour)) << index;
        EXPECT_EQ(slider.GetColor(index), static_cast<int>(colour)) << index;
    }
    EXPECT_EQ(slider.SetColor(-1, 5), -1);
    EXPECT_EQ(slider.SetColor(4, 5), -1);
}

// A disabled slider's background: every channel raised by 80, from 176 on set to 255.
TEST(ControlLimits, DisabledBackgroundRaisesEachChannelBy80) {
    const struct {
        TColor In, Out;
    } cases[] = {
        {0x000000u, 0x505050u},
        {0x60AFB0u, 0xB0FFFFu},
        {0xB0AF00u, 0xFFFF50u},
        {0xFFFFFFu, 0xFFFFFFu},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(RaiseBy80(c.In), c.Out) << std::hex << c.In;
    }
}

} // namespace

namespace {

TColor FacePixel(CKvCtl &control) {
    TBitmap bitmap;
    bitmap.SetSize(160, 70);
    TCanvas &dc = bitmap.Canvas();
    dc.Brush.Color = clWhite;
    dc.FillRect({0, 0, 160, 70});
    control.Draw(dc, PassNormal);
    return dc.Pixel(75, 30);
}

// A pressed push-like button's face: each channel lightened by 20, from 236 on set to 255.
TEST_F(ControlWindows, APressedPushLikeButtonLightensItsFace) {
    auto c = Live<CKvCtlPush>(Viewer, [](CKvCtlPush &p) {
        p.FButtonType = 2;
        p.FPushLike = 1;
        p.FCaption = "";
        p.FBackColor = 0x0000EBEC; // red 236, green 235, blue 0
    });
    EXPECT_EQ(FacePixel(*c), 0x0000EBECu);
    c->SetValue(1);
    EXPECT_EQ(FacePixel(*c), 0x0014FFFFu);
}

} // namespace
