// Guide evaluation, formulas, the built-in guides and guide lists.
#include "sheet/model/shapes/ShapeGuides.h"

#include <cmath>
#include <random>

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormatSettings.h"
#include "sheet/model/core/Hash.h"

namespace sheet {

// Evaluates guides and their formulas, resolves built-in names and copies guides between
// geometries. A guide asks its formula for a value, the formula asks its argument guides, and
// depth grows by one per formula, so a cycle ends at the limit. A guide stores one value with the
// id of the pass that computed it. One id therefore belongs to one rectangle and one state of the
// guides; after a change, take a new id from NewEvaluationId. Clone binds a name to the target's
// guide when the target has one. A missing formula or argument raises core error 0 on evaluation.
TGuid NewEvaluationId() {
    // One engine per thread, seeded at that thread's first call, so no lock is needed.
    static thread_local std::mt19937_64 rng{std::random_device{}()};
    TGuid id;
    // Two 64-bit draws fill the 128 bits: a supplies D1, D2 and D3, b the eight bytes of D4.
    std::uint64_t a = rng(), b = rng();
    id.D1 = static_cast<std::uint32_t>(a);
    id.D2 = static_cast<std::uint16_t>(a >> 32);
    id.D3 = static_cast<std::uint16_t>(a >> 48);
    for (int i = 0; i < 8; ++i)
        id.D4[i] = static_cast<std::uint8_t>(b >> (8 * i));
    return id;
}

// Formula angles count 60000ths of a degree, so pi becomes 180 * 60000 = 10800000.
double RadiansToAngle(double x) {
    return x * 180 / M_PI * 60000;
}
// Inverse of RadiansToAngle: 5400000, which is 90 degrees, becomes pi / 2.
double AngleToRadians(double x) {
    return x / 180 * M_PI / 60000;
}

double TShapeGuide::Evaluate(int depth, const TShapeRect &rect, const TGuid &id) {
    if (!FFormula)
        RaiseCoreError(0);
    // Comes before the cache test, so a value planted by SetCachedValue has no effect on a guide
    // of this kind.
    if (!FFormula->Cacheable())
        return FFormula->Value(depth, rect, id);
    // Neither rect nor depth is part of the key; reusing an id with another rectangle returns the
    // old value.
    if (GuidEquals(FCacheId, id))
        return FCachedValue;
    // A guide that refers to itself comes back here before its id is stored. The inner calls run
    // into the depth limit, and the outermost result is stored last.
    double v = FFormula->Value(depth, rect, id);
    FCachedValue = v;
    FCacheId = id;
    return v;
}

// Gives a length in points, so the rectangle's offset is not added. Value 50 with size 254000 and
// pathSize 100 is 127000 EMU, and at 12700 EMU per point that makes 10. A pathSize of 0 means the
// value is already in EMU.
double TShapeGuide::EvaluateScaled(const TShapeRect &rect, const TGuid &id, double size, double pathSize) {
    double v = Evaluate(0, rect, id);
    if (pathSize != 0)
        v = size * v / pathSize;
    return v / 12700;
}

double TShapeGuide::EvaluateX(const TShapeRect &rect, const TGuid &id, double pathWidth) {
    double v = Evaluate(0, rect, id);
    // Scales before Left is added, because Left is already in EMU. Value 50, pathWidth 100, width
    // 254000 and Left 127000 give 127000 + 127000 = 254000 EMU, or 20 points.
    if (pathWidth != 0)
        v = v * rect.Width() / pathWidth;
    return (rect.Left + v) / 12700;
}

double TShapeGuide::EvaluateY(const TShapeRect &rect, const TGuid &id, double pathHeight) {
    double v = Evaluate(0, rect, id);
    // Same steps as EvaluateX, on the vertical axis with Top and Height.
    if (pathHeight != 0)
        v = v * rect.Height() / pathHeight;
    return (rect.Top + v) / 12700;
}

std::u16string TShapeGuide::GetXlsxArg() {
    if (!FName.empty())
        return FName;
    // A nameless guide is written as its number. The new id keeps a value cached for a real
    // rectangle out of the text, but it also replaces that cache entry.
    return FloatToText(0, Evaluate(0, TShapeRect(), NewEvaluationId()));
}

IShapeGuide TShapeGuide::Clone(const IShapeGeom *target) const {
    IShapeGuide existing;
    // Looking in the target first makes references to one name share one object and one cache.
    // Without a hit, the formula is cloned too, which carries the target on to its arguments.
    if (!FName.empty() && target && target->FindGuide(FName, false, existing))
        return existing;
    return CreateShapeGuide(FName, FFormula ? FFormula->Clone(target) : nullptr);
}

// Makes Evaluate return the value for this id without running the formula. The guide still needs a
// formula, since Evaluate checks for one first, and another id discards the value.
TShapeGuide &TShapeGuide::SetCachedValue(const TGuid &id, double value) {
    FCacheId = id;
    FCachedValue = value;
    return *this;
}

std::u16string TShapeGuide::ToString() const {
    return u"[" + FName + u": (" + (FFormula ? FFormula->ToString() : u"") + u")] ";
}

int TShapeGuide::GetHashCode() const {
    return HashArguments({FName});
}

// Cached values do not count. The comparison continues through the formula into the argument
// guides.
bool TShapeGuide::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeGuide *>(other);
    if (!o || o->FName != FName)
        return false;
    if (!FFormula || !o->FFormula)
        return !FFormula && !o->FFormula;
    return FFormula->Equals(o->FFormula.get());
}

