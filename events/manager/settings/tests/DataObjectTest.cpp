// The .kev2 document: every element round-trips through file and stream, the file form, and
// the reading rules of the format (defaults, skipped slots, repeated and missing elements).
#include "KevFixture.h"

#include "shared/services/xml/Encoding.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// No encoding is declared here, so the text that follows is taken as UTF-8. EncodingsOfTheInput
// covers the inputs that say otherwise.
const char *const Head = "<?xml version=\"1.0\"?>\r\n";

// rootAttrs is pasted straight behind "<root", so a non-empty value must begin with a blank, as in
// " SilentButton=\"x\"".
std::string Doc(const std::string &body, const std::string &rootAttrs = "") {
    return std::string(Head) + "<root" + rootAttrs + ">" + body + "</root>";
}

} // namespace

// Compares the two outputs of one save, then loads each into its own object, so a fault in only
// one of the two paths shows up separately.
TEST(DataObject, EveryElementRoundTripsThroughFileAndStream) {
    TTempFolder tmp;
    TDataObject original;
    FillEverything(original);
    // The old text proves that SaveToXML replaces the string. If it appended, stream[0] would be
    // 'o' and not '<'.
    std::string stream = "old content";
    original.SaveToXML(tmp.File("a.kev2"), &stream);

    const std::string file = tmp.Read("a.kev2");
    ASSERT_FALSE(file.empty());
    // The file form differs from the stream in its first character only: '@' stands where the '<'
    // of the XML declaration was.
    EXPECT_EQ(file[0], '@');
    EXPECT_EQ(stream[0], '<');
    EXPECT_EQ(file.substr(1), stream.substr(1));
    EXPECT_TRUE(stream.starts_with("<?xml version=\"1.0\"?>")) << stream.substr(0, 40);
    // With neither an encoding declaration nor a byte order mark, an XML reader has to take the
    // output as UTF-8.
    EXPECT_EQ(stream.find("encoding"), std::string::npos);
    EXPECT_EQ(stream.find("\xEF\xBB\xBF"), std::string::npos);

    TDataObject fromFile;
    fromFile.LoadFromXML(tmp.File("a.kev2"), nullptr);
    ExpectSameDocument(original, fromFile);

    TDataObject fromStream;
    std::string copy;
    // The input is the plain form, yet the copy handed back is the file form with '@', ready to be
    // compared with the file's bytes.
    fromStream.LoadFromStream(stream, &copy);
    ExpectSameDocument(original, fromStream);
    EXPECT_EQ(copy, file);

    // Writing what was read gives the same bytes again, but for the row-colour numbers that
    // closed the gap of the empty item.
    std::string again, expected = stream;
    fromFile.SaveToXML("", &again);
    // The fixture's items 0 and 2 were written as COLUMN0 and COLUMN2; read back they are items 0
    // and 1. The first "<COLUMN2 " found is the row colour and not the one in ColumnDef, because
    // RowColor is written earlier. The 9 is the length of that text.
    expected.replace(expected.find("<COLUMN2 "), 9, "<COLUMN1 ");
    EXPECT_TRUE(again == expected);
}

