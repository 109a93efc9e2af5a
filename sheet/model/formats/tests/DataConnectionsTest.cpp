// Data connections: fresh and file defaults, the coded attributes, list ownership and index
// errors, and equality agreeing with hashes over random pairs that differ in a field or two.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/model/formats/records/DataConnections.h"

using namespace sheet;

namespace {

// One setting of a connection: variants 1..Variants each give a distinct non-default value; it
// applies only when the gene at Parent is at least ParentMin.
struct TGene {
    // A genome stores 0 for "leave the default" and 1 to this count for a setting, so random
    // values are drawn modulo Variants + 1.
    int Variants;
    // Position of another gene in the same list, or -1 for a gene that stands alone. The parent
    // must come earlier in the list, because Normalise and Build each walk it once from the front.
    int Parent;
    // 1 where any setting of the parent will do. The parameter genes use 2, since variant 1 of
    // their parent leaves the list empty and there is no item to write to.
    int ParentMin;
    // Called with a variant from 1 up. The setter of a child gene writes through the part that its
    // parent created, so the parent's setter has to run first.
    std::function<void(TDataConnection &, int)> Apply;
};

// Every v other than 1 gives the same text, so a gene built on this can have two variants at most
// and still keep them distinct.
std::u16string Text(int v) {
    return v == 1 ? u"one" : u"two";
}

// Genomes are vectors parallel to this list, so a gene is known by its position alone. Adding or
// moving a gene is possible as long as parents stay ahead of their children, but it also shifts
// the random draws of the pair test.
std::vector<TGene> Genes() {
    std::vector<TGene> g;
    // Adds a gene without a parent and returns its position, which the optional parts keep so that
    // sub can name them.
    auto top = [&](int variants, std::function<void(TDataConnection &, int)> f) {
        g.push_back({variants, -1, 0, std::move(f)});
        return static_cast<int>(g.size()) - 1;
    };
    // Returns nothing. A gene added here that is to be a parent itself has its position read from
    // g.size() - 1 straight after the call.
    auto sub = [&](int parent, int min, int variants, std::function<void(TDataConnection &, int)> f) {
        g.push_back({variants, parent, min, std::move(f)});
    };
    // The optional parts first, so their fields find them.
    const int db = top(1, [](TDataConnection &c, int) { c.SetDbProperties(std::make_unique<TDataConnectionDbProperties>()); });
    const int olap =
        top(1, [](TDataConnection &c, int) { c.SetOlapProperties(std::make_unique<TDataConnectionOlapProperties>()); });
    const int web = top(1, [](TDataConnection &c, int) {
        c.SetWebQueryProperties(std::make_unique<TDataConnectionWebQueryProperties>());
    });
    const int text = top(1, [](TDataConnection &c, int) {
        c.SetTextImportProperties(std::make_unique<TDataConnectionTextImportProperties>());
    });
    // With 0 for no list at all, this gives three states that must all differ: absent, present but
    // empty, and present with one default item.
    const int params = top(2, [](TDataConnection &c, int v) {
        c.SetParameters(std::make_unique<TDataConnectionParameters>());
        if (v == 2)
            c.Parameters()->Add(std::make_unique<TDataConnectionParameter>());
    });
    // The second value has all of its low 32 bits clear, so a comparison or hash that cut the
    // number to 32 bits would take it for the default 0.
    top(2, [](TDataConnection &c, int v) { c.Id = v == 1 ? 1 : std::int64_t(1) << 33; });
    top(2, [](TDataConnection &c, int v) { c.SourceFile = Text(v); });
    top(2, [](TDataConnection &c, int v) { c.OdcFile = Text(v); });
    top(1, [](TDataConnection &c, int) { c.KeepAlive = true; });
    // 5 shifted by 32 is 21474836480, whose low half is again 0, for the same reason as the second
    // Id.
    top(2, [](TDataConnection &c, int v) { c.Interval = v == 1 ? 5 : std::int64_t(5) << 32; });
    top(2, [](TDataConnection &c, int v) { c.Name = Text(v); });
    top(2, [](TDataConnection &c, int v) { c.Description = Text(v); });
    top(2, [](TDataConnection &c, int v) { c.ConnectionType = v; });
    top(2, [](TDataConnection &c, int v) { c.ReconnectionMethod = v; });
    top(2, [](TDataConnection &c, int v) { c.RefreshedVersion = static_cast<std::uint8_t>(v * 3); });
    top(2, [](TDataConnection &c, int v) { c.MinRefreshableVersion = static_cast<std::uint8_t>(v * 3); });
    top(1, [](TDataConnection &c, int) { c.SavePassword = true; });
    top(1, [](TDataConnection &c, int) { c.IsNew = true; });
    top(1, [](TDataConnection &c, int) { c.Deleted = true; });
    top(1, [](TDataConnection &c, int) { c.OnlyUseConnectionFile = true; });
    top(1, [](TDataConnection &c, int) { c.Background = true; });
    top(1, [](TDataConnection &c, int) { c.RefreshOnLoad = true; });
    top(1, [](TDataConnection &c, int) { c.SaveData = true; });
    // The three values are the codes of none, stored and prompt. Code 0, integrated, is what a
    // fresh connection holds and so cannot be a variant.
    top(3, [](TDataConnection &c, int v) { c.Credentials = v; });
    top(2, [](TDataConnection &c, int v) { c.SingleSignOnId = Text(v); });

    sub(db, 1, 2, [](TDataConnection &c, int v) { c.DbProperties()->ConnectionString = Text(v); });
    sub(db, 1, 2, [](TDataConnection &c, int v) { c.DbProperties()->Command = Text(v); });
    sub(db, 1, 2, [](TDataConnection &c, int v) { c.DbProperties()->ServerCommand = Text(v); });
    // A fresh object holds 0 here, so both 1 and 2 count as changes, although 2 is also what
    // FileDefaults gives.
    sub(db, 1, 2, [](TDataConnection &c, int v) { c.DbProperties()->CommandType = v; });

    sub(olap, 1, 1, [](TDataConnection &c, int) { c.OlapProperties()->Local = true; });
    sub(olap, 1, 2, [](TDataConnection &c, int v) { c.OlapProperties()->LocalConnection = Text(v); });
    sub(olap, 1, 1, [](TDataConnection &c, int) { c.OlapProperties()->LocalRefresh = true; });
    sub(olap, 1, 1, [](TDataConnection &c, int) { c.OlapProperties()->SendLocale = true; });
    sub(olap, 1, 2, [](TDataConnection &c, int v) { c.OlapProperties()->RowDrillCount = v; });
    sub(olap, 1, 1, [](TDataConnection &c, int) { c.OlapProperties()->ServerFill = true; });
    sub(olap, 1, 1, [](TDataConnection &c, int) { c.OlapProperties()->ServerNumberFormat = true; });
    sub(olap, 1, 1, [](TDataConnection &c, int) { c.OlapProperties()->ServerFont = true; });
    sub(olap, 1, 1, [](TDataConnection &c, int) { c.OlapProperties()->ServerFontColor = true; });

    // Table items: 1 missing (neither name nor index), 2 by name, 3 by index 0.
    auto table = [](TDataConnection &c, int v) {
        auto t = std::make_unique<TDataConnectionTable>();
        if (v == 2)
            t->Name = u"t";
        // Goes through the setter so that the index counts as present. A present 0 must stay
        // different from the missing item of variant 1.
        if (v == 3)
            t->SetIndex(NullableInt32(0));
        // Appends, so when both table genes are set the list holds two items in gene order.
        c.WebQueryProperties()->Tables->Add(std::move(t));
    };
    sub(web, 1, 3, table);
    const int firstTable = static_cast<int>(g.size()) - 1;
    // The second table depends on the first. Were they independent, the genomes (0, 2) and (2, 0)
    // would both build a list with one table named "t", and the pair test would expect equal
    // objects to differ.
    sub(firstTable, 1, 3, table);
    // Each flag gets a gene of its own, so that a flag left out of Equals or GetHashCode shows up.
    // The lambda captures the member pointer by value, because the loop variable is gone when
    // Apply runs.
    for (bool TDataConnectionWebQueryProperties::*flag :
         {&TDataConnectionWebQueryProperties::Xml, &TDataConnectionWebQueryProperties::SourceData,
          &TDataConnectionWebQueryProperties::ParsePre, &TDataConnectionWebQueryProperties::Consecutive,
          &TDataConnectionWebQueryProperties::FirstRow, &TDataConnectionWebQueryProperties::Xl97,
          &TDataConnectionWebQueryProperties::TextDates, &TDataConnectionWebQueryProperties::Xl2000,
          &TDataConnectionWebQueryProperties::HtmlTables})
        sub(web, 1, 1, [flag](TDataConnection &c, int) { c.WebQueryProperties()->*flag = true; });
    sub(web, 1, 2, [](TDataConnection &c, int v) { c.WebQueryProperties()->Url = Text(v); });
    sub(web, 1, 2, [](TDataConnection &c, int v) { c.WebQueryProperties()->Post = Text(v); });
    sub(web, 1, 2, [](TDataConnection &c, int v) { c.WebQueryProperties()->HtmlFormat = v; });
    sub(web, 1, 2, [](TDataConnection &c, int v) { c.WebQueryProperties()->EditPage = Text(v); });

    auto field = [](TDataConnection &c, int v) {
        auto f = std::make_unique<TDataConnectionTextField>();
        // Variant 1 gives position 0 and the general type, so what counts there is mainly that the
        // item is in the list; variant 2 gives position 4 and the skip type.
        f->Position = v == 2 ? 4 : 0;
        f->FieldType = v == 2 ? dctSkip : dctGeneral;
        c.TextImportProperties()->Fields->Add(std::move(f));
    };
    sub(text, 1, 2, field);
    const int firstField = static_cast<int>(g.size()) - 1;
    // Chained to the first field as the tables are, so that one field can be reached through one
    // genome only.
    sub(firstField, 1, 2, field);
    for (bool TDataConnectionTextImportProperties::*flag :
         {&TDataConnectionTextImportProperties::Prompt, &TDataConnectionTextImportProperties::Delimited,
          &TDataConnectionTextImportProperties::Tab, &TDataConnectionTextImportProperties::Space,
          &TDataConnectionTextImportProperties::Comma, &TDataConnectionTextImportProperties::Semicolon,
          &TDataConnectionTextImportProperties::Consecutive})
        sub(text, 1, 1, [flag](TDataConnection &c, int) { c.TextImportProperties()->*flag = true; });
    for (std::u16string TDataConnectionTextImportProperties::*s :
         {&TDataConnectionTextImportProperties::CharacterSet, &TDataConnectionTextImportProperties::SourceFile,
          &TDataConnectionTextImportProperties::DecimalSeparator,
          &TDataConnectionTextImportProperties::ThousandsSeparator, &TDataConnectionTextImportProperties::Delimiter})
        sub(text, 1, 2, [s](TDataConnection &c, int v) { c.TextImportProperties()->*s = Text(v); });
    // Codes 1 to 4 are win, dos, lin and other. Code 0, mac, is left out because it is the value
    // of a fresh object.
    sub(text, 1, 4, [](TDataConnection &c, int v) { c.TextImportProperties()->FileType = v; });
    sub(text, 1, 2, [](TDataConnection &c, int v) { c.TextImportProperties()->FirstRow = v; });
    sub(text, 1, 2, [](TDataConnection &c, int v) { c.TextImportProperties()->Qualifier = v; });

    // Reaches the single item that variant 2 of the parameters gene adds, hence the minimum of 2
    // in the genes that use it.
    auto param = [](TDataConnection &c) { return c.Parameters()->GetItem(0); };
    sub(params, 2, 2, [param](TDataConnection &c, int v) { param(c)->Name = Text(v); });
    sub(params, 2, 2, [param](TDataConnection &c, int v) { param(c)->SqlType = v; });
    sub(params, 2, 2, [param](TDataConnection &c, int v) { param(c)->ParameterType = v; });
    sub(params, 2, 1, [param](TDataConnection &c, int) { param(c)->RefreshOnChange = true; });
    sub(params, 2, 2, [param](TDataConnection &c, int v) { param(c)->Prompt = Text(v); });
    // A present false and a present 0.0 hash as an absent value does; their equality is tested apart.
    sub(params, 2, 1, [param](TDataConnection &c, int) { param(c)->SetBooleanValue(NullableBoolean(true)); });
    sub(params, 2, 2, [param](TDataConnection &c, int v) { param(c)->SetDoubleValue(NullableRealNumber(v == 2 ? 1.5 : -2.5)); });
    // Present with the value 0 is one variant of its own.
    sub(params, 2, 2, [param](TDataConnection &c, int v) { param(c)->SetIntegerValue(NullableInt32(v == 2 ? 7 : 0)); });
    sub(params, 2, 2, [param](TDataConnection &c, int v) { param(c)->StringValue = Text(v); });
    sub(params, 2, 2, [param](TDataConnection &c, int v) { param(c)->Cell = Text(v); });
    return g;
}

// Genes whose parent is not set carry no setting: they count as 0.
void Normalise(const std::vector<TGene> &genes, std::vector<int> &genome) {
    // One forward pass is enough because parents come first. If web is 0, the first table is
    // cleared, and the second table then sees a cleared parent and is cleared too. Likewise a
    // parameters gene of 1 is below the minimum of 2, so a parameter name set to 2 becomes 0.
    for (std::size_t i = 0; i < genes.size(); ++i)
        if (genes[i].Parent >= 0 && genome[genes[i].Parent] < genes[i].ParentMin)
            genome[i] = 0;
}

// Expects a normalised genome of the same length as genes. With a child set under an unset parent,
// the setter would write through a part that is still null.
std::unique_ptr<TDataConnection> Build(const std::vector<TGene> &genes, const std::vector<int> &genome) {
    auto c = std::make_unique<TDataConnection>();
    // List order matters: the part setters come first, and the setters of their fields follow.
    for (std::size_t i = 0; i < genes.size(); ++i)
        if (genome[i] > 0)
            genes[i].Apply(*c, genome[i]);
    return c;
}

} // namespace

