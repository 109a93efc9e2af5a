// XML maps and custom XML parts: emptiness, copies that own their items, index errors, equality
// agreeing with hashes over random pairs, and the schema reference array that is never shared.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/XmlMaps.h"

using namespace sheet;

namespace {

// Checks XML maps, their schemas and bindings, and custom XML parts for value behaviour: equality,
// hashing, deep copies and index errors. FillSchema and FillMap give items realistic contents in
// which only the seeded Id varies. Setters and Build serve the random test: a vector of bits
// chooses which setters run on a map holding one schema and one map, so comparing two bit vectors
// predicts whether the built objects are equal. The remaining tests build small objects by hand
// and compare them before and after a change.
void FillSchema(TXmlMapSchema &s, int seed) {
    s.Id = u"Schema" + Utf8ToUtf16(std::to_string(seed));
    s.SchemaRef = u"ref";
    s.Namespace = u"urn:orders";
    s.SchemaLanguage = u"xsd";
    s.Content = u"<xsd:schema/>";
}

// The seed reaches only Id, so two maps filled with 1 and 2 differ in that one field. SchemaId is
// fixed and names the schema that FillSchema creates for seed 1.
void FillMap(TXmlMapMap &m, int seed) {
    m.Id = seed;
    m.Name = u"Orders_Map";
    m.RootElement = u"Orders";
    m.SchemaId = u"Schema1";
    m.AutoFit = true;
    m.DataBinding->DataBindingName = u"binding";
    m.DataBinding->ConnectionId = 3;
    m.DataBinding->Content = u"<x/>";
}

// Each setter gives a field its one non-default value.
using TSetter = std::function<void(TXmlMap &)>;

// Gives 23 setters in a fixed order, and a setter's position is also its bit in the vectors handed
// to Build. They reach for item 0, so a schema and a map must exist before any of them runs. No
// two may write the same field, or different bit vectors could build equal objects.
std::vector<TSetter> Setters() {
    std::vector<TSetter> s;
    s.push_back([](TXmlMap &x) { x.SetSelectionNamespaces(u"xmlns:ns0=\"urn:orders\""); });
    // The loop runs over member pointers, so one lambda covers all five strings. It captures f by
    // value because it is called long after the loop has ended.
    for (std::u16string TXmlMapSchema::*f : {&TXmlMapSchema::Id, &TXmlMapSchema::SchemaRef, &TXmlMapSchema::Namespace,
                                             &TXmlMapSchema::SchemaLanguage, &TXmlMapSchema::Content})
        s.push_back([f](TXmlMap &x) { x.GetSchema(0)->*f = u"v"; });
    // The low 32 bits of this value are zero. An equality or hash that cut the Id to 32 bits would
    // take it for the default 0.
    s.push_back([](TXmlMap &x) { x.GetMap(0)->Id = std::int64_t(1) << 32; });
    for (std::u16string TXmlMapMap::*f : {&TXmlMapMap::Name, &TXmlMapMap::RootElement, &TXmlMapMap::SchemaId})
        s.push_back([f](TXmlMap &x) { x.GetMap(0)->*f = u"v"; });
    for (bool TXmlMapMap::*f : {&TXmlMapMap::ShowImportExportValidationErrors, &TXmlMapMap::AutoFit,
                                &TXmlMapMap::Append, &TXmlMapMap::PreserveSortAFLayout, &TXmlMapMap::PreserveFormat})
        s.push_back([f](TXmlMap &x) { x.GetMap(0)->*f = true; });
    s.push_back([](TXmlMap &x) { x.GetMap(0)->DataBinding->DataBindingName = u"v"; });
    s.push_back([](TXmlMap &x) { x.GetMap(0)->DataBinding->FileBinding = true; });
    // Again zero in the low half, so the upper half of ConnectionId has to be looked at.
    s.push_back([](TXmlMap &x) { x.GetMap(0)->DataBinding->ConnectionId = std::int64_t(7) << 32; });
    s.push_back([](TXmlMap &x) { x.GetMap(0)->DataBinding->FileBindingName = u"v"; });
    s.push_back([](TXmlMap &x) { x.GetMap(0)->DataBinding->LoadMode = 2; });
    s.push_back([](TXmlMap &x) { x.GetMap(0)->DataBinding->Content = u"v"; });
    // Appended behind item 0, so this does not disturb the setters that write to the first schema.
    s.push_back([](TXmlMap &x) { FillSchema(*x.AddSchema(), 2); }); // a second schema
    s.push_back([](TXmlMap &x) { FillMap(*x.AddMap(), 2); });       // a second map
    return s;
}

// One schema and one map, then the chosen setters.
IXmlMap Build(const std::vector<TSetter> &setters, const std::vector<bool> &on) {
    // Both items are added before any setter runs, since GetSchema(0) and GetMap(0) would throw on
    // empty lists.
    IXmlMap x = NewXmlMap();
    x->AddSchema();
    x->AddMap();
    for (std::size_t i = 0; i < setters.size(); ++i)
        if (on[i])
            setters[i](*x);
    return x;
}

} // namespace

