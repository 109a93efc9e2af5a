// Presets against LibreOffice: a presentation with one solid preset per slide (every preset at its
// defaults, then a few with adjust values of their own) is rendered by LibreOffice (to PDF, then to
// pixels) and the filled area compared with ours.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include "sheet/workbook/presets/ShapeOutline.h"
#include "sheet/workbook/presets/ShapePresets.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

// The adjust values stand here twice, once as text for the script that writes the slide and once
// for our own evaluation. The two must agree, or the test compares two different shapes.
struct TSample {
    std::string Preset;
    std::string Adjusts; // as the slide writes them: "adj1=0,adj2=5400000"
    TAdjustValues Values;
};

const TSample Adjusted[] = {
    {"roundRect", "adj=30000", {{u"adj", 30000}}},
    {"triangle", "adj=20000", {{u"adj", 20000}}},
    {"rightArrow", "adj1=30000,adj2=70000", {{u"adj1", 30000}, {u"adj2", 70000}}},
    {"moon", "adj=30000", {{u"adj", 30000}}},
    {"donut", "adj=20000", {{u"adj", 20000}}},
    {"pie", "adj1=0,adj2=16200000", {{u"adj1", 0}, {u"adj2", 16200000}}},
    {"blockArc", "adj1=5400000,adj2=0,adj3=10000", {{u"adj1", 5400000}, {u"adj2", 0}, {u"adj3", 10000}}},
    {"frame", "adj1=20000", {{u"adj1", 20000}}},
    {"star5", "adj=10000", {{u"adj", 10000}}},
    {"smileyFace", "adj=-4653", {{u"adj", -4653}}},
    {"wedgeEllipseCallout", "adj1=40000,adj2=-80000", {{u"adj1", 40000}, {u"adj2", -80000}}},
    {"circularArrow", "adj5=25000", {{u"adj5", 25000}}},
};

// The position in this list ties a sample to its slide and later to its page image. Set-up and
// test each call this function, so it must give the same order both times.
std::vector<TSample> Samples() {
    std::vector<TSample> samples;
    for (const std::u16string &name : TShapePresets::Geometries().KeysToArray())
        samples.push_back({QString::fromStdU16String(name).toStdString(), "", {}});
    samples.insert(samples.end(), std::begin(Adjusted), std::end(Adjusted));
    return samples;
}

// The slide and the shape on it, in EMU; pages are rendered at Dpi.
constexpr long long SlideW = 5486400, SlideH = 4572000, ShapeX = 1371600, ShapeY = 1371600, ShapeW = 2743200,
                    ShapeH = 1828800;
// A slide of 5486400 x 4572000 EMU is 432 x 360 points, at 12700 EMU to the point, and so 576 x
// 480 pixels at this resolution.
constexpr int Dpi = 96;

class PresetsPeer : public ::testing::Test {
protected:
    // This runs once for the whole suite, so LibreOffice starts once for all slides. Each step
    // reads the file that the step before it wrote.
    static void SetUpTestSuite() {
        Folder = new TTempFolder();
        std::vector<std::string> make = {"/usr/bin/python3", KV_TEST_DATA "/make_shapes_pptx.py",
                                         Folder->File("shapes.pptx")};
        // The script gets the six measures in this order, after the output file and before the
        // samples.
        for (long long v : {SlideW, SlideH, ShapeX, ShapeY, ShapeW, ShapeH})
            make.push_back(std::to_string(v));
        // A sample with adjust values becomes an argument such as pie:adj1=0,adj2=16200000; one at
        // its defaults is the bare name.
        for (const TSample &s : Samples())
            make.push_back(s.Preset + (s.Adjusts.empty() ? "" : ":") + s.Adjusts);
        ASSERT_EQ(RunProgram(make), 0);
        // A profile in the temporary folder keeps this run apart from the user's settings and from
        // a LibreOffice that is already open.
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
    // The painter works in points: EMU are divided by 12700 and the scale of 96 / 72 turns points
    // into pixels.
    const double scale = Dpi / 72.0, pt = 12700;
    p.scale(scale, scale);
    p.fillPath(PresetFillPath(QString::fromStdString(s.Preset).toStdU16String(),
                              QRectF(ShapeX / pt, ShapeY / pt, ShapeW / pt, ShapeH / pt), s.Values),
               Qt::black);
    return image;
}

// Overlap of the inked pixels: the shared part over the union; lines and connectors, which fill
// nothing, agree when neither side inks a pixel.
double Overlap(const QImage &a, const QImage &b) {
    long both = 0, either = 0;
    for (int y = 0; y < a.height(); ++y) {
        const uchar *ra = a.constScanLine(y), *rb = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            // Both renderers smooth their edges, so a pixel counts as inked from a grey value
            // below 160 and the pale fringe is left out.
            const bool ia = ra[x] < 160, ib = rb[x] < 160;
            both += ia && ib;
            either += ia || ib;
        }
    }
    // Without ink on either side the union is 0; the result is then 1 instead of a division by
    // zero.
    return either ? double(both) / either : 1;
}

} // namespace

TEST_F(PresetsPeer, FilledAreaMatchesLibreOffice) {
    const std::vector<TSample> samples = Samples();
    // The page number is padded to the width of the highest one: 187 presets and 12 adjusted
    // samples make 199 pages, so the first is page-001.png.
    const int digits = static_cast<int>(std::to_string(samples.size()).size()); // as pdftoppm pads
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const TSample &s = samples[i];
        char page[32];
        std::snprintf(page, sizeof page, "page-%0*zu.png", digits, i + 1);
        QImage theirs(QString::fromStdString(Folder->File(page)));
        ASSERT_FALSE(theirs.isNull()) << page;
        theirs = theirs.convertToFormat(QImage::Format_Grayscale8);
        // Our image takes the size of theirs, because Overlap walks both with the width and height
        // of the first.
        const QImage ours = Ours(s, theirs.size());
        const double overlap = Overlap(ours, theirs);
        EXPECT_GT(overlap, 0.97) << s.Preset << " " << s.Adjusts;
        // Both pictures of a failed sample are kept in the working directory for a look by eye.
        if (overlap <= 0.97) {
            theirs.save(QString::fromStdString("peer_" + s.Preset + "_theirs.png"));
            ours.save(QString::fromStdString("peer_" + s.Preset + "_ours.png"));
        }
    }
}
