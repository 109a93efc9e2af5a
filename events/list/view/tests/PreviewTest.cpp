// The event grid's print preview window: the grid's texts laid out as a ruled table on pages
// with the form's layout, opened modally and driven without a screen.
#include "events/list/view/FormPre.h"

#include "platform/print/Printer.h"
#include "platform/registry/Registry.h"
#include "platform/system/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/DialogDriver.h"
#include "shared/remote/print/PLPREVFRM.h"
#include "shared/remote/print/plDBGridPrev.h"
#include "shared/remote/print/plSetPrinter.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

// DoPreview returns only after the window closes, so everything checked is copied out inside the
// expected-form handler, which runs while the pages exist and then closes the form. By the time
// DoPreview returns, the component's own list is empty again, as the last expectation shows.
TEST(GridPreview, OpensPagesOfTheGridTexts) {
    TApplication::Ensure();
    TDialogDriver::Clear();
    TFormPre::TGridShape shape;
    shape.ColCount = 3;
    shape.RowCount = 121; // a header and 120 rows: three pages of 56
    shape.ColWidths = {10, 60, 120};
    // The header of column 2 carries a line break and an asterisk, to show that such a text
    // reaches the list unchanged.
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
    // Column 0 is left out, so 2 of the 3 columns times 121 rows remain, stored row by row. Index
    // 1 is therefore the header of column 2, and index 2 is column 1 of row 1: 1 * 1000 + 1 =
    // 1001.
    ASSERT_EQ(list.size(), 2u * 121u);
    EXPECT_EQ(list[1], "名前\n*");
    EXPECT_EQ(list[2], "1001");
    EXPECT_TRUE(pre.plDBGridPrev1->FDataList.empty());
    TDialogDriver::Clear();
}

// Setup(false) is tried against no value, bytes that are no component stream, and a real stream,
// in that order. The first step needs the value to be absent, which is why the test deletes it at
// the end.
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
    // The stored value is a whole streamed component, not single settings; the 3 copies set on it
    // are what must turn up on the form's component.
    const std::string bytes = SaveSetPrinterToStream(stored);
    registry.WriteBinary("Printer", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    EXPECT_TRUE(pre.Setup(false));
    EXPECT_EQ(pre.plSetPrinter1->Copies(), 3);
    registry.DeleteValue("Printer");
}

TEST(GridPreview, EveryPageIsNumberedOfTheCountAndDatedWhereTheFormPutsThem) {
    TApplication::Ensure();
    TDialogDriver::Clear();
    TTempFolder temp;
    TPrinter &printer = Printer();
    printer.SetSystemPrintersVisible(false);
    printer.SetDefaultPrinter("Korvane PDF");
    printer.SetPrinterIndex(-1);
    printer.SetOutputFileName(temp.File("pages.pdf"));
    TFormPre::TGridShape shape;
    shape.ColCount = 3;
    shape.RowCount = 121;
    shape.ColWidths = {10, 60, 120};
    TDialogDriver::Expect<TplPrevForm>([](TplPrevForm &form) {
        form.plPrev()->Print();
        form.Close();
    });
    TFormPre pre;
    // A fixed clock makes the printed words predictable, and its one-digit month, day and hour
    // show the zero padding: 2026/01/02 and 09:05:07.
    pre.fNow = [] { return EncodeDateTime({2026, 1, 2, 9, 5, 7}); };
    pre.DoPreview(
        shape, [](int c, int r) { return r == 0 ? std::string(c == 1 ? "ID" : "名前") : "R" + std::to_string(r); },
        [](int, int, TColor &cf, TColor &cb) { cf = clBlack, cb = clWhite; });
    // The printer object outlives this test, so the file name is cleared to keep later printing
    // out of pages.pdf.
    printer.SetOutputFileName("");
    EXPECT_TRUE(TDialogDriver::Failures().empty());

    std::string text;
    ASSERT_EQ(RunProgram({"pdftotext", "-bbox", temp.File("pages.pdf"), "-"}, &text), 0);
    // Words per page: <page ...> opens each.
    std::vector<std::string> pages;
    for (size_t at = text.find("<page "); at != std::string::npos; at = text.find("<page ", at + 1))
        pages.push_back(text.substr(at, text.find("</page>", at) - at));
    ASSERT_EQ(pages.size(), 3u);
    // Finds a whole word, since the match includes the closing bracket before it, then goes back
    // to that word's opening tag for its box. yMin is read but not stored, so a full match counts
    // 2. A word missing from the page gives false.
    const auto box = [](const std::string &page, const std::string &word, double &xMin, double &xMax) {
        const size_t at = page.find(">" + word + "</word>");
        if (at == std::string::npos)
            return false;
        const size_t start = page.rfind("<word ", at);
        return std::sscanf(page.c_str() + start, "<word xMin=\"%lf\" yMin=\"%*f\" xMax=\"%lf\"", &xMin, &xMax) == 2;
    };
    // There are 72 points and 254 tenths of a millimetre to the inch, so the paper's centre at
    // 1050 comes to about 297.6 points and the right edge at 2019 to about 572.3.
    const double pt = 72.0 / 254.0; // a tenth of a millimetre
    for (size_t i = 0; i < pages.size(); ++i) {
        double xMin = 0, xMax = 0;
        // The number of the page of the count, centred on the paper.
        ASSERT_TRUE(box(pages[i], std::to_string(i + 1) + "/3", xMin, xMax)) << pages[i];
        EXPECT_NEAR((xMin + xMax) / 2, 1050 * pt, 1.0);
        // The print date ends 30 short of the paper width less the left margin.
        ASSERT_TRUE(box(pages[i], "2026/01/02", xMin, xMax)) << pages[i];
        // This overwrites the date's box, so the edge measured below is that of the time, the last
        // word of the pair.
        ASSERT_TRUE(box(pages[i], "09:05:07", xMin, xMax)) << pages[i];
        EXPECT_NEAR(xMax, (2100 - 51 - 30) * pt, 1.0);
    }
}