// Saves an untouched object, so this fixes the order of the elements and also the defaults of a
// new document.
TEST(DataObject, ElementsAndAttributesInWritingOrder) {
    TDataObject doc;
    std::string xml;
    doc.SaveToXML("", &xml);
    size_t at = 0;
    for (const char *name : {"<root", "<DB", "<Format", "<RowColor", "<Rules", "<CheckList", "<ColumnDef", "<LevelDef",
                             "<FontDef", "<HeaderFontDef", "<SecurityDef"}) {
        // Each search starts at the previous hit, so an element written too early gives npos. The
        // '<' in the names keeps "<FontDef" from matching inside "<HeaderFontDef".
        size_t next = xml.find(name, at);
        ASSERT_NE(next, std::string::npos) << name;
        at = next;
    }
    // The cut stops before the closing '>', which is why the expected text has none.
    const std::string rootTag = xml.substr(xml.find("<root"), xml.find('>', xml.find("<root")) - xml.find("<root"));
    EXPECT_EQ(rootTag, "<root ShowHeader=\"true\" ShowHeaderV=\"true\" ShowGridV=\"true\" ScreenSaver=\"false\" "
                       "ScreenSaverV=\"false\" SoundS=\"true\" SoundV=\"true\" GridIndicator=\"true\" "
                       "GridHeader=\"true\" LuaExpMode=\"false\" SilentButton=\"0\" DblClickWindow=\"0\"");
    // The element is compared as one piece, so a change in the order, spelling or default of a
    // single attribute fails here.
    EXPECT_NE(xml.find("<DB DSN=\"\" UID=\"\" PWD=\"\" LogTable=\"\" SumTable=\"\" LogTag=\"\" SumTag=\"\" "
                       "UrlBase=\"\" AllAckTag=\"\" SuspendSound=\"\" ErrorTag=\"\" NackTag=\"\" DeletePriod=\"0\" "
                       "ServerID=\"0\" ScanInterval=\"1000\" DelaySec=\"0\" DelaySumSec=\"0\" UseKvLOG=\"0\" "
                       "DoHold=\"0\" DoEvent=\"1\" DoEventV=\"1\" DoFilter=\"0\" DoFilterV=\"0\" ClientMode=\"0\" "
                       "InitUpdateForce=\"0\" AppendRecover=\"0\"/>"),
              std::string::npos);
    // A new document has no used point or rule slot.
    EXPECT_EQ(xml.find("<Item"), std::string::npos);
}

TEST(DataObject, FileFormAndPlainTextBothLoad) {
    const std::string plain = Doc("<DB DSN=\"dsn1\"/>");
    std::string file = plain;
    file[0] = '@';
    // Both forms must give the same settings and the same copy, whichever of them was passed in.
    for (const std::string &src : {plain, file}) {
        TDataObject doc;
        std::string copy;
        doc.LoadFromStream(src, &copy);
        EXPECT_EQ(doc.fDbDef->FStrDB, "dsn1");
        EXPECT_EQ(copy, file);
    }
}

// A new object has fiSilent 0, but a document without SilentButton gives -1. The two defaults are
// separate and must not be merged.
TEST(DataObject, AbsentRootAttributesTakeReadDefaults) {
    TDataObject fresh;
    EXPECT_EQ(fresh.fiSilent, 0);
    TDataObject doc;
    // The fixture turns these root settings away from their defaults first, so the values checked
    // below can only come from the load.
    FillEverything(doc);
    doc.LoadFromStream(Doc(""), nullptr);
    EXPECT_EQ(doc.fiSilent, -1);
    EXPECT_EQ(doc.fiDblClick, 0);
    EXPECT_TRUE(doc.fbShowHeaderS && doc.fbShowHeaderV && doc.fbShowGridV && doc.fbSoundS && doc.fbSoundV);
    EXPECT_TRUE(doc.fbIndicator && doc.fbHeader);
    EXPECT_FALSE(doc.fbSSSV_S || doc.fbSSSV_V || doc.fbLuaMode);

    // Values that do not convert leave the default; booleans take numbers and any letter case.
    doc.LoadFromStream(Doc("", " SilentButton=\"x\" SoundS=\"FALSE\" ScreenSaver=\"1\" GridHeader=\"maybe\""), nullptr);
    // "x" is no number, so the read default -1 applies and not the 5 the fixture had stored before
    // the loads.
    EXPECT_EQ(doc.fiSilent, -1);
    EXPECT_FALSE(doc.fbSoundS);
    EXPECT_TRUE(doc.fbSSSV_S);
    EXPECT_TRUE(doc.fbHeader);
}

