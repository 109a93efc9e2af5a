// DrawingML geometry read into shape geometries. Arguments are resolved while a formula is
// parsed, so a guide sees only the adjust values and guides above it and the built-in names.
#include "sheet/workbook/presets/XlsxShapeReader.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"

namespace sheet {

namespace {

// Reads the geometry of a shape from DrawingML: its adjust values, guides, handles, connection
// points, text rectangle and paths. ReadGeometry hands each child element to its own method, and
// these turn attribute words into guides through ResolveGuideRef and formula texts into formula
// objects through ParseFormula. Names are looked up in the geometry being filled, so the order of
// the elements in the document decides what can be found. The reader is shared state: each
// callback must take the element's attributes first and then leave the element, either by reading
// its children or by skipping it.
std::vector<std::u16string> SplitWords(const std::u16string &text) {
    std::vector<std::u16string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && CharIsWhiteSpace(text[i]))
            ++i;
        std::size_t start = i;
        while (i < text.size() && !CharIsWhiteSpace(text[i]))
            ++i;
        if (i > start)
            words.push_back(text.substr(start, i - start));
    }
    return words;
}

// The Make templates give constructors with one, two or three arguments the same signature, so
// that the operator table can point to them.
template <class T> std::unique_ptr<TShapeFormula> Make1(const IShapeGuide *a) {
    return std::make_unique<T>(a[0]);
}
template <class T> std::unique_ptr<TShapeFormula> Make2(const IShapeGuide *a) {
    return std::make_unique<T>(a[0], a[1]);
}
template <class T> std::unique_ptr<TShapeFormula> Make3(const IShapeGuide *a) {
    return std::make_unique<T>(a[0], a[1], a[2]);
}

struct TOperator {
    const char16_t *Word;
    // Has to match the number of guides that Make reads, and may not exceed the three slots that
    // ParseFormula provides.
    int Arguments;
    std::unique_ptr<TShapeFormula> (*Make)(const IShapeGuide *);
};

// Words are matched exactly; "val" is missing here because ParseFormula handles it before it
// searches the table.
const TOperator Operators[] = {
    {u"*/", 3, Make3<TShapeMulDiv>},      {u"+-", 3, Make3<TShapeAddSub>}, {u"+/", 3, Make3<TShapeAddDiv>},
    {u"?:", 3, Make3<TShapeIfElse>},      {u"abs", 1, Make1<TShapeAbs>},   {u"at2", 2, Make2<TShapeArcTan>},
    {u"cat2", 3, Make3<TShapeCosArcTan>}, {u"cos", 2, Make2<TShapeCos>},   {u"max", 2, Make2<TShapeMax>},
    {u"min", 2, Make2<TShapeMin>},        {u"mod", 3, Make3<TShapeMod>},   {u"pin", 3, Make3<TShapePin>},
    {u"sat2", 3, Make3<TShapeSinArcTan>}, {u"sin", 2, Make2<TShapeSin>},   {u"sqrt", 1, Make1<TShapeSqrt>},
    {u"tan", 2, Make2<TShapeTan>},
};

} // namespace

// A known name wins over a number. Any other word must be an integer and becomes a constant guide
// without a name, so callers can treat names and numbers alike.
IShapeGuide ResolveGuideRef(const std::u16string &word, const TShapeGeom &geom) {
    IShapeGuide guide;
    if (geom.FindGuide(word, true, guide))
        return guide;
    return CreateShapeGuide(u"", std::make_unique<TShapeVal>(TextToInt(word)));
}

std::unique_ptr<TShapeFormula> ParseFormula(const std::u16string &text, const TShapeGeom &geom) {
    const std::vector<std::u16string> words = SplitWords(text);
    auto word = [&](std::size_t i) { return i < words.size() ? words[i] : std::u16string(); };
    const std::u16string op = word(0);
    if (op == u"val") {
        IShapeGuide guide;
        // A reference to another guide is replaced by a clone of that guide's formula. A guide
        // without a formula counts as not found, and its word must then be a number.
        if (geom.FindGuide(word(1), true, guide) && guide->GetFormula())
            return guide->GetFormula()->Clone(&geom);
        return std::make_unique<TShapeVal>(TextToInt(word(1)));
    }
    for (const TOperator &o : Operators) {
        if (op != o.Word)
            continue;
        IShapeGuide args[3];
        for (int i = 0; i < o.Arguments; ++i)
            args[i] = ResolveGuideRef(word(i + 1), geom); // a missing word raises the conversion error
        return o.Make(args);
    }
    // An unknown operator or an empty text raises no error; the formula keeps the text.
    return std::make_unique<TShapeUndefFormula>(text);
}

