// The preset library: every preset that the type table names, each one's paths evaluated at three
// sizes, adjust values in force, and a contact sheet of all presets to look at.
#include <gtest/gtest.h>

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <set>
#include <sstream>
#include <thread>

#include "sheet/workbook/presets/ShapeOutline.h"
#include "sheet/workbook/presets/ShapePresets.h"
#include "sheet/workbook/presets/ShapeTypes.h"
#include "testing/TempFolder.h"

using namespace sheet;

namespace {

std::string S(const std::u16string &s) {
    return QString::fromStdU16String(s).toStdString();
}

// The names are the dictionary's own keys, so a loop over them covers what the library holds. A
// preset missing from the library does not fail such a loop; the tests that compare whole sets of
// names catch it.
std::vector<std::u16string> PresetNames() {
    return TShapePresets::Geometries().KeysToArray();
}

// Area of a path, counted on a grid of the given cell size.
double GridArea(const QPainterPath &path, double cell) {
    const QRectF box = path.boundingRect();
    // Samples sit at cell centres, half a cell in from the box edge, and a sample inside the path
    // counts as a whole cell. A 100 x 100 square with cells of 0.5 gives 200 x 200 samples of 0.25
    // each, so 10000. An empty path has an empty box, the loops do not run and the area is 0.
    double area = 0;
    for (double y = box.top() + cell / 2; y < box.bottom(); y += cell)
        for (double x = box.left() + cell / 2; x < box.right(); x += cell)
            if (path.contains(QPointF(x, y)))
                area += cell * cell;
    return area;
}

} // namespace

TEST(PresetLibrary, HoldsEveryNamedPresetOnce) {
    std::set<std::u16string> library, named;
    for (const auto &name : PresetNames())
        library.insert(name);
    for (TShapeType t : ShapeTypeValues()) {
        // The lookup reports by its result whether the type has a name; a type without one takes
        // no part in the comparison.
        std::u16string name;
        if (NameByShapeType(t, name))
            named.insert(name);
    }
    EXPECT_EQ(library, named);
    // Equal sets would also pass if both tables had lost the same name or were both empty; the
    // fixed count rules that out.
    EXPECT_EQ(library.size(), 187u);
}

TEST(PresetLibrary, HoldsEveryPresetOfThePublishedDefinitions) {
    // The published definitions as Debian's libapache-poi-java ships them; only the data file is read.
    const std::string jar = "/usr/share/java/poi.jar";
    // The exit status of test -r is 0 for a readable file, so a machine without the jar skips the
    // test instead of failing it.
    if (RunProgram({"test", "-r", jar}) != 0)
        GTEST_SKIP() << jar << " is missing (package libapache-poi-java)";
    std::string output;
    // The script prints the tag of each child of the root, one to a line. ElementTree writes a tag
    // that has a namespace as {uri}name, so the comparison with bare names relies on these
    // elements having none.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile, xml.etree.ElementTree as E\n"
                          "d = zipfile.ZipFile(sys.argv[1]).read('org/apache/poi/sl/draw/geom/presetShapeDefinitions.xml')\n"
                          "print('\\n'.join(c.tag for c in E.fromstring(d)))\n",
                          jar},
                         &output),
              0)
        << output;
    std::set<std::string> published, library;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty())
            published.insert(line);
    for (const auto &name : PresetNames())
        library.insert(S(name));
    EXPECT_EQ(library, published);
}

TEST(PresetLibrary, ThreadsRacingToBuildItShareOne) {
    // The vector gets its full size before a thread starts. Each thread writes its own element and
    // the vector does not grow, so the references stay valid and no lock is needed.
    std::vector<const TShapeGeomDictionary *> seen(4);
    std::vector<std::thread> threads;
    for (auto &s : seen)
        threads.emplace_back([&s] { s = &TShapePresets::Geometries(); });
    // The join must come before the results are read: it ends the thread's write and makes it
    // visible here.
    for (auto &t : threads)
        t.join();
    // Addresses are compared, not contents: two equal libraries built side by side would fail.
    for (const auto *s : seen)
        EXPECT_EQ(s, &TShapePresets::Geometries());
    EXPECT_EQ(TShapePresets::Geometries().Count(), 187);
}

