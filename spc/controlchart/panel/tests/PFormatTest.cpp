// The settings document itself: where each list section stops, the line-break marker, the
// sections a version may lack, any root name, and the document as Python's XML reader and
// xmllint see it.
#include "spc/controlchart/panel/PFormat.h"
#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "testing/FileSizeLimit.h"
#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Fixture for all tests of the settings document: each test gets its own temporary folder, saves a
// TPFormat to Path, then checks either the raw bytes of the file or a second TPFormat loaded from
// it. Looking at the bytes as well matters, because a mistake made the same way in Save and Load
// would cancel out in a round trip.
class PFormatDoc : public ::testing::Test {
protected:
    // The record of messages is shared by the whole test program, so leftovers of an earlier test
    // would break the checks that it is empty.
    void SetUp() override { ClearRecordedMessages(); }
    // Binary mode keeps CR LF and Shift_JIS bytes as they are on disk. A file that cannot be
    // opened gives an empty string, not an error.
    std::string Bytes() {
        std::ifstream in(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The search resumes one byte after each hit, so overlapping matches count too: "aa" is found
    // twice in "aaa".
    size_t Count(const std::string &what) {
        const std::string b = Bytes();
        size_t n = 0;
        for (size_t p = b.find(what); p != std::string::npos; p = b.find(what, p + 1))
            ++n;
        return n;
    }
    // Must stay declared before Path: members are initialised in the order of declaration, and
    // Path calls Temp.File.
    TTempFolder Temp;
    std::string Path = Temp.File("doc.xml");
};

} // namespace

TEST_F(PFormatDoc, ListSectionsStopWhereTheirEntriesEnd) {
    TPFormat pf;
    pf.SetInt("VerNo", 465);
    pf.SetInt("accCnt", 2);
    // Three sections have four borders, numbered 0 to 3, hence the four border entries expected
    // below.
    pf.SetInt("HistoSectionCnt", 3);
    pf.MaxRow = 5;
    for (int n = 1; n <= 8; ++n)
        pf.Rules[n] = {n, "1", "FF", "c", "Rule" + std::to_string(n)};
    pf.Rules[10] = {10, "1", "FF", "after the end", "x"}; // entry 9 (0, no colour) ends the list
    // Entry 2 is left empty on purpose. The writer stops at the first empty entry, so of entries 1
    // and 3 only the first reaches the file; the tags below repeat this with their own list.
    pf.DateNames[1] = {"10分", 600};
    pf.DateNames[3] = {"60分", 3600};
    // The id 77 does not reach the file either: the only id expected there is 0.
    pf.KvTags[1] = {"A", 77};
    pf.KvTags[3] = {"C", 5};
    pf.AlarmSounds[1] = {2, 1, 0, "a.wav"};
    // The middle entry has time 0. Unlike the lists above, this one goes on after the gap, so two
    // entries are written, the first and the third.
    pf.XbarControlVals = {{1, 2, 0, 46000}, {1, 2, 0, 0}, {5, 6, 4, 46001}};
    pf.Save(Path);
    EXPECT_EQ(Count("<Data>TDataStruct"), 7u); // 5 values and 2 texts, empty names included
    EXPECT_EQ(Count("<Rule>TRuleStruct"), 8u);
    EXPECT_EQ(Count("<Date>TDateStruct"), 1u);
    EXPECT_EQ(Count("<BorderVal>THistoStruct"), 4u);
    EXPECT_EQ(Count("<KvTags>TKvTagStruct"), 1u);
    EXPECT_EQ(Count("<ControlVal>TControlValStruct"), 2u) << "an empty history slot is skipped, not the end";
    EXPECT_EQ(Count("<ID>0</ID>"), 1u); // tag ids are resolved when the chart connects
    EXPECT_EQ(Count("<AlarmSounds>"), 1u);

    TPFormat back;
    back.Load(Path);
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(back.Rules[8].SubCm, "Rule8");
    // Entry 10 was filled before saving, but stood behind the empty entry 9 and so was never
    // written.
    EXPECT_EQ(back.Rules[10].No, 0);
    EXPECT_EQ(back.KvTags[1].Name, "A");
    EXPECT_EQ(back.KvTags[3].Name, "");
    // Two entries were written, yet three come back: each returns to its old position and the
    // skipped one is filled with time 0. The size is asserted first because the next lines index
    // the vector.
    ASSERT_EQ(back.XbarControlVals.size(), 3u);
    EXPECT_EQ(back.XbarControlVals[0].time, 46000);
    EXPECT_EQ(back.XbarControlVals[1].time, 0);
    EXPECT_EQ(back.XbarControlVals[2].cl, 5);
}

TEST_F(PFormatDoc, AFailedSaveSaysSoAndKeepsTheOldDocument) {
    TPFormat pf;
    pf.SetInt("VerNo", 465);
    pf.Save(Path);
    const std::string old = Bytes();
    // Twenty comments of 200 characters add over 4000 bytes, far past the limit set below.
    for (int n = 1; n <= 20; ++n)
        pf.Rules[n] = {n, "1", "FF", std::string(200, 'c'), "Rule"};
    {
        // A document of the old size would still fit, the larger one cannot. The inner block ends
        // the limit before the file is checked.
        TFileSizeLimit full(old.size() + 10);
        try {
            pf.Save(Path);
            FAIL() << "saved";
        } catch (const std::runtime_error &e) {
            EXPECT_EQ(std::string(e.what()), "Cannot create file \"" + Path + "\": File too large");
        }
    }
    // Comparing every byte also catches a file that was cut short or partly overwritten.
    EXPECT_EQ(Bytes(), old);
}

// Documents that say they are UTF-8 (a mark, a declaration) with a Shift_JIS title.
TEST_F(PFormatDoc, AUtf8DocumentHoldingShiftJisKeepsItsText) {
    for (const char *name : {"bom-title-not-utf8.xml", "decl-utf8-title-not-utf8.xml"}) {
        TPFormat pf;
        pf.Load(std::string(KV_TEST_DATA "/") + name, false);
        // 0x83 cannot start a UTF-8 character, so the claim of the document does not hold for its
        // title and the bytes have to be taken as Shift_JIS. In memory the text is UTF-8; the save
        // below must turn it back into the same two bytes.
        EXPECT_EQ(pf.Text("Titol"), AnsiToUtf8("\x83\xCD")) << name;
        pf.Save(Path);
        EXPECT_NE(Bytes().find("<Titol>\x83\xCD</Titol>"), std::string::npos) << name << ": " << Bytes();
    }
}

TEST_F(PFormatDoc, BytesThatReadAsNoCharacterAreNotSavedAsQuestionMarks) {
    // A good document is put at Path first, so that the refused save has something it could
    // destroy.
    TPFormat good;
    good.SetText("Titol", "old");
    good.Save(Path);
    const std::string old = Bytes();
    // Two bytes of a row Shift_JIS leaves empty, in a Shift_JIS document.
    const std::string damaged = Temp.File("damaged.xml");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load opens it.
    std::ofstream(damaged, std::ios::binary) << "<DIZODODAREVER><Props><Titol>A\x85\x40</Titol></Props><DateName/>"
                                                "<DataName/><DBTableNames/><HistoSectionVal/><RuleProp/>"
                                                "<XbarControlValProp/><RControlValProp/><SControlValProp/>"
                                                "</DIZODODAREVER>";
    TPFormat pf;
    pf.Load(damaged, false);
    try {
        pf.Save(Path);
        FAIL() << "saved";
    } catch (const std::runtime_error &e) {
        // rfind with position 0 only tests the beginning of the message; the reason after the
        // colon may be worded freely.
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + Path + "\": ", 0), 0u) << e.what();
        // The message has to quote the damaged element, so that the user can find the text to
        // correct.
        EXPECT_NE(std::string(e.what()).find("<Titol>A"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Bytes(), old);
}

TEST_F(PFormatDoc, LineBreaksTrailingBlanksAndNumbers) {
    TPFormat pf;
    pf.SetText("Titol", "a\r\nb");
    // A carriage return takes the next character with it, whatever it is: here the x vanishes into
    // the marker, just as the line feed does in the title. The two trailing blanks are written and
    // only dropped on loading.
    pf.SetText("Uni", "a\rxb  ");
    // The sum is 0.30000000000000004 as a double, not 0.3. Written with fewer than 17 significant
    // digits it would come back as another number and fail the exact comparison.
    pf.SetFloat("XScalVal", 0.1 + 0.2);
    pf.SetFloat("YScalVal", 1e100);
    pf.Save(Path);
    EXPECT_EQ(Count("<Titol>a#CRLF#b</Titol>"), 1u);
    EXPECT_EQ(Count("<Uni>a#CRLF#b  </Uni>"), 1u);
    EXPECT_EQ(Count("<YScalVal>1E100</YScalVal>"), 1u);
    TPFormat back;
    back.Load(Path);
    EXPECT_EQ(back.Text("Titol"), "a\r\nb");
    EXPECT_EQ(back.Text("Uni"), "a\r\nb");        // right-trimmed on reading
    EXPECT_EQ(back.Float("XScalVal"), 0.1 + 0.2); // exact through the file
    EXPECT_EQ(back.Float("YScalVal"), 1e100);

    // A text element holding a bare line feed reads back with CR LF.
    Temp.Write("lf.xml", "<?xml version=\"1.0\"?><X><Props>TPFormat<Titol>a\nb</Titol></Props><DateName/><DataName/>"
                         "<DBTableNames/><HistoSectionVal/><RuleProp/><XbarControlValProp/><RControlValProp/>"
                         "<SControlValProp/><KorvaneTagProp/></X>");
    TPFormat lf;
    lf.Load(Temp.File("lf.xml"));
    EXPECT_EQ(lf.Text("Titol"), "a\r\nb");
    EXPECT_TRUE(RecordedMessages().empty()); // another root name, no VerNo above 200
}

TEST_F(PFormatDoc, OlderDocumentsMayLackTheLastSections) {
    // Each document is joined from head, version, lists, tail and the closing root tag, so the
    // cases differ only in version and last sections.
    const std::string head = "<?xml version=\"1.0\"?><DIZODODAREVER><Props>TPFormat<VerNo>";
    const std::string lists = "</VerNo></Props><DateName/><DataName/><DBTableNames/><HistoSectionVal/><RuleProp/>"
                              "<XbarControlValProp/><RControlValProp/><SControlValProp/>";
    // A null message means that the load must stay silent. The same tail passes at 200 and fails
    // at 201, which is where AlarmSoundProp becomes compulsory. With both sections missing only
    // the first one, 10, is reported.
    struct {
        const char *version;
        const char *tail;
        const char *message;
    } cases[] = {
        {"200", "<KorvaneTagProp/>", nullptr},
        {"201", "<KorvaneTagProp/>", "XML Read Error = 11"},
        {"465", "<KorvaneTagProp/>", "XML Read Error = 11"},
        {"465", "", "XML Read Error = 10"},
        {"465", "<KorvaneTagProp/><AlarmSoundProp/>", nullptr},
    };
    for (const auto &c : cases) {
        ClearRecordedMessages();
        Temp.Write("old.xml", head + c.version + lists + c.tail + "</DIZODODAREVER>");
        TPFormat pf;
        EXPECT_NO_THROW(pf.Load(Temp.File("old.xml")));
        // A missing section is reported by a message and not by an exception, and what was read
        // before it stays in place.
        EXPECT_EQ(pf.Int("VerNo"), std::stoi(c.version));
        const auto seen = RecordedMessages();
        // Asserted, not just expected, because seen[0] is read below.
        ASSERT_EQ(seen.size(), c.message ? 1u : 0u) << c.version << c.tail;
        if (c.message) {
            EXPECT_EQ(seen[0].Text, c.message);
        }
    }
}

TEST_F(PFormatDoc, PythonsXmlReaderAndXmllintReadTheDocument) {
    TPFormat pf;
    pf.SetInt("VerNo", 465);
    // The title holds characters that XML must escape; both outside readers have to give them back
    // unescaped.
    pf.SetText("Titol", "ボイラー <圧力> & \"温度\"");
    for (int n = 1; n <= 3; ++n)
        pf.Rules[n] = {n, "1", "FF", "１点が領域Ａを超えている", "Rule" + std::to_string(n)};
    pf.Save(Path);
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/xmllint", "--noout", Path}, &out), 0) << out;
    // The script decodes the bytes itself and parses only what follows the declaration, so the
    // parser need not know Shift_JIS. The declaration is checked before it is cut off.
    const std::string script =
        "import sys, xml.etree.ElementTree as E\n"
        "text = open(sys.argv[1], 'rb').read().decode('shift_jis')\n"
        "assert text.startswith('<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>')\n"
        "r = E.fromstring(text.split('?>', 1)[1])\n"
        "print(r.tag, r.find('Props').find('Titol').text, len(r.find('RuleProp').findall('Index')),"
        " r.find('RuleProp').findall('Index')[2].text, r.find('RuleProp').findall('Index')[0].find('Rule')"
        ".find('RuleCmt').text, sep='|')\n";
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", script, Path}, &out), 0) << out;
    // The first 3 is the number of Index elements, the second is the text of the third one, which
    // carries its own number.
    EXPECT_EQ(out, "DIZODODAREVER|ボイラー <圧力> & \"温度\"|3|3|１点が領域Ａを超えている\n");
}