int PathFillModeFromText(const std::u16string &text) {
    static const char16_t *const Names[] = {u"norm", u"none", u"lighten", u"lightenLess", u"darken", u"darkenLess"};
    // The index itself is returned as the mode, so the order of Names must stay that of the fill
    // mode values. Unknown text falls back to pfNorm.
    for (int i = 0; i < 6; ++i)
        if (text == Names[i])
            return i;
    return pfNorm;
}

IShapeGuide TXlsxShapeReader::Ref(const TShapeGeom &geom, const std::u16string &attribute) const {
    return ResolveGuideRef(FReader.GetAttrText(attribute), geom);
}

// Null tells the caller that the attribute is absent, which Ref cannot express.
IShapeGuide TXlsxShapeReader::OptionalRef(const TShapeGeom &geom, const std::u16string &attribute) const {
    if (!FReader.HasAttribute(attribute))
        return nullptr;
    return Ref(geom, attribute);
}

// The result is assigned only at the end, so geom keeps its old value if reading raises an error.
void TXlsxShapeReader::ReadGeometry(const std::u16string &name, TShapeGeomPtr &geom) {
    // With this default namespace in force, QualifiedName gives the drawing elements without a
    // prefix, as the comparisons below expect.
    TDefaultNamespaceScope scope(FReader, FReader.Namespaces().DrawingMainNamespace());
    auto g = NewShapeGeom(name);
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        if (child == u"avLst")
            ReadGuideList(*g, g->AdjustValues());
        else if (child == u"gdLst")
            ReadGuideList(*g, g->Guides());
        else if (child == u"ahLst")
            ReadHandles(*g);
        else if (child == u"cxnLst")
            ReadConnections(*g);
        else if (child == u"pathLst")
            ReadPaths(*g);
        else if (child == u"rect")
            ReadTextRect(*g);
        else
            FReader.SkipElement();
    });
    geom = std::move(g);
}

void TXlsxShapeReader::ReadGuideList(TShapeGeom &geom, TShapeGuideList &list) {
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() == u"gd") {
            auto formula = ParseFormula(StrTrim(FReader.GetAttrText(u"fmla")), geom);
            // Added at once, so the formulas that follow in the same list can refer to this guide.
            list.Add(CreateShapeGuide(FReader.GetAttrText(u"name"), std::move(formula)));
        }
        FReader.SkipElement();
    });
}

void TXlsxShapeReader::ReadHandles(TShapeGeom &geom) {
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        const bool xy = child == u"ahXY";
        if (!xy && child != u"ahPolar") {
            FReader.SkipElement();
            return;
        }
        const char16_t *const names[2][6] = {{u"gdRefX", u"minX", u"maxX", u"gdRefY", u"minY", u"maxY"},
                                             {u"gdRefR", u"minR", u"maxR", u"gdRefAng", u"minAng", u"maxAng"}};
        const auto &n = names[xy ? 0 : 1];
        // These attributes are read before ReadOnePoint, which moves the reader on to the
        // children.
        IShapeGuide ref1 = OptionalRef(geom, n[0]), min1 = OptionalRef(geom, n[1]), max1 = OptionalRef(geom, n[2]);
        IShapeGuide ref2 = OptionalRef(geom, n[3]), min2 = OptionalRef(geom, n[4]), max2 = OptionalRef(geom, n[5]);
        // The attributes come grouped by axis, but the handle takes both references first and then
        // the two pairs of limits.
        std::array<IShapeGuide, 6> refs{ref1, ref2, min1, max1, min2, max2};
        TShapePoint pos = ReadOnePoint(geom, u"pos");
        if (xy)
            geom.AdjustHandles().push_back(std::make_unique<TShapeAdjustHandleXY>(std::move(pos), std::move(refs)));
        else
            geom.AdjustHandles().push_back(std::make_unique<TShapeAdjustHandlePolar>(std::move(pos), std::move(refs)));
    });
}

