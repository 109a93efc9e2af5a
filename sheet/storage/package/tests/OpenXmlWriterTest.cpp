// The OpenXML writer: deferred start tags, the typed value writers, unique part names and
// relationships, and a whole workbook written through it that the peers open.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "PackageTestSupport.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/storage/package/PackageReader.h"
#include "sheet/model/core/XlsAdapterErrors.h"
#include "sheet/storage/package/XlsxCellRefs.h"

using namespace sheet;

namespace {

// XML written onto a memory stream, without a package.
struct TXmlOnStream {
    // The null package stream means there are no parts to write to; CreateXmlOnStream then gives
    // the writer its target. The strict flag just picks the namespace table, which decides for
    // example how percentages are written.
    explicit TXmlOnStream(bool strict = false) : Writer(nullptr, OpenXmlNamespaceTable(strict), true) {
        Writer.CreateXmlOnStream(Stream, false);
        // With an empty namespace the root carries no declaration. Elements that need a prefix
        // must therefore declare it themselves, which shows up in the expected texts.
        Writer.WriteStartRootNs(u"root", u"", u"");
        Writer.WriteText(u"|"); // the root's start tag closed, whatever follows
    }
    // Ends the document and returns just what the test wrote after the bar, with the known head
    // and the closing root tag cut off. It can be called once per object, as it closes the root,
    // and all opened elements must be closed before it.
    std::string Text() {
        Writer.WriteEndRoot();
        // The bytes are taken straight from the stream below, so anything the writer still holds
        // back has to be pushed out first.
        Writer.Flush();
        std::string all(Stream.Data().begin(), Stream.Data().end());
        const std::string head = R"(<?xml version="1.0" encoding="utf-8" standalone="yes"?><root>|)";
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a string.
        EXPECT_EQ(all.substr(0, head.size()), head);
        std::string body = all.substr(head.size());
        return body.substr(0, body.size() - std::string("</root>").size());
    }
    // Must stay declared before Writer: members are destroyed in reverse order, so the stream
    // outlives the writer that writes to it.
    TMemoryStream Stream;
    TOpenXmlWriter Writer;
};

} // namespace

// OpenElement holds the start tag back until an attribute, a text or a child with content needs
// it. An element closed before that leaves no trace, so callers can open containers without
// knowing whether anything will go into them.
TEST(OpenXmlWriter, DeferredStartTags) {
    {
        TXmlOnStream x;
        x.Writer.OpenElement(u"extLst");
        x.Writer.OpenElement(u"ext");
        // Closing the empty inner element drops it, so the outer one has received nothing either
        // and is dropped by the next call.
        x.Writer.CloseElement();
        x.Writer.CloseElement();
        x.Writer.WriteAttrText(u"skipped", u""); // on the root: nothing
        EXPECT_EQ(x.Text(), "");
    }
    {
        TXmlOnStream x;
        x.Writer.OpenElement(u"a");
        // An attribute with an empty value is not written and does not count as content, so this
        // first element vanishes. WriteAttrEmpty below does write the empty attribute and thereby
        // forces the tag out, which is why the expected text has a single a element.
        x.Writer.WriteAttrText(u"x", u"");
        x.Writer.CloseElement();
        x.Writer.OpenElement(u"a");
        x.Writer.WriteAttrEmpty(u"x");
        x.Writer.CloseElement();
        x.Writer.OpenElement(u"b");
        x.Writer.WriteAttrTextOrEmpty(u"kept", u"", false);
        // The last argument says whether an empty value is left out: false writes kept with an
        // empty value, true writes nothing. A value with text, as in the next line, is written
        // even with true.
        x.Writer.WriteAttrTextOrEmpty(u"omitted", u"", true);
        x.Writer.WriteAttrTextOrEmpty(u"full", u"v", true);
        x.Writer.CloseElement();
        EXPECT_EQ(x.Text(), R"(<a x="" /><b kept="" full="v" />)");
    }
    {
        TXmlOnStream x;
        x.Writer.OpenElement(u"a");
        x.Writer.OpenElement(u"b");
        // This attribute forces out the waiting start tag of the parent first and then that of b
        // itself, so the nesting order is kept.
        x.Writer.WriteAttrInt(u"v", 1);
        x.Writer.CloseElement();
        x.Writer.CloseElement();
        x.Writer.OpenElementEx(u"c", false); // written at once
        x.Writer.CloseElement();
        // The prefix counts for elements opened from here on. The root was opened earlier and
        // keeps its plain end tag, on whose length Text relies.
        x.Writer.SetDefaultPrefix(u"x");
        x.Writer.OpenElement(u"d");
        // Blanks at the ends make the writer add the xml:space attribute. That is possible at this
        // point because the start tag is still waiting when the text arrives.
        x.Writer.WriteText(u" t ");
        x.Writer.CloseElement();
        EXPECT_EQ(x.Text(), R"(<a><b v="1" /></a><c /><x:d xml:space="preserve"> t </x:d>)");
    }
    {
        TXmlOnStream x;
        x.Writer.OpenElement(u"a");
        // The element a is still open, though nothing of it has been written. Ending the root then
        // is refused instead of closing a silently, so an unbalanced caller is noticed.
        EXPECT_EQ(ErrorOf([&] { x.Writer.WriteEndRoot(); }), u"Internal error in xml writer.");
    }
}