// The constructor and FileDefaults give two different starting points. The checks set them side by
// side, so that neither is used in place of the other.
TEST(DataConnections, FreshObjectsHoldZerosAndFileDefaultsWhatReadersStore) {
    TDataConnection c;
    EXPECT_EQ(c.Id, 0);
    EXPECT_EQ(c.ReconnectionMethod, 0);
    EXPECT_EQ(c.Credentials, dccIntegrated);
    EXPECT_FALSE(c.DbProperties() || c.OlapProperties() || c.WebQueryProperties() || c.TextImportProperties() ||
                 c.Parameters());
    EXPECT_EQ(TDataConnection::FileDefaults()->ReconnectionMethod, 1);
    EXPECT_EQ(TDataConnectionDbProperties().CommandType, 0);
    EXPECT_EQ(TDataConnectionDbProperties::FileDefaults()->CommandType, 2);

    auto olap = TDataConnectionOlapProperties::FileDefaults();
    // These two flags stay false in the file defaults as well, unlike the five checked next.
    EXPECT_FALSE(olap->Local || olap->SendLocale);
    EXPECT_TRUE(olap->LocalRefresh && olap->ServerFill && olap->ServerNumberFormat && olap->ServerFont &&
                olap->ServerFontColor);
    EXPECT_FALSE(TDataConnectionOlapProperties().LocalRefresh);

    TDataConnectionTextImportProperties fresh;
    // The lists inside a part exist from construction on, which is why the genes can call
    // Fields->Add and Tables->Add without creating them.
    EXPECT_EQ(fresh.Fields->Count(), 0);
    EXPECT_TRUE(fresh.DecimalSeparator.empty());
    auto text = TDataConnectionTextImportProperties::FileDefaults();
    EXPECT_TRUE(text->Prompt && text->Delimited && text->Tab);
    EXPECT_FALSE(text->Space || text->Comma || text->Semicolon || text->Consecutive);
    EXPECT_EQ(text->FileType, dcfWin);
    EXPECT_EQ(text->FirstRow, 1);
    EXPECT_EQ(text->Qualifier, dcqDoubleQuote);
    EXPECT_EQ(Utf16ToUtf8(text->DecimalSeparator), ".");
    EXPECT_EQ(Utf16ToUtf8(text->ThousandsSeparator), ",");
    text->SetSeparators(u",", u"");
    EXPECT_EQ(Utf16ToUtf8(text->DecimalSeparator), ",");
    // The thousands separator still reads as a comma, so both separators may end up the same;
    // setting one does not push the other away.
    EXPECT_EQ(Utf16ToUtf8(text->ThousandsSeparator), ",");

    EXPECT_EQ(TDataConnectionWebQueryProperties().Tables->Count(), 0);
    EXPECT_EQ(NewDataConnections()->Count(), 0);
}

