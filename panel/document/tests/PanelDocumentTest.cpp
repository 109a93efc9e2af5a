// The panel document: written and read back byte for byte, every record kept, the security and
// building-automation records, the text forms of the archive, and damaged documents refused
// with the cause and as much applied as the reader promises.
#include "panel/document/PanelDocument.h"

#include "testing/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Goes through the archive writer, so the search patterns built from it have the same byte order
// as the documents searched.
std::string Le32(std::int32_t v) {
    TPanelArchiveWriter w;
    w.WriteInt32(v);
    return w.Bytes();
}

// Sets values in both halves, in the trailer and in the control block, so that tests can tell a
// value that was read from a constructor default. The damage test also depends on the stacking
// list starting with 3, 0, 5 and on the header text.
TPanelDocument SampleDocument() {
    TPanelDocument d;
    d.Windows[3].Caption = "トレンド";
    d.Windows[3].Path = "plant.kdt";
    d.Windows[3].Visible = 1;
    d.Windows[3].Flags = PanelWindowFixed | PanelWindowPrintButton;
    d.Windows[12].TitleMarker = "1";
    d.Windows[12].BorderMarker = "NoBorder";
    d.Windows[16].Reserved[7] = "kept";
    // Entry 9, window 12, is the first one stored in the second half; the nine before it belong to
    // the first half.
    d.Stacking = {3, 0, 5, -1, -1, -1, -1, -1, -1, 12, -1, -1, -1, -1, -1, -1, -1};
    d.Trailer[0] = "first kept";
    d.Trailer[1] = std::string(300, 'x'); // a 16-bit length
    d.DesignWidth = 800;
    d.DesignHeight = 600;
    d.ControlBlock.Numbers3 = {7, 8, 9};
    d.HalfHeader.Text = "header";
    return d;
}

} // namespace

// Compares the bytes of a second write with those of the first. A field that both writer and
// reader left out would go unnoticed here, which is why the next test checks values.
TEST(PanelDocument, WrittenDocumentsReadBackByteForByte) {
    struct TCase {
        const char *Name;
        std::function<void(TPanelDocument &)> Change;
    } cases[] = {
        {"defaults", [](TPanelDocument &) {}},
        {"sample", [](TPanelDocument &d) { d = SampleDocument(); }},
        {"security record",
         [](TPanelDocument &d) {
             TPanelSecurityRecord s;
             s.Security = true;
             s.LogoffMinutes = 5;
             s.Prompt = "ログイン";
             s.ClearHistory = true;
             d.Trailer[2] = FormatPanelSecurity(s);
         }},
        {"building-automation record", [](TPanelDocument &d) { d.Trailer[3] = FormatPanelBaRecord({true, "x", 4}); }},
        {"empty records", [](TPanelDocument &d) { d.Trailer[2] = d.Trailer[3] = ""; }},
        {"reserved trailer numbers", [](TPanelDocument &d) { d.TrailerReserved.fill(-7); }},
        {"control block",
         [](TPanelDocument &d) {
             d.ControlBlock.Numbers1[17] = 1;
             d.ControlBlock.Texts1[0] = "a";
             d.ControlBlock.Numbers2[14] = -2;
             d.ControlBlock.Texts2[9] = "b";
         }},
        {"half header", [](TPanelDocument &d) { d.HalfHeader = {{4, 3, 2, 1}, "h"}; }},
        {"long path", [](TPanelDocument &d) { d.Windows[0].Path = std::string(70000, 'p'); }},
        {"negative rectangle", [](TPanelDocument &d) { d.Windows[8].Left = -20; }},
    };
    // Each case changes a fresh default document, so no change carries over into the next one.
    for (const TCase &c : cases) {
        TPanelDocument d;
        c.Change(d);
        std::string bytes = WritePanelDocument(d);
        TPanelReadResult read = ReadPanelDocument(bytes);
        ASSERT_TRUE(read.Ok()) << c.Name << ": " << read.Error;
        EXPECT_EQ(WritePanelDocument(read.Document), bytes) << c.Name;
    }
}