TEST(DataObject, DatabaseReadDefaults) {
    TDataObject doc;
    FillEverything(doc);
    // Only the blank at the end of the value is removed; the leading one is part of the stored
    // text.
    doc.LoadFromStream(Doc("<DB DSN=\" dsn \"/>"), nullptr);
    const TDBDef &db = *doc.fDbDef;
    EXPECT_EQ(db.FStrDB, " dsn");
    // A DB element that is present empties the texts it does not list. Without any DB element some
    // of them would stay, as DocumentWithoutDatabaseKeepsTagsOfThePreviousOne shows.
    EXPECT_TRUE(db.fStrPWD.empty());
    EXPECT_TRUE(db.fSumInc.empty());
    // No age limit in the element: 1000 days, where a cleared object holds 0.
    EXPECT_EQ(db.fDeletePeriod, 1000);
    EXPECT_EQ(db.fScanInterval, 1000);
    EXPECT_EQ(db.FiServerID, 0);
    // The fixture had set both event flags to false and the three flags below to true, so each
    // check sees a real change.
    EXPECT_TRUE(db.fbEventS && db.fbEventV);
    EXPECT_FALSE(db.fbClient || db.fbHold00 || db.fbJWLOG);

    doc.LoadFromStream(Doc("<DB ScanInterval=\"$64\" DoEvent=\"0\" ClientMode=\"true\" ServerID=\" 3\"/>"), nullptr);
    // "$64" is hexadecimal, 6 * 16 + 4 = 100. The ServerID below is accepted with a blank in front
    // of the digit.
    EXPECT_EQ(doc.fDbDef->fScanInterval, 100);
    EXPECT_FALSE(doc.fDbDef->fbEventS);
    EXPECT_TRUE(doc.fDbDef->fbClient);
    EXPECT_EQ(doc.fDbDef->FiServerID, 3);
}

// Without a DB element the old values have mixed fates: connection texts are cleared, the tag and
// the numbers checked here stay from the previous document, and the age limit becomes 0, not the
// 1000 of an element lacking the attribute.
TEST(DataObject, DocumentWithoutDatabaseKeepsTagsOfThePreviousOne) {
    TDataObject doc;
    FillEverything(doc);
    doc.LoadFromStream(Doc(""), nullptr);
    EXPECT_TRUE(doc.fDbDef->FStrDB.empty());
    EXPECT_TRUE(doc.fDbDef->fStrPWD.empty());
    EXPECT_EQ(doc.fDbDef->fSumInc, "SumCount");
    EXPECT_EQ(doc.fDbDef->FiServerID, 7);
    EXPECT_EQ(doc.fDbDef->fDeleyLogSec, 3);
    EXPECT_EQ(doc.fDbDef->fDeletePeriod, 0);
    EXPECT_TRUE(doc.fDbDef->fbEventS);
}

// Loading is not a full reset: levels and fonts survive from the document before, while the other
// settings checked at the end go back to defaults.
TEST(DataObject, LevelsAndFontsStayWhenTheDocumentLeavesThemOut) {
    TDataObject first;
    FillEverything(first);
    std::string xml;
    first.SaveToXML("", &xml);

    TDataObject doc;
    doc.LoadFromStream(xml, nullptr);
    // LEVEL10 and LEVELx must not make the load fail; only LEVEL3 is expected to change something.
    doc.LoadFromStream(Doc("<LevelDef><LEVEL3 CAPTION=\"三 \"/><LEVEL10 CAPTION=\"x\"/><LEVELx/></LevelDef>"), nullptr);
    EXPECT_EQ(doc.fLevelDef->data[2].CAPTION, "レベル2");
    EXPECT_EQ(doc.fLevelDef->data[2].SOUND2, "s2_2.wav");
    // A listed level is replaced whole: absent attributes are empty, the colour black.
    EXPECT_EQ(doc.fLevelDef->data[3].CAPTION, "三");
    // Before this load level 3 held "s1_3.wav" and the colour 0x010203 * 3 = 0x030609, so the
    // empty text and the 0 show that nothing was merged.
    EXPECT_TRUE(doc.fLevelDef->data[3].SOUND1.empty());
    EXPECT_EQ(doc.fLevelDef->data[3].COLOR, 0);
    EXPECT_EQ(doc.fFontDef->Name, "ＭＳ ゴシック");
    EXPECT_EQ(doc.fHFontDef->Name, "Arial");
    // Everything else is back at its defaults.
    EXPECT_EQ(doc.fColorDef->Count(), 0);
    EXPECT_EQ(doc.fColsDef->Column(1).fCaption, "ポイント名");
    EXPECT_EQ(doc.fColsFmt->EString, "発生中");
    EXPECT_FALSE(doc.fSecurityDef->Entry(1).Enable);
    // Slot 1 was filled in the first document. A cleared point slot is empty, while a cleared rule
    // slot carries the preset DbLevel "1".
    EXPECT_TRUE((*doc.fPointRec)[1][PointField::Enabled].empty());
    EXPECT_EQ((*doc.fRuleRec)[1][RuleField::DbLevel], "1");
}