// Both sides of the integer range and of the two borders of the scientific form (0.001 itself is
// written in it, as the number text of every other writer).
TEST(OpenXmlWriter, ElementDoublesAtTheirBorders) {
    // Whole numbers keep their plain digits on both sides of the 32-bit limits. The scientific
    // form begins at 1E+14 and, downwards, at 0.001: 99999999999999 is still plain, 1e14 is not.
    // The last value is the next double above 0.001 and is plain again, so the lower border is met
    // exactly.
    const std::pair<double, const char *> cases[] = {
        {2147483646, "2147483646"},
        {2147483647, "2147483647"},
        {-2147483647, "-2147483647"},
        {-2147483648.0, "-2147483648"},
        {0.001, "1E-03"},
        {0.0011, "0.0011"},
        {99999999999999, "99999999999999"},
        {1e14, "1E+14"},
        {-1e14, "-1E+14"},
        {0.0010000000000000002, "0.0010000000000000002"},
    };
    for (const auto &[value, text] : cases) {
        TXmlOnStream x;
        x.Writer.WriteElementDouble(u"v", value);
        EXPECT_EQ(x.Text(), std::string("<v>") + text + "</v>") << text;
    }
}

TEST(OpenXmlWriter, ElementValues) {
    TXmlOnStream x;
    // The five numbers cover a small whole number, a short fraction, a whole number beyond 32
    // bits, one that needs 17 digits to be read back as the same double, and one below the
    // scientific border.
    x.Writer.WriteElementDouble(u"v", 3);
    x.Writer.WriteElementDouble(u"v", 0.1);
    x.Writer.WriteElementDouble(u"v", 3e9);
    x.Writer.WriteElementDouble(u"v", 1.0 / 3);
    x.Writer.WriteElementDouble(u"v", 0.0001);
    x.Writer.WriteElementInt(u"i", -5);
    x.Writer.WriteElementUInt(u"u", 4294967295u);
    x.Writer.WriteElementBool(u"b", true);
    // An empty text still writes the element, unlike an empty attribute value.
    x.Writer.WriteElementText(u"t", u"");
    // Two blanks in a row inside the text are enough for xml:space, not just blanks at the ends.
    // With false in the next call the attribute is left out although the text begins with a blank.
    x.Writer.WriteElementText(u"t", u"a  b");
    x.Writer.WriteElementTextEx(u"t", u" a", false);
    x.Writer.WriteTElement(u"<&>");
    // True writes the bare element. False writes nothing, unless the second argument is true as in
    // the last call: then the element is written with val 0.
    x.Writer.WriteBoolElement(u"on", false, true);
    x.Writer.WriteBoolElement(u"off", false, false);
    x.Writer.WriteBoolElement(u"forced", true, false);
    EXPECT_EQ(x.Text(), "<v>3</v><v>0.1</v><v>3000000000</v><v>0.33333333333333331</v><v>1E-04</v>"
                        "<i>-5</i><u>4294967295</u><b>1</b><t /><t xml:space=\"preserve\">a  b</t><t> a</t>"
                        "<t>&lt;&amp;&gt;</t><on /><forced val=\"0\" />");
}