TEST(PresetLibrary, DefinitionsHaveTheirDocumentForm) {
    const TBytes xml = TShapePresets::DefinitionBytes();
    // This has to stop the test when it fails, because the next line indexes the first byte.
    ASSERT_GT(xml.size(), 3u);
    EXPECT_EQ(xml[0], 0xEF); // byte-order mark
    const std::string text(xml.begin(), xml.end());
    // The root name is spelled "Definitons", and the next test expects a root spelled
    // "Definitions" to be refused. Correcting the spelling in one place would break the reading.
    EXPECT_NE(text.find("<presetShapeDefinitons>"), std::string::npos);
    // The bytes are parsed a second time into a dictionary of its own, which must come to the same
    // count as the shared one.
    auto again = TShapePresets::ReadDefinitions(xml);
    EXPECT_EQ(again->Count(), TShapePresets::Geometries().Count());
}

TEST(PresetLibrary, OtherDocumentsAreRejected) {
    // The cases are a root of another name around a preset, the right root with no preset in it,
    // and a root that is never closed.
    for (const char *xml : {"<presetShapeDefinitions><rect/></presetShapeDefinitions>", "<presetShapeDefinitons/>",
                            "<presetShapeDefinitons>"}) {
        std::string s = xml;
        try {
            TShapePresets::ReadDefinitions(TBytes(s.begin(), s.end()));
            ADD_FAILURE() << xml;
        } catch (const EZoduVerCoreException &e) {
            // Handlers are tried in the order written, so a core exception gets its code checked
            // here. The handler below accepts the XML layer's error without looking at a code.
            EXPECT_EQ(e.ErrorCode(), 0) << xml;
        } catch (const EZoduVerException &) {
            // a document that ends early is the XML layer's error
        }
    }
}

TEST(PresetLibrary, KnownGeometries) {
    const auto &presets = TShapePresets::Geometries();
    TShapeGeomPtr g;
    ASSERT_TRUE(presets.TryGetValue(u"roundRect", g));
    // The count is asserted before item 0 is used, so an empty list ends the test here.
    ASSERT_EQ(g->AdjustValues().Count(), 1);
    EXPECT_EQ(g->AdjustValues().GetItem(0)->GetName(), u"adj");
    // The default is counted in 100000ths of the shorter side: 16667 gives a corner radius of
    // about 16.67 on a 100 x 100 shape.
    EXPECT_EQ(dynamic_cast<const TShapeVal *>(g->AdjustValues().GetItem(0)->GetFormula())->V, 16667);
    EXPECT_EQ(g->AdjustHandles().size(), 1u);
    EXPECT_NE(g->TextRect(), nullptr);
    ASSERT_TRUE(presets.TryGetValue(u"arc", g));
    ASSERT_EQ(g->Paths().size(), 2u);
    // The arc splits its drawing over two paths: the first takes no line and the second no fill.
    EXPECT_FALSE(g->Paths()[0]->Stroke);
    EXPECT_EQ(g->Paths()[1]->Fill, pfNone);
    EXPECT_NE(dynamic_cast<TShapeAdjustHandlePolar *>(g->AdjustHandles()[0].get()), nullptr);
    ASSERT_TRUE(presets.TryGetValue(u"rtTriangle", g));
    EXPECT_EQ(g->Connections().size(), 6u);
    ASSERT_TRUE(presets.TryGetValue(u"line", g));
    EXPECT_EQ(g->AdjustValues().Count(), 0);
}

TEST(PresetLibrary, EveryGuideUsesAKnownOperator) {
    for (const auto &name : PresetNames()) {
        TShapeGeomPtr g;
        ASSERT_TRUE(TShapePresets::Geometries().TryGetValue(name, g));
        // Formulas stand both in the adjust values and in the guides, so both lists are walked.
        for (const TShapeGuideList *list : {&g->AdjustValues(), &g->Guides()})
            for (int i = 0; i < list->Count(); ++i) {
                const IShapeGuide &guide = list->GetItem(i);
                EXPECT_FALSE(guide->GetName().empty()) << S(name);
                // The parser does not throw on an unknown operator but returns a
                // TShapeUndefFormula, so a mistyped definition would load without an error. The
                // cast gives null for the other formula classes, which makes null the passing
                // result.
                EXPECT_EQ(dynamic_cast<const TShapeUndefFormula *>(guide->GetFormula()), nullptr)
                    << S(name) << " " << S(guide->GetName());
            }
    }
}