IShapeGuide CreateShapeGuide(std::u16string name, std::unique_ptr<TShapeFormula> formula) {
    return std::make_shared<TShapeGuide>(std::move(name), std::move(formula));
}

bool GuideEquals(const IShapeGuide &a, const IShapeGuide &b) {
    if (!a)
        return !b;
    if (!b)
        return false;
    return a->Equals(b.get());
}

// An empty slot raises only on evaluation; such a formula can still be cloned, compared and turned
// into text.
double T1ArgShapeFormula::Arg(int i, int depth, const TShapeRect &rect, const TGuid &id) const {
    if (!FArgs[i])
        RaiseCoreError(0);
    return FArgs[i]->Evaluate(depth, rect, id);
}

// Runs on a fresh copy whose slots still point to the source's guides. Assigning the clones
// changes only the copy's array.
void T1ArgShapeFormula::CloneArgs(const IShapeGeom *target) {
    for (int i = 0; i < FCount; ++i)
        if (FArgs[i])
            FArgs[i] = FArgs[i]->Clone(target);
}

std::u16string T1ArgShapeFormula::XlsxArgs() const {
    std::u16string out;
    for (int i = 0; i < FCount; ++i) {
        // The separator is written even beside an empty slot, so only the argument's text is left
        // out.
        if (i > 0)
            out += u' ';
        if (FArgs[i])
            out += FArgs[i]->GetXlsxArg();
    }
    return out;
}

std::u16string T1ArgShapeFormula::ToString() const {
    std::u16string out = u"{";
    for (int i = 0; i < FCount; ++i) {
        if (i > 0)
            out += u", ";
        if (FArgs[i])
            out += FArgs[i]->ToString();
    }
    return out + u"}";
}

bool T1ArgShapeFormula::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const T1ArgShapeFormula *>(other);
    // The operators share this code, so typeid is what separates min from max over the same
    // arguments.
    if (!o || typeid(*o) != typeid(*this) || o->FCount != FCount)
        return false;
    for (int i = 0; i < FCount; ++i)
        if (!GuideEquals(FArgs[i], o->FArgs[i]))
            return false;
    return true;
}

int T1ArgShapeFormula::GetHashCode() const {
    // Guides hash by name, so the walk stops at the direct arguments. Unused slots count 0, and
    // the operator itself is not mixed in.
    auto hash = [](const IShapeGuide &g) { return g ? g->GetHashCode() : 0; };
    return HashArguments({hash(FArgs[0]), hash(FArgs[1]), hash(FArgs[2])});
}