TEST(PanelDocument, ReaderKeepsEveryField) {
    TPanelReadResult read = ReadPanelDocument(WritePanelDocument(SampleDocument()));
    ASSERT_TRUE(read.Ok()) << read.Error;
    const TPanelDocument &d = read.Document;
    EXPECT_EQ(d.Windows[3].Caption, "トレンド");
    EXPECT_EQ(d.Windows[3].Path, "plant.kdt");
    EXPECT_EQ(d.Windows[3].Flags, PanelWindowFixed | PanelWindowPrintButton);
    EXPECT_TRUE(d.Windows[12].NoTitleBar());
    EXPECT_TRUE(d.Windows[12].NoBorder());
    EXPECT_EQ(d.Windows[16].Reserved[7], "kept");
    // Window 16 was not moved by the sample: 10 + 20 * 16 is 330, and 390 more gives the right
    // edge 720.
    EXPECT_EQ(d.Windows[16].Left, 330);
    EXPECT_EQ(d.Windows[16].Right, 720);
    EXPECT_EQ(d.Stacking[0], 3);
    EXPECT_EQ(d.Stacking[9], 12);
    EXPECT_EQ(d.Trailer[1].size(), 300u);
    EXPECT_TRUE(d.FitToSize());
    EXPECT_EQ(d.ControlBlock.Numbers3[2], 9);
    EXPECT_EQ(d.HalfHeader.Text, "header");
}

TEST(PanelDocument, TextsAreShiftJisInTheStream) {
    TPanelArchiveWriter w;
    w.WriteText("窓");
    // The character takes two bytes in the code page, so the length byte is 2, although its UTF-8
    // form has three bytes.
    EXPECT_EQ(w.Bytes(), std::string("\x02\x91\x8B", 3));
}

TEST(PanelDocument, ReaderTakesEveryTextForm) {
    // Texts with zero bytes are given an explicit size, as they would otherwise end at the first
    // zero. The literals are split before "abc" because a hex escape would take those letters as
    // further digits. In the fourth case the mark is followed by length 2, which counts units, not
    // bytes: 93 7A is 0x7A93 and 61 00 is "a". The last case shows the mark followed by a 16-bit
    // length.
    struct TCase {
        std::string Bytes, Text;
    } cases[] = {
        {std::string("\x03" "abc"), "abc"},
        {std::string("\xFF\x03\x00" "abc", 6), "abc"},
        {std::string("\xFF\xFF\xFF\x03\x00\x00\x00" "abc", 10), "abc"},
        {std::string("\xFF\xFE\xFF\x02\x93\x7A\x61\x00", 8), "窓a"},
        {std::string("\xFF\xFE\xFF\xFF\x01\x00" "a\x00", 8), "a"},
    };
    for (const TCase &c : cases) {
        TPanelArchiveReader in(c.Bytes);
        EXPECT_EQ(in.ReadText("a text"), c.Text);
        // Proves that the length form took exactly its own bytes, with none left over.
        EXPECT_TRUE(in.AtEnd());
    }
}

// A text's length takes one byte below 255, then three bytes below 65534, then seven.
TEST(PanelDocument, WriterLengthFormsAtTheirEdges) {
    // Head is the number of length bytes expected before the text. 65534 would still fit into 16
    // bits but is 0xFFFE, the character mark, so it must take seven.
    const struct {
        std::size_t Length, Head;
    } cases[] = {{254, 1}, {255, 3}, {65533, 3}, {65534, 7}};
    for (const auto &c : cases) {
        TPanelArchiveWriter w;
        // An ASCII letter takes one byte in the stream, so the text's size is also its stored
        // length.
        const std::string text(c.Length, 'k');
        w.WriteText(text);
        EXPECT_EQ(w.Bytes().size(), c.Head + c.Length) << c.Length;
        TPanelArchiveReader in(w.Bytes());
        EXPECT_EQ(in.ReadText("a text"), text) << c.Length;
        EXPECT_TRUE(in.AtEnd());
    }
}

