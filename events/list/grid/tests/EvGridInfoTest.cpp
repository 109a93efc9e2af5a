// The .kgr document: every stored field survives writing and reading (and xmllint's rewrites),
// the row limit is clamped, switches read as the format says, the column list ends at the
// first gap, and bad documents fail clearly without showing the password.
#include "events/list/grid/EvGridInfo.h"

#include "KgrFixture.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A column that has the attributes the reader requires. The tests derive their variants from this
// text by offset and by exact attribute text, so its spacing and the values "0" and "40" must stay
// as they are.
const char *const Col = "<COL0 Caption=\"c\" DBPos=\"0\" DBCaption=\"x\" Visible=\"true\" Width=\"40\" "
                        "CheckBox=\"false\" FloatFmt=\"R%.1f\" StrFmt=\"0\" DataType=\"0\"/>";

// Replaces the four characters "COL0" after the "<" and puts extra in front of the closing "/>".
// Extra therefore has to start with a blank: ColNamed(2, " Video=\"TRUE\"") gives "<COL2 ...
// DataType=\"0\" Video=\"TRUE\"/>".
std::string ColNamed(int n, const std::string &extra = std::string()) {
    std::string col = Col;
    col.replace(1, 4, "COL" + std::to_string(n));
    col.insert(col.size() - 2, extra);
    return col;
}

// LoadEvGridInfo takes one stream argument for both directions, and its third argument chooses:
// false reads, true writes. The copy lets callers pass constant texts and temporaries.
bool Read(const std::string &doc, TEvGridParam &p, TColDefList &defs) {
    std::string stream = doc;
    return LoadEvGridInfo(p, defs, false, stream);
}

// Starts from a default record, so an attribute the document leaves out shows the default of
// TEvGridParam. A failed read is reported but does not stop the test, and the record is still
// returned.
TEvGridParam ReadSettings(const std::string &doc) {
    TEvGridParam p;
    TColDefList defs;
    EXPECT_TRUE(Read(doc, p, defs));
    return p;
}

} // namespace

TEST(EvGridInfo, WritingAndReadingKeepsEveryStoredField) {
    TEvGridParam written;
    TColDefList writtenDefs;
    FillEverything(written, writtenDefs);
    std::string stream;
    ASSERT_TRUE(LoadEvGridInfo(written, writtenDefs, true, stream));
    EXPECT_TRUE(stream.starts_with("<?xml version=\"1.0\"?>\r\n<EvGridInfo>"));

    TEvGridParam read;
    TColDefList readDefs;
    ASSERT_TRUE(LoadEvGridInfo(read, readDefs, false, stream));
    ExpectSameSettings(written, read);
    ExpectSameDefinitions(writtenDefs, readDefs);
    // What was read writes the same document again.
    std::string again;
    ASSERT_TRUE(LoadEvGridInfo(read, readDefs, true, again));
    // Comparing the two documents also catches a stored field that the comparison helpers leave
    // out. The plain == inside EXPECT_TRUE keeps the document, which holds the password, out of
    // the failure output.
    EXPECT_TRUE(again == stream);
    // The filter state is the grid's own: read definitions start without it.
    for (const auto &d : readDefs) {
        EXPECT_FALSE(d->fbStrFilter);
        EXPECT_TRUE(d->fstrFilter.empty());
        EXPECT_FALSE(d->fDtFilter0.bEnable);
        EXPECT_TRUE(d->fstrCustomWhere.empty());
    }
}