double TShapeMulDiv::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    return Arg(0, d, r, id) * Arg(1, d, r, id) / Arg(2, d, r, id);
}
double TShapeAddSub::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    return Arg(0, d, r, id) + Arg(1, d, r, id) - Arg(2, d, r, id);
}
double TShapeAddDiv::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    return (Arg(0, d, r, id) + Arg(1, d, r, id)) / Arg(2, d, r, id);
}
double TShapeIfElse::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    double x = Arg(0, d, r, id);
    // Only the chosen branch is evaluated, so a missing argument in the other one does no harm.
    // NaN takes the first branch and 0 the second.
    return x > 0 || std::isnan(x) ? Arg(1, d, r, id) : Arg(2, d, r, id);
}
double TShapeAbs::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    return std::fabs(Arg(0, d, r, id));
}
double TShapeArcTan::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    // The first argument is x and the second y, the reverse of std::atan2: "at2 1 1" gives 45
    // degrees, or 2700000.
    return RadiansToAngle(std::atan2(Arg(1, d, r, id), Arg(0, d, r, id)));
}
double TShapeCosArcTan::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    // Takes the cosine of the direction (second, third): "cat2 10 3 4" is 10 * 3 / 5 = 6.
    return Arg(0, d, r, id) * std::cos(std::atan2(Arg(2, d, r, id), Arg(1, d, r, id)));
}
double TShapeCos::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    // The angle is in 60000ths of a degree: "cos 10 3600000" is 10 * cos(60 degrees) = 5.
    return Arg(0, d, r, id) * std::cos(AngleToRadians(Arg(1, d, r, id)));
}
double TShapeMax::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    return std::max(Arg(0, d, r, id), Arg(1, d, r, id));
}
double TShapeMin::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    return std::min(Arg(0, d, r, id), Arg(1, d, r, id));
}
double TShapeMod::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    double x = Arg(0, d, r, id), y = Arg(1, d, r, id), z = Arg(2, d, r, id);
    // This is the length of a three-part vector, not a remainder: "mod 2 3 6" is sqrt(4 + 9 + 36)
    // = 7.
    return std::sqrt(x * x + y * y + z * z);
}
double TShapePin::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    // A comparison with a value that is not a number counts as true.
    double x = Arg(0, d, r, id), y = Arg(1, d, r, id), z = Arg(2, d, r, id);
    // Holds the second argument between the first and the third: "pin 10 5 20" gives 10, "pin 10
    // 25 20" gives 20 and "pin 10 15 20" gives 15.
    if (x > y || std::isnan(x) || std::isnan(y))
        return x;
    if (y > z || std::isnan(z))
        return z;
    return y;
}
double TShapeSinArcTan::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    // Counterpart of cat2 with the sine: "sat2 10 3 4" is 10 * 4 / 5 = 8.
    return Arg(0, d, r, id) * std::sin(std::atan2(Arg(2, d, r, id), Arg(1, d, r, id)));
}
double TShapeSin::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    return Arg(0, d, r, id) * std::sin(AngleToRadians(Arg(1, d, r, id)));
}
double TShapeSqrt::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    // A negative argument gives NaN, which a surrounding ?: would treat as true.
    return std::sqrt(Arg(0, d, r, id));
}
double TShapeTan::InternalVal(int d, const TShapeRect &r, const TGuid &id) const {
    return Arg(0, d, r, id) * std::tan(AngleToRadians(Arg(1, d, r, id)));
}

std::u16string TShapeVal::XlsxArgs() const {
    return FloatToText(0, V);
}

bool TShapeVal::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeVal *>(other);
    // Exact comparison without tolerance, so values that print alike can still differ.
    return o && o->V == V;
}

int TShapeVal::GetHashCode() const {
    return HashArguments({V});
}

bool TShapeUndefFormula::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeUndefFormula *>(other);
    // Compares the text as written; a difference in spacing makes two formulas unequal.
    return o && o->Text == Text;
}

namespace {

// The order must match TPresetGuideKind, because the kind is the index into this table.
const char16_t *const PresetNames[14] = {u"Pr_cd", u"Pr_b",  u"Pr_h",   u"Pr_hc", u"Pr_hd", u"Pr_l", u"Pr_ls",
                                         u"Pr_r",  u"Pr_ss", u"Pr_ssd", u"Pr_t",  u"Pr_vc", u"Pr_w", u"Pr_wd"};

struct TBuiltInGuides {
    TFDictionary<std::u16string, IShapeGuide> ByName{CaseSensitiveComparer()};
    TBuiltInGuides() {
        for (int k = 0; k < 14; ++k) {
            // Drops the three-character prefix, so Pr_hc is registered as hc.
            std::u16string name = std::u16string(PresetNames[k]).substr(3);
            ByName.Add(name, CreateShapeGuide(name, std::make_unique<TShapePresetFormula>(k, 1, 1)));
        }
    }
};

const TBuiltInGuides &BuiltInGuides() {
    // Built at the first call. C++ lets one thread initialise a local static while others wait,
    // and the table is const afterwards.
    static const TBuiltInGuides guides;
    return guides;
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

} // namespace

std::u16string PresetGuideKindName(int kind) {
    // A kind outside the table gives an empty text instead of reading past its end.
    return kind >= 0 && kind < 14 ? PresetNames[kind] : u"";
}

double TShapePresetFormula::InternalVal(int, const TShapeRect &rect, const TGuid &) const {
    double w = rect.Width(), h = rect.Height(), base = 0;
    switch (Kind) {
    case pgCd:
        // A full circle, 360 * 60000.
        base = 21600000;
        break;
    case pgB:
    case pgH:
    case pgHd:
        // For hd this is still the full height: the digit after the name becomes Divisor, so hd2
        // is h / 2. The names wd and ssd work the same way.
        base = h;
        break;
    case pgHc:
        // Halved here, as for vc below, because the name itself carries no divisor.
        base = w / 2;
        break;
    case pgLs:
        base = std::max(w, h);
        break;
    case pgR:
    case pgW:
    case pgWd:
        base = w;
        break;
    case pgSs:
    case pgSsd:
        base = std::min(w, h);
        break;
    case pgVc:
        base = h / 2;
        break;
    // Values are relative to the rectangle: left and top are 0, and EvaluateX and EvaluateY add
    // the offset later.
    default: // "l", "t"
        base = 0;
    }
    // For 3cd4 this is 21600000 * 3 / 4 = 16200000, or 270 degrees.
    return base * Multiplier / Divisor;
}

std::u16string TShapePresetFormula::XlsxName() const {
    RaiseCoreError(0);
}
std::u16string TShapePresetFormula::XlsxArgs() const {
    RaiseCoreError(0);
}

bool TShapePresetFormula::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapePresetFormula *>(other);
    return o && o->Kind == Kind && o->Multiplier == Multiplier && o->Divisor == Divisor;
}

