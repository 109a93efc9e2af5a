// The connections part read into the connection model and written back: defaults left out, the
// written forms of tables, fields and parameters, a whole part through a read and write, and what
// xmllint says of what we write.
#include <gtest/gtest.h>

#include <unistd.h>

#include "sheet/model/core/Exceptions.h"
#include "sheet/xlsx/connections/XlsxDataConnections.h"
#include "sheet/storage/package/tests/PackageTestSupport.h"

using namespace sheet;

namespace {

// Every transitional input in these tests starts with this root tag. It leaves connections open,
// so a caller has to close it, or leave it open on purpose to get malformed XML.
const std::u16string Head = u"<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?><connections "
                            u"xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";

// Wraps child elements in a closed root of the transitional namespace. A reader told to expect
// strict namespaces therefore finds no connections in it.
std::u16string Part(const std::u16string &inside) {
    return Head + inside + u"</connections>";
}

// Writes with transitional namespaces and converts the UTF-16 result to a narrow string, so that
// expected texts can be plain literals and gtest can print them.
std::string Saved(const TDataConnections &connections) {
    return S(TXlsxDataConnectionWriter::Save(&connections, false));
}

// The text between the root's start and end tags.
std::string Inside(const TDataConnections &connections) {
    const std::string text = Saved(connections);
    // The root's start tag ends with the namespace, whose last characters are main"> in the text.
    // Those are six characters, so adding 6 to the position found lands on the first character
    // after the tag.
    const std::size_t start = text.find("main\">") + 6;
    // Searching from the back finds the root's own end tag. The second argument of substr is a
    // length, hence the subtraction of start.
    return text.substr(start, text.rfind("</connections>") - start);
}

} // namespace

// Keeps two cases apart: an empty text gives a null list and a null list gives an empty text,
// while a root without children gives a list that exists and holds nothing.
TEST(DataConnections, EmptyTextAndNoConnections) {
    EXPECT_EQ(TXlsxDataConnectionLoader::Load(u"", false), nullptr);
    EXPECT_EQ(TXlsxDataConnectionWriter::Save(nullptr, false), u"");
    auto none = TXlsxDataConnectionLoader::Load(Part(u""), false);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Count(), 0);
}