TEST(PresetLibrary, EveryPresetStaysInsideASaneBoxAtThreeSizes) {
    // A square, a wide and a narrow box make width, height, shorter and longer side differ in both
    // directions. The shifted origins also show whether an outline is moved to its rectangle and
    // not just scaled to it.
    const QRectF sizes[] = {QRectF(0, 0, 100, 100), QRectF(10, 20, 300, 40), QRectF(-5, 0, 30, 250)};
    for (const auto &name : PresetNames()) {
        for (const QRectF &rect : sizes) {
            // The loops below would pass without checking anything on an empty list, so an empty
            // result ends the test here.
            const auto outlines = PresetOutlines(name, rect);
            ASSERT_FALSE(outlines.empty()) << S(name);
            // Callout pointers and the slashes of narrow signs reach past the shape, not further
            // than its longer side.
            const double m = std::max(rect.width(), rect.height());
            // For the 300 x 40 rectangle at (10, 20) the margin is 300, so points may run from
            // -290 to 610 across and from -280 to 360 down.
            const QRectF sane = rect.adjusted(-m, -m, m, m);
            bool fills = false;
            for (const TShapeOutline &o : outlines) {
                fills = fills || o.Fill != pfNone;
                for (int i = 0; i < o.Path.elementCount(); ++i) {
                    // The elements of a QPainterPath include the control points of its curves.
                    // They are held to the box too, although a curve need not pass through them.
                    const QPointF p = o.Path.elementAt(i);
                    // A formula that divides by zero or takes a bad root would show up here as an
                    // infinite or undefined coordinate.
                    ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y())) << S(name);
                    EXPECT_TRUE(sane.contains(p))
                        << S(name) << " " << p.x() << "," << p.y() << " in " << rect.width() << "x" << rect.height();
                }
            }
            // With several outlines at least one must be filled; a preset with a single outline
            // may be a mere line.
            EXPECT_TRUE(fills || outlines.size() == 1) << S(name);
        }
    }
}

TEST(PresetLibrary, EveryFilledPathCloses) {
    // A filled outline ends where it began, drawn there or closed; a filled line encloses nothing.
    for (const auto &name : PresetNames()) {
        for (const TShapeOutline &o : PresetOutlines(name, QRectF(0, 0, 200, 120))) {
            if (o.Fill == pfNone)
                continue;
            const QPainterPath &p = o.Path;
            int start = 0;
            // The loop runs one step past the last element so that the final subpath is checked as
            // well. A subpath ends where the next move begins or at the end of the path, and the
            // bound is tested first so that elementAt is not called out of range.
            for (int i = 1; i <= p.elementCount(); ++i) {
                if (i < p.elementCount() && !p.elementAt(i).isMoveTo())
                    continue;
                const QPointF first = p.elementAt(start), last = p.elementAt(i - 1);
                // This is the shoelace sum over the subpath's points, with the last one joined
                // back to the first. A square of side 10 gives 200 or -200 depending on its
                // direction; a line there and back gives 0. Control points count as corners, so
                // the sum tells whether something is enclosed, not how much.
                double twiceArea = 0;
                for (int k = start; k < i; ++k) {
                    const QPointF a = p.elementAt(k), b = p.elementAt(k + 1 < i ? k + 1 : start);
                    twiceArea += a.x() * b.y() - b.x() * a.y();
                }
                // A subpath without area is let off; any other must come back to its first point
                // within 0.01.
                if (std::fabs(twiceArea) > 0.01) {
                    EXPECT_LT(QLineF(first, last).length(), 0.01) << S(name) << " subpath at " << start;
                }
                start = i;
            }
        }
    }
}

TEST(PresetLibrary, FilledPresetsHaveArea) {
    for (const auto &name : PresetNames()) {
        const QPainterPath area = PresetFillPath(name, QRectF(0, 0, 100, 100));
        // Arcs, brackets and connectors fill nothing; the two lines are filled but enclose nothing.
        if (area.isEmpty() || name == u"line" || name == u"lineInv")
            continue;
        // A cell of 1 is coarse but enough, since it is enough that one sample falls inside the
        // fill.
        EXPECT_GT(GridArea(area, 1), 0) << S(name);
    }
}