TEST(DataConnections, CodedAttributesAndUnknownTexts) {
    struct TCase {
        std::function<int(std::u16string_view)> FromText;
        std::function<std::u16string(int)> ToText;
        // The position of a text is its code, so the order within each row is part of what is
        // tested.
        std::vector<const char16_t *> Texts;
        // Serves both as the code expected for an unknown text and as the index of the text
        // expected for an unknown code. The file type row is the one where it is not 0: there it
        // is 1, win.
        int Default;
    };
    const TCase cases[] = {
        {DataConnectionCredentialsFromText, DataConnectionCredentialsText,
         {u"integrated", u"none", u"stored", u"prompt"}, 0},
        {DataConnectionHtmlFormatFromText, DataConnectionHtmlFormatText, {u"none", u"rtf", u"all"}, 0},
        {DataConnectionFileTypeFromText, DataConnectionFileTypeText, {u"mac", u"win", u"dos", u"lin", u"other"}, 1},
        {DataConnectionQualifierFromText, DataConnectionQualifierText, {u"doubleQuote", u"singleQuote", u"none"}, 0},
        {DataConnectionFieldTypeFromText,
         DataConnectionFieldTypeText,
         {u"general", u"text", u"MDY", u"DMY", u"YMD", u"MYD", u"DYM", u"YDM", u"skip", u"EMD"},
         0},
        {DataConnectionParameterTypeFromText, DataConnectionParameterTypeText, {u"prompt", u"value", u"cell"}, 0},
    };
    for (const TCase &c : cases) {
        for (std::size_t code = 0; code < c.Texts.size(); ++code) {
            SCOPED_TRACE(Utf16ToUtf8(c.Texts[code]));
            EXPECT_EQ(c.FromText(c.Texts[code]), static_cast<int>(code));
            EXPECT_EQ(Utf16ToUtf8(c.ToText(static_cast<int>(code))), Utf16ToUtf8(c.Texts[code]));
        }
        // Matching is case sensitive. For credentials "none" is code 1, yet "NONE" falls back to
        // 0, integrated; for qualifiers "none" is 2 and "NONE" gives 0.
        for (const char16_t *unknown : {u"", u"bogus", u"NONE"})
            EXPECT_EQ(c.FromText(unknown), c.Default) << Utf16ToUtf8(unknown);
        // 99 lies past the end of every row, so the text of the default code comes back; for file
        // types that is "win".
        EXPECT_EQ(Utf16ToUtf8(c.ToText(99)), Utf16ToUtf8(c.Texts[c.Default]));
    }
}

