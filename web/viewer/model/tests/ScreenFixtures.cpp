// Stand-in classes and archive helpers of the screen model tests.
#include "ScreenFixtures.h"

#include "platform/ui/Application.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// The dialogs and bitmaps of the tests need the application object.
class TUiEnvironment : public ::testing::Environment {
public:
    // googletest calls this before the first test and TearDown after the last, so the application
    // object exists while tests run. The environment is handed to googletest, which deletes it.
    void SetUp() override { TApplication::Ensure(); }
    void TearDown() override { TApplication::Release(); }
};

::testing::Environment *const gUiEnvironment = ::testing::AddGlobalTestEnvironment(new TUiEnvironment);

} // namespace

// The factory the class record below points to; it lets an archive create the shape from its
// stored name, and the caller owns the result.
static CObject *CreateTestShape() {
    return new TTestShape;
}

// Name and schema are what a class tag stores, so tests that compare archive bytes or the schema
// error text depend on both.
const CRuntimeClass TTestShape::classTTestShape = {"TTestShape", 100, &CData::classCData, CreateTestShape};
// The test shape is part of the test program, not of a library.
static const bool KTestShapeRegistered = (RegisterRuntimeClass(&TTestShape::classTTestShape), true);

// The order matters: the world transform is composed first, the four corners are mapped with it,
// and the bounding rectangle and handles follow from the result.
void TTestShape::RecalcGeometry() {
    ComposeWorld();
    MapToDevice(4, FLocal.Corners.data(), FWorld.Corners.data(), false);
    CalcBoundingRect();
    CalcHandles();
}

// Ignores the point and the flags. Pen and brush are both black, so outline and interior alike
// count as hit. The first four handles are the corners, so RecalcGeometry must have run before.
void TTestShape::DrawForHitTest(TCanvas &dc, int, int, int) {
    dc.Pen.Color = clBlack;
    dc.Brush.Color = clBlack;
    dc.Polygon({FHandles[0], FHandles[1], FHandles[2], FHandles[3]});
}

namespace {
struct TStandIn {
    CRuntimeClass Class;
};

// Reports whatever class it is given and otherwise behaves as a plain CData. It keeps only the
// pointer, so the class record must outlive the object; those from StandIns live until the program
// ends.
class TStandInObject : public CData {
public:
    explicit TStandInObject(const CRuntimeClass *cls) : FClass(cls) {}
    const CRuntimeClass *GetRuntimeClass() const override { return FClass; }

private:
    const CRuntimeClass *FClass;
};

// Built on the first call. The records point to their bases inside the same map, which works
// because map nodes keep their addresses when others are added or the map is moved.
std::map<std::string, CRuntimeClass> &StandIns() {
    static std::map<std::string, CRuntimeClass> classes = [] {
        std::map<std::string, CRuntimeClass> m;
        // A base must stand before the classes derived from it, since it is looked up while the
        // map is still being filled; a base not yet present makes at() throw.
        const std::vector<std::pair<const char *, const char *>> tree = {{"CPicture", "CData"},
                                                                         {"CCircle", "CPicture"},
                                                                         {"CBow", "CCircle"},
                                                                         {"CFan", "CBow"},
                                                                         {"CArc", "CBow"},
                                                                         {"CPolygon", "CPicture"},
                                                                         {"CPolyLine", "CPolygon"},
                                                                         {"CPolySplinegon", "CPicture"},
                                                                         {"CPolySpline", "CPolySplinegon"},
                                                                         {"CBox", "CPicture"},
                                                                         {"CChar", "CBox"},
                                                                         {"CLineGrap", "CBox"},
                                                                         {"CKvCtl", "CData"},
                                                                         {"CKvCtl2", "CKvCtl"},
                                                                         {"CKvCtlTrend", "CKvCtl2"},
                                                                         {"CGroup", "CData"}};
        for (const auto &[name, base] : tree) {
            const CRuntimeClass *baseClass = std::string(base) == "CData" ? &CData::classCData : &m.at(base);
            // Without a factory, so an archive cannot create these; MakeStandIn does.
            m.emplace(name, CRuntimeClass{name, 100, baseClass, nullptr});
        }
        return m;
    }();
    return classes;
}
} // namespace

// A name outside the tree throws std::out_of_range.
const CRuntimeClass *StandInClass(const char *name) {
    return &StandIns().at(name);
}

std::unique_ptr<CData> MakeStandIn(const char *name) {
    return std::make_unique<TStandInObject>(StandInClass(name));
}

std::string StoreObject(CData &object, int version) {
    TMemoryStream stream;
    CScreenArchive ar(stream, CScreenArchive::store);
    // The body carries no class tag to tell the version, so it is set by hand here and has to be
    // given again to LoadObject.
    ar.SetObjectSchema(version);
    object.Serialize(ar);
    ar.Flush();
    return stream.Bytes();
}