TEST(PanelDocument, SecurityRecordFields) {
    // The empty third and sixth fields are Kept and LogText; they must still be counted, or
    // "Login" would not land in Prompt, the eighth field.
    TPanelSecurityRecord s = ParsePanelSecurity("1\t5\t\t1\t0\t\t0\tLogin\t1\t0\t0\t0\t1\t0\t0\t");
    EXPECT_TRUE(s.Security);
    EXPECT_EQ(s.LogoffMinutes, 5);
    EXPECT_EQ(s.Right1, 1);
    EXPECT_EQ(s.Prompt, "Login");
    EXPECT_TRUE(s.LoginLog);
    EXPECT_TRUE(s.UserList);
    EXPECT_EQ(FormatPanelSecurity(s), "1\t5\t\t1\t0\t\t0\tLogin\t1\t0\t0\t0\t1\t0\t0\t");

    // Missing fields read as empty: numbers 0, flags false, the user list true.
    TPanelSecurityRecord shortRecord = ParsePanelSecurity("1\t");
    EXPECT_TRUE(shortRecord.Security);
    // The struct's own default is 1, so 0 shows that parsing assigns a missing field as well.
    EXPECT_EQ(shortRecord.Right1, 0);
    EXPECT_TRUE(shortRecord.UserList);
    EXPECT_FALSE(ParsePanelSecurity("").Security);
    // Twelve empty fields come before the "0", which makes it the thirteenth, the user list.
    EXPECT_FALSE(ParsePanelSecurity("\t\t\t\t\t\t\t\t\t\t\t\t0\t").UserList);
    // Extra fields are ignored; "yes" is no bool text.
    EXPECT_FALSE(ParsePanelSecurity("yes\t0\t\t1\t0\t\t0\t\t0\t0\t0\t0\t1\t0\t0\textra\t").Security);

    EXPECT_EQ(ParsePanelBaRecord("0\t\t4\t").ViewWindow, 4);
    EXPECT_EQ(FormatPanelBaRecord({}), "0\t\t1\t");
}

// Both markers are compared exactly, including case, so "noborder" does not count as "NoBorder".
TEST(PanelDocument, MarkersOtherThanTheirTextCountAsNotSet) {
    TPanelWindowRecord w;
    w.TitleMarker = "0";
    w.BorderMarker = "noborder";
    EXPECT_FALSE(w.NoTitleBar());
    EXPECT_FALSE(w.NoBorder());
}

// Both sides must be at least 1. The document passes through the stream to show that the zero is
// kept and not replaced on reading.
TEST(PanelDocument, DesignSizeWithAZeroSideSwitchesFitToSizeOff) {
    TPanelDocument d;
    d.DesignWidth = 0;
    d.DesignHeight = 600;
    EXPECT_FALSE(ReadPanelDocument(WritePanelDocument(d)).Document.FitToSize());
}

