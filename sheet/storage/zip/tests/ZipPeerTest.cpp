// Our archives against unzip and Python's zipfile, and theirs (deflated, stored, commented, with
// data descriptors, zip64, from the zip program) read by us.
#include <gtest/gtest.h>

#include <sstream>

#include "ZipTestSupport.h"
#include "sheet/storage/xml/XmlReader.h"

using namespace sheet;

namespace {

// Repeatable data that hardly compresses. The unsigned seed wraps at 32 bits by design, and each
// byte comes from bits 16 to 23, as the low bits of such a generator repeat after a short cycle.
std::string Pseudorandom(std::size_t size, std::uint32_t seed) {
    std::string data(size, '\0');
    for (char &c : data) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
    }
    return data;
}

// Whole units are appended until the size is reached, then the surplus is cut off, so the last
// unit may be partial. The unit must not be empty unless the size is 0, or the loop would not end.
std::string Repeated(const std::string &unit, std::size_t size) {
    std::string data;
    while (data.size() < size)
        data += unit;
    data.resize(size);
    return data;
}

// The newline that ends the last line yields no empty extra line, so the count equals the number
// of lines printed.
std::vector<std::string> SplitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Prints name, method, UTF-8 flag and year for each entry, parted by tabs, and writes its data to
// a file named by its index. A CRC mismatch trips the assert, and the exit code is then no longer
// 0.
const char *const PythonListing = R"(
import sys, zipfile, os
z = zipfile.ZipFile(sys.argv[1])
assert z.testzip() is None
for i, info in enumerate(z.infolist()):
    open(os.path.join(sys.argv[2], str(i)), 'wb').write(z.read(info))
    print('%s\t%d\t%d\t%d' % (info.filename, info.compress_type, info.flag_bits & 0x800, info.date_time[0]))
)";

} // namespace

TEST(ZipPeer, OurArchivesPassUnzipAndPython) {
    const std::vector<TTestEntry> entries = {
        {"xl/workbook.xml", Repeated("<row r=\"1\"><c t=\"s\"><v>12</v></c></row>", 50000)},
        {"xl/media/image1.png", Pseudorandom(20000, 7)},
        {"\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF/\xE8\xA1\xA8.xml", "<x/>"},
        {"folder/", ""},
        {"empty.xml", ""},
        {"big.bin", Pseudorandom(300000, 9)},
        {"stored.xml", "<stored/>", 0},
    };
    TTempFolder folder;
    folder.Write("ours.zip", WriteArchive(entries));
    // unzip takes names of an archive made on MS-DOS (version made by 45) as code page 437 despite
    // the UTF-8 flag, so it checks the entries with ASCII names.
    std::vector<TTestEntry> ascii = entries;
    // Index 2 is the entry with the Japanese name; the position has to follow any change in the
    // list above.
    ascii.erase(ascii.begin() + 2);
    folder.Write("ascii.zip", WriteArchive(ascii));
    std::string unzipOut;
    EXPECT_EQ(RunProgram({"unzip", "-t", folder.File("ascii.zip")}, &unzipOut), 0) << unzipOut;
    std::string listing;
    ASSERT_EQ(RunPython(PythonListing, {folder.File("ours.zip"), folder.Path()}, &listing), 0);
    std::vector<std::string> lines = SplitLines(listing);
    ASSERT_EQ(lines.size(), entries.size());
    // In the order of the entries: the picture and the folder are stored by name, "stored.xml" by
    // request, and the rest deflated, even the empty one and the incompressible "big.bin".
    const char *const methods[] = {"8", "0", "8", "0", "8", "8", "0"};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // 2048 is the UTF-8 flag 0x800 in decimal, and 1980 the year of the fixed time stamp.
        EXPECT_EQ(lines[i], entries[i].Name + "\t" + methods[i] + "\t2048\t1980");
        EXPECT_EQ(folder.Read(std::to_string(i)), entries[i].Data) << entries[i].Name;
    }
}

TEST(ZipPeer, PythonArchivesReadByUs) {
    // Each archive: its entries written beside it as files named archive.index.
    const char *const script = R"(
import sys, zipfile, os
out = sys.argv[1]
def content(i, n):
    return (('entry %d line\n' % i) * n).encode()
def write(name, files, **kw):
    z = zipfile.ZipFile(os.path.join(out, name), 'w', **kw)
    for i, (entry, method, data) in enumerate(files):
        z.writestr(zipfile.ZipInfo(entry, (2001, 2, 3, 4, 5, 6)), data, compress_type=method)
        open(os.path.join(out, '%s.%d' % (name, i)), 'wb').write(data)
    return z
files = [('a.xml', zipfile.ZIP_DEFLATED, content(1, 3000)), ('b/c.png', zipfile.ZIP_STORED, content(2, 10)),
         ('empty', zipfile.ZIP_DEFLATED, b''), ('\u00e9t\u00e9.txt', zipfile.ZIP_DEFLATED, content(3, 5))]
z = write('plain.zip', files)
z.comment = b'c' * 100
z.close()
zipfile.ZIP64_LIMIT = 50
zipfile.ZIP_FILECOUNT_LIMIT = 2
write('zip64.zip', files).close()
z = zipfile.ZipFile(os.path.join(out, 'forced.zip'), 'w', zipfile.ZIP_DEFLATED)
with z.open('forced.xml', 'w', force_zip64=True) as f:
    f.write(content(4, 100))
open(os.path.join(out, 'forced.zip.0'), 'wb').write(content(4, 100))
z.close()
)";
    TTempFolder folder;
    ASSERT_EQ(RunPython(script, {folder.Path()}), 0);
    // "plain.zip" ends in a 100-byte comment. "zip64.zip" is written with the module's limits
    // lowered to 50 bytes and 2 entries, so small data gets zip64 records. "forced.zip" has a
    // zip64 field its sizes do not need, and holds a single entry.
    for (const char *archive : {"plain.zip", "zip64.zip", "forced.zip"}) {
        SCOPED_TRACE(archive);
        std::vector<std::pair<std::string, std::string>> read = ReadArchive(folder.Read(archive));
        ASSERT_EQ(read.size(), std::string(archive) == "forced.zip" ? 1u : 4u);
        for (std::size_t i = 0; i < read.size(); ++i)
            EXPECT_EQ(read[i].second, folder.Read(std::string(archive) + "." + std::to_string(i))) << read[i].first;
        if (read.size() == 4) {
            EXPECT_EQ(read[3].first, "\xC3\xA9t\xC3\xA9.txt");
        }
    }

    // Written into a pipe, zipfile cannot seek back and follows each entry with a data descriptor.
    const char *const streamed = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED)
