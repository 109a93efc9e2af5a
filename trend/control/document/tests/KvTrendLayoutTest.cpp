// What a definition keeps of the window: the legend's size and caption column as the user
// left them (measured when writing, applied when reading), and the fonts' pitch.
#include "trend/control/chart/KvChart.h"
#include "trend/control/chart/KvGrid.h"
#include "trend/control/document/KvTrendDef.h"
#include "trend/control/document/KvXmlDoc.h"

#include <QCoreApplication>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace {

std::string Setting(const std::string &doc, const std::string &name) {
    TKvXmlDoc xml;
    std::string error;
    EXPECT_TRUE(xml.LoadFromText(doc, error)) << error;
    TDomElement *e = xml.Child(xml.Child(nullptr, "KorvaneTrendDef"), name);
    return e ? TKvXmlDoc::Value(e) : std::string("(none)");
}

class LayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (TKvChart *c : {&chart, &other}) {
            c->resize(1000, 600);
            c->BuildControls();
        }
    }
    TKvChart chart, other;
    TKvDefLinks links;
};

} // namespace

TEST_F(LayoutTest, TheLegendSizesComeFromTheWindowAndGoBackToIt) {
    // The user widened the legend and narrowed the caption column.
    chart.FRight->resize(300, chart.FRight->height());
    chart.FGrid->resize(300, chart.FGrid->height());
    chart.FGrid->SetColWidths(2, 120);
    std::string doc = SaveToText(chart, links);
    EXPECT_EQ(Setting(doc, "LegendWidth"), "300");
    EXPECT_EQ(Setting(doc, "GridWidth1"), "120");

    ASSERT_TRUE(LoadFromText(other, links, doc).Ok);
    EXPECT_EQ(other.FLegendWidth, 300);
    EXPECT_EQ(other.FRight->width(), 300);
    EXPECT_EQ(other.FGrid->ColWidths(2), 120);
    EXPECT_EQ(SaveToText(other, links), doc); // stable over another round

    // Legend at the bottom: its height is the size.
    other.FbDegiBottom = true;
    other.SetDegiPanel();
    other.FRight->resize(other.FRight->width(), 180);
    std::string bottom = SaveToText(other, links);
    EXPECT_EQ(Setting(bottom, "BottomDegitalTrend"), "TRUE");
    EXPECT_EQ(Setting(bottom, "LegendWidth"), "180");
    ASSERT_TRUE(LoadFromText(chart, links, bottom).Ok);
    EXPECT_TRUE(chart.FbDegiBottom);
    EXPECT_EQ(chart.FRight->height(), 180);
}

TEST_F(LayoutTest, FontPitchRoundTrips) {
    chart.fFontTitle = std::make_unique<TFont>();
    chart.fFontTitle->Pitch = 2;
    chart.fFontDynamicCaption = std::make_unique<TFont>();
    chart.fFontDynamicCaption->Pitch = 1;
    std::string doc = SaveToText(chart, links);
    ASSERT_NE(doc.find("<Pitch>2</Pitch>"), std::string::npos) << doc;
    ASSERT_TRUE(LoadFromText(other, links, doc).Ok);
    ASSERT_TRUE(other.fFontTitle && other.fFontDynamicCaption);
    EXPECT_EQ(other.fFontTitle->Pitch, 2);
    EXPECT_EQ(other.fFontDynamicCaption->Pitch, 1);

    // The older generation reads it too.
    std::string old = "<?xml0 version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n<KorvaneTrendDef>"
                      "<TitleFont><Name>IPAGothic</Name><Pitch>2x</Pitch><Size>12</Size></TitleFont>"
                      "</KorvaneTrendDef>";
    TKvChart third;
    ASSERT_TRUE(LoadFromText(third, links, old).Ok);
    ASSERT_TRUE(third.fFontTitle);
    EXPECT_EQ(third.fFontTitle->Pitch, 2);
    EXPECT_EQ(third.fFontTitle->Name, "IPAGothic");
}

TEST_F(LayoutTest, TheButtonBarAndTheLegendScrollFollowTheDocument) {
    // A compact bar, hidden, with the newest digital values at the grid's right end.
    other.fPanelMode = 1;
    other.FbController = false;
    other.fbDegiLeft = true;
    std::string doc = SaveToText(other, links);
    ASSERT_TRUE(LoadFromText(chart, links, doc).Ok);
    EXPECT_TRUE(chart.FPanelB->isHidden());
    QCoreApplication::processEvents();
    QScrollBar *bar = chart.FGrid->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Shown again in its compact layout, scrolled back to the start.
    other.FbController = true;
    other.fbDegiLeft = false;
    ASSERT_TRUE(LoadFromText(chart, links, SaveToText(other, links)).Ok);
    EXPECT_FALSE(chart.FPanelB->isHidden());
    EXPECT_EQ(chart.FPanelB->height(), 40);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar->value(), bar->minimum());
}