TEST(EvGridInfo, ElementsAndAttributesComeInTheDocumentOrder) {
    TEvGridParam p;
    TColDefList defs;
    FillEverything(p, defs);
    std::string stream;
    LoadEvGridInfo(p, defs, true, stream);
    size_t at = 0;
    // The list tells similar elements apart by their ends: "<Security>" is the element with the
    // operation rights, while "<Security LOG=" is the log table inside Server.
    for (const char *name : {"<DB DSN=",
                             " UID=",
                             " PWD=",
                             " MaxRecord=",
                             " ColorTable=",
                             " UseJumpTable=\"1\"",
                             " SQL1=",
                             " UseKvEvent=\"1\"",
                             " DisableHint=\"1\"",
                             "<Security>",
                             "<Ack CheckAckUser=",
                             "<PrintPreview",
                             "<PrintSetting",
                             "<SaveCSV",
                             "<Server ServerType=\"3\"",
                             "<ALARM_LOG",
                             " CurrentOnly=\"1\"",
                             "<EVLOG1",
                             "<EVLOG2",
                             "<Schedule",
                             "<Security LOG=",
                             "<PXEvent",
                             "<KvLOG",
                             "<Column>",
                             "<COL0 Caption=",
                             " Visible=\"true\"",
                             " VDateTime=\"true\"",
                             "<COL1 ",
                             " Visible=\"false\"",
                             "<COL2 "}) {
        // Each search starts at the previous hit, so a name that stands only earlier in the
        // document counts as missing. The assertion has to stop the loop, because npos as the next
        // start would make every later name fail too.
        const size_t found = stream.find(name, at);
        ASSERT_NE(found, std::string::npos) << name << " after offset " << at;
        at = found;
    }
}

TEST(EvGridInfo, RowLimitIsClampedAfterReadingAndWriting) {
    const struct {
        const char *Attribute;
        // The values lie on both sides of the limits: 100 and 101 at the lower end, 9999 and 20000
        // at the upper. A missing attribute and the text "many" both end at 10000, the default of
        // fMaxRec, while "-5" is a valid number and is raised to 100.
        int Expected;
    } Cases[] = {{"MaxRecord=\"50\"", 100},     {"MaxRecord=\"100\"", 100},     {"MaxRecord=\"101\"", 101},
                 {"MaxRecord=\"9999\"", 9999},  {"MaxRecord=\"20000\"", 10000}, {"", 10000},
                 {"MaxRecord=\"many\"", 10000}, {"MaxRecord=\"-5\"", 100}};
    for (const auto &c : Cases)
        EXPECT_EQ(ReadSettings(KgrDocument(c.Attribute, Col)).fMaxRec, c.Expected) << c.Attribute;

    // Writing stores the value as it is and clamps the record afterwards.
    TEvGridParam p;
    TColDefList defs;
    p.fMaxRec = 50;
    std::string stream;
    // One call shows both effects: the stream still says 50, while the record passed in has
    // changed to 100. A caller that writes its settings must therefore expect its own record to be
    // altered.
    LoadEvGridInfo(p, defs, true, stream);
    EXPECT_NE(stream.find("MaxRecord=\"50\""), std::string::npos);
    EXPECT_EQ(p.fMaxRec, 100);
}

TEST(EvGridInfo, SwitchesReadAsTheirFormSays) {
    const struct {
        const char *Attribute;
        // Each case sets exactly one of the two member pointers, because some switches are bool
        // fields and others are int fields. The check below takes Switch when it is not null and
        // Flag otherwise.
        bool TEvGridParam::*Switch;
        int TEvGridParam::*Flag;
        int Expected;
    } Cases[] = {
        {"UseJumpTable=\"true\"", &TEvGridParam::fbJumpTable, nullptr, 1},
        {"UseJumpTable=\"0\"", &TEvGridParam::fbJumpTable, nullptr, 0},
        {"UseJumpTable=\"\"", &TEvGridParam::fbJumpTable, nullptr, 1},
        {"AckCancel=\"1\"", &TEvGridParam::fbAckCancel, nullptr, 1},
        {"AckCancel=\"false\"", &TEvGridParam::fbAckCancel, nullptr, 1},
        {"UseKvEvent=\"2\"", nullptr, &TEvGridParam::fiKvEvent, 1},
        {"UseKvTag=\"0\"", nullptr, &TEvGridParam::fiKvTag, 0},
        {"EnableEvent=\"yes\"", nullptr, &TEvGridParam::fiEnableEvent, 1},
        {"EnableQueryOnACK=\"1\"", nullptr, &TEvGridParam::fiEnableQueryOnACK, 1},
        {"EnableQueryOnACK=\"true\"", nullptr, &TEvGridParam::fiEnableQueryOnACK, 0},
        {"EnableQueryOnACK=\"2\"", nullptr, &TEvGridParam::fiEnableQueryOnACK, 0},
    };
    // The cases show that the switches do not share one rule. UseJumpTable is off for "0" but on
    // for "true" and for an empty value, AckCancel is on even for "false", and EnableQueryOnACK is
    // on for "1" alone, so "2" leaves it off. Using one common parser for them would change how
    // existing documents read.
    for (const auto &c : Cases) {
        const TEvGridParam p = ReadSettings(KgrDocument(c.Attribute, Col));
        EXPECT_EQ(c.Switch ? int(p.*c.Switch) : p.*c.Flag, c.Expected) << c.Attribute;
    }
}