z.writestr('d.xml', b'descriptor ' * 500)
with z.open('s.bin', 'w') as f:
    f.write(bytes(range(256)) * 40)
z.close()
)";
    std::string piped;
    ASSERT_EQ(RunPython(streamed, {}, &piped), 0);
    // Covers every byte value, including zero and line ends, so a change made to the data on its
    // way through the pipe would show.
    std::string bytes256;
    for (int i = 0; i < 256; ++i)
        bytes256 += static_cast<char>(i);
    // The archive begins with a local header, whose flags are at offset 6. Without this check the
    // test could pass on an archive that has no descriptors at all.
    ASSERT_NE(Get16At(piped, 6) & 8, 0); // data descriptor flag
    std::vector<std::pair<std::string, std::string>> read = ReadArchive(piped);
    ASSERT_EQ(read.size(), 2u);
    // "descriptor " is 11 bytes, and 500 of them make 5500.
    EXPECT_EQ(read[0].second, Repeated("descriptor ", 5500));
    EXPECT_EQ(read[1].second, Repeated(bytes256, 256 * 40));
}

TEST(ZipPeer, ZipProgramArchivesReadByUs) {
    TTempFolder folder;
    const std::string first = Repeated("zip program text ", 40000), second = Pseudorandom(5000, 3);
    folder.Write("one.xml", first);
    folder.Write("two.bin", second);
    const std::vector<std::vector<std::string>> commands = {
        {"zip", "-q", "-j", "-X", folder.File("deflated.zip"), folder.File("one.xml"), folder.File("two.bin")},
        {"zip", "-q", "-j", "-0", folder.File("stored.zip"), folder.File("one.xml"), folder.File("two.bin")},
        {"zip", "-q", "-j", "-fz", folder.File("zip64.zip"), folder.File("one.xml"), folder.File("two.bin")},
    };
    // The archive path has to stay at index 4 of each command, since it is both the trace label
    // and the source of the name read back. The option -j drops the folders, so the entries are
    // called just "one.xml" and "two.bin".
    for (const std::vector<std::string> &command : commands) {
        SCOPED_TRACE(command[4]);
        ASSERT_EQ(RunProgram(command), 0);
        // Cuts off the folder path and the slash after it, as Read takes a name within the folder.
        std::vector<std::pair<std::string, std::string>> read =
            ReadArchive(folder.Read(command[4].substr(folder.Path().size() + 1)));
        ASSERT_EQ(read.size(), 2u);
        EXPECT_EQ(read[0], std::make_pair(std::string("one.xml"), first));
        EXPECT_EQ(read[1], std::make_pair(std::string("two.bin"), second));
    }
}

// The XML is parsed while it is being inflated, with no copy of the part in between. The part
// begins with a byte order mark, which the XML reader has to accept.
TEST(ZipPeer, XmlReaderWalksAPartStraightFromItsEntry) {
    TTempFolder folder;
    const char *const script = R"(
import sys, zipfile
z = zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED)
rows = ''.join('<row r="%d"><c><v>%d</v></c></row>' % (i, i * i) for i in range(1, 20001))
z.writestr('xl/worksheets/sheet1.xml', '\ufeff<?xml version="1.0"?><worksheet xmlns="urn:s"><sheetData>'
           + rows + '</sheetData></worksheet>')
z.close()
)";
    ASSERT_EQ(RunPython(script, {folder.File("book.xlsx")}), 0);
    TZippyReader reader(true);
    reader.Open(new TFileStream(folder.File("book.xlsx"), false), true);
    // Declared after the reader and before the XML reader, so that each is destroyed before the
    // stream it reads from.
    std::unique_ptr<TStream> part = reader.OpenEntry(u"xl/worksheets/sheet1.xml");
    TXmlReader xml(*part);
    long long sum = 0;
    int rows = 0;
    bool have = xml.NextTag();
    while (have) {
        if (xml.LocalName() == u"row" && !xml.IsEndElement())
            ++rows;
        if (xml.LocalName() == u"v" && !xml.IsEndElement()) {
            sum += xml.ReadValueAsInt();
            // ReadValueAsInt has already moved past the start tag, so the loop looks at the
            // current tag again; calling NextTag here as well could skip one.
            continue;
        }
        have = xml.NextTag();
    }
    EXPECT_EQ(rows, 20000);
    // The sum of the squares from 1 to n is n(n + 1)(2n + 1) / 6, here 2,666,866,670,000. Each
    // value is at most 400,000,000 and fits an int, but the sum and this product need 64 bits.
    EXPECT_EQ(sum, 20000LL * 20001 * 40001 / 6);
}