TEST(OpenXmlWriter, AttributeValues) {
    for (bool strict : {false, true}) {
        TXmlOnStream x(strict);
        x.Writer.OpenElement(u"e");
        // The transitional form is a whole number of thousandths of a percent, so 0.5 becomes
        // 50000 and 0.123456 becomes 12345.6, rounded to 12346. The strict form is a percentage
        // with a percent sign and up to three decimals, so 12.3456 becomes 12.346%.
        x.Writer.WriteAttrPercent(u"p", 0.5);
        x.Writer.WriteAttrPercent(u"q", 0.123456);
        x.Writer.WriteAttrPercentIfNotDefault(u"no", 1, 1);
        x.Writer.CloseElement();
        EXPECT_EQ(x.Text(), strict ? R"(<e p="50%" q="12.346%" />)" : R"(<e p="50000" q="12346" />)");
    }
    TXmlOnStream x;
    x.Writer.OpenElement(u"e");
    // With true eight digits are written, and an empty top byte is replaced by FF, which makes
    // FF0000 opaque. In the next line the top byte is 01 and stays as it is. With false there are
    // six digits and no alpha.
    x.Writer.WriteAttrArgb(u"rgb", true, 0xFF0000);
    x.Writer.WriteAttrArgb(u"seven", true, 0x1234567);
    x.Writer.WriteAttrArgb(u"plain", false, 0xAB);
    x.Writer.WriteAttrHex(u"hex", 4, 0xab);
    x.Writer.WriteAttrBool(u"b", true);
    x.Writer.WriteAttrBoolWord(u"w", false);
    x.Writer.WriteAttrBoolIfNotDefault(u"same", true, true);
    // The value equals its default, as in the line above, but the last argument has it written all
    // the same.
    x.Writer.WriteAttrBoolIfNotDefaultOrForced(u"forced", true, true, true);
    x.Writer.WriteAttrIntIfNotDefault(u"same2", 3, 3);
    // 2 to the power of 40 is 1099511627776, which would be cut off in a 32-bit writer.
    x.Writer.WriteAttrInt64IfNotDefault(u"big", 1LL << 40, 0);
    x.Writer.WriteAttrUInt(u"u", 4000000000u);
    x.Writer.WriteAttrDouble(u"d", 1e15);
    // Angles are written in 60000ths of a degree: 45.5 times 60000 is 2730000.
    x.Writer.WriteAttrAngle(u"rot", 45.5);
    // The two angles differ by 0.06 of the smallest unit that can be written, so they count as
    // equal and the attribute is left out.
    x.Writer.WriteAttrAngleIfNotDefault(u"same3", 0, 0.000001);
    // Normalizing adds a full turn, so -90 becomes 270 degrees, or 16200000. Clamping in the next
    // line does not turn: 400 becomes 360 degrees, or 21600000.
    x.Writer.WriteAttrAngleNormalized(u"norm", 0, -90);
    x.Writer.WriteAttrAngleClamped360(u"c360", 0, 400);
    // A value that is not a number still has to give a valid attribute; it ends at the lower
    // bound, -90 degrees.
    x.Writer.WriteAttrAngleClamped90(u"c90", 0, std::numeric_limits<double>::quiet_NaN());
    // TCellAddress counts from 1, row first, and the flags make the row or the column absolute:
    // row 3 absolute and column 2 give B$3. An address without a cell, as in the next line, writes
    // no attribute.
    x.Writer.WriteAttrCellRef(u"ref", TCellAddress(3, 2, true, false));
    x.Writer.WriteAttrCellRef(u"none", TCellAddress());
    // The last argument says whether the range counts from 1. With false, row 0 and column 0 are
    // A1, and a range of one cell is written as that cell alone. With true in the next call, 4 and
    // 27 are row 4 and column AA.
    x.Writer.WriteAttrRange(u"one", TXlsCellRange::Create(0, 0, 0, 0), false);
    x.Writer.WriteAttrRange(u"area", TXlsCellRange::Create(1, 1, 4, 27), true);
    TXlsCellRange null;
    null.Clear();
    x.Writer.WriteAttrRange(u"nullrange", null, false);
    // The cleared range in the middle is skipped without leaving a second blank behind. If nothing
    // remains, as in the next list, the whole attribute is left out.
    x.Writer.WriteAttrRangeList(u"sqref", {TXlsCellRange::Create(0, 0, 1, 1), null, TXlsCellRange::Create(4, 2, 4, 2)},
                                false);
    x.Writer.WriteAttrRangeList(u"emptylist", {null}, false);
    // The root of this document does not declare the prefix r, so the writer puts the declaration
    // on the element itself, before the attribute that uses it.
    x.Writer.WriteAttrRelId(u"id", 3);
    x.Writer.CloseElement();
    EXPECT_EQ(x.Text(),
              R"(<e rgb="FFFF0000" seven="01234567" plain="0000AB" hex="00AB" b="1" w="false")"
              R"( forced="1" big="1099511627776" u="4000000000" d="1E+15" rot="2730000" norm="16200000")"
              R"( c360="21600000" c90="-5400000" ref="B$3" one="A1" area="A1:AA4" sqref="A1:B2 C5")"
              R"( xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" r:id="rId3" />)");
}