TEST(DataConnections, ListsOwnTheirItemsAndCheckIndexes) {
    IDataConnections list = NewDataConnections();
    auto first = std::make_unique<TDataConnection>();
    first->Name = u"first";
    EXPECT_EQ(list->Add(std::move(first)), 0);
    EXPECT_EQ(list->Add(std::make_unique<TDataConnection>()), 1);
    auto replacement = std::make_unique<TDataConnection>();
    replacement->Name = u"second";
    // Replaces in place: the list takes over the new item, and the number of items stays at two.
    list->SetItem(1, std::move(replacement));
    EXPECT_EQ(Utf16ToUtf8(list->GetItem(1)->Name), "second");
    // Later items move down, so the one at position 1 is found at 0 afterwards.
    list->Delete(0);
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(Utf16ToUtf8(list->GetItem(0)->Name), "second");
    // With one item left, -1 and 1 are the nearest invalid indexes on either side. An index equal
    // to the count is refused by all three calls.
    for (int bad : {-1, 1}) {
        EXPECT_THROW(list->GetItem(bad), EArgumentOutOfRangeException);
        EXPECT_THROW(list->SetItem(bad, nullptr), EArgumentOutOfRangeException);
        EXPECT_THROW(list->Delete(bad), EArgumentOutOfRangeException);
    }
    list->Clear();
    EXPECT_EQ(list->Count(), 0);

    TDataConnectionParameters parameters;
    EXPECT_EQ(parameters.Add(std::make_unique<TDataConnectionParameter>()), 0);
    EXPECT_EQ(parameters.Count(), 1);
    EXPECT_THROW(parameters.GetItem(1), EArgumentOutOfRangeException);
    try {
        TDataConnectionTables().GetItem(0);
    } catch (const EArgumentOutOfRangeException &e) {
        // Wrapping what() in a string makes this compare characters instead of two pointers.
        EXPECT_EQ(std::string(e.what()), "Index out of bounds");
    }
}

