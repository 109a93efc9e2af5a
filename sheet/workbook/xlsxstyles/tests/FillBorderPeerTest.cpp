// Fills and borders against openpyxl and LibreOffice: openpyxl reads the fills and borders we
// write as we wrote them, and we read what openpyxl and LibreOffice write as openpyxl reads it.
#include <unistd.h>

#include <sstream>

#include <gtest/gtest.h>

#include "sheet/model/formats/records/Gradients.h"
#include "sheet/model/values/ExcelColor.h"
#include "sheet/storage/package/OpenXmlNamespaces.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/workbook/xlsxstyles/tests/StylesTestSupport.h"
#include "sheet/storage/xml/XmlReader.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// Describes wb._fills and wb._borders the way DescribeFill and DescribeBorders do.
const char *DescribeScript = R"(
import sys, openpyxl
def num(v):
    return ('%g' % float(v))
def color(c):
    if c is None: return 'none'
    if c.type == 'rgb':
        return 'none' if c.rgb == '00000000' else 'rgb:' + c.rgb.upper()
    if c.type == 'auto' or (c.type == 'indexed' and c.indexed in (64, 65)): return 'auto'
    if c.type == 'theme': s = 'theme:%d' % c.theme
    elif c.type == 'indexed': s = 'indexed:%d' % c.indexed
    else: return 'none'
    if c.tint: s += '~' + num(c.tint)
    return s
def fill(f):
    if f.tagname == 'gradientFill':
        if f.type == 'path':
            s = 'path %s,%s,%s,%s' % (num(f.top), num(f.left), num(f.bottom), num(f.right))
        else:
            s = 'linear ' + num(f.degree)
        for st in f.stop:
            s += ' %s:%s' % (num(st.position), color(st.color))
        return s
    return '%s fg=%s bg=%s' % (f.patternType or 'none', color(f.fgColor), color(f.bgColor))
def side(s):
    if s is None or s.style is None: return 'none'
    return s.style + ':' + color(s.color)
wb = openpyxl.load_workbook(sys.argv[1])
for f in wb._fills: print('fill ' + fill(f))
for b in wb._borders:
    print('border ' + ' '.join(side(x) for x in (b.left, b.right, b.top, b.bottom, b.diagonal)) +
          ' up=%d down=%d' % (1 if b.diagonalUp else 0, 1 if b.diagonalDown else 0))
)";

// Wraps a styles part into the smallest package openpyxl opens.
const char *PackageScript = R"(
import sys, zipfile
styles = open(sys.argv[1]).read()
styles = styles.replace('<fills', '<fonts count="1"><font><sz val="11"/><name val="Calibri"/></font></fonts><fills', 1)
styles = styles.replace('</styleSheet>', '<cellStyleXfs count="1"><xf/></cellStyleXfs>'
                        '<cellXfs count="1"><xf/></cellXfs></styleSheet>')
ns = 'http://schemas.openxmlformats.org/'
with zipfile.ZipFile(sys.argv[2], 'w') as z:
    z.writestr('[Content_Types].xml', '<Types xmlns="' + ns + 'package/2006/content-types">'
      '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
      '<Default Extension="xml" ContentType="application/xml"/>'
      '<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"/>'
      '<Override PartName="/xl/worksheets/sheet1.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>'
      '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"/>'
      '</Types>')
    z.writestr('_rels/.rels', '<Relationships xmlns="' + ns + 'package/2006/relationships">'
      '<Relationship Id="rId1" Type="' + ns + 'officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>'
      '</Relationships>')
    z.writestr('xl/workbook.xml', '<workbook xmlns="' + ns + 'spreadsheetml/2006/main" xmlns:r="' + ns +
      'officeDocument/2006/relationships"><sheets><sheet name="S" sheetId="1" r:id="rId1"/></sheets></workbook>')
    z.writestr('xl/_rels/workbook.xml.rels', '<Relationships xmlns="' + ns + 'package/2006/relationships">'
      '<Relationship Id="rId1" Type="' + ns + 'officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>'
      '<Relationship Id="rId2" Type="' + ns + 'officeDocument/2006/relationships/styles" Target="styles.xml"/>'
      '</Relationships>')
    z.writestr('xl/worksheets/sheet1.xml', '<worksheet xmlns="' + ns + 'spreadsheetml/2006/main"><sheetData/></worksheet>')
    z.writestr('xl/styles.xml', styles)
)";