TEST(XmlMaps, EmptinessAndAssignFromNothing) {
    IXmlMap x = NewXmlMap();
    EXPECT_TRUE(x->IsEmpty());
    x->SetSelectionNamespaces(u"xmlns:a=\"b\"");
    EXPECT_FALSE(x->IsEmpty());
    // The namespaces are emptied first, so the map alone decides the next answer.
    x->SetSelectionNamespaces(u"");
    x->AddMap();
    EXPECT_FALSE(x->IsEmpty());
    x->ClearMaps();
    EXPECT_TRUE(x->IsEmpty());
    FillSchema(*x->AddSchema(), 1);
    x->SetSelectionNamespaces(u"ns");
    // Assigning from null resets the object, both its items and its namespaces, instead of
    // failing.
    x->Assign(nullptr);
    EXPECT_TRUE(x->IsEmpty());
    EXPECT_EQ(x->SchemaCount(), 0);
}

TEST(XmlMaps, NewItemsAreEmptyAndIndexesAreChecked) {
    IXmlMap x = NewXmlMap();
    TXmlMapMap *map = x->AddMap();
    ASSERT_NE(map->DataBinding, nullptr);
    EXPECT_EQ(map->Id, 0);
    EXPECT_FALSE(map->AutoFit || map->Append || map->PreserveFormat);
    EXPECT_EQ(map->DataBinding->ConnectionId, 0);
    EXPECT_EQ(x->GetMap(0), map);
    EXPECT_EQ(x->MapCount(), 1);
    // With one map, -1 and 1 lie just outside the list. For the schemas bad + 1 gives 0 and 2, and
    // both are out of range because no schema was added.
    for (int bad : {-1, 1}) {
        EXPECT_THROW(x->GetMap(bad), EArgumentOutOfRangeException);
        EXPECT_THROW(x->GetSchema(bad + 1), EArgumentOutOfRangeException);
    }
}

TEST(XmlMaps, CopiesAreEqualAndIndependent) {
    IXmlMap x = NewXmlMap();
    x->SetSelectionNamespaces(u"xmlns:ns0=\"urn:orders\"");
    FillSchema(*x->AddSchema(), 1);
    FillMap(*x->AddMap(), 1);
    FillMap(*x->AddMap(), 2);
    IXmlMap copy = x->Copy();
    EXPECT_TRUE(copy->Equals(x.get()));
    EXPECT_EQ(copy->GetHashCode(), x->GetHashCode());
    EXPECT_NE(copy->GetSchema(0), x->GetSchema(0));
    EXPECT_NE(copy->GetMap(1), x->GetMap(1));
    // The binding hangs on a pointer inside the map, so it needs a copy of its own. A shared one
    // would let the edit below show up in x.
    EXPECT_NE(copy->GetMap(1)->DataBinding.get(), x->GetMap(1)->DataBinding.get());
    copy->GetMap(1)->DataBinding->Content = u"<changed/>";
    copy->GetSchema(0)->Content = u"changed";
    EXPECT_EQ(Utf16ToUtf8(x->GetMap(1)->DataBinding->Content), "<x/>");
    EXPECT_EQ(Utf16ToUtf8(x->GetSchema(0)->Content), "<xsd:schema/>");
    EXPECT_FALSE(copy->Equals(x.get()));
    // Assigning an object to itself must keep its items. An Assign that cleared the target before
    // reading the source would leave no maps.
    x->Assign(x.get());
    EXPECT_EQ(x->MapCount(), 2);
}

