// Forms laid out in pixels for another font, shown in the suite's: a text that does not fit
// grows its widget, what follows in the row moves along, and the dialog grows with them.
#include "UiTestMain.h"

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/TextFit.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QTabBar>

namespace {

// Two rows of a settings dialog: a caption, its edit and a button; a right-aligned caption
// before an edit; and a panel of buttons.
class TNarrowForm : public TForm {
public:
    TNarrowForm() {
        SetBorderStyle(bsDialog);
        resize(240, 120);
        Caption = new TLabel(this, "Caption", "ラインの表示色と太さの設定");
        Caption->setGeometry(8, 8, 60, 20);
        Edit = new TEdit(this, "Edit");
        Edit->setGeometry(72, 8, 80, 20);
        Button = new TButton(this, "Button", "オートスケール");
        Button->setGeometry(156, 8, 40, 24);
        Below = new TEdit(this, "Below");
        Below->setGeometry(72, 40, 80, 20);
        Right = new TLabel(this, "Right", "上限値（工学値）");
        Right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Right->setGeometry(100, 70, 40, 20);
        RightEdit = new TEdit(this, "RightEdit");
        RightEdit->setGeometry(144, 70, 60, 20);
        Group = new TGroupBox(this, "Group", "印刷／Excelに貼付けボタンを表示");
        Group->setGeometry(8, 96, 60, 20);
    }
    TLabel *Caption, *Right;
    TEdit *Edit, *Below, *RightEdit;
    TButton *Button;
    TGroupBox *Group;
};

TEST(TextFit, NarrowWidgetsGrowAndTheirRowMovesAlong) {
    TNarrowForm form;
    ASSERT_FALSE(TextOverflows(&form).empty());
    const int editWidth = form.Edit->width();
    form.show();
    EXPECT_TRUE(TextOverflows(&form).empty()) << TextOverflows(&form).front();
    // The caption's row keeps its order without overlaps; the row below stays where it was.
    EXPECT_LE(form.Caption->geometry().right(), form.Edit->x());
    EXPECT_LE(form.Edit->geometry().right(), form.Button->x());
    EXPECT_EQ(form.Edit->width(), editWidth);
    EXPECT_EQ(form.Below->geometry(), QRect(72, 40, 80, 20));
    // A right-aligned caption grows to its left, towards free room.
    EXPECT_EQ(form.Right->geometry().right(), 139);
    EXPECT_EQ(form.RightEdit->x(), 144);
    // The dialog is as wide as its widest row.
    EXPECT_GE(form.width(), form.Button->geometry().right() + 1);
    EXPECT_GE(form.width(), form.Group->geometry().right() + 1);
    form.hide();
}

TEST(TextFit, WidgetsThatFitKeepTheirPlaces) {
    TForm form;
    form.resize(300, 80);
    auto *label = new TLabel(&form, "Label", "OK");
    label->setGeometry(8, 8, 60, 20);
    auto *button = new TButton(&form, "Button", "<<");
    button->setGeometry(72, 8, 30, 24);
    FitTextWidths(&form);
    EXPECT_EQ(label->geometry(), QRect(8, 8, 60, 20));
    EXPECT_EQ(button->geometry(), QRect(72, 8, 30, 24));
    EXPECT_EQ(form.size(), QSize(300, 80));
}

TEST(TextFit, LaidOutRowsGetTheRoomOfTheirTexts) {
    TForm form;
    auto *row = new QHBoxLayout(&form);
    auto *combo = new TComboBox(&form, "Combo");
    combo->SetItems({"一", "ライン表示設定（全ペン）"});
    row->addWidget(combo);
    row->addWidget(new TButton(&form, "Button", "Excelに貼付け"));
    form.resize(60, 40);
    form.show();
    EXPECT_TRUE(TextOverflows(&form).empty()) << TextOverflows(&form).front();
    form.hide();
}

} // namespace

TEST(TextFit, HiddenTabsNeedNoRoom) {
    TForm form;
    auto *layout = new QHBoxLayout(&form);
    auto *pages = new TPageControl(&form, "pages");
    layout->addWidget(pages);
    pages->AddPage("one", "First page");
    pages->AddPage("two", "A second page with a long caption");
    pages->setTabVisible(1, false);
    form.show();
    QCoreApplication::processEvents();
    EXPECT_LE(TextOverflow(pages->tabBar()), 0);
}
