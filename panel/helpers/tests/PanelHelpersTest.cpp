// The panel's helpers: the report date dialog driven through its own modal loop on a fixed
// clock, the modeless placement inside the owner, and the category registration.
#include "panel/helpers/ComponentCategory.h"
#include "panel/helpers/PanelModelessDialog.h"
#include "panel/helpers/ReportDateDialog.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "testing/TempFolder.h"

#include <QDateTimeEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Qt widgets need an application object, so it is set up before the first test and released after
// the last. googletest owns and deletes the registered environment.
class TUiEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gUiEnvironment = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

const TDateTime Opening = EncodeDateTime({2026, 7, 14, 10, 20, 30, 0});

// The timer fires only once DoModal's event loop runs, so the action finds the dialog open and the
// picker already set from the clock. The action has to close the dialog, or DoModal would not
// return.
int RunWith(CReportDateDialog &dialog, const std::function<void()> &action) {
    QTimer::singleShot(0, &dialog, action);
    return dialog.DoModal();
}

} // namespace

TEST(ReportDateDialog, OkAtOnceGivesTheCurrentDate) {
    CReportDateDialog dialog(nullptr, false);
    dialog.Clock = [] { return Opening; };
    EXPECT_EQ(RunWith(dialog, [&] { dialog.OkButton()->click(); }), QDialog::Accepted);
    EXPECT_TRUE(dialog.m_value.Valid);
    // The value passes through Qt's type and back, so this also checks the conversion in both
    // directions.
    EXPECT_DOUBLE_EQ(dialog.m_value.Value, Opening);
}

TEST(ReportDateDialog, OkTakesThePickedDate) {
    CReportDateDialog dialog(nullptr, true);
    dialog.Clock = [] { return Opening; };
    EXPECT_EQ(RunWith(dialog,
                      [&] {
                          dialog.Picker()->setDate(QDate(2026, 6, 30));
                          dialog.OkButton()->click();
                      }),
              QDialog::Accepted);
    TCalendarTime t = DecodeDateTime(dialog.m_value.Value);
    EXPECT_EQ(t.Year, 2026);
    EXPECT_EQ(t.Month, 6);
    EXPECT_EQ(t.Day, 30);
    // setDate changes the date alone; the 10 comes from the opening time.
    EXPECT_EQ(t.Hour, 10);
}

TEST(ReportDateDialog, CancelKeepsTheValueSetOnOpening) {
    CReportDateDialog dialog(nullptr, false);
    dialog.Clock = [] { return Opening; };
    EXPECT_EQ(RunWith(dialog,
                      [&] {
                          // Moves the picker off the opening value, so a Cancel that read it would
                          // fail the comparison.
                          dialog.Picker()->setDate(QDate(2020, 1, 1));
                          dialog.CancelButton()->click();
                      }),
              QDialog::Rejected);
    EXPECT_DOUBLE_EQ(dialog.m_value.Value, Opening);
}

TEST(ReportDateDialog, TemplateTexts) {
    struct TCase {
        bool Japanese;
        const char *Caption, *Cancel;
    } cases[] = {{false, "Report", "Cancel"}, {true, "帳票", "ｷｬﾝｾﾙ"}};
    for (const TCase &c : cases) {
        CReportDateDialog dialog(nullptr, c.Japanese);
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.Caption);
        EXPECT_EQ(dialog.CancelButton()->text().toStdString(), c.Cancel);
        EXPECT_EQ(dialog.OkButton()->text().toStdString(), "OK");
        EXPECT_TRUE(dialog.OkButton()->isDefault());
        EXPECT_TRUE(dialog.Picker()->calendarPopup());
        // Checked in both languages, since the widths follow the measured texts.
        EXPECT_FALSE(dialog.Picker()->geometry().intersects(dialog.OkButton()->geometry()));
    }
}

TEST(PanelModelessDialog, CreateAtPlacesTheDialogInsideItsOwner) {
    QWidget owner;
    owner.resize(800, 600);
    // Declared after the owner, so it is destroyed first; an owner destroyed first would delete
    // its child, which is not on the heap.
    CPanelModelessDialog dialog;
    dialog.resize(210, 116);
    dialog.CreateAt(&owner, QPoint(30, 40), 123);
    EXPECT_EQ(dialog.parentWidget(), &owner);
    EXPECT_EQ(dialog.Owner(), &owner);
    EXPECT_EQ(dialog.Value(), 123);
    EXPECT_EQ(dialog.geometry(), QRect(30, 40, 210, 116));
    // 30 + 5 gives 35 and 40 - 10 gives 30; the 99s show that width and height leave the dialog's
    // size alone.
    TDialogOffset offset{5, -10, 99, 99};
    dialog.CreateAt(&owner, QPoint(30, 40), 7, &offset);
    EXPECT_EQ(dialog.geometry(), QRect(35, 30, 210, 116));
}

TEST(ComponentCategory, DescriptionIsCutTo127Characters) {
    TTempFolder temp;
    // Has to be set before the first registration, so the test's entries go to the temporary
    // folder.
    setenv("KORVANE_REGISTRY_DIR", temp.File("registry").c_str(), 1);
    const std::string category = "{40FC6ED4-2438-11CF-A3DB-080036F12502}";
    const std::string control = "{4A734F20-142A-4774-BC85-0A79F20A9C99}";
    std::string description;
    for (int i = 0; i < 200; ++i)
        description += char('a' + i % 26);
    EXPECT_EQ(CreateComponentCategory(category, description), S_OK);
    EXPECT_EQ(RegisterClassInCategory(control, category), S_OK);
    EXPECT_EQ(CreateComponentCategory("not a class id", "x"), E_INVALIDARG);
    TRegistry reg(THive::HKCR);
    ASSERT_TRUE(reg.OpenKeyReadOnly("\\Component Categories\\" + category));
    // 409 is the locale 1033 in hexadecimal; of the 200 characters the first 127 remain.
    EXPECT_EQ(reg.ReadString("409"), description.substr(0, 127));
    EXPECT_TRUE(reg.KeyExists("\\CLSID\\" + control + "\\Implemented Categories\\" + category));
    unsetenv("KORVANE_REGISTRY_DIR");
}