TEST(XmlMaps, BindingAssign) {
    TXmlMapDataBinding b, source;
    source.DataBindingName = u"n";
    source.FileBinding = true;
    source.ConnectionId = std::int64_t(1) << 40;
    source.FileBindingName = u"f";
    source.LoadMode = -3;
    source.Content = u"<c/>";
    b.Assign(&source);
    EXPECT_TRUE(b.Equals(&source));
    EXPECT_EQ(b.GetHashCode(), source.GetHashCode());
    b.Assign(nullptr);
    // A fresh binding stands for the defaults, so this checks all compared fields at once after
    // the reset.
    EXPECT_TRUE(b.Equals(std::make_unique<TXmlMapDataBinding>().get()));
}

TEST(XmlMaps, ItemsOfAnotherClassAreNeverEqual) {
    TXmlMapSchema schema;
    TXmlMapMap map;
    EXPECT_FALSE(schema.Equals(&map));
    EXPECT_FALSE(map.Equals(&schema));
    EXPECT_FALSE(schema.Equals(nullptr));
}

TEST(XmlMaps, EqualityAgreesWithHashesOverRandomPairs) {
    const std::vector<TSetter> setters = Setters();
    // The fixed seed makes each run see the same pairs, so a reported round number can be
    // reproduced.
    std::mt19937 random(1224);
    int equalPairs = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<bool> a(setters.size());
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = random() % 2;
        std::vector<bool> b = a;
        // Redraws none, one or two bits, and a redraw may give the old value. The pairs are
        // therefore equal or differ in at most two places, where an overlooked field would show.
        for (int k = static_cast<int>(random() % 3); k > 0; --k)
            b[random() % b.size()] = random() % 2;
        IXmlMap x = Build(setters, a), y = Build(setters, b);
        // Holds as the expected answer because each setter moves its own field or list away from
        // the default.
        const bool same = a == b;
        equalPairs += same;
        ASSERT_EQ(x->Equals(y.get()), same) << round;
        ASSERT_EQ(y->Equals(x.get()), same) << round;
        // Equal objects must share a hash. Unequal ones could collide in principle, so the second
        // assertion asks for more than a hash promises and relies on the pairs being fixed.
        if (same)
            ASSERT_EQ(x->GetHashCode(), y->GetHashCode()) << round;
        else
            ASSERT_NE(x->GetHashCode(), y->GetHashCode()) << round;
    }
    // Without an equal pair the check for matching hashes would never have run.
    EXPECT_GT(equalPairs, 0);
}

TEST(XmlMaps, SameItemsInAnotherOrderDiffer) {
    IXmlMap a = NewXmlMap(), b = NewXmlMap();
    // Both objects hold the same two maps, so only their order can tell them apart.
    FillMap(*a->AddMap(), 1);
    FillMap(*a->AddMap(), 2);
    FillMap(*b->AddMap(), 2);
    FillMap(*b->AddMap(), 1);
    EXPECT_FALSE(a->Equals(b.get()));
    EXPECT_NE(a->GetHashCode(), b->GetHashCode());
}

TEST(CustomXmlParts, SchemaReferencesAreTheRecordsOwn) {
    TGuid id;
    id.D1 = 0x12345678;
    std::vector<std::u16string> refs = {u"urn:a", u"urn:b"};
    TCustomXmlPart part = TCustomXmlPart::Create(id, u"<root/>", refs);
    // The third reference is added after Create, and the count of 2 shows that the part does not
    // follow the caller's vector.
    refs.push_back(u"urn:c");
    EXPECT_EQ(part.GetSchemaRefs().size(), 2u);
    std::vector<std::u16string> got = part.GetSchemaRefs();
    got[0] = u"changed";
    EXPECT_EQ(Utf16ToUtf8(part.GetSchemaRefs()[0]), "urn:a");
    part.SetSchemaRefs(refs);
    refs.clear();
    EXPECT_EQ(part.GetSchemaRefs().size(), 3u);
    // Removing the references leaves the id alone. Only Clear below resets that.
    part.SetSchemaRefs({});
    EXPECT_TRUE(part.GetSchemaRefs().empty());
    EXPECT_TRUE(GuidEquals(part.ItemId, id));
    part.Clear();
    EXPECT_TRUE(part.Xml.empty());
    EXPECT_TRUE(GuidEquals(part.ItemId, TGuid()));
}