TEST(EvGridInfo, ReadingStartsFromTheDisplaySwitchesOffAndKeepsOtherFields) {
    TEvGridParam p;
    TColDefList defs;
    FillEverything(p, defs);
    // The document is read over a completely filled record, so each check below shows whether the
    // reader resets a field or leaves it alone. The display switches and the colour table are
    // reset, while the jump table, fiAsSec, the server type and the security texts stay.
    ASSERT_TRUE(Read(KgrDocument("", Col), p, defs));
    EXPECT_FALSE(p.fbWebUnicode || p.fbShowLineNo || p.fb1LineD || p.fb1LineH || p.fbLowTitle || p.fbColorPrint ||
                 p.fbAckCancel || p.fbDisableHint);
    EXPECT_TRUE(p.fColorTable.empty());
    // Absent attributes and elements leave their fields as they were.
    EXPECT_EQ(p.fJumpTable, "KvJUMP");
    EXPECT_EQ(p.fiAsSec, 10);
    EXPECT_EQ(p.fServerType, 3);
    EXPECT_EQ(p.fSecurity[skSaveCSV].UserStr, "理由 <3>");
    EXPECT_EQ(p.fDBDsn, "d");
}

TEST(EvGridInfo, ColumnListEndsAtTheFirstMissingIndexOrPosition) {
    TEvGridParam p;
    TColDefList defs;
    // COL0, COL1 and COL3 give two definitions: the search stops at the missing COL2 and does not
    // reach COL3.
    ASSERT_TRUE(Read(KgrDocument("", ColNamed(0) + ColNamed(1) + ColNamed(3)), p, defs));
    EXPECT_EQ(defs.size(), 2u);

    std::string noPos = ColNamed(1);
    noPos.erase(noPos.find(" DBPos=\"0\""), 10);
    // Without DBPos, COL1 ends the list just as a missing element would, with no error, and the
    // valid COL2 behind it is not read. The list held two definitions before this call and holds
    // one afterwards, so reading replaces the list and does not append to it.
    ASSERT_TRUE(Read(KgrDocument("", ColNamed(0) + noPos + ColNamed(2)), p, defs));
    EXPECT_EQ(defs.size(), 1u);
}

TEST(EvGridInfo, OptionalColumnAttributesTakeTheirDefaults) {
    TEvGridParam p;
    TColDefList defs;
    // COL0 leaves the optional attributes out, COL1 gives an empty format and an unknown switch
    // word, and COL2 gives usable values. An empty DateTimeFmt counts as absent, "maybe" reads as
    // off, and "TRUE" reads as on in spite of its case.
    ASSERT_TRUE(Read(KgrDocument("", ColNamed(0) + ColNamed(1, " DateTimeFmt=\"\" ColorCol=\"maybe\"") +
                                         ColNamed(2, " DateTimeFmt=\"hh:nn\" JumpCol=\"1\" Video=\"TRUE\"")),
                     p, defs));
    ASSERT_EQ(defs.size(), 3u);
    EXPECT_EQ(defs[0]->fDateTimeFmt, "MM/DD HH:NN:SS");
    EXPECT_EQ(defs[1]->fDateTimeFmt, "MM/DD HH:NN:SS");
    EXPECT_FALSE(defs[1]->fbColor);
    EXPECT_EQ(defs[2]->fDateTimeFmt, "hh:nn");
    EXPECT_TRUE(defs[2]->fbJump);
    EXPECT_TRUE(defs[2]->fbVideo);
    EXPECT_TRUE(defs[0]->fStrOption.empty());
    EXPECT_EQ(defs[0]->fWidth, 40);
}