// The input mixes given, missing and unknown values. Each expectation below shows either a value
// taken from the text or the default that replaces it.
TEST(DataConnections, ReadWithDefaults) {
    auto all = TXlsxDataConnectionLoader::Load(
        Part(u"<connection id=\"3\" name=\"Query\" type=\"1\" refreshedVersion=\"6\" credentials=\"stored\" "
             u"savePassword=\"1\"><dbPr connection=\"DRIVER=SQLite3;Database=x.db\" command=\"select 1\"/>"
             u"<extLst><ext uri=\"{X}\"/></extLst></connection>"
             u"<connection id=\"4\" credentials=\"weird\"><textPr fileType=\"unix\" decimal=\"\" "
             u"qualifier=\"singleQuote\"><textFields count=\"2\"><textField type=\"YMD\" position=\"4\"/>"
             u"<textField/></textFields></textPr><olapPr local=\"1\" serverFont=\"0\"/>"
             u"<parameters count=\"1\"><parameter name=\"p\" boolean=\"0\" integer=\"7\" parameterType=\"cell\" "
             u"cell=\"Sheet1!$A$1\"/></parameters></connection><other/>"),
        false);
    ASSERT_NE(all, nullptr);
    // The unknown element after the two connections is passed over: it neither counts as a
    // connection nor stops the reading. The same holds for the extLst inside the first one.
    ASSERT_EQ(all->Count(), 2);
    const TDataConnection &db = *all->GetItem(0);
    EXPECT_EQ(db.Id, 3);
    EXPECT_EQ(db.Name, u"Query");
    EXPECT_EQ(db.ReconnectionMethod, 1);
    EXPECT_EQ(db.RefreshedVersion, 6);
    EXPECT_EQ(db.Credentials, dccStored);
    EXPECT_TRUE(db.SavePassword);
    ASSERT_TRUE(db.DbProperties());
    EXPECT_EQ(db.DbProperties()->ConnectionString, u"DRIVER=SQLite3;Database=x.db");
    // The dbPr has no commandType attribute, so 2 is the default that the reader supplies and not
    // something found in the text.
    EXPECT_EQ(db.DbProperties()->CommandType, 2);
    // A child element that is missing leaves a null, not an object filled with defaults. Callers
    // have to test for it before they use the properties.
    EXPECT_FALSE(db.WebQueryProperties());
    EXPECT_FALSE(db.Parameters());

    const TDataConnection &text = *all->GetItem(1);
    // An unknown word for an enumerated attribute falls back to the default and raises no error.
    // Numbers and booleans are stricter, as the last test shows.
    EXPECT_EQ(text.Credentials, dccIntegrated);
    ASSERT_TRUE(text.TextImportProperties());
    const TDataConnectionTextImportProperties &import = *text.TextImportProperties();
    // The word "unix" is not one the reader knows for fileType, so it ends as dcfWin, just as an
    // unknown credentials word ends as dccIntegrated.
    EXPECT_EQ(import.FileType, dcfWin);
    // The decimal attribute is present but empty, and thousands is missing altogether. Both end as
    // the usual separator, so an empty text counts as not given here.
    EXPECT_EQ(import.DecimalSeparator, u".");
    EXPECT_EQ(import.ThousandsSeparator, u",");
    EXPECT_EQ(import.Qualifier, dcqSingleQuote);
    EXPECT_TRUE(import.Prompt);
    EXPECT_TRUE(import.Tab);
    EXPECT_EQ(import.FirstRow, 1);
    ASSERT_EQ(import.Fields->Count(), 2);
    EXPECT_EQ(import.Fields->GetItem(0)->FieldType, dctYMD);
    EXPECT_EQ(import.Fields->GetItem(0)->Position, 4);
    // The second textField has no attributes at all. It still takes its place in the list, with
    // the general type, because a field's place in the list must not shift.
    EXPECT_EQ(import.Fields->GetItem(1)->FieldType, dctGeneral);
    // This connection has no type attribute, yet its textPr, olapPr and parameters are all read.
    // The children present decide what is filled in, not the type.
    ASSERT_TRUE(text.OlapProperties());
    EXPECT_TRUE(text.OlapProperties()->Local);
    // An explicit 0 must win over a default of true. ServerFill and LocalRefresh, which the text
    // does not mention, show that default.
    EXPECT_FALSE(text.OlapProperties()->ServerFont);
    EXPECT_TRUE(text.OlapProperties()->ServerFill);
    EXPECT_TRUE(text.OlapProperties()->LocalRefresh);
    ASSERT_TRUE(text.Parameters());
    ASSERT_EQ(text.Parameters()->Count(), 1);
    const TDataConnectionParameter &parameter = *text.Parameters()->GetItem(0);
    // False is a value of its own here and differs from having none: boolean="0" gives a nullable
    // holding false, while the missing double gives a nullable without a value.
    EXPECT_EQ(parameter.GetBooleanValue(), NullableBoolean(false));
    EXPECT_EQ(parameter.GetIntegerValue(), NullableInt32(7));
    EXPECT_FALSE(parameter.GetDoubleValue().HasValue());
    EXPECT_EQ(parameter.ParameterType, dcpCell);
    EXPECT_EQ(parameter.Cell, u"Sheet1!$A$1");
}