// Level colours take the leading digits and fall back to 0, where a bad number in DB or RowColor
// raises an error.
TEST(DataObject, LevelColoursConvertLeniently) {
    TDataObject doc;
    doc.LoadFromStream(Doc("<LevelDef><LEVEL0 COLOR=\"$FF00\"/><LEVEL1 COLOR=\"12abc\"/><LEVEL2 COLOR=\"\"/>"
                           "</LevelDef>"),
                       nullptr);
    EXPECT_EQ(doc.fLevelDef->data[0].COLOR, 0xFF00);
    EXPECT_EQ(doc.fLevelDef->data[1].COLOR, 12);
    EXPECT_EQ(doc.fLevelDef->data[2].COLOR, 0);
}

TEST(DataObject, RowColorItemsInDocumentOrder) {
    // Holds what each item below needs except Color, which the items add themselves to tell them
    // apart. It starts with a blank because it follows the element name directly.
    const std::string attrs = " Point=\"*\" CAPTION=\"*\" Ack=\"*\" Level=\"0\" S1=\"true\" S2=\"false\" S3=\"false\" "
                              "S4=\"false\" BkColor=\"0\"";
    TDataObject doc;
    doc.LoadFromStream(Doc("<RowColor><COLUMN3" + attrs + " Color=\"3\"/><COLUMN-1" + attrs +
                           " Color=\"9\"/><Other/><COLUMN7" + attrs + " Color=\"$0A\" Blink=\"1\"/><COLUMN" + attrs +
                           " Color=\"8\"/></RowColor>"),
                       nullptr);
    // COLUMN-1, Other and the bare COLUMN are skipped. The numbers in the names do not set the
    // position: COLUMN3 and COLUMN7 become items 0 and 1.
    ASSERT_EQ(doc.fColorDef->Count(), 2);
    EXPECT_EQ(doc.fColorDef->ReadItem(0)->fColor, 3);
    // The colour text is kept as it was written, next to the number converted from it, so a later
    // save can repeat "$0A".
    EXPECT_EQ(doc.fColorDef->ReadItem(1)->fStrColor1, "$0A");
    EXPECT_EQ(doc.fColorDef->ReadItem(1)->fColor, 10);
    EXPECT_EQ(doc.fColorDef->ReadItem(1)->fiBlink, 1);
    EXPECT_EQ(doc.fColorDef->ReadItem(0)->fiBlink, 0);

    // Written names carry the list index, so empty items leave gaps.
    std::string xml;
    // This leaves item 2 empty and makes item 3 a copy of item 0, so COLUMN2 is the name that has
    // to be missing.
    doc.fColorDef->Add();
    *doc.fColorDef->Add() = *doc.fColorDef->ReadItem(0);
    doc.SaveToXML("", &xml);
    // ColumnDef has COLUMN names of its own, so the search for a missing COLUMN2 must be limited
    // to the RowColor part.
    xml = xml.substr(xml.find("<RowColor>"), xml.find("</RowColor>") - xml.find("<RowColor>"));
    EXPECT_NE(xml.find("<COLUMN0 "), std::string::npos);
    EXPECT_NE(xml.find("<COLUMN1 "), std::string::npos);
    EXPECT_EQ(xml.find("<COLUMN2 "), std::string::npos);
    EXPECT_NE(xml.find("<COLUMN3 "), std::string::npos);
}