// The sheet's last cell is written; one past it has no reference a reader takes, so every way of
// writing one refuses, as the .xls save refuses what its sheet cannot hold.
TEST(OpenXmlWriter, ReferencesEndAtTheSheetsLastCell) {
    // These arguments count from 0 while the text counts from 1, so 1048575 and 16383 are the last
    // row and column.
    EXPECT_EQ(XlsxCellRef(1048575, 16383), u"XFD1048576");
    EXPECT_EQ(XlsxRangeRef(0, 0, 1048575, 16383), u"A1:XFD1048576");
    struct TCase {
        const char *What;
        std::function<void(TOpenXmlWriter &)> Write;
        int Code;
        std::u16string Message;
    };
    // The messages count from 1: row index 1048576 is reported as row 1048577. The range attribute
    // passes true and counts from 1 already, so its 16385 appears unchanged. The first three cases
    // do not touch the writer, because the reference functions themselves refuse.
    const std::vector<TCase> cases = {
        {"a cell one row past", [](TOpenXmlWriter &) { XlsxCellRef(1048576, 0); }, 49, u"Too many rows (1048577)"},
        {"a cell one column past", [](TOpenXmlWriter &) { XlsxCellRef(0, 16384); }, 50, u"Too many columns (16385)"},
        {"a range ending past", [](TOpenXmlWriter &) { XlsxRangeRef(0, 0, 0, 20481); }, 50,
         u"Too many columns (20482)"},
        {"a range attribute",
         [](TOpenXmlWriter &w) { w.WriteAttrRange(u"ref", TXlsCellRange::Create(1, 1, 2, 16385), true); }, 50,
         u"Too many columns (16385)"},
        {"a range list",
         [](TOpenXmlWriter &w) {
             // The first range of the list is valid, so the refusal has to come from checking the
             // later entry as well.
             w.WriteAttrRangeList(
                 u"sqref", {TXlsCellRange::Create(0, 0, 0, 0), TXlsCellRange::Create(0, 16384, 0, 16384)}, false);
         },
         50, u"Too many columns (16385)"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TXmlOnStream x;
        x.Writer.OpenElement(u"e");
        try {
            c.Write(x.Writer);
            // Reached when nothing was thrown. The failure is not fatal, so the remaining cases
            // still run.
            ADD_FAILURE() << "written";
        } catch (const EZoduVerXlsAdapterException &e) {
            EXPECT_EQ(e.ErrorCode(), c.Code);
            EXPECT_NE(e.Message().find(c.Message), std::u16string::npos) << Utf16ToUtf8(e.Message());
        }
    }
}

TEST(OpenXmlWriter, MarkupCompatibility) {
    TXmlOnStream x;
    x.Writer.OpenAlternateContent();
    // Unlike elements opened with OpenElement, the two branches are written even when empty. The
    // choice for 2010 declares the prefix that its Requires attribute names, since a reader looks
    // that prefix up; 2007 becomes the fallback without a condition.
    x.Writer.OpenChoiceOrFallback(TExcelFileFormat::v2010, false);
    x.Writer.CloseElement();
    x.Writer.OpenChoiceOrFallback(TExcelFileFormat::v2007, false);
    x.Writer.CloseElement();
    x.Writer.CloseElement();
    EXPECT_EQ(x.Text(),
              R"(<mc:AlternateContent xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006">)"
              R"(<mc:Choice xmlns:x14="http://schemas.microsoft.com/office/spreadsheetml/2009/9/main")"
              R"( Requires="x14" /><mc:Fallback /></mc:AlternateContent>)");
    TXmlOnStream y;
    try {
        // This version with true as second argument is not supported and ends in an internal
        // error. FAIL in the next line catches the case that it returns normally.
        y.Writer.OpenChoiceOrFallback(TExcelFileFormat::v2013, true);
        FAIL();
    } catch (const EZoduVerXlsAdapterException &e) {
        EXPECT_EQ(e.ErrorCode(), 0);
        EXPECT_EQ(e.Message(), u"ZoduVer: Internal Error");
    }
}