TEST(DataConnections, OptionalValuesAndTableIndexes) {
    TDataConnectionParameter p;
    const TDataConnectionParameter absent;
    p.SetIntegerValue(NullableInt32(0));
    EXPECT_TRUE(p.GetIntegerValue().HasValue());
    EXPECT_FALSE(p.Equals(&absent)); // 0 is not "no attribute"
    // An empty nullable takes the value away again, which leaves p as if it had never been set.
    p.SetIntegerValue(NullableInt32());
    // False and 0.0 hash like an absent value, so they cannot be genes of the random test, which
    // demands different hashes for different objects. Equality alone has to tell them apart, and
    // it must do so in both directions.
    for (auto set : std::vector<std::function<void(TDataConnectionParameter &)>>{
             [](TDataConnectionParameter &q) { q.SetBooleanValue(NullableBoolean(false)); },
             [](TDataConnectionParameter &q) { q.SetDoubleValue(NullableRealNumber(0)); }}) {
        TDataConnectionParameter q;
        set(q);
        EXPECT_FALSE(q.Equals(&absent));
        EXPECT_FALSE(absent.Equals(&q));
    }
    p.SetIntegerValue(NullableInt32(0));
    p.SetIntegerValue(NullableInt32());
    EXPECT_FALSE(p.HasIntegerValue);
    EXPECT_EQ(p.IntegerValue, 0);
    p.SetDoubleValue(NullableRealNumber(2.5));
    EXPECT_EQ(p.GetDoubleValue().Value(), 2.5);
    p.SetBooleanValue(NullableBoolean(true));
    EXPECT_EQ(p.BooleanValue, 1);
    p.SetBooleanValue(NullableBoolean());
    EXPECT_FALSE(p.GetBooleanValue().HasValue());
    // Clearing the value resets the stored number from 1 to 0, not just the mark that it is
    // present.
    EXPECT_EQ(p.BooleanValue, 0);

    TDataConnectionTable missing, byIndex;
    byIndex.SetIndex(NullableInt32(0));
    EXPECT_EQ(missing.GetHashCode(), 0);
    EXPECT_FALSE(missing.GetIndex().HasValue());
    EXPECT_FALSE(missing.Equals(&byIndex));
    // Puts a stale number straight into the field. Clearing through SetIndex must wipe it, or the
    // table would go on differing from one that never had an index.
    byIndex.Index = 9;
    byIndex.SetIndex(NullableInt32());
    EXPECT_EQ(byIndex.Index, 0);
    EXPECT_TRUE(missing.Equals(&byIndex));
}

