// Kept children of extension lists: an ext keeps its uri, another child none, and clones keep both
// the XML and the enclosing element.
#include <gtest/gtest.h>

#include "sheet/storage/package/ExtensionRecord.h"

namespace sheet {
namespace {

TEST(ExtensionRecord, KeepsUriXmlAndParentThroughAClone) {
    TWorkbookOrSheetExtLstRecord ext(u"<ext uri=\"{ABC}\"><x/></ext>", u"{ABC}", {InitXlsxAttribute(u"", u"a", u"1", u"")},
                                     u"extLst", u"urn:main", u"x");
    EXPECT_EQ(ext.GetTagName(), u"{ABC}");
    EXPECT_EQ(ext.GetParentTag().Name, u"extLst");
    ASSERT_EQ(ext.GetParentTag().Attributes.size(), 1u);
    std::unique_ptr<TXlsxBaseRecord> clone = ext.Clone();
    auto *copy = dynamic_cast<TWorkbookOrSheetExtLstRecord *>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Xml(), ext.Xml());
    EXPECT_EQ(copy->Uri, u"{ABC}");
    EXPECT_EQ(copy->GetParentTag().Prefix, u"x");
    TWorkbookOrSheetExtLstRecord other(u"<foreign/>", u"", {}, u"", u"", u"");
    EXPECT_TRUE(other.GetTagName().empty());
    EXPECT_TRUE(other.GetParentTag().Name.empty());
}

} // namespace
} // namespace sheet