// The list is filled beforehand, so the empty list at the end shows that the old definitions are
// dropped even when the root does not match. Another root is reported by the return value, not by
// an exception.
TEST(EvGridInfo, AnotherRootLoadsNoDefinitions) {
    TEvGridParam p;
    TColDefList defs;
    FillEverything(p, defs);
    std::string doc = KgrDocument("", Col);
    doc.replace(doc.find("<EvGridInfo>"), 12, "<EvGridInfo2>");
    doc.replace(doc.find("</EvGridInfo>"), 13, "</EvGridInfo2>");
    EXPECT_FALSE(Read(doc, p, defs));
    EXPECT_TRUE(defs.empty());
}

TEST(EvGridInfo, MissingRequiredAttributesNameTheirPlaceAndKeepWhatWasRead) {
    TEvGridParam p;
    TColDefList defs;
    std::string noWidth = ColNamed(1);
    noWidth.erase(noWidth.find(" Width=\"40\""), 11);
    // FAIL returns from the test, so the checks below run only when the exception came. Its text
    // gives the path of the element and the attribute, which is how a user finds the place in a
    // document with many columns.
    try {
        Read(KgrDocument("", ColNamed(0) + noWidth), p, defs);
        FAIL() << "a column without Width was read";
    } catch (const EEvGridError &e) {
        EXPECT_STREQ(e.what(), "Column/COL1: attribute \"Width\" is missing");
    }
    // The definition is in the list before its attributes are read, so COL1 remains there
    // incomplete. A caller that catches the error must not take the list as a finished one.
    EXPECT_EQ(defs.size(), 2u); // the second one stays as far as it was read

    for (const char *doc : {"<EvGridInfo><DB UID=\"u\" PWD=\"p\"/></EvGridInfo>", "<EvGridInfo><Server/></EvGridInfo>",
                            "<EvGridInfo><Server ServerType=\"1\"><EVLOG2/></Server></EvGridInfo>",
                            "<EvGridInfo><Column><COL0 DBPos=\"x\"/></Column></EvGridInfo>"})
        EXPECT_THROW(Read(doc, p, defs), EEvGridError) << doc;
    std::string badType = ColNamed(0);
    // A value outside the accepted range is an error here, not a fallback to a default: DataType
    // "4" is refused, while the "0" it replaces is read in the other tests.
    badType.replace(badType.find("DataType=\"0\""), 12, "DataType=\"4\"");
    EXPECT_THROW(Read(KgrDocument("", badType), p, defs), EEvGridError);
}

TEST(EvGridInfo, UnparsableDocumentsSayTheyCannotBeReadWithoutThePassword) {
    TEvGridParam p;
    TColDefList defs;
    // Three ways to break the XML: a bare "<" inside an attribute value, a DB element that is not
    // closed, and a byte that cannot occur in UTF-8. Each has the password near the fault, where a
    // parser message that quotes its input would show it.
    for (const std::string &doc : {std::string("<EvGridInfo><DB DSN=\"d\" UID=\"u\" PWD=\"s3cret\" SQL1=\"a<b\"/>"
                                               "</EvGridInfo>"),
                                   std::string("<EvGridInfo><DB PWD='s3cret'></EvGridInfo>"),
                                   std::string("<EvGridInfo><DB PWD=\"s3cret\" \xff/></EvGridInfo>")}) {
        try {
            Read(doc, p, defs);
            FAIL() << "read: " << doc;
        } catch (const EEvGridError &e) {
            const std::string message = e.what();
            EXPECT_TRUE(message.starts_with("it cannot be read (")) << message;
            EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
        }
    }
    // Nothing but a declaration is a document without the root.
    EXPECT_FALSE(Read("<?xml version=\"1.0\"?>", p, defs));
}