TEST(OpenXmlWriter, PartNamesAndRelationships) {
    TMemoryStream stream;
    {
        TOpenXmlWriter w(&stream, OpenXmlNamespaceTable(false), true);
        // The counter belongs to the prefix: sheets get 1 and 2, and charts start at 1 again.
        // Asking for a name uses up the number without creating a part.
        EXPECT_EQ(w.NextPartName(u"/xl/worksheets/sheet"), u"/xl/worksheets/sheet1.xml");
        EXPECT_EQ(w.NextPartName(u"/xl/worksheets/sheet"), u"/xl/worksheets/sheet2.xml");
        EXPECT_EQ(w.NextPartName(u"/xl/charts/chart"), u"/xl/charts/chart1.xml");
        EXPECT_EQ(w.RelationshipId(3), u"rId3");
        w.CreateXmlPart(u"/xl/worksheets/sheet1.xml", u"ws");
        EXPECT_EQ(w.CurrentPartName(), u"/xl/worksheets/sheet1.xml");
        // A second part of the same name is refused, as a package must not contain one name twice.
        EXPECT_EQ(ErrorOf([&] { w.CreateXmlPart(u"/xl/worksheets/sheet1.xml", u"ws"); }), u"ZoduVer: Internal Error.");
        w.WritePartBytes(u"/xl/media/image1.png", u"image/png", {1});
        w.WritePartBytes(u"/xl/media/image", u"image/x", {1});
        w.WritePartBytes(u"/xl/media/x99999.png", u"image/png", {1});
        // A taken name gets the next number, counted on from the one it ends with: image1.png
        // leads to image2.png. A taken name without a number gets 1, and a free name comes back
        // unchanged. The extension belongs to the comparison, so image1 is free although
        // image1.png exists.
        EXPECT_EQ(w.UniquePartName(u"/xl/media/image1.png"), u"/xl/media/image2.png");
        EXPECT_EQ(w.UniquePartName(u"/xl/media/image"), u"/xl/media/image1");
        EXPECT_EQ(w.UniquePartName(u"/xl/media/new.png"), u"/xl/media/new.png");
        // Only five digits count as the number.
        EXPECT_EQ(w.UniquePartName(u"/xl/media/x99999.png"), u"/xl/media/x100000.png");
        EXPECT_EQ(ErrorOf([&] { w.NewSheetPart(4, false); }), u"ZoduVer: Internal Error.");
        // The second argument selects the international macro sheet, which has its own file name
        // and a relationship type outside the standard's namespaces.
        TSheetRelationship macro = w.NewSheetPart(3, true);
        EXPECT_EQ(macro.PartName, u"/xl/macrosheets/intlsheet1.xml");
        EXPECT_EQ(macro.RelationshipType, u"http://schemas.microsoft.com/office/2006/relationships/xlIntlMacrosheet");
        w.CreateXmlOnStream(stream, false); // leaves no part current
    }
    TOpenXmlWriter noPackage(nullptr, OpenXmlNamespaceTable(true), false);
    // The prefix of the ids differs for this writer. The null stream is not the reason by itself:
    // the fixture above passes null too, with true as last argument, and gets rId3.
    EXPECT_EQ(noPackage.RelationshipId(2), u"flId2");
}