void TXlsxShapeReader::ReadConnections(TShapeGeom &geom) {
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() != u"cxn") {
            FReader.SkipElement();
            return;
        }
        // The angle belongs to the cxn element itself, so it must be read before the position
        // moves the reader away.
        IShapeGuide angle = Ref(geom, u"ang");
        TShapePoint pos = ReadOnePoint(geom, u"pos");
        geom.Connections().push_back(std::make_unique<TShapeConnection>(std::move(pos), std::move(angle)));
    });
}

void TXlsxShapeReader::ReadTextRect(TShapeGeom &geom) {
    IShapeGuide l = Ref(geom, u"l"), r = Ref(geom, u"r"), t = Ref(geom, u"t"), b = Ref(geom, u"b");
    // The constructor takes left, top, right, bottom, which is not the order of the reads above.
    geom.SetTextRect(std::make_unique<TShapeTextRect>(l, t, r, b));
    FReader.SkipElement();
}

// Collects the points in document order and skips other children. The number is not checked here:
// the curve actions accept any count, and ReadOnePoint adds its own check.
std::vector<TShapePoint> TXlsxShapeReader::ReadPoints(const TShapeGeom &geom, const std::u16string &pointName) {
    std::vector<TShapePoint> points;
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() == pointName) {
            IShapeGuide y = Ref(geom, u"y");
            IShapeGuide x = Ref(geom, u"x");
            points.push_back(TShapePoint::Create(std::move(x), std::move(y)));
        }
        FReader.SkipElement();
    });
    return points;
}

TShapePoint TXlsxShapeReader::ReadOnePoint(const TShapeGeom &geom, const std::u16string &pointName) {
    std::vector<TShapePoint> points = ReadPoints(geom, pointName);
    // No point or more than one raises core error 0, so a move, a line, a handle or a connection
    // always has exactly one position.
    if (points.size() != 1)
        RaiseCoreError(0);
    return std::move(points[0]);
}

void TXlsxShapeReader::ReadPaths(TShapeGeom &geom) {
    FReader.ReadChildren([&] {
        if (FReader.QualifiedName() != u"path") {
            FReader.SkipElement();
            return;
        }
        // A path without content still gets an entry, with no actions, no stroke and size 0; its
        // attributes are not read.
        if (FReader.IsEmptyElement()) {
            geom.Paths().push_back(std::make_unique<TShapePath>(false, pfNorm, false, 0, 0));
            FReader.SkipElement();
            return;
        }
        // Without attributes a path allows extrusion, is filled normally, is stroked and has size
        // 0 by 0.
        auto path = std::make_unique<TShapePath>(
            FReader.GetAttrBool(u"extrusionOk", true), PathFillModeFromText(FReader.GetAttrText(u"fill")),
            FReader.GetAttrBool(u"stroke", true), FReader.GetAttrInt(u"w", 0), FReader.GetAttrInt(u"h", 0));
        ReadPathActions(geom, *path);
        geom.Paths().push_back(std::move(path));
    });
}

void TXlsxShapeReader::ReadPathActions(TShapeGeom &geom, TShapePath &path) {
    auto &actions = path.Actions;
    FReader.ReadChildren([&] {
        const std::u16string child = FReader.QualifiedName();
        if (child == u"moveTo") {
            actions.push_back(std::make_unique<TShapeActionMoveTo>(ReadOnePoint(geom, u"pt")));
        } else if (child == u"lnTo") {
            actions.push_back(std::make_unique<TShapeActionLineTo>(ReadOnePoint(geom, u"pt")));
        } else if (child == u"arcTo") {
            IShapeGuide wR = Ref(geom, u"wR"), hR = Ref(geom, u"hR");
            IShapeGuide stAng = Ref(geom, u"stAng"), swAng = Ref(geom, u"swAng");
            // The constructor takes the height radius before the width radius; swapping them would
            // turn a wide arc into a tall one.
            actions.push_back(std::make_unique<TShapeActionArcTo>(hR, wR, stAng, swAng));
            FReader.SkipElement();
        } else if (child == u"quadBezTo") {
            actions.push_back(std::make_unique<TShapeActionQuadBezierTo>(ReadPoints(geom, u"pt")));
        } else if (child == u"cubicBezTo") {
            // The points stay in one list, which the outline builder later takes in groups of
            // three.
            actions.push_back(std::make_unique<TShapeActionCubicBezierTo>(ReadPoints(geom, u"pt")));
        } else if (child == u"close") {
            actions.push_back(std::make_unique<TShapeActionClose>());
            FReader.SkipElement();
        } else {
            FReader.SkipElement();
        }
    });
}

} // namespace sheet
