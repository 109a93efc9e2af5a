// CData's construction, class codes, cursor and tooltip rules, record access and the base
// answers of the virtual operations that are not geometry or hit tests.
#include "web/viewer/model/CData.h"

#include "platform/ui/Canvas.h"
#include "web/viewer/model/ObjectNameRegistry.h"
#include "web/viewer/model/UpdateRegion.h"
#include "web/viewer/model/expr/CompiledExpression.h"

#include <cstdio>
#include <string_view>

// Nothing here keeps the new object, so ownership passes to whoever calls the factory.
static CObject *CreateData() {
    return new CData;
}

const CRuntimeClass CData::classCData = {"CData", 100, &CObject::classCObject, CreateData};

// Creates the dynamic records up front, yet the methods below still test them for null, since a
// record may be absent later. Code that adds a use of one has to test it too.
CData::CData()
    : FStateList(std::make_unique<StateList>()), FMoveX(std::make_unique<MoveRecord>()),
      FMoveY(std::make_unique<MoveRecord>()), FScaleX(std::make_unique<ScaleRecord>()),
      FScaleY(std::make_unique<ScaleRecord>()), FRotation(std::make_unique<RotationRecord>()),
      FMarker(std::make_unique<MarkerRecord>()) {
    // A new object has no parent, so its world block starts equal to its local one.
    FWorld = FLocal;
}

CData::~CData() = default;

namespace {
struct TClassCode {
    std::string_view Name;
    int Code;
};

constexpr TClassCode ClassCodes[] = {
    {"CGroup", 1},         {"CLine", 2},           {"CBox", 3},           {"CCircle", 4},
    {"CArc", 5},           {"CArch", 6},           {"CBow", 7},           {"CChar", 8},
    {"CFan", 9},           {"CPolygon", 10},       {"CPolyLine", 11},     {"CPolySplinegon", 12},
    {"CPolySpline", 13},   {"CKvCtlList", 14},     {"CKvCtlPush", 15},    {"CKvCtlCmbBox", 16},
    {"CKvCtlScroll", 17},  {"CKvCtlSlider", 18},   {"CKvCtlPicture", 19}, {"CKvCtlEdit", 20},
    {"CKvCtlEditNum", 21}, {"CKvCtlProgress", 22}, {"CLineGrap", 23},     {"CKvCtlTrend", 24},
    {"CKvCtlKv", 25},      {"CKvCtlPX", 26},       {"CKvCtlJPG", 27},     {"CKvCtlBA", 28},
};
} // namespace

// The most derived class with a code wins, so a derived class never takes its base's code.
int CData::ClassCode() const {
    for (const CRuntimeClass *cls = GetRuntimeClass(); cls; cls = cls->BaseClass)
        for (const TClassCode &c : ClassCodes)
            if (c.Name == cls->ClassName)
                return c.Code;
    return 0;
}

// Kinds 0 to 2 and 3 to 5 form two parallel groups whose plain answers are 5 and 6. Option 3
// changes the answer for the last two kinds of each group and has no effect on 0, 3 or anything
// above 5. Without touch action data the result is 0.
uint16_t CData::DeriveCursorNumber() const {
    if (!FTouchAction.FData)
        return 0;
    const int k = FTouchAction.FData->FKind;
    const bool variant = FTouchAction.FData->FOptions[3] != 0;
    int takenOver;
    if (k <= 2) {
        if (!variant || k == 0)
            return 5;
        takenOver = k;
    } else if (k <= 5) {
        if (!variant || k == 3)
            return 6;
        // Shifts the second group onto the first so that both share the last line: kind 4 becomes
        // 1 and gives 8, kind 5 becomes 2 and gives 7.
        takenOver = k - 3;
    } else {
        switch (k) {
        case 6:
            return 1;
        case 7:
            return 2;
        case 8:
            return 3;
        case 9:
            return 4;
        case 10:
            return 9;
        default:
            return 0;
        }
    }
    return takenOver == 1 ? 8 : takenOver == 2 ? 7 : 0;
}

// Turns the stored line breaks into a backslash followed by n, the form SetTooltip accepts. The CR
// of a CR LF pair is dropped and its LF writes the two characters. A lone LF is written the same
// way, while a lone CR stays.
std::string CData::GetTooltip() {
    std::string shown;
    for (size_t i = 0; i < FTooltip.size(); ++i) {
        if (FTooltip[i] == '\r' && i + 1 < FTooltip.size() && FTooltip[i + 1] == '\n')
            continue;
        if (FTooltip[i] == '\n')
            shown += "\\n";
        else
            shown += FTooltip[i];
    }
    return shown;
}