// A workbook with a cell for each kind of fill and border, by openpyxl.
const char *OpenpyxlWriterScript = R"(
import sys, openpyxl
from openpyxl.styles import PatternFill, GradientFill, Border, Side, Color
wb = openpyxl.Workbook(); ws = wb.active
fills = [PatternFill('solid', fgColor='FFFF0000'), PatternFill('darkTrellis', fgColor=Color(theme=4, tint=0.4), bgColor=Color(indexed=10)),
         PatternFill('gray0625', fgColor='FF00FF00', bgColor='FF0000FF'),
         GradientFill(degree=45, stop=('FF112233', 'FF445566')),
         GradientFill(type='path', left=0.5, right=0.5, top=0.5, bottom=0.5, stop=('FFFFFFFF', 'FF000000'))]
borders = [Border(left=Side('thin', color='FF000000'), bottom=Side('double', color=Color(theme=1))),
           Border(diagonal=Side('dashDot', color='FFFF00FF'), diagonalUp=True, diagonalDown=True),
           Border(top=Side('mediumDashDotDot', color=Color(indexed=12)), right=Side('hair', color='FF808080'))]
for i, f in enumerate(fills): ws.cell(row=i + 1, column=1, value=i).fill = f
for i, b in enumerate(borders): ws.cell(row=i + 1, column=2, value=i).border = b
wb.save(sys.argv[1])
)";

// True when Python starts and the import ends with exit code 0. Both tests ask this first and skip
// otherwise, so a machine without openpyxl reports a skip and not a failure. The captured output
// is not used.
bool HavePeers() {
    std::string out;
    return RunProgram({"/usr/bin/python3", "-c", "import openpyxl"}, &out) == 0;
}

// Splits a script's output into one entry per printed fill or border. Empty lines are dropped, so
// the result can be compared directly with a vector of descriptions.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// Our reading of every fill and border element of a styles part, described.
std::vector<std::string> ReadOurselves(const std::string &styles) {
    std::vector<std::string> out;
    TMemoryStream stream(TBytes(styles.begin(), styles.end()));
    TXmlReader reader(stream);
    // Fills and borders inside dxfs belong to differential formats. The Python script lists only
    // the workbook's own fills and borders, so counting these would add entries that the other
    // side lacks.
    bool inDxfs = false;
    // The loop has no step of its own. The skipping branch calls NextTag, while the two reading
    // branches rely on ReadFill and LoadFromXml to leave the reader beyond the element. An extra
    // NextTag after them could jump over the next fill or border.
    for (bool more = reader.NextTag(); more;) {
        // The start tag sets the flag and the end tag clears it. An empty dxfs element must not
        // set it, since no end tag would follow and everything after it would be skipped.
        if (reader.LocalName() == u"dxfs")
            inDxfs = !reader.IsEndElement() && !reader.IsEmptyElement();
        // End tags are passed over too, otherwise the closing tag of a fill or border would be
        // taken for the start of another one.
        if (inDxfs || reader.IsEndElement() ||
            (reader.LocalName() != u"fill" && reader.LocalName() != u"border")) {
            more = reader.NextTag();
            continue;
        }
        if (reader.LocalName() == u"fill") {
            TZvFillPattern fill;
            // Filled in by ReadFill and needed by the description, which tells a colour that is
            // missing from one that is automatic.
            TFillGivenParts given;
            TXlsxFillReaderWriter::ReadFill(reader, false, given, fill);
            out.push_back("fill " + DescribeFill(fill, given));
        } else if (reader.LocalName() == u"border") {
            TZvBorders borders;
            TXlsxBorderReaderWriter::LoadFromXml(reader, nullptr, nullptr, borders);
            out.push_back("border " + DescribeBorders(borders));
        }
    }
    return out;
}