TEST(PresetLibrary, AdjustValuesChangeTheOutline) {
    // Lengths count in 100000ths and angles in 60000ths of a degree, so 5400000 is 90 degrees. A
    // frame of 10000 is 10 wide and leaves an 80 x 80 opening, 10000 - 6400. A donut of 25000 has
    // an inner radius of 25, hence 2500 - 625. A parallelogram of 50000 slants by 50 and keeps a
    // base of 50, so 5000.
    struct {
        const char16_t *Preset;
        TAdjustValues Adjusts;
        double Area; // of a 100 x 100 square
    } cases[] = {
        {u"rect", {}, 10000},
        {u"roundRect", {{u"adj", 0}}, 10000},
        {u"roundRect", {{u"adj", 50000}}, M_PI * 2500}, // a circle
        {u"roundRect", {{u"adj", 90000}}, M_PI * 2500}, // pinned to half the side
        {u"ellipse", {}, M_PI * 2500},
        {u"triangle", {{u"adj", 0}}, 5000},
        {u"pie", {{u"adj1", 0}, {u"adj2", 5400000}}, M_PI * 2500 / 4}, // a quarter
        {u"pie", {{u"adj1", 0}, {u"adj2", 16200000}}, M_PI * 2500 * 3 / 4},
        {u"donut", {{u"adj", 25000}}, M_PI * (2500 - 625)},
        {u"frame", {{u"adj1", 10000}}, 10000 - 6400},
        {u"chord", {{u"adj1", 0}, {u"adj2", 10800000}}, M_PI * 2500 / 2},
        {u"diamond", {}, 5000},
        {u"parallelogram", {{u"adj", 50000}}, 5000},
    };
    for (const auto &c : cases) {
        const QPainterPath area = PresetFillPath(c.Preset, QRectF(0, 0, 100, 100), c.Adjusts);
        // The tolerance is 2 percent of the expected area, 200 for the full square, because the
        // grid counts whole cells along curved and slanting edges.
        EXPECT_NEAR(GridArea(area, 0.5), c.Area, c.Area * 0.02) << S(c.Preset);
    }
}

TEST(PresetLibrary, SharedGeometryStaysUnchanged) {
    TShapeGeomPtr shared;
    ASSERT_TRUE(TShapePresets::Geometries().TryGetValue(u"roundRect", shared));
    // The adjust value must go into a copy. The library hands out one geometry to all callers, so
    // a change made in place would reach every later use of the preset.
    auto copy = PresetWithAdjusts(u"roundRect", {{u"adj", 40000}});
    const TShapeRect rect = TShapeRect::Create(0, 0, 100, 100);
    EXPECT_EQ(copy->AdjustValues().GetItem(0)->Evaluate(0, rect, NewEvaluationId()), 40000);
    EXPECT_EQ(shared->AdjustValues().GetItem(0)->Evaluate(0, rect, NewEvaluationId()), 16667);
    // An unknown name is no error: it gives a null geometry and an empty list of outlines.
    EXPECT_EQ(PresetWithAdjusts(u"noSuchShape", {}), nullptr);
    EXPECT_TRUE(PresetOutlines(u"noSuchShape", QRectF(0, 0, 10, 10)).empty());
}

TEST(PresetLibrary, ContactSheet) {
    // Drawing text with QPainter needs a QGuiApplication, so one is created when the test runner
    // has not done so.
    if (!QGuiApplication::instance()) {
        // QGuiApplication keeps a reference to argc and goes on using argv, so both must outlive
        // this block; hence the statics.
        static int argc = 1;
        static char name[] = "presets";
        static char *argv[] = {name, nullptr};
        new QGuiApplication(argc, argv);
    }
    const auto names = PresetNames();
    const int columns = 12, cell = 110, shape = 70;
    // The division rounds up so that a last, partly filled row gets its space: 187 presets in 12
    // columns take 16 rows.
    const int rows = (static_cast<int>(names.size()) + columns - 1) / columns;
    QImage sheet(columns * cell, rows * cell, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Preset 13 falls in column 1 of row 1, so its box starts at (130, 122) and measures 70 x
        // 52.5. That leaves the lower part of the 110 pixel cell for the name.
        const QRectF box((i % columns) * cell + 20, (i / columns) * cell + 12, shape, shape * 0.75);
        // Fills first, then lines, so that lines drawn over a filled part stay visible.
        const auto outlines = PresetOutlines(names[i], box);
        for (const TShapeOutline &o : outlines)
            if (o.Fill != pfNone)
                p.fillPath(o.Path, o.Fill == pfDarken || o.Fill == pfDarkenLess     ? QColor(60, 110, 170)
                                   : o.Fill == pfLighten || o.Fill == pfLightenLess ? QColor(170, 205, 240)
                                                                                    : QColor(110, 160, 215));
        for (const TShapeOutline &o : outlines)
            if (o.Stroke)
                p.strokePath(o.Path, QPen(QColor(20, 40, 90), 1));
        p.setPen(Qt::black);
        p.drawText(QRectF((i % columns) * cell, (i / columns) * cell + cell - 22, cell, 20), Qt::AlignCenter,
                   QString::fromStdU16String(names[i]));
    }
    // Painting must end before the image is saved, while the painter no longer holds it.
    p.end();
    // Into the test's own folder, and it must read back whole.
    TTempFolder folder;
    const QString file = QString::fromStdString(folder.File("presets_contact_sheet.png"));
    ASSERT_TRUE(sheet.save(file));
    QImage back;
    ASSERT_TRUE(back.load(file));
    EXPECT_EQ(back.size(), sheet.size());
}