// Cuts one valid document at computed offsets and checks the stage, the cause and whether window 3
// was applied. The offsets follow the layout and the sample's values, so a change to either must
// be carried over here.
TEST(PanelDocument, DamagedDocumentsNameTheCauseAndKeepWhatWasRead) {
    TPanelDocument sample = SampleDocument();
    std::string whole = WritePanelDocument(sample);
    // The block bounds: windows 0 to 8 end where the stacking entries 3, 0, 5 start; the
    // second half's windows follow its header text.
    std::size_t firstWindowsEnd = whole.find(Le32(3) + Le32(0) + Le32(5));
    // Nine stacking entries, then thirty numbers after the trailer texts: two for the design size
    // and 28 reserved.
    std::size_t firstHalfEnd = firstWindowsEnd + 9 * 4 + 30 * 4;
    // Record 1 has 300 characters and needs three length bytes; the other records are below 255
    // and need one.
    for (int i = 0; i < PanelTrailerRecords; ++i)
        firstHalfEnd += (i == 1 ? 3 : 1) + sample.Trailer[i].size();
    // The offset of record 2's length byte. Cutting two bytes later leaves that byte and one
    // character, so the text claims more than follows.
    const std::size_t securityStart =
        firstWindowsEnd + 9 * 4 + 1 + sample.Trailer[0].size() + 3 + sample.Trailer[1].size();
    // The length byte and the six letters of the header text make 7, so this is the first byte of
    // window 9. That record takes 43 bytes, so a cut 40 bytes in falls among its reserved texts.
    std::size_t secondStart = whole.find(std::string("\x06") + "header") + 7;
    // The document ends with the eight stacking entries 9 to 16, and a cut five bytes in falls
    // inside the second of them.
    std::size_t stackingStart = whole.size() - 8 * 4;
    struct TCase {
        const char *Name;
        std::string Bytes;
        TPanelReadStage Stage;
        // A part of the expected error text, searched for and not compared whole. In the caption
        // case the length bytes 00 10 give 0x1000, which is 4096, with only "abc" behind them.
        const char *Cause;
    } cases[] = {
        {"empty file", "", TPanelReadStage::Nothing, "window record 0: the document ends inside a window caption"},
        {"cut in window 4", whole.substr(0, firstWindowsEnd - 30), TPanelReadStage::Nothing, "window record 8"},
        {"caption longer than the file", std::string("\xFF\x00\x10" "abc", 6), TPanelReadStage::Nothing,
         "claims 4096 bytes, but only 3 follow"},
        {"cut in the stacking entries", whole.substr(0, firstWindowsEnd + 6), TPanelReadStage::FirstWindows,
         "the stacking entries"},
        {"cut in the security record", whole.substr(0, securityStart + 2), TPanelReadStage::FirstWindows,
         "trailer record 2 at byte"},
        {"cut in the control block", whole.substr(0, firstHalfEnd + 10), TPanelReadStage::FirstHalf,
         "the control block"},
        {"cut in a second-half window", whole.substr(0, secondStart + 40), TPanelReadStage::SecondHalfCut,
         "window record 9"},
        {"cut in the last stacking entries", whole.substr(0, stackingStart + 5), TPanelReadStage::SecondWindows,
         "the stacking entries"},
        {"wide mark twice", std::string("\xFF\xFE\xFF\xFF\xFE\xFF", 6), TPanelReadStage::Nothing,
         "marks 16-bit characters twice"},
    };
    for (const TCase &c : cases) {
        TPanelReadResult read = ReadPanelDocument(c.Bytes);
        EXPECT_EQ(read.Stage, c.Stage) << c.Name;
        EXPECT_NE(read.Error.find(c.Cause), std::string::npos) << c.Name << ": " << read.Error;
        // Relies on the stages being declared in the order of progress. Window 3 is in the first
        // half, so its path is there from FirstWindows on and still empty before that.
        std::string expected = c.Stage >= TPanelReadStage::FirstWindows ? "plant.kdt" : "";
        EXPECT_EQ(read.Document.Windows[3].Path, expected) << c.Name;
    }
}

// Bytes from an independent writer also reveal a layout mistake that this reader and writer share,
// which the round trips above cannot show.
TEST(PanelDocument, DocumentOfAnotherWriterReadsAndWritesTheSameBytes) {
    // The sample's writer is a separate Python program, written from the layout alone.
    TTempFolder temp;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", std::string(KV_SAMPLES) + "/panel/make-panel", temp.File("p.kvp")}), 0);
    std::string bytes = temp.Read("p.kvp");
    TPanelReadResult read = ReadPanelDocument(bytes);
    ASSERT_TRUE(read.Ok()) << read.Error;
    EXPECT_EQ(read.Document.Windows[1].Path, "../eventlist/PlantEvents.kgr");
    EXPECT_EQ(read.Document.DesignWidth, 1500);
    EXPECT_EQ(WritePanelDocument(read.Document), bytes);
}