// Takes the styles part out of a package with Python's zipfile, so that our own package reader
// plays no part in the comparison. A failed run is recorded as a test failure, and whatever was
// captured is still returned.
std::string StylesOf(const TTempFolder &folder, const std::string &xlsx) {
    std::string styles;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile; sys.stdout.write(zipfile.ZipFile(sys.argv[1]).read('xl/styles.xml')"
                          ".decode('utf-8'))",
                          folder.File(xlsx)},
                         &styles),
              0);
    return styles;
}

// One list of expected descriptions, made from the model, is held against two readings of the same
// styles part: openpyxl's, after the part is wrapped into a package, and our own, straight from
// the written text. A mistake that our writer and reader share would still show in openpyxl's
// reading.
TEST(FillBorderPeer, OpenpyxlReadsWhatWeWrite) {
    if (!HavePeers())
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl (package python3-openpyxl) is not installed";
    // Each fill travels with the parts it counts as given, because both WriteFill and DescribeFill
    // need them.
    std::vector<std::pair<TZvFillPattern, TFillGivenParts>> fills;
    // Adds a pattern fill with its pattern and both colours marked as given, so each colour takes
    // part in the comparison.
    auto pattern = [&](int type, TExcelColor fg, TExcelColor bg) {
        TZvFillPattern f;
        f.InitDefault();
        f.Pattern = type;
        f.FgColor = fg;
        f.BgColor = bg;
        fills.push_back({f, {true, true, true}});
    };
    // The automatic backgrounds use the kind that belongs to the pattern: 2 behind a pattern other
    // than solid, 1 behind a solid fill.
    pattern(psNone, TExcelColor::FromArgb(0xFF102030), TExcelColor::FromAutomatic(2));
    pattern(psSolid, TExcelColor::FromArgb(0xFFFF0000), TExcelColor::FromAutomatic(1));
    pattern(psLightTrellis, ExcelColorFromTheme(5, -0.5), ExcelColorFromIndex(3));
    pattern(psGray0625, ExcelColorFromTheme(0), TExcelColor::FromArgb(0xFF00FF00));
    {
        TZvFillPattern f;
        f.InitDefault();
        // Both gradients are built from the same stops, so their descriptions differ only in type
        // and geometry. One stop has a theme colour and the other an RGB colour, which covers both
        // ways of writing a stop's colour.
        auto stops = std::make_shared<std::vector<TGradientStop>>();
        stops->push_back(TGradientStop::Create(ExcelColorFromTheme(4), 0));
        stops->push_back(TGradientStop::Create(TExcelColor::FromArgb(0xFF00B050), 1));
        f.SetGradient(TExcelLinearGradient::CreateGradient(stops, 135));
        // A gradient counts as the pattern being given. The foreground and background flags stay
        // off because its colours are in the stops.
        fills.push_back({f, {true, false, false}});
        // The four edges all differ, so edges swapped in writing or reading would show in the
        // description.
        f.SetGradient(TExcelRectangularGradient::CreateGradient(stops, 0.2, 0.3, 0.8, 0.7));
        fills.push_back({f, {true, false, false}});
    }
    // The first border keeps its defaults and covers the case in which no side has a line.
    std::vector<TZvBorders> borders(3);
    for (auto &b : borders)
        b.InitDefault();
    borders[1].Left = TZvOneBorder::Create(bsThin, TExcelColor::FromArgb(0xFF000000));
    borders[1].Bottom = TZvOneBorder::Create(bsMediumDashDotDot, ExcelColorFromTheme(1, 0.25));
    borders[2].Diagonal = TZvOneBorder::Create(bsSlantDashDot, ExcelColorFromIndex(5));
    // The direction is kept apart from the diagonal's line: dbBoth has to come back as up=1
    // down=1.
    borders[2].DiagonalStyle = dbBoth;
    borders[2].Top = TZvOneBorder::Create(bsDouble, TExcelColor::FromArgb(0xFFABCDEF));

    std::string styles;
    std::vector<std::string> expected;
    {
        TMemoryStream stream;
        TOpenXmlWriter w(nullptr, OpenXmlNamespaceTable(false), true);
        w.CreateXmlOnStream(stream, false);
        // The root is written without a prefix. PackageScript looks for the literal texts "<fills"
        // and "</styleSheet>" to insert fonts and cell formats, and would find neither if the
        // elements had prefixes.
        w.WriteStartRootNs(u"styleSheet", u"", OpenXmlNamespaceTable(false).MainNamespace());
        w.OpenElementEx(u"fills", false);
        w.WriteAttrInt(u"count", static_cast<int>(fills.size()));
        for (auto &[f, given] : fills) {
            TXlsxFillReaderWriter::WriteFill(w, f, given, false);
            // Descriptions are collected in the order of writing, first all fills and then all
            // borders, which is also the order in which the script prints them.
            expected.push_back("fill " + DescribeFill(f, given));
        }
        w.CloseElement();
        w.OpenElementEx(u"borders", false);
        w.WriteAttrInt(u"count", static_cast<int>(borders.size()));
        for (auto &b : borders) {
            TXlsxBorderReaderWriter::WriteBorder(w, b, false, nullptr, nullptr);
            expected.push_back("border " + DescribeBorders(b));
        }
        w.CloseElement();
        w.WriteEndRoot();
        // Flushed before the bytes are taken from the stream, so that nothing the writer still
        // holds is missing from the copy.
        w.Flush();
        styles.assign(stream.Data().begin(), stream.Data().end());
    }
    TTempFolder folder;
    folder.Write("styles.xml", styles);
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", PackageScript, folder.File("styles.xml"), folder.File("ours.xlsx")}),
              0);
    std::string described;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", DescribeScript, folder.File("ours.xlsx")}, &described), 0);
    // openpyxl adds its own default fill after ours.
    std::vector<std::string> read = Lines(described);
    // The next step forms an iterator at fills.size(), which is valid only if at least that many
    // lines came back. The assertion ends the test before a short result could be indexed.
    ASSERT_GE(read.size(), expected.size());
    // Only lines after our six fills are searched, so none of ours can be removed. The border
    // lines in that range begin with another word and stay.
    read.erase(std::remove(read.begin() + fills.size(), read.end(), "fill none fg=none bg=none"), read.end());
    EXPECT_EQ(read, expected);
    EXPECT_EQ(ReadOurselves(styles), expected);
}

