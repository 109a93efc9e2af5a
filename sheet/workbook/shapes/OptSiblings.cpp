// What a property table answers about the records beside it in its shape container.
#include "sheet/workbook/shapes/OptRecord.h"

#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/shapes/ClientAnchors.h"
#include "sheet/workbook/shapes/ShapeRecords.h"
#include "sheet/workbook/shapes/TextObject.h"

namespace sheet {

// Answers questions about a shape from the records that share its container: the property table's
// parent is cast to a shape container, and the shape atom, client data, text box and anchor are
// found from there. A missing link gives a neutral answer such as null, -1 or false. The anchor
// functions translate between a raw body of 16-bit words and TClientAnchor, while image anchor
// records convert themselves. GetAnchor carries the group's rectangle from call to call, so a
// group's first child has to be asked before the shapes placed inside that group.
TEscherSpContainerRecord *TEscherOPTRecord::Container() const {
    return dynamic_cast<TEscherSpContainerRecord *>(Parent());
}

// The 64-bit result keeps -1 apart from any 32-bit id. ConnectorRule can pass it on unchecked,
// because FindConnectorRule returns null for ids of zero or less.
std::int64_t TEscherOPTRecord::ShapeId() const {
    const TEscherSpContainerRecord *c = Container();
    return c && c->Sp ? static_cast<std::int64_t>(c->Sp->GetShapeId()) : -1;
}

int TEscherOPTRecord::ShapeType() const {
    const TEscherSpContainerRecord *c = Container();
    return c && c->Sp ? c->Sp->ShapeType() : MissingShapeType;
}

void TEscherOPTRecord::SetShapeType(int type) {
    if (TEscherSpContainerRecord *c = Container(); c && c->Sp)
        c->Sp->SetShapeType(type);
}

// Decided by a flag bit of the shape atom, not by the shape type.
bool TEscherOPTRecord::IsConnector() const {
    const TEscherSpContainerRecord *c = Container();
    return c && c->Sp && (c->Sp->GetShapeFlags() & SpConnector) != 0;
}

TMsObj *TEscherOPTRecord::OwnerObject() const {
    const TEscherSpContainerRecord *c = Container();
    const TEscherClientDataRecord *data = c ? c->ClientData() : nullptr;
    return data ? data->MsObj() : nullptr;
}

TTXO *TEscherOPTRecord::TextObject() const {
    const TEscherSpContainerRecord *c = Container();
    auto *box = c ? dynamic_cast<TEscherClientTextBoxRecord *>(c->FindChild(EscherClientTextboxId)) : nullptr;
    return box ? box->Txo() : nullptr;
}

// Connector rules live in the drawing's solver, not beside the shape, so the link is made through
// the shape id.
TEscherConnectorRuleRecord *TEscherOPTRecord::ConnectorRule() const {
    return DwgCache && DwgCache->Solver ? DwgCache->Solver->FindConnectorRule(ShapeId()) : nullptr;
}

bool TEscherOPTRecord::IsIcon() const { return OwnerObject() && OwnerObject()->IsIcon(); }
bool TEscherOPTRecord::IsDde() const { return OwnerObject() && OwnerObject()->IsDde(); }
bool TEscherOPTRecord::IsAutoLoad() const { return OwnerObject() && OwnerObject()->IsAutoLoad(); }
bool TEscherOPTRecord::IsFormControl() const { return OwnerObject() && OwnerObject()->IsFormControl(); }
bool TEscherOPTRecord::IsOleObject() const { return OwnerObject() && OwnerObject()->Obj->IsEmbeddedObject(); }
// Three signs must agree: parts on this table, a picture object and the control flag on that
// object. An ordinary picture object fails on the flag.
bool TEscherOPTRecord::IsActiveXControl() const {
    const TMsObj *obj = OwnerObject();
    return ActiveXParts && obj && obj->ObjType() == otPicture && obj->IsControlFlag();
}

// Looks at direct children only; the first record with the id wins.
TEscherRecord *FindXlsxShapeRecord(const TEscherContainerRecord *container) {
    if (!container)
        return nullptr;
    for (int i = 0; i < container->Children.ItemCount(); ++i)
        if (container->Children.ItemAt(i)->Id == EscherXlsxShapeId)
            return container->Children.ItemAt(i);
    return nullptr;
}

TEscherDataRecord *FindClientAnchor(const TEscherContainerRecord *container) {
    auto *c = dynamic_cast<const TEscherSpContainerRecord *>(container);
    return c ? c->FindChild(EscherClientAnchorId) : nullptr;
}

namespace {

// Nine 16-bit words: the type at 0, then column, offset, row, offset for each of the two corners.
constexpr std::size_t ClientAnchorSize = 18;

int Word(const TBytes &b, std::size_t at) { return ReadUInt16LE(b, at); }

// Stores the low 16 bits, low byte first: 0x1234 becomes 34 12, and higher bits are dropped.
void SetWord(TBytes &b, std::size_t at, int v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Expresses a child rectangle as fractions of its group's rectangle. With group {100, 100, 300,
// 200} and child {150, 125, 250, 200} the result is 0.25, 0.25, 0.75, 1.
TClientAnchor ChildForm(const std::array<std::int64_t, 4> &child, const std::vector<std::int64_t> &group) {
    TClientAnchor anchor = TClientAnchor::Null();
    if (group.empty())
        return anchor;
    // An empty rectangle means that no group has been met yet; one to three values cannot be a
    // rectangle and raise an error.
    if (group.size() < 4)
        throw ERangeError();
    const std::int64_t width = group[2] - group[0], height = group[3] - group[1];
    // Keeps the divisions below from running on a zero or reversed extent.
    if (width <= 0 || height <= 0)
        return anchor;
    anchor.Child = TChildAnchor::Create(static_cast<double>(child[0] - group[0]) / width,
                                        static_cast<double>(child[1] - group[1]) / height,
                                        static_cast<double>(child[2] - group[0]) / width,
                                        static_cast<double>(child[3] - group[1]) / height);
    return anchor;
}

} // namespace

// When no child anchor is found, out keeps what the caller put there.
bool ChildAnchorOf(const TEscherSpContainerRecord *c, std::array<std::int64_t, 4> &out) {
    for (int i = 0; i < c->Children.ItemCount(); ++i)
        if (auto *child = dynamic_cast<const TEscherChildAnchorRecord *>(c->Children.ItemAt(i))) {
            out = {child->Left, child->Top, child->Right, child->Bottom};
            return true;
        }
    return false;
}

TClientAnchor ReadClientAnchor(const TEscherDataRecord &a) {
    if (auto *image = dynamic_cast<const TEscherImageAnchorRecord *>(&a))
        return a.IsComplete() ? image->ToClientAnchor() : TClientAnchor::Null();
    const TBytes &b = a.Body;
    if (b.size() != ClientAnchorSize)
        return TClientAnchor::Null();
    // The body stores columns before rows but Create takes rows first, hence the crossed offsets.
    // WriteClientAnchor has to use the same layout.
    return TClientAnchor::Create(Word(b, 0), Word(b, 6), Word(b, 8), Word(b, 2), Word(b, 4), Word(b, 14), Word(b, 16),
                                 Word(b, 10), Word(b, 12));
}

void WriteClientAnchor(TEscherDataRecord &a, const TClientAnchor &v) {
    if (auto *image = dynamic_cast<TEscherImageAnchorRecord *>(&a)) {
        image->AssignClientAnchor(v, nullptr);
        return;
    }
    // A body of another length is left as it is, neither resized nor partly written.
    if (a.Body.size() != ClientAnchorSize)
        return;
    TBytes &b = a.Body;
    SetWord(b, 0, v.AnchorType);
    SetWord(b, 2, v.Col1);
    SetWord(b, 4, v.Dx1());
    SetWord(b, 6, v.Row1);
    SetWord(b, 8, v.Dy1());
    SetWord(b, 10, v.Col2);
    SetWord(b, 12, v.Dx2());
    SetWord(b, 14, v.Row2);
    SetWord(b, 16, v.Dy2());
}

// groupRect is both input and output: the enclosing group's rectangle comes in, and a group's
// first child replaces it with the group's own.
TClientAnchor TEscherOPTRecord::GetAnchor(std::vector<std::int64_t> &groupRect) const {
    const TEscherSpContainerRecord *c = Container();
    if (!DwgCache || !c)
        return TClientAnchor::Null();
    const TEscherDataRecord *client = c->FindChild(EscherClientAnchorId);
    TClientAnchor anchor = client ? ReadClientAnchor(*client) : TClientAnchor::Null();
    const TEscherContainerRecord *group = c->Parent();
    if (!group || group->Id != EscherSpgrContainerId || group->Children.ItemCount() == 0)
        return anchor;
    std::array<std::int64_t, 4> child{};
    const bool hasChild = ChildAnchorOf(c, child);
    // A child anchor replaces the client anchor even when ChildForm can only give a null one.
    if (hasChild)
        anchor = ChildForm(child, groupRect);
    // Done after the anchor is worked out, so that a nested group is itself measured against the
    // group around it, and its later members against the new rectangle.
    if (group->Children.ItemAt(0) == c)
        if (const TEscherSpgrRecord *spgr = SpgrOf(*c)) {
            groupRect = {spgr->Left, spgr->Top, spgr->Right, spgr->Bottom};
        }
    return anchor;
}

void TEscherOPTRecord::SetAnchor(const TClientAnchor &anchor) {
    if (!DwgCache)
        return;
    if (TEscherDataRecord *client = FindClientAnchor(Container()))
        WriteClientAnchor(*client, anchor);
}

// An explicit key wins. Otherwise the first row, the word at offset 6, is used, which needs 8
// bytes of body; without them the key is 0.
std::int64_t DrawingSortKey(const TEscherOPTRecord &record) {
    if (record.SortKey)
        return *record.SortKey;
    const TEscherSpContainerRecord *c = record.Container();
    const TEscherDataRecord *client = record.DwgCache ? FindClientAnchor(c) : nullptr;
    return client && client->Body.size() >= 8 ? ReadUInt16LE(client->Body, 6) : 0;
}

} // namespace sheet