TEST(DataObject, ColumnsListedReplaceTheirDefaults) {
    TDataObject doc;
    EXPECT_EQ(doc.fColsDef->Column(11).fVisible, "1");
    // COLUMN12 and COLUMN0 lack attributes that a column must have, and still the load succeeds:
    // their numbers rule them out before the attributes are demanded.
    doc.LoadFromStream(Doc("<ColumnDef><COLUMN2 NAME=\"08:ERRVAL\" CAPTION=\"Value\" WIDTH=\"70\" VISIBLE=\"1x\"/>"
                           "<COLUMN3 NAME=\"03:STATUS2\" CAPTION=\"E\" WIDTH=\"5\" VISIBLE=\"\" SORT=\"-2\"/>"
                           "<COLUMN12 NAME=\"x\"/><COLUMN0 NAME=\"x\"/></ColumnDef>"),
                       nullptr);
    // The id comes from the digits in front of the colon, "08:ERRVAL" giving 8, and not from the
    // position 2 in the element name.
    EXPECT_EQ(doc.fColsDef->Column(2).ColumnId(), 8);
    EXPECT_EQ(doc.fColsDef->Column(2).fVisible, "1");
    EXPECT_EQ(doc.fColsDef->Column(2).fSort, 0);
    EXPECT_EQ(doc.fColsDef->Column(3).fVisible, "");
    EXPECT_EQ(doc.fColsDef->Column(3).fSort, -2);
    // Column 1 is not listed and keeps its default; the list replaces only the columns it names.
    EXPECT_EQ(doc.fColsDef->Column(1).fName, "01:POINT");
    // With a column list, the text column shows only when listed.
    EXPECT_EQ(doc.fColsDef->Column(11).fVisible, "0");
    doc.LoadFromStream(Doc(""), nullptr);
    EXPECT_EQ(doc.fColsDef->Column(11).fVisible, "1");
}

// Shows which values make a slot count as used. DbLevel "2" differs from the preset "1" and
// InitRule is enough for a point, but an expression, a program, a file path or an emptied preset
// alone is not.
TEST(DataObject, OnlyUsedSlotsAreWritten) {
    TDataObject doc;
    (*doc.fRuleRec)[3][RuleField::DESEXP3S] = "[A]";
    (*doc.fRuleRec)[4][RuleField::RepRunProgram] = "run.exe";
    (*doc.fRuleRec)[5][RuleField::DbLevel] = "2";
    (*doc.fRuleRec)[6][RuleField::EnableRep] = "";
    (*doc.fPointRec)[7][PointField::FilePath] = "a.kda";
    (*doc.fPointRec)[8][PointField::InitRule] = "1";
    std::string xml;
    doc.SaveToXML("", &xml);
    // Rules and points use different slot numbers in this test, so a search through the whole text
    // cannot confuse the two.
    EXPECT_EQ(xml.find("ID=\"3\""), std::string::npos);
    EXPECT_EQ(xml.find("ID=\"4\""), std::string::npos);
    EXPECT_NE(xml.find("ID=\"5\""), std::string::npos);
    EXPECT_EQ(xml.find("ID=\"6\""), std::string::npos);
    EXPECT_EQ(xml.find("ID=\"7\""), std::string::npos);
    EXPECT_NE(xml.find("ID=\"8\""), std::string::npos);
}

TEST(DataObject, ItemsAreReadByIdAndTrimmedRight) {
    TDataObject doc;
    // The slot is chosen by ID and the element name does not matter: Rule and X are read like
    // Item. The IDs 401, 0 and 12001 must pass without an error.
    doc.LoadFromStream(Doc("<Rules><Item ID=\"401\" Enabled=\"x\"/><Item ID=\"0\" Enabled=\"x\"/>"
                           "<Rule ID=\"9\" Enabled=\" 1 \" DESEXP1S=\"\" DESEXP2S=\"a;b \"/></Rules>"
                           "<CheckList><Item ID=\"12001\" Enabled=\"1\"/><X ID=\"12000\" Enabled=\"1\" DES1S=\"A \" "
                           "COMMENT=\"Pump^cam3\"/></CheckList>"),
                       nullptr);
    EXPECT_EQ((*doc.fRuleRec)[9][RuleField::Enabled], " 1");
    EXPECT_EQ((*doc.fRuleRec)[9][RuleField::DESEXP2S], "a;b");
    // Attributes an Item leaves out are empty, also the presets of a cleared slot.
    EXPECT_EQ((*doc.fRuleRec)[9][RuleField::EnableRep], "");
    EXPECT_EQ((*doc.fRuleRec)[9][RuleField::DbLevel], "");
    // Slot 10 is not listed and so keeps the preset that the listed slot 9 lost.
    EXPECT_EQ((*doc.fRuleRec)[10][RuleField::DbLevel], "1");
    EXPECT_EQ((*doc.fPointRec)[12000][PointField::DES1S], "A");
    EXPECT_EQ((*doc.fPointRec)[12000][PointField::COMMENT], "Pump^cam3");
    EXPECT_FALSE(doc.fRuleRec->fbOldFormat);
    EXPECT_FALSE(doc.fPointRec->fbOldFormat);
}