// Stores a backslash followed by n as CR LF and copies everything else, including a backslash
// before another character or at the end. The second index step skips the n, which would otherwise
// be stored as text.
void CData::SetTooltip(const std::string &text) {
    FTooltip.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            FTooltip += "\r\n";
            ++i;
        } else {
            FTooltip += text[i];
        }
    }
}

// NotSet leaves an axis as it was, so a caller can change one axis alone. It also means that -9999
// cannot be stored as a position through this method.
void CData::SetCurrentMove(double x, double y) {
    if (x != NotSet)
        FCurrentMoveX = x;
    if (y != NotSet)
        FCurrentMoveY = y;
}

void CData::SetCurrentScale(double x, double y) {
    if (x != NotSet)
        FCurrentScaleX = x;
    if (y != NotSet)
        FCurrentScaleY = y;
}

void CData::GetCurrentMove(double &x, double &y) {
    x = FCurrentMoveX;
    y = FCurrentMoveY;
}

void CData::GetCurrentScale(double &x, double &y) {
    x = FCurrentScaleX;
    y = FCurrentScaleY;
}

// A missing record reads as disabled with an empty expression, and the result is 0 either way, so
// the return value does not tell the two apart.
int CData::GetMarkerRecord(MarkerRecord &out) {
    if (FMarker) {
        out.FEnabled = FMarker->FEnabled;
        out.FExpression = FMarker->FExpression;
    } else {
        out.FEnabled = 0;
        out.FExpression.clear();
    }
    return 0;
}

// Recreates the record if it is absent, then copies the same two fields that GetMarkerRecord
// reads.
void CData::SetMarkerRecord(const MarkerRecord &record) {
    if (!FMarker)
        FMarker.Ptr() = std::make_unique<MarkerRecord>();
    FMarker->FEnabled = record.FEnabled;
    FMarker->FExpression = record.FExpression;
}

// The bits report what is absent: 1 for no action data, 2 for no extension, so 3 means neither and
// 0 both. Presence alone counts, unlike in HasTouchAction, which also needs FEnabled.
int CData::GetActionFlags() {
    return (FTouchAction.FData ? 0 : 1) | (FTouchAction.FExtension ? 0 : 2);
}

// Clears the expressions but leaves the enabled flags alone. Ranged records go back to limits of
// 0.0 and 100.0, whereas the limits of the touch action become empty, which EnumerateExpressions
// takes as nothing to visit.
void CData::ResetExpressions() {
    for (MoveRecord *r : {FMoveX.get(), FMoveY.get()})
        if (r) {
            r->FExpression.clear();
            r->FMinimumText = "0.0";
            r->FMaximumText = "100.0";
        }
    for (ScaleRecord *r : {FScaleX.get(), FScaleY.get()})
        if (r) {
            r->FExpression.clear();
            r->FMinimumText = "0.0";
            r->FMaximumText = "100.0";
        }
    if (FRotation) {
        FRotation->FExpression.clear();
        FRotation->FMinimumText = "0.0";
        FRotation->FMaximumText = "100.0";
    }
    // Starts at 1, so the condition of entry 0 is kept. EnumerateExpressions leaves out the same
    // entry.
    if (FStateList)
        for (size_t i = 1; i < FStateList->FEntries.size(); ++i)
            FStateList->FEntries[i].FCondition.clear();
    if (FMarker)
        FMarker->FExpression.clear();
    if (ActionData *d = FTouchAction.FData.get()) {
        d->FTarget.clear();
        d->FMinimumText.clear();
        d->FMaximumText.clear();
    }
}

// Passes copies of the texts, so a visitor cannot change the object. Records are visited even when
// disabled, and their texts even when empty. The order is fixed, with Y before X for the moves and
// the maximum before the minimum, which matters to a visitor that counts positions.
void CData::EnumerateExpressions(const std::function<void(std::string)> &visitor) {
    const RangedExpression *ranged[] = {FMoveY.get(), FMoveX.get(), FScaleX.get(), FScaleY.get(), FRotation.get()};
    for (const RangedExpression *r : ranged)
        if (r) {
            visitor(r->FExpression);
            visitor(r->FMaximumText);
            visitor(r->FMinimumText);
        }
    if (FStateList)
        for (size_t i = 1; i < FStateList->FEntries.size(); ++i)
            visitor(FStateList->FEntries[i].FCondition);
    if (FMarker)
        visitor(FMarker->FExpression);
    if (const ActionData *d = FTouchAction.FData.get()) {
        visitor(d->FTarget);
        // Limits are reported for kinds 1 and 4 only, and only when they hold text.
        if (d->FKind == 1 || d->FKind == 4) {
            if (!d->FMaximumText.empty())
                visitor(d->FMaximumText);
            if (!d->FMinimumText.empty())
                visitor(d->FMinimumText);
        }
        if (d->FExtra1IsExpression)
            visitor(d->FExtra1);
        if (d->FExtra2IsExpression)
            visitor(d->FExtra2);
        visitor(d->FEnableCondition);
    }
}

