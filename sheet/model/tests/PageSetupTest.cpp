// Page margins and printer driver settings.
#include <gtest/gtest.h>

#include "sheet/model/values/PageSetup.h"

using namespace sheet;

TEST(PageSetup, MarginsClear) {
    TXlsMargins m{0.75, 1, 0.75, 1, 0.3, 0.3};
    EXPECT_EQ(m.Header, 0.3);
    m.Clear();
    EXPECT_EQ(m, TXlsMargins{});
    EXPECT_EQ(m.Left + m.Top + m.Right + m.Bottom + m.Header + m.Footer, 0);
}

// The settings copy the bytes they are given, and an absent buffer is the same as an empty one.
TEST(PageSetup, PrinterSettingsKeepTheirOwnCopy) {
    std::vector<std::uint8_t> source = {0x10, 0x00, 0xFF, 0x7F};
    TPrinterDriverSettings s = TPrinterDriverSettings::Create(source);
    EXPECT_TRUE(s.HasData());
    EXPECT_FALSE(s.IsEmpty());
    // Overwriting a byte and growing the source must not show in the stored data, which keeps its
    // four original bytes.
    source[0] = 0x99;
    source.push_back(1);
    EXPECT_EQ(s.Data(), (std::vector<std::uint8_t>{0x10, 0x00, 0xFF, 0x7F}));

    for (const TPrinterDriverSettings &empty : {TPrinterDriverSettings::Create(), TPrinterDriverSettings::Create({})}) {
        EXPECT_TRUE(empty.IsEmpty());
        EXPECT_FALSE(empty.HasData());
        EXPECT_TRUE(empty.Data().empty());
    }
    // Equality must agree with IsEmpty, so both ways of having no data compare equal.
    EXPECT_EQ(TPrinterDriverSettings::Create(), TPrinterDriverSettings::Create({}));
}
