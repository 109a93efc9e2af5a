// Presets against LibreOffice: a presentation with one solid preset per slide is rendered by
// LibreOffice (to PDF, then to pixels) and the filled area compared with ours.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "sheet/xlsx/presets/ShapeOutline.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// Two renderings of the same presets are compared pixel by pixel. The suite setup has a script
// write one slide per sample, then LibreOffice turns the slides into a PDF and pdftoppm turns that
// into grey pages. The test draws the same shape with Qt at the size of the page image and
// measures how much of the ink coincides. Both sides share the sample table and the slide
// measures.
struct TSample {
    const char *Preset;
    const char *Adjusts; // as the slide writes them: "adj1=0,adj2=5400000"
    TAdjustValues Values;
};

// The position in the table is the slide number, so page i + 1 belongs to entry i. The adjust
// values appear twice, as text for the slide and as numbers for our outline, and the two must
// agree.
const TSample Samples[] = {
    {"roundRect", "adj=30000", {{u"adj", 30000}}},
    {"ellipse", "", {}},
    {"triangle", "adj=20000", {{u"adj", 20000}}},
    {"star5", "", {}},
    {"star12", "", {}},
    {"rightArrow", "adj1=30000,adj2=70000", {{u"adj1", 30000}, {u"adj2", 70000}}},
    {"chevron", "", {}},
    {"heart", "", {}},
    {"moon", "adj=30000", {{u"adj", 30000}}},
    {"sun", "", {}},
    {"smileyFace", "", {}},
    {"donut", "adj=20000", {{u"adj", 20000}}},
    {"blockArc", "", {}},
    {"pie", "adj1=0,adj2=16200000", {{u"adj1", 0}, {u"adj2", 16200000}}},
    {"chord", "", {}},
    {"wave", "", {}},
    {"cloud", "", {}},
    {"gear6", "", {}},
    {"teardrop", "", {}},
    {"frame", "adj1=20000", {{u"adj1", 20000}}},
    {"curvedRightArrow", "", {}},
    {"circularArrow", "", {}},
    {"noSmoking", "", {}},
    {"can", "", {}},
    {"flowChartPunchedTape", "", {}},
    {"lightningBolt", "", {}},
    {"mathNotEqual", "", {}},
    {"wedgeEllipseCallout", "", {}},
    {"leftRightRibbon", "", {}},
    {"swooshArrow", "", {}},
};

// The slide and the shape on it, in EMU; pages are rendered at Dpi.
constexpr long long SlideW = 5486400, SlideH = 4572000, ShapeX = 1371600, ShapeY = 1371600, ShapeW = 2743200,
                    ShapeH = 1828800;
// At 914400 EMU to the inch the slide is 6 by 5 inches, which makes pages of about 576 by 480
// pixels.
constexpr int Dpi = 96;

class PresetsPeer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        std::vector<std::string> make = {"/usr/bin/python3", KV_TEST_DATA "/make_shapes_pptx.py",
                                         Folder->File("shapes.pptx")};
        // The script takes these by position, so their order matters, and the samples must follow
        // them.
        for (long long v : {SlideW, SlideH, ShapeX, ShapeY, ShapeW, ShapeH})
            make.push_back(std::to_string(v));
        // The colon is added only before adjusts: "sun" stays bare, while the frame becomes
        // "frame:adj1=20000".
        for (const TSample &s : Samples)
            make.push_back(std::string(s.Preset) + (*s.Adjusts ? ":" : "") + s.Adjusts);
        ASSERT_EQ(RunProgram(make), 0);
        ASSERT_EQ(RunProgram({"soffice", "-env:UserInstallation=file://" + Folder->File("profile"), "--headless",
                              "--convert-to", "pdf", "--outdir", Folder->Path(), Folder->File("shapes.pptx")}),
                  0);
        ASSERT_EQ(RunProgram({"pdftoppm", "-r", std::to_string(Dpi), "-gray", "-png", Folder->File("shapes.pdf"),
                              Folder->File("page")}),
                  0);
    }
    static void TearDownTestSuite() { delete Folder; }
    static TTempFolder *Folder;
};

TTempFolder *PresetsPeer::Folder = nullptr;

QImage Ours(const TSample &s, QSize size) {
    QImage image(size, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter p(&image);
    // 12700 EMU make a point, and the painter scales points to pixels: the shape's left edge is
    // 1371600 / 12700 = 108 points, or 144 pixels at 96 dpi.
    const double scale = Dpi / 72.0, pt = 12700;
    p.scale(scale, scale);
    p.fillPath(PresetFillPath(QString(s.Preset).toStdU16String(),
                              QRectF(ShapeX / pt, ShapeY / pt, ShapeW / pt, ShapeH / pt), s.Values),
               Qt::black);
    return image;
}

// Overlap of the inked pixels: the shared part over the union.
double Overlap(const QImage &a, const QImage &b) {
    long both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y) {
        // Reading a byte per pixel needs both images in Grayscale8, and b must be at least as
        // large as a.
        const uchar *ra = a.constScanLine(y), *rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            // Smoothed edge pixels are grey; those darker than 160 count as ink.
            const bool ia = ra[x] < 160, ib = rb[x] < 160;
            both += ia && ib;
            either += ia || ib;
        }
    }
    // Two blank images give 0 and not a division by zero, so a shape that neither side draws
    // fails.
    return either ? double(both) / either : 0;
}

} // namespace

TEST_F(PresetsPeer, FilledAreaMatchesLibreOffice) {
    const int pages = static_cast<int>(std::size(Samples));
    for (int i = 0; i < pages; ++i) {
        const TSample &s = Samples[i];
        char page[32];
        // pdftoppm pads page numbers to the width of the highest one, so two digits fit for 10 to
        // 99 samples.
        std::snprintf(page, sizeof page, "page-%02d.png", i + 1);
        QImage theirs(QString::fromStdString(Folder->File(page)));
        ASSERT_FALSE(theirs.isNull()) << page;
        theirs = theirs.convertToFormat(QImage::Format_Grayscale8);
        const QImage ours = Ours(s, theirs.size());
        const double overlap = Overlap(ours, theirs);
        EXPECT_GT(overlap, 0.97) << s.Preset << " " << s.Adjusts;
        // The pictures go to the working directory because the temporary folder is deleted after
        // the suite.
        if (overlap <= 0.97) {
            theirs.save(QString::fromStdString(std::string("peer_") + s.Preset + "_theirs.png"));
            ours.save(QString::fromStdString(std::string("peer_") + s.Preset + "_ours.png"));
        }
    }
}