TEST(DataObject, RepeatedElementsAreReadAgain) {
    TDataObject doc;
    // The second DB is read as a whole over the first, so the SumTag of the first is gone and not
    // merged.
    doc.LoadFromStream(Doc("<DB DSN=\"first\" SumTag=\"S\"/><Format EDateFormat=\"a\" RDateFormat=\"b\" EString=\"c\" "
                           "RString=\"d\" IString=\"e\" PString=\"f\"/><DB DSN=\"second\"/>"),
                       nullptr);
    EXPECT_EQ(doc.fDbDef->FStrDB, "second");
    EXPECT_TRUE(doc.fDbDef->fSumInc.empty());
    // The attribute IString is stored in the member CString; the two names differ.
    EXPECT_EQ(doc.fColsFmt->CString, "e");
}

TEST(DataObject, RootByNameOrLastTopLevelNode) {
    TDataObject doc;
    // No node is called root here, so the last top-level node is used. The comment before it must
    // not be taken for the root.
    doc.LoadFromStream(std::string(Head) + "<!-- c --><Settings SilentButton=\"4\"><DB DSN=\"x\"/></Settings>",
                       nullptr);
    EXPECT_EQ(doc.fiSilent, 4);
    EXPECT_EQ(doc.fDbDef->FStrDB, "x");
}

TEST(DataObject, SecurityEntriesByName) {
    TDataObject doc;
    FillEverything(doc);
    // The entries stand in reverse order to show that the name picks the slot: Ack is entry 1 and
    // MuteAlarm entry 3. Values that do not convert become false or 0 instead of raising an error.
    doc.LoadFromStream(Doc("<SecurityDef><MuteAlarm Enable=\"TRUE\" SaveLog=\"x\" Auth1=\"$10\" Auth2=\"y\" "
                           "UserStr=\"u\"/><Ack Enable=\"false\" DlgType=\"2\"/></SecurityDef>"),
                       nullptr);
    const TSecurityDef &s = *doc.fSecurityDef;
    EXPECT_FALSE(s.Entry(1).Enable);
    EXPECT_EQ(s.Entry(1).DlgType, 2);
    // Entry 2 is not listed, so the values the fixture gave it are cleared.
    EXPECT_FALSE(s.Entry(2).Enable);
    EXPECT_TRUE(s.Entry(2).UserStr.empty());
    EXPECT_TRUE(s.Entry(3).Enable);
    EXPECT_FALSE(s.Entry(3).SaveLog);
    EXPECT_EQ(s.Entry(3).Auth1, 16);
    EXPECT_EQ(s.Entry(3).Auth2, 0);
    EXPECT_EQ(s.Entry(3).UserStr, "u");
}

TEST(DataObject, EncodingsOfTheInput) {
    const std::string body = "<root><DB DSN=\"データ\"/></root>";
    // Shift_JIS bytes carry no mark of their own, so this input has to declare its encoding. The
    // UTF-16 input is recognised by its byte order mark instead.
    const std::string declared = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\r\n" + body;
    struct {
        std::string bytes;
    } inputs[] = {
        {std::string(Head) + body},
        {"\xEF\xBB\xBF" + std::string(Head) + body},
        {EncodeText(declared, enShiftJIS)},
        {"\xFF\xFE" + EncodeText(std::string(Head) + body, enUTF16)},
    };
    for (const auto &in : inputs) {
        TDataObject doc;
        doc.LoadFromStream(in.bytes, nullptr);
        EXPECT_EQ(doc.fDbDef->FStrDB, "データ");
    }
}