TEST(EvGridInfo, OldAcknowledgementRightOnDBIsOverriddenByALaterSecurityElement) {
    const std::string old = "CheckAckUser=\"1\" AckAuthID1=\"5\" AckAuthID2=\"6\"";
    // Ack rights may also stand as attributes of the DB element itself. With no Security element
    // in the document, these values alone fill the skAck row.
    TEvGridParam p = ReadSettings(KgrDocument(old, Col));
    EXPECT_EQ(p.fSecurity[skAck].Enable, 1);
    EXPECT_EQ(p.fSecurity[skAck].Auth01, 5);
    EXPECT_EQ(p.fSecurity[skAck].Auth02, 6);
    // "0" switches the old check off, its right ids with it.
    const TEvGridParam off = ReadSettings(KgrDocument("CheckAckUser=\"0\" AckAuthID1=\"5\"", Col));
    EXPECT_EQ(off.fSecurity[skAck].Enable, 0);
    EXPECT_EQ(off.fSecurity[skAck].Auth01, 0);

    // Every field of the row is set to something other than its default before a document without
    // the old attributes is read. Enable, Auth01 and Auth02 fall back to 0, so a right from an
    // earlier document does not live on, while ReasonID keeps its 2.
    p.fSecurity[skAck] = {1, 1, 7, 8, 1, 2, "u", 3};
    TColDefList defs;
    ASSERT_TRUE(Read(KgrDocument("", Col), p, defs));
    EXPECT_EQ(p.fSecurity[skAck].Enable, 0);
    EXPECT_EQ(p.fSecurity[skAck].Auth01, 0);
    EXPECT_EQ(p.fSecurity[skAck].Auth02, 0);
    EXPECT_EQ(p.fSecurity[skAck].ReasonID, 2); // not one of the three

    // The Ack element gives only AckAuthID1, so only Auth01 changes, from 5 to 9. Enable 1 and
    // Auth02 6 still come from the DB element: the later element overrides attribute by attribute,
    // not as a whole row.
    const std::string later = "  <Security><Ack AckAuthID1=\"9\"/><SaveCSV CheckAckUser=\"1\"/></Security>\r\n";
    p = ReadSettings(KgrDocument(old, Col, later));
    EXPECT_EQ(p.fSecurity[skAck].Enable, 1);
    EXPECT_EQ(p.fSecurity[skAck].Auth01, 9);
    EXPECT_EQ(p.fSecurity[skAck].Auth02, 6);
    EXPECT_EQ(p.fSecurity[skSaveCSV].Enable, 1);
    EXPECT_EQ(p.fSecurity[skPrintPreview].Enable, 0);
}

TEST(EvGridInfo, ServerTablesAreKeptForTheSettingsEditor) {
    const std::string server = "  <Server ServerType=\"5\"><ALARM_LOG LOG=\"L\" SET0=\"a\" SET1=\"b\" SET2=\"c\" "
                               "SET3=\"d\" COMMENT=\"e\" CurrentOnly=\"true\"/><EVLOG1 LOG=\"E1\"/>"
                               "<KvLOG LOG=\"K\"/></Server>\r\n";
    TEvGridParam p;
    // The two preset values separate two cases. EVLOG1 is present without a DataType, so the 3 is
    // reset to 0; EVLOG2 is absent as an element, so its table name is left alone.
    p.fiEvLog1DataType = 3;
    p.fEvLog2 = "kept";
    TColDefList defs;
    ASSERT_TRUE(Read(KgrDocument("", Col, server), p, defs));
    EXPECT_EQ(p.fServerType, 5);
    EXPECT_EQ(p.fAlarmSet[3], "d");
    EXPECT_FALSE(p.fbAlarmCurrentOnly); // only "1" switches it on
    EXPECT_EQ(p.fEvLog1, "E1");
    EXPECT_EQ(p.fiEvLog1DataType, 0);
    EXPECT_EQ(p.fKvLogTable, "K");
    EXPECT_EQ(p.fEvLog2, "kept");
}