// Builds one connection for each written form and compares the exact text. Besides the elements,
// the expected texts fix the attribute order, the space before "/>", and that refreshedVersion is
// written even when 0 while a type of 0 is left out.
TEST(DataConnections, WrittenForms) {
    // Starts from the defaults a file implies, so an attribute in the expected text comes from
    // what a case sets, apart from refreshedVersion, which is always there.
    auto connection = [](std::int64_t id, std::int32_t type) {
        auto c = TDataConnection::FileDefaults();
        c->Id = id;
        c->ConnectionType = type;
        return c;
    };
    // Types 5 and 6 without any properties get an empty dbPr, while types 1 and 7 get none. A type
    // 6 connection that has text or web properties gets only those, so the implied dbPr is a last
    // resort.
    auto bare = connection(1, 6);
    auto typeOne = connection(2, 1);
    auto typeFive = connection(9, 5);
    auto typeSeven = connection(10, 7);
    auto textOfTypeSix = connection(11, 6);
    textOfTypeSix->SetTextImportProperties(TDataConnectionTextImportProperties::FileDefaults());
    auto webOfTypeSix = connection(12, 6);
    webOfTypeSix->SetWebQueryProperties(std::make_unique<TDataConnectionWebQueryProperties>());
    auto text = connection(3, 0);
    text->SetTextImportProperties(TDataConnectionTextImportProperties::FileDefaults());
    // The decimal separator comes first, then the thousands separator. Swapping both from their
    // defaults makes both attributes appear; the plain case after it writes neither.
    text->TextImportProperties()->SetSeparators(u",", u".");
    auto plainText = connection(4, 0);
    plainText->SetTextImportProperties(TDataConnectionTextImportProperties::FileDefaults());
    auto web = connection(5, 4);
    web->SetWebQueryProperties(std::make_unique<TDataConnectionWebQueryProperties>());
    // The ampersand in the address checks escaping: it has to come out as &amp; inside the
    // attribute.
    web->WebQueryProperties()->Url = u"http://example.com/q?a=1&b=2";
    web->WebQueryProperties()->HtmlFormat = dchAll;
    // A table is written by what it has: an index gives an x element, a name gives an s element,
    // and neither gives an empty m element. The three are added in that order, which the output
    // has to keep.
    auto byIndex = std::make_unique<TDataConnectionTable>();
    byIndex->SetIndex(3);
    auto byName = std::make_unique<TDataConnectionTable>();
    byName->Name = u"Table1";
    web->WebQueryProperties()->Tables->Add(std::move(byIndex));
    web->WebQueryProperties()->Tables->Add(std::move(byName));
    web->WebQueryProperties()->Tables->Add(std::make_unique<TDataConnectionTable>());
    auto parameters = connection(6, 0);
    auto falseOne = std::make_unique<TDataConnectionParameter>();
    falseOne->Name = u"a";
    // A boolean of false must still be written, as boolean="0". Leaving it out would read back as
    // a parameter without a value.
    falseOne->SetBooleanValue(false);
    auto noValue = std::make_unique<TDataConnectionParameter>();
    noValue->Name = u"b";
    noValue->ParameterType = dcpValue;
    parameters->SetParameters(std::make_unique<TDataConnectionParameters>());
    parameters->Parameters()->Add(std::move(falseOne));
    parameters->Parameters()->Add(std::move(noValue));
    parameters->Credentials = dccPrompt;
    auto noParameters = connection(7, 0);
    noParameters->SetParameters(std::make_unique<TDataConnectionParameters>());
    auto unknownCodes = connection(8, 0);
    // None of the three codes set here has a word in the file format. Such a code is left out, so
    // the connection comes out as if it had the defaults.
    unknownCodes->Credentials = 99;
    unknownCodes->SetTextImportProperties(TDataConnectionTextImportProperties::FileDefaults());
    unknownCodes->TextImportProperties()->FileType = -1;
    unknownCodes->TextImportProperties()->Qualifier = 7;

    struct {
        const char *Name;
        std::unique_ptr<TDataConnection> Connection;
        std::string Expected;
    } cases[] = {
        {"type 6 without properties", std::move(bare),
         "<connection id=\"1\" type=\"6\" refreshedVersion=\"0\"><dbPr connection=\"\" command=\"\" /></connection>"},
        {"type 1 without properties", std::move(typeOne), "<connection id=\"2\" type=\"1\" refreshedVersion=\"0\" />"},
        {"type 5 without properties", std::move(typeFive),
         "<connection id=\"9\" type=\"5\" refreshedVersion=\"0\"><dbPr connection=\"\" command=\"\" /></connection>"},
        {"type 7 without properties", std::move(typeSeven),
         "<connection id=\"10\" type=\"7\" refreshedVersion=\"0\" />"},
        {"type 6 importing text", std::move(textOfTypeSix),
         "<connection id=\"11\" type=\"6\" refreshedVersion=\"0\"><textPr /></connection>"},
        {"type 6 querying the web", std::move(webOfTypeSix),
         "<connection id=\"12\" type=\"6\" refreshedVersion=\"0\"><webPr /></connection>"},
        {"decimal comma", std::move(text),
         "<connection id=\"3\" refreshedVersion=\"0\"><textPr decimal=\",\" thousands=\".\" /></connection>"},
        {"default separators", std::move(plainText),
         "<connection id=\"4\" refreshedVersion=\"0\"><textPr /></connection>"},
        {"web tables", std::move(web),
         "<connection id=\"5\" type=\"4\" refreshedVersion=\"0\"><webPr url=\"http://example.com/q?a=1&amp;b=2\" "
         "htmlFormat=\"all\"><tables count=\"3\"><x v=\"3\" /><s v=\"Table1\" /><m /></tables></webPr></connection>"},
        {"parameters", std::move(parameters),
         "<connection id=\"6\" refreshedVersion=\"0\" credentials=\"prompt\"><parameters count=\"2\">"
         "<parameter name=\"a\" boolean=\"0\" /><parameter name=\"b\" parameterType=\"value\" /></parameters>"
         "</connection>"},
        {"empty parameter list", std::move(noParameters), "<connection id=\"7\" refreshedVersion=\"0\" />"},
        {"codes without a text", std::move(unknownCodes),
         "<connection id=\"8\" refreshedVersion=\"0\"><textPr /></connection>"},
    };
    // The reference is not const because the connection is moved out of the case. A fresh list
    // each time keeps one case's output out of the next.
    for (auto &c : cases) {
        TDataConnections all;
        all.Add(std::move(c.Connection));
        EXPECT_EQ(Inside(all), c.Expected) << c.Name;
    }
}