// openpyxl is the reference in both halves: its description of a package must equal ours of the
// same styles part. The first half reads the file openpyxl wrote, the second the same workbook
// after LibreOffice has converted it.
TEST(FillBorderPeer, WeReadWhatOpenpyxlAndLibreOfficeWrite) {
    if (!HavePeers())
        GTEST_SKIP() << "/usr/bin/python3 with openpyxl (package python3-openpyxl) is not installed";
    TTempFolder folder;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", OpenpyxlWriterScript, folder.File("peer.xlsx")}), 0);
    std::string described;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", DescribeScript, folder.File("peer.xlsx")}, &described), 0);
    EXPECT_EQ(ReadOurselves(StylesOf(folder, "peer.xlsx")), Lines(described));

    // The comparison with openpyxl's file has already run here, so a missing LibreOffice leaves
    // out only the conversion.
    if (access("/usr/bin/soffice", X_OK) != 0)
        GTEST_SKIP() << "LibreOffice (soffice, package libreoffice-calc-nogui) is not installed";
    std::string log;
    // The profile folder lies in the temporary folder, which keeps the run apart from the user's
    // settings and from an office instance already open. The converted file keeps its name, so it
    // arrives as lo/peer.xlsx.
    ASSERT_EQ(RunProgram({"/usr/bin/soffice", "-env:UserInstallation=file://" + folder.File("profile"), "--headless",
                          "--convert-to", "xlsx", "--outdir", folder.File("lo"), folder.File("peer.xlsx")},
                         &log),
              0)
        << log;
    std::string loDescribed;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c", DescribeScript, folder.File("lo/peer.xlsx")}, &loDescribed), 0);
    std::vector<std::string> ours = ReadOurselves(StylesOf(folder, "lo/peer.xlsx"));
    EXPECT_EQ(ours, Lines(loDescribed));
    // Equal lists alone would also pass if the conversion had lost the diagonal on both sides.
    // This asks for the border itself: four outer sides without a line, then the dashDot diagonal
    // running both ways.
    EXPECT_NE(std::find(ours.begin(), ours.end(), "border none none none none dashDot:rgb:FFFF00FF up=1 down=1"),
              ours.end());
}

} // namespace
} // namespace sheet