// Checks the written document with a second, independent XML parser, so an escaping mistake that
// our writer and reader share cannot go unnoticed.
class KgrXmllint : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests can rely on grid.kgr
        // being there.
        if (access("/usr/bin/xmllint", X_OK) != 0)
            GTEST_SKIP() << "xmllint is not installed";
        FillEverything(FParam, FDefs);
        std::string stream;
        // Writing also clamps the row limit in FParam, so the record the tests compare with
        // already holds the clamped value.
        LoadEvGridInfo(FParam, FDefs, true, stream);
        FTmp.Write("grid.kgr", stream);
    }
    // The wrapping string() turns every result into plain text, so an attribute and a count are
    // compared alike: count(...) over three columns gives "3".
    std::string XPath(const std::string &expr) {
        std::string out;
        EXPECT_EQ(RunProgram({"/usr/bin/xmllint", "--xpath", "string(" + expr + ")", FTmp.File("grid.kgr")}, &out), 0)
            << expr;
        // xmllint ends its output with a line break that is not part of the value. Only one is
        // removed, so a line break belonging to the value itself would still show.
        if (out.ends_with('\n'))
            out.pop_back();
        return out;
    }

    TTempFolder FTmp;
    TEvGridParam FParam;
    TColDefList FDefs;
};

TEST_F(KgrXmllint, DocumentIsWellFormedAndReadsAsWeHoldIt) {
    EXPECT_EQ(RunProgram({"/usr/bin/xmllint", "--noout", FTmp.File("grid.kgr")}), 0);
    // Compared with == so that a failure prints the given sentence and not the two password texts.
    EXPECT_TRUE(XPath("/EvGridInfo/DB/@PWD") == FixturePassword) << "the password reads differently";
    EXPECT_EQ(XPath("/EvGridInfo/DB/@SQL1"), FParam.fSQL);
    EXPECT_EQ(XPath("/EvGridInfo/DB/@KvSoundTag"), "警報音");
    EXPECT_EQ(XPath("/EvGridInfo/Security/PrintSetting/@AuthUserStr"), "理由 <2>");
    EXPECT_EQ(XPath("/EvGridInfo/Server/EVLOG1/@DataType"), "2");
    // The caption holds a backslash and the letter n as two characters, not a line break, and has
    // to reach the document in that form.
    EXPECT_EQ(XPath("/EvGridInfo/Column/COL0/@Caption"), "発生\\n日時");
    EXPECT_EQ(XPath("/EvGridInfo/Column/COL2/@CustomFilter"), FDefs[2]->fstrCustom);
    EXPECT_EQ(XPath("count(/EvGridInfo/Column/*)"), "3");
}

TEST_F(KgrXmllint, DocumentsRewrittenByXmllintReadBack) {
    // The first option changes the indentation. The second gives canonical XML, which drops the
    // declaration, writes empty elements as a start and an end tag, and sorts the attributes, so
    // the reader may depend on none of these.
    for (const char *option : {"--format", "--c14n"}) {
        std::string rewritten;
        ASSERT_EQ(RunProgram({"/usr/bin/xmllint", option, FTmp.File("grid.kgr")}, &rewritten), 0) << option;
        // A new record and list for each pass, because the reader leaves fields of absent
        // attributes as they were, and values from the first pass could hide a loss in the second.
        TEvGridParam p;
        TColDefList defs;
        ASSERT_TRUE(LoadEvGridInfo(p, defs, false, rewritten)) << option;
        ExpectSameSettings(FParam, p);
        ExpectSameDefinitions(FDefs, defs);
    }
}

namespace {

TEST(EvGridInfo, AtMostAThousandColumnsAreRead) {
    std::string cols;
    // The loop includes 1000, so the document holds 1001 columns without a gap, and it is the
    // limit and not a missing index that ends the list before COL1000. The surplus column is
    // passed over without an error.
    for (int n = 0; n <= 1000; ++n)
        cols += ColNamed(n);
    TEvGridParam p;
    TColDefList defs;
    ASSERT_TRUE(Read(KgrDocument("", cols), p, defs));
    EXPECT_EQ(defs.size(), 1000u) << "COL0 to COL999";
}

} // namespace
