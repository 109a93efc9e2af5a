// The event grid's print preview window: the grid's texts laid out as a ruled table on pages
// with the form's layout, opened modally and driven without a screen.
#include "events/list/view/FormPre.h"

#include "platform/registry/Registry.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "shared/remote/print/PLPREVFRM.h"
#include "shared/remote/print/plDBGridPrev.h"
#include "shared/remote/print/plSetPrinter.h"

#include <gtest/gtest.h>

TEST(GridPreview, OpensPagesOfTheGridTexts) {
    TApplication::Ensure();
    TDialogDriver::Clear();
    TFormPre::TGridShape shape;
    shape.ColCount = 3;
    shape.RowCount = 121; // a header and 120 rows: three pages of 56
    shape.ColWidths = {10, 60, 120};
    const auto text = [](int c, int r) {
        return r == 0 ? std::string(c == 1 ? "ID" : "名前\n*") : std::to_string(c * 1000 + r);
    };
    int pages = 0, margin = 0;
    std::vector<std::string> list;
    TDialogDriver::Expect<TplPrevForm>([&](TplPrevForm &form) {
        auto *prev = static_cast<TplDBGridPrev *>(form.plPrev());
        pages = prev->PageCount();
        margin = prev->LeftMargin();
        list = prev->FDataList;
        form.Close();
    });
    TFormPre pre;
    pre.DoPreview(shape, text, [](int, int, TColor &cf, TColor &cb) { cf = clBlack, cb = clWhite; });
    EXPECT_TRUE(TDialogDriver::Failures().empty());
    EXPECT_EQ(pages, 3);
    EXPECT_EQ(margin, 51);
    ASSERT_EQ(list.size(), 2u * 121u);
    EXPECT_EQ(list[1], "名前\n*");
    EXPECT_EQ(list[2], "1001");
    EXPECT_TRUE(pre.plDBGridPrev1->FDataList.empty());
    TDialogDriver::Clear();
}

TEST(GridPreview, PrinterSettingsComeFromTheUserRegistry) {
    TApplication::Ensure();
    TFormPre pre;
    EXPECT_FALSE(pre.Setup(false)); // nothing stored yet
    TRegistry registry(THive::HKCU);
    ASSERT_TRUE(registry.OpenKey("\\SoftWare\\Ryx\\Korvane\\EvGrid00", false));
    registry.WriteBinary("Printer", {'n', 'o', 't', ' ', 'a', ' ', 's', 't', 'r', 'e', 'a', 'm'});
    EXPECT_FALSE(pre.Setup(false)); // unreadable settings leave the component as designed
    TplSetPrinter stored;
    stored.Name = "plSetPrinter1";
    stored.GetPrinterInfo(false);
    stored.SetCopies(3);
    const std::string bytes = SaveSetPrinterToStream(stored);
    registry.WriteBinary("Printer", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(pre.Setup(false));
    EXPECT_EQ(pre.plSetPrinter1->Copies(), 3);
    registry.DeleteValue("Printer");
}