TEST(DataConnections, AbsentAndEmptyPartsDiffer) {
    TDataConnection without, empty;
    empty.SetDbProperties(std::make_unique<TDataConnectionDbProperties>());
    EXPECT_FALSE(without.Equals(&empty));
    EXPECT_FALSE(empty.Equals(&without));
    // The presence of a part enters the hash, even though each field in it still has its default.
    EXPECT_NE(without.GetHashCode(), empty.GetHashCode());
    // Passing null removes the part, and the connection equals an untouched one again.
    empty.SetDbProperties(nullptr);
    EXPECT_TRUE(without.Equals(&empty));
    TDataConnectionDbProperties db;
    EXPECT_FALSE(db.Equals(nullptr));
    // Comparing with an object of another class answers false instead of failing.
    EXPECT_FALSE(db.Equals(&without));
}

TEST(DataConnections, ListOrderCounts) {
    auto named = [](const char16_t *name) {
        auto c = std::make_unique<TDataConnection>();
        c->Name = name;
        return c;
    };
    IDataConnections a = NewDataConnections(), b = NewDataConnections(), c = NewDataConnections();
    a->Add(named(u"x"));
    a->Add(named(u"y"));
    b->Add(named(u"y"));
    b->Add(named(u"x"));
    c->Add(named(u"x"));
    c->Add(named(u"y"));
    EXPECT_FALSE(a->Equals(b.get()));
    // The hash must depend on position as well. A plain sum of the item hashes would be the same
    // for x, y and y, x.
    EXPECT_NE(a->GetHashCode(), b->GetHashCode());
    EXPECT_TRUE(a->Equals(c.get()));
    EXPECT_EQ(a->GetHashCode(), c->GetHashCode());
}