TEST(OpenXmlWriter, PartTreesAndPendingParts) {
    TMemoryStream stream;
    {
        // Nothing calls Close here; the package is finished when the writer goes out of scope, so
        // it may be read only after this block.
        TOpenXmlWriter w(&stream, OpenXmlNamespaceTable(false), true);
        // Takes the name that the tree below also wants, which forces the copy to find another
        // one.
        w.WritePartBytes(u"/xl/embeddings/oleObject1.bin", u"application/vnd.openxmlformats-officedocument.oleObject",
                         {9});
        TPartsAndRelationships tree;
        // The target is relative to the sheet that will own the tree, so it resolves to
        // /xl/embeddings/oleObject1.bin.
        tree.Relationship = {u"rId7", u"../embeddings/oleObject1.bin", u"ole", false};
        tree.ContentType = u"application/vnd.openxmlformats-officedocument.oleObject";
        tree.Bytes = {1, 2};
        auto child = std::make_unique<TPartsAndRelationships>();
        child->Relationship = {u"rId1", u"../media/image1.emf", u"img", false};
        child->ContentType = u"image/x-emf";
        child->Bytes = {3};
        tree.Children.push_back(std::move(child));
        tree.Children.push_back(std::make_unique<TPartsAndRelationships>()); // missing when read
        w.CreateXmlPart(u"/xl/worksheets/sheet1.xml", u"ws");
        // The sheet part is still current, so these bytes are kept until a moment when another
        // part may begin.
        w.AddPendingPart(u"/xl/pending.bin", u"application/pending", {5});
        w.WritePartTree(u"rId7", u"/xl/worksheets/sheet1.xml", tree);
        w.CreateXmlPart(u"/xl/after.xml", u"after");
    }
    TMemoryStream input(stream.Data());
    TPackageReader package(input);
    // The copy got a name of its own; the pending part landed before the next part.
    std::unique_ptr<TPackagePartReader> sheet = package.GetPart(u"/xl/worksheets/sheet1.xml");
    ASSERT_TRUE(sheet);
    // The id stays rId7, because the XML of the sheet refers to it, while the target follows the
    // renamed part.
    EXPECT_EQ(sheet->GetRelationship(u"rId7").Target, u"/xl/embeddings/oleObject2.bin");
    std::unique_ptr<TPackagePartReader> ole = package.GetPart(u"/xl/embeddings/oleObject2.bin");
    ASSERT_TRUE(ole);
    // The first part of that name holds a single 9, so these two bytes show that the right part
    // was reached.
    EXPECT_EQ(ReadWhole(ole->Stream()), std::string("\x01\x02"));
    EXPECT_EQ(ole->GetRelationship(u"rId1").Target, u"/xl/media/image1.emf");
    // The child without content left no relationship behind, which would otherwise point at a part
    // that does not exist.
    EXPECT_EQ(ole->GetAllRelationships().size(), 1u);
    EXPECT_TRUE(package.PartExists(u"/xl/media/image1.emf"));
    EXPECT_EQ(package.GetContentType(u"/xl/pending.bin"), u"application/pending");
}

TEST(PartsAndRelationships, ClonesAreDeepAndTakeOverMovesTheChildren) {
    TPartsAndRelationships root;
    root.Bytes = {1};
    root.ContentType = u"application/root";
    root.Relationship = {u"rId1", u"root.bin", u"r", false};
    auto child = std::make_unique<TPartsAndRelationships>();
    child->Bytes = {2};
    auto grandchild = std::make_unique<TPartsAndRelationships>();
    grandchild->Bytes = {3};
    child->Children.push_back(std::move(grandchild));
    root.Children.push_back(std::move(child));

    std::unique_ptr<TPartsAndRelationships> clone = root.Clone();
    // Changes on two levels of the copy, one replacing a byte and one adding one, must not reach
    // the original tree.
    clone->Children[0]->Children[0]->Bytes[0] = 9;
    clone->Children[0]->Bytes.push_back(8);
    EXPECT_EQ(root.ChildAt(0).ChildAt(0).Bytes, (TBytes{3}));
    EXPECT_EQ(root.ChildAt(0).Bytes, (TBytes{2}));
    EXPECT_EQ(clone->ContentType, root.ContentType);
    EXPECT_EQ(clone->Relationship.Id, u"rId1");

    // Only the children are moved; the bytes, the content type and the relationship stay usable in
    // the source. After this call a child can be reached through the new owner alone.
    std::unique_ptr<TPartsAndRelationships> taken = root.TakeOver();
    EXPECT_TRUE(root.Children.empty());
    ASSERT_EQ(taken->Children.size(), 1u);
    EXPECT_EQ(taken->ChildAt(0).ChildAt(0).Bytes, (TBytes{3}));
    EXPECT_EQ(taken->Bytes, root.Bytes);
    EXPECT_EQ(taken->Relationship.Target, u"root.bin");
    // An index outside the children throws instead of reading past the vector; root has lost its
    // children and refuses even index 0.
    EXPECT_THROW(taken->ChildAt(1), Exception);
    EXPECT_THROW(taken->ChildAt(-1), Exception);
    EXPECT_THROW(root.ChildAt(0), Exception);
}

