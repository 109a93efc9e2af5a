// Reading and writing the point and rule slots of the .kev2 document. Only slots with content
// are written; reading clears all slots first and fills those the document names by ID.
#include "events/manager/settings/KevRecordsXml.h"

#include "events/manager/settings/KevValues.h"
#include "events/manager/settings/KevXml.h"
#include "shared/services/xml/Dom.h"

#include <array>

namespace {

namespace P = PointField;
namespace R = RuleField;

// Attribute order of a point Item after its ID: the field order with ACK_TAG before DES1S.
constexpr std::array<int, P::Count> PointWriteOrder = [] {
    std::array<int, P::Count> order{};
    for (int f = 0; f < P::Count; ++f)
        order[f] = f == P::DES1S ? P::ACK_TAG : f == P::ACK_TAG ? P::DES1S : f;
    return order;
}();

// Attribute order of a rule Item after its ID; the old-format parts of list 2 are not written.
constexpr int RuleWriteOrder[] = {
    R::Enabled,    R::RuleID,       R::RuleID2,       R::LogCaption,   R::Rule,      R::DeadBand, R::ZeroReset,
    R::RunProgram, R::EnableRep,    R::RepRule,       R::RepDeadBand,  R::DbLevel,   R::DbCode,   R::DbExp1,
    R::UserInt,    R::UserStr,      R::EventName,     R::UserDef,      R::DESEXP1S,  R::DESEXP2S, R::DESEXP3S,
    R::DESEXP4S,   R::RepZeroReset, R::RepRunProgram, R::RepEventName, R::RepUserDef};

// Point fields of the new attribute set only; the others read alike in both sets.
bool PointListField(int f) {
    return f == P::DES1S || f == P::DES2S || f == P::DES3S || f == P::DES4S || f == P::STR_CV;
}

// Rule fields whose attribute differs between the sets, and the reserved one.
bool RuleListField(int f) {
    return f == R::DESEXP1S || f == R::DESEXP2S || (f >= R::DesExp2_1 && f <= R::DesExp2_3) || f == R::Reserved;
}

static_assert(std::size(RuleWriteOrder) == R::Count - 4);

bool PointUsed(const TPointRecord &rec) {
    for (int f = 0; f < P::FilePath; ++f)
        if (!rec[f].empty())
            return true;
    return false;
}

// The presets of a cleared rule (recovery phase and level "1") do not make it used.
bool RuleUsed(const TRuleRecord &rec) {
    for (int f = 0; f <= R::UserDef; ++f) {
        if ((f == R::EnableRep || f == R::DbLevel) && rec[f] == "1")
            continue;
        if (!rec[f].empty())
            return true;
    }
    return false;
}

// The slot an Item names; 0 when its ID lies outside the slots (the Item is skipped).
int ItemSlot(const TKevAttrs &a, int slotCount) {
    int id = a.RequiredInt("ID");
    return id >= 1 && id <= slotCount ? id : 0;
}

std::string OldList2(const TKevAttrs &a, const char *first, const char *part1, const char *part2, const char *part3) {
    return a.Text(first, true) + ";" + a.Text(part1, true) + ";" + a.Text(part2, true) + ";" + a.Text(part3, true);
}

} // namespace

void SavePointRecordsXML(const TPointRecords &points, TDomElement *element) {
    for (int slot = 1; slot <= TPointRecords::SlotCount; ++slot) {
        const TPointRecord &rec = points[slot];
        if (!PointUsed(rec))
            continue;
        TDomElement *item = AddChild(element, "Item");
        WriteAttr(item, "ID", IntText(slot));
        for (int f : PointWriteOrder)
            WriteAttr(item, PointFieldNames[f], rec[f]);
    }
}

void LoadPointRecordsXML(TPointRecords &points, const TDomNode *element) {
    points.Clear();
    points.fbOldFormat = false;
    for (const TDomElement *child : ChildElements(element)) {
        const TKevAttrs a(child, "CheckList/" + child->NodeName());
        const int slot = ItemSlot(a, TPointRecords::SlotCount);
        if (slot == 0)
            continue;
        TPointRecord &rec = points[slot];
        rec.Clear();
        for (int f = 0; f < P::Count; ++f)
            if (!PointListField(f))
                rec[f] = a.Text(PointFieldNames[f], true);
        std::string unused;
        if (a.Read("DES1S", unused)) {
            for (int f : {P::DES1S, P::DES2S, P::DES3S, P::DES4S, P::STR_CV})
                rec[f] = a.Text(PointFieldNames[f], true);
        } else {
            rec[P::DES1S] = a.Text("DES1", true);
            rec[P::DES2S] = OldList2(a, "DES2", "DES2_1", "DES2_2", "DES2_3");
            points.fbOldFormat = true;
        }
    }
}

void SaveRuleRecordsXML(const TRuleRecords &rules, TDomElement *element) {
    for (int slot = 1; slot <= TRuleRecords::SlotCount; ++slot) {
        const TRuleRecord &rec = rules[slot];
        if (!RuleUsed(rec))
            continue;
        TDomElement *item = AddChild(element, "Item");
        WriteAttr(item, "ID", IntText(slot));
        for (int f : RuleWriteOrder)
            WriteAttr(item, RuleFieldNames[f], rec[f]);
    }
}

void LoadRuleRecordsXML(TRuleRecords &rules, const TDomNode *element) {
    rules.Clear();
    rules.fbOldFormat = false;
    for (const TDomElement *child : ChildElements(element)) {
        const TKevAttrs a(child, "Rules/" + child->NodeName());
        const int slot = ItemSlot(a, TRuleRecords::SlotCount);
        if (slot == 0)
            continue;
        TRuleRecord &rec = rules[slot];
        rec.Clear();
        for (int f = 0; f < R::Count; ++f)
            if (!RuleListField(f))
                rec[f] = a.Text(RuleFieldNames[f], true);
        std::string unused;
        if (a.Read("DESEXP1S", unused)) {
            rec[R::DESEXP1S] = a.Text("DESEXP1S", true);
            rec[R::DESEXP2S] = a.Text("DESEXP2S", true);
        } else {
            rec[R::DESEXP1S] = a.Text("DesExp1", true);
            rec[R::DesExp2_1] = a.Text("DesExp2_1", true);
            rec[R::DesExp2_2] = a.Text("DesExp2_2", true);
            rec[R::DesExp2_3] = a.Text("DesExp2_3", true);
            rec[R::DESEXP2S] = OldList2(a, "DesExp2", "DesExp2_1", "DesExp2_2", "DesExp2_3");
            rules.fbOldFormat = true;
        }
    }
}