// Falls back to the action's compiled target only for a null argument. An expression that is given
// but has no tokens answers -1 at once. The entry is cleared first, so it is null on every path
// except a leading tag reference.
int CData::GetTargetKind(TagValueEntry *&entry, const CompiledExpression *expression) {
    entry = nullptr;
    if (!expression && FTouchAction.FData)
        expression = FTouchAction.FData->FCompiledTarget.get();
    if (!expression || expression->FTokens.empty())
        return -1;
    const ExprToken &first = expression->FTokens.front();
    if (first.FCode == ecTagRef)
        entry = first.FEntry;
    return first.FCode;
}

void CData::InvalidateIfBlinking(UpdateRegion &region) {
    if (FDisplayMode == 2)
        region.AddRect(FBounds);
}

int CData::UpdateContents(TagValueTable &, TagValueTable &, ExprContext &, UpdateRegion &, int, int,
                          const std::string &) {
    return 0;
}

// The parent is a plain pointer that this class never deletes, so it has to be reset before the
// parent goes away.
void CData::SetParent(int groupFlag, CData *parent) {
    FGroupFlag = groupFlag;
    FParent = parent;
}

// Climbs the parent chain until a class overrides it or an object without a parent ends it.
void CData::ChildChanged() {
    if (FParent)
        FParent->ChildChanged();
}

// Draws with whatever pen and brush are current, which DrawSelection sets beforehand. A handle at
// (100, 50) gets the corners (96, 46) and (104, 54).
void CData::DrawHandles(TCanvas &dc, int) {
    for (const TPoint &h : FHandles)
        dc.Rectangle(h.X - 4, h.Y - 4, h.X + 4, h.Y + 4);
}

// Saves the pen and brush and puts them back afterwards, so the drawing that follows is not
// affected. DrawHandles is virtual, so a subclass draws its own handles in these colours.
void CData::DrawSelection(TCanvas &dc, int shape, int kind) {
    const TPen pen = dc.Pen;
    const TBrush brush = dc.Brush;
    dc.Pen.Color = clBlack;
    dc.Pen.Style = psSolid;
    dc.Pen.Width = 1;
    dc.Brush.Style = bsSolid;
    dc.Brush.Color = kind == 1 ? clAqua : kind == 2 ? clRed : clWhite;
    DrawHandles(dc, shape);
    dc.Pen = pen;
    dc.Brush = brush;
}

// The move base is taken before the name test, so unnamed objects get one too. HasIdentityName
// also guards the null check of FNamePart, and an override has to keep that promise. The registry
// receives a pointer to this object, not a copy.
void CData::RegisterName(ObjectNameRegistry &registry) {
    FMoveBase = FLocal;
    if (HasIdentityName() && !FIdentity.FNamePart->FName.empty())
        registry.Add(FIdentity.FNamePart->FName, FIdentity.FNamePart->FNumber, this);
}

// emplace leaves an existing key alone, so a number already given to the same text survives.
void CData::CollectTextKeys(std::map<std::string, int> &keys) {
    if (const ActionData *d = FTouchAction.FData.get())
        for (const std::string *text : {&d->FLabel, &d->FExtra1, &d->FExtra2})
            if (!text->empty())
                keys.emplace(*text, 0);
}

// Replaces each non-empty text by its position in the collected list, counted from 1. With 11
// texts already collected, the next becomes 000012. Pass the same lists for a whole series of
// objects, or the numbers start again. Equal texts are collected separately, and a second run
// would collect the numbers themselves.
void CData::ExternalizeTexts(std::vector<std::string> &collected, std::vector<std::string> &replacements) {
    ActionData *d = FTouchAction.FData.get();
    if (!d)
        return;
    for (std::string *text : {&d->FLabel, &d->FExtra1, &d->FExtra2}) {
        if (text->empty())
            continue;
        collected.push_back(*text);
        char number[16];
        // Comes after push_back because the new size is the number.
        std::snprintf(number, sizeof number, "%06d", static_cast<int>(collected.size()));
        *text = number;
        replacements.push_back(*text);
    }
}

// Discards earlier points, as assign refills both arrays with default points. The count must not
// be negative, since the cast would turn it into a huge size.
void CData::ReserveOutline(int count) {
    FOutlineCapacity = count;
    FUnitOutline.assign(static_cast<size_t>(count), TPoint{});
    FDeviceOutline.assign(static_cast<size_t>(count), TPoint{});
}