// An empty parameter list is read but never written, and a type 6 connection is always written
// with a dbPr: the first reading and the one after a write differ in exactly these.
TEST(DataConnections, EmptyParametersAndImpliedDbPr) {
    auto first = TXlsxDataConnectionLoader::Load(
        Part(u"<connection id=\"1\" type=\"6\"><parameters count=\"0\"/></connection>"), false);
    ASSERT_EQ(first->Count(), 1);
    ASSERT_TRUE(first->GetItem(0)->Parameters());
    EXPECT_EQ(first->GetItem(0)->Parameters()->Count(), 0);
    // Reading adds nothing: the dbPr is missing from the text, so it is missing from the model. It
    // only appears once the connection has been written.
    EXPECT_FALSE(first->GetItem(0)->DbProperties());

    auto second = TXlsxDataConnectionLoader::Load(TXlsxDataConnectionWriter::Save(first.get(), false), false);
    ASSERT_EQ(second->Count(), 1);
    EXPECT_FALSE(second->GetItem(0)->Parameters());
    ASSERT_TRUE(second->GetItem(0)->DbProperties());
    // The implied dbPr is written with empty connection and command texts, and these read back as
    // exactly the default properties.
    EXPECT_TRUE(second->GetItem(0)->DbProperties()->Equals(TDataConnectionDbProperties::FileDefaults().get()));
    // The two models differ although nobody changed anything, so a comparison of models before and
    // after a save is not a sound test for such connections.
    EXPECT_FALSE(first->Equals(second.get()));
}