TEST(DataConnections, EqualityAgreesWithHashesOverRandomPairs) {
    const std::vector<TGene> genes = Genes();
    // The seed is fixed, so a failing round can be repeated. The standard defines the output of
    // mt19937, and plain modulo is used because the results of the library's distributions may
    // differ between implementations.
    std::mt19937 random(20261220);
    int equalPairs = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<int> a(genes.size());
        // Keeps the objects sparse. A gene with one variant is drawn non-zero in 1/3 * 1/2 = 1/6
        // of cases, one with two variants in 1/3 * 2/3 = 2/9.
        for (std::size_t i = 0; i < genes.size(); ++i)
            a[i] = random() % 3 == 0 ? static_cast<int>(random() % (genes[i].Variants + 1)) : 0;
        // Copied before normalising, so child values drawn under an unset parent survive in b and
        // take effect if a change below switches that parent on.
        std::vector<int> b = a;
        // 0, 1 or 2 changes. No change gives a pair that must be equal, and a change may also draw
        // the old value again or touch a child that gets cleared.
        const int changes = static_cast<int>(random() % 3);
        for (int k = 0; k < changes; ++k) {
            const std::size_t i = random() % genes.size();
            b[i] = static_cast<int>(random() % (genes[i].Variants + 1));
        }
        // Must come before the comparison of the genomes, so that a difference in a child without
        // its parent does not count as a difference between the objects.
        Normalise(genes, a);
        Normalise(genes, b);
        std::unique_ptr<TDataConnection> x = Build(genes, a), y = Build(genes, b);
        // The genomes decide what is expected. That holds only while each normalised genome builds
        // an object different from all others, which is why the variants have to be distinct.
        const bool same = a == b;
        equalPairs += same;
        ASSERT_EQ(x->Equals(y.get()), same) << "round " << round;
        ASSERT_EQ(y->Equals(x.get()), same) << "round " << round;
        if (same)
            ASSERT_EQ(x->GetHashCode(), y->GetHashCode()) << "round " << round;
        else {
            std::string diff;
            for (std::size_t i = 0; i < a.size(); ++i)
                if (a[i] != b[i])
                    diff += " gene " + std::to_string(i) + ": " + std::to_string(a[i]) + "/" + std::to_string(b[i]);
            // A hash may collide in general. The demand can be made here because the seed fixes
            // the pairs and values known to hash alike are kept out of the genes.
            ASSERT_NE(x->GetHashCode(), y->GetHashCode()) << "round " << round << diff;
        }
    }
    // Makes sure that the branch for equal objects has run at all.
    EXPECT_GT(equalPairs, 0);
}