int TShapePresetFormula::GetHashCode() const {
    return HashArguments({Kind, Multiplier, Divisor});
}

bool FindBuiltInGuide(const std::u16string &name, IShapeGuide &guide) {
    // Cleared first, so each failing return leaves the caller with a null guide.
    guide.reset();
    std::size_t i = 0;
    if (i < name.size() && (name[i] == u'-' || name[i] == u'+'))
        ++i;
    while (i < name.size() && IsDigit(name[i]))
        ++i;
    std::size_t j = name.size();
    // Stops at i, so an all-digit name such as 12 leaves an empty base and is refused below. The
    // name 3cd4 splits into 3, cd and 4.
    while (j > i && IsDigit(name[j - 1]))
        --j;
    std::u16string lead = name.substr(0, i), base = name.substr(i, j - i), trail = name.substr(j);
    if (base.empty())
        return false;
    IShapeGuide builtIn;
    if (!BuiltInGuides().ByName.TryGetValue(base, builtIn))
        return false;
    int multiplier = 1, divisor = 1;
    // An absent part keeps its default of 1; a part that is present but does not convert rejects
    // the whole name.
    if ((!lead.empty() && !TryTextToInt(lead, multiplier)) || (!trail.empty() && !TryTextToInt(trail, divisor)))
        return false;
    // A plain name returns the shared table entry, so nothing new is created.
    if (multiplier == 1 && divisor == 1) {
        guide = builtIn;
        return true;
    }
    // The cast holds because TBuiltInGuides fills the table with TShapePresetFormula objects only.
    auto *preset = static_cast<const TShapePresetFormula *>(builtIn->GetFormula());
    // The new guide keeps the full name, such as 3cd4, and each call makes another object.
    guide = CreateShapeGuide(name, std::make_unique<TShapePresetFormula>(preset->Kind, multiplier, divisor));
    return true;
}

void TShapeGuideList::Add(const IShapeGuide &guide) {
    // Null and nameless guides are listed too, so positions stay the same as in a copied list.
    // They can be reached by index but not by Find.
    FItems.push_back(guide);
    if (guide && !guide->GetName().empty())
        FByName.SetItem(guide->GetName(), guide);
}

IShapeGuide TShapeGuideList::Find(const std::u16string &name) const {
    IShapeGuide guide;
    FByName.TryGetValue(name, guide);
    // Null means the name is unknown, which TShapeGeom::FindGuide relies on to go on to its next
    // source.
    return guide;
}

const IShapeGuide &TShapeGuideList::GetItem(int index) const {
    if (index < 0 || index >= Count())
        RaiseIndexOutOfBounds();
    // Refers into the vector, so the reference may dangle after the next Add.
    return FItems[index];
}

bool TShapeGuideList::Equals(const TZoduVerObject *other) const {
    auto *o = dynamic_cast<const TShapeGuideList *>(other);
    if (!o || o->Count() != Count())
        return false;
    // Order matters. The name index is not compared, as it is derived from the items.
    for (int i = 0; i < Count(); ++i)
        if (!GuideEquals(FItems[i], o->FItems[i]))
            return false;
    return true;
}

TShapePoint TShapePoint::Clone(const IShapeGeom *target) const {
    // A missing coordinate stays missing, so a clone equals its source there.
    return {X ? X->Clone(target) : nullptr, Y ? Y->Clone(target) : nullptr};
}

int TShapePoint::GetHashCode() const {
    // Both entries are ignored ones, so all points share one hash and Equals does the work.
    return HashArguments({GuideHashArg(X), GuideHashArg(Y)});
}

} // namespace sheet