// Each connection has a child element of its own kind and no empty parameter list. The writer then
// has nothing to imply or drop, and the models can be equal after a write.
TEST(DataConnections, WholePartReadAndWrittenAgain) {
    const std::u16string part =
        Part(u"<connection id=\"1\" sourceFile=\"C:\\data\\q.odc\" keepAlive=\"1\" interval=\"15\" name=\"Sales\" "
             u"description=\"d\" type=\"5\" reconnectionMethod=\"2\" refreshedVersion=\"8\" "
             u"minRefreshableVersion=\"3\" background=\"1\" refreshOnLoad=\"1\" saveData=\"1\" "
             u"singleSignOnId=\"sso\"><dbPr connection=\"Provider=x;Password=secret\" command=\"Sales\" "
             u"commandType=\"3\" serverCommand=\"s\"/></connection>"
             u"<connection id=\"2\" name=\"Web\" type=\"4\" refreshedVersion=\"8\"><webPr xml=\"1\" "
             u"sourceData=\"1\" xl2000=\"1\" url=\"http://example.com\" post=\"a=b\" htmlTables=\"1\" "
             u"editPage=\"e\"><tables count=\"1\"><s v=\"T\"/></tables></webPr></connection>"
             u"<connection id=\"3\" name=\"Text\" type=\"6\" refreshedVersion=\"8\"><textPr prompt=\"0\" "
             u"fileType=\"dos\" characterSet=\"65001\" firstRow=\"2\" sourceFile=\"a.csv\" delimited=\"0\" "
             u"tab=\"0\" comma=\"1\" qualifier=\"none\" delimiter=\"|\"><textFields count=\"1\">"
             u"<textField type=\"skip\" position=\"3\"/></textFields></textPr>"
             u"<parameters count=\"1\"><parameter name=\"p\" sqlType=\"4\" refreshOnChange=\"1\" prompt=\"?\" "
             u"double=\"2.5\" string=\"s\"/></parameters></connection>");
    auto first = TXlsxDataConnectionLoader::Load(part, false);
    ASSERT_NE(first, nullptr);
    const std::u16string written = TXlsxDataConnectionWriter::Save(first.get(), false);
    auto second = TXlsxDataConnectionLoader::Load(written, false);
    ASSERT_NE(second, nullptr);
    // Writing the second model must give the same text again. This and the comparison of models
    // cannot notice a value lost in the very first reading, which is why single values are checked
    // against the input below.
    EXPECT_EQ(TXlsxDataConnectionWriter::Save(second.get(), false), written);
    EXPECT_TRUE(first->Equals(second.get()));
    const std::string text = S(written);
    // Connection strings are data: kept as they were, secrets included, and never opened.
    EXPECT_NE(text.find("connection=\"Provider=x;Password=secret\""), std::string::npos) << text;
    EXPECT_NE(text.find("<textField type=\"skip\" position=\"3\" />"), std::string::npos) << text;
    EXPECT_NE(text.find("double=\"2.5\""), std::string::npos) << text;
    EXPECT_EQ(first->GetItem(1)->WebQueryProperties()->Tables->GetItem(0)->Name, u"T");
    EXPECT_EQ(first->GetItem(2)->Parameters()->GetItem(0)->GetDoubleValue(), NullableRealNumber(2.5));

    // Runs only where xmllint is installed; elsewhere the test passes without this step. With
    // --noout it checks that the text is well-formed XML and prints only errors, which become the
    // failure message.
    if (access("/usr/bin/xmllint", X_OK) == 0) {
        TTempFolder folder;
        folder.Write("connections.xml", text);
        std::string output;
        EXPECT_EQ(RunProgram({"/usr/bin/xmllint", "--noout", folder.File("connections.xml")}, &output), 0) << output;
    }
}

// Covers the strict namespace in both directions and then the three kinds of failure: a bad
// number, a bad boolean and XML that ends too early.
TEST(DataConnections, StrictPartsAndBadValues) {
    const std::u16string strict = u"<connections xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\">"
                                  u"<connection id=\"9\" refreshedVersion=\"1\"/></connections>";
    auto read = TXlsxDataConnectionLoader::Load(strict, true);
    ASSERT_EQ(read->Count(), 1);
    EXPECT_EQ(read->GetItem(0)->Id, 9);
    EXPECT_NE(S(TXlsxDataConnectionWriter::Save(read.get(), true)).find("purl.oclc.org/ooxml/spreadsheetml/main"),
              std::string::npos);
    // A transitional part read as strict finds no connections element.
    EXPECT_EQ(TXlsxDataConnectionLoader::Load(Part(u"<connection id=\"1\"/>"), true)->Count(), 0);

    // A value that is no number or no boolean raises an error, so neither silently becomes a
    // default.
    EXPECT_THROW(TXlsxDataConnectionLoader::Load(Part(u"<connection id=\"x\"/>"), false), sheet::EConvertError);
    EXPECT_THROW(TXlsxDataConnectionLoader::Load(Part(u"<connection keepAlive=\"yes\"/>"), false),
                 EZoduVerCoreException);
    // Neither connection nor the root is closed here. The XML error has to surface as the general
    // message for an invalid file.
    EXPECT_EQ(ErrorOf([] { TXlsxDataConnectionLoader::Load(Head + u"<connection>", false); }),
              u"Error reading Excel records. File invalid");
}