TEST(OpenXmlWriter, WorkbookOpenedByThePeers) {
    const bool openpyxl = HasOpenpyxl(), libreOffice = HasLibreOffice();
    // Skips if both programs are missing. With one of them present the file is still written and
    // checked by that one.
    if (!openpyxl && !libreOffice)
        GTEST_SKIP() << "neither python3-openpyxl nor LibreOffice is installed";
    TTempFolder folder;
    const std::string file = folder.File("writer.xlsx");
    {
        // The stream lives in this block so that the file is closed before another program opens
        // it.
        TFileStream out(file, true);
        TOpenXmlWriter w(&out, OpenXmlNamespaceTable(false), true);
        const TOpenXmlNamespaces &ns = w.Namespaces();
        w.CreateXmlPart(u"/xl/workbook.xml",
                        u"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
        // An empty source name stands for the package itself; this relationship is how a reader
        // finds the workbook.
        w.AddRelationship(u"", ns.OfficeDocumentRel(), 1);
        w.WriteStartRoot(u"workbook", true);
        w.OpenElement(u"sheets");
        for (int i = 1; i <= 2; ++i) {
            w.OpenElement(u"sheet");
            w.WriteAttrText(u"name", i == 1 ? u"First" : u"Second");
            w.WriteAttrInt(u"sheetId", i);
            // The id is written before the relationship exists. It fits because the loop further
            // down uses the same i when it adds the sheet's relationship to the workbook.
            w.WriteAttrRelId(u"id", i);
            w.CloseElement();
        }
        w.CloseElement();
        w.OpenElement(u"extLst"); // nothing inside: not written
        w.CloseElement();
        w.WriteEndRoot();
        for (int i = 1; i <= 2; ++i) {
            // Name, content type, relationship type and root element come together from one call,
            // so they cannot drift apart for a kind of sheet.
            TSheetRelationship sheet = w.NewSheetPart(0, false);
            w.CreateXmlPart(sheet.PartName, sheet.ContentType);
            w.AddRelationship(u"/xl/workbook.xml", sheet.RelationshipType, i);
            w.WriteStartRoot(sheet.RootElement, false);
            w.OpenElement(u"sheetData");
            w.OpenElement(u"row");
            w.WriteAttrInt(u"r", 1);
            w.OpenElement(u"c");
            // This address counts from 1 and is A1, while the range of the second cell below
            // counts from 0, so row 0 and column 1 are B1.
            w.WriteAttrCellRef(u"r", TCellAddress(1, 1));
            w.WriteElementDouble(u"v", i * 1.5);
            w.CloseElement();
            w.OpenElement(u"c");
            w.WriteAttrRange(u"r", TXlsCellRange::Create(0, 1, 0, 1), false);
            w.WriteAttrText(u"t", u"inlineStr");
            w.OpenElement(u"is");
            w.WriteTElement(u"a & b");
            w.CloseElement();
            w.CloseElement();
            w.CloseElement();
            w.CloseElement();
            w.WriteEndRoot();
        }
        w.Close();
    }
    if (openpyxl) {
        std::string cells;
        ASSERT_EQ(RunPython("import sys, openpyxl\n"
                            "wb = openpyxl.load_workbook(sys.argv[1])\n"
                            "for ws in wb.worksheets:\n"
                            "    print(ws.title, ws['A1'].value, ws['B1'].value)\n",
                            {file}, &cells),
                  0);
        EXPECT_EQ(cells, "First 1.5 a & b\nSecond 3 a & b\n");
    }
    if (libreOffice) {
        ASSERT_EQ(ConvertWithLibreOffice(folder.Path(), file, CsvUtf8Filter), 0);
        std::string csv = folder.Read("out/writer.csv");
        // Only the first line is compared, which holds the single row of the first sheet.
        EXPECT_EQ(csv.substr(0, csv.find('\n')), "1.5,a & b");
    }
}
