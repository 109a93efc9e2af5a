// The macro project and the kept streams of an opened compound file: project bytes set on a
// workbook go into the package's project part (read back by zipfile and reopened), an .xls whose
// compound file holds a project storage and a shared-workbook log hands the storage out as a
// compound file of its own, and dropping either leaves it out of the next save, which olefile and
// xlrd read.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/ole2/tests/CfbBuilder.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// The zero in the middle and the 0xFF at the end would show a project that was cut at a zero byte
// or converted as text on its way through the package. The bytes are no compound file; the tests
// only store and compare them.
const TBytes Project = {'v', 'b', 'a', 0, 1, 2, 3, 0xFF};

// The entries of a compound file as olefile lists them, one path a line.
std::string OleEntries(const std::string &path) {
    std::string out;
    // EXPECT rather than ASSERT, since gtest's ASSERT macros return without a value and so compile
    // only in void functions. After a failed run the caller goes on with whatever text came back.
    EXPECT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, olefile\n"
                          "f = olefile.OleFileIO(sys.argv[1])\n"
                          "for e in sorted('/'.join(p) for p in f.listdir(streams=True, storages=True)): print(e)",
                          path},
                         &out),
              0)
        << path;
    return out;
}

// Copies the workbook stream out of a saved .xls so that the fixture can pack it again beside
// other entries. FindStream has to come first: StreamSize and ReadFromStream take no name and work
// on the stream it selected.
TBytes WorkbookStream(const std::string &path) {
    TFileStream stream(path, false);
    TOle2File file(stream);
    file.FindStream(u"Workbook");
    TBytes bytes(static_cast<std::size_t>(file.StreamSize()));
    file.ReadFromStream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

TEST(XlsFileMacros, ProjectBytesGoIntoThePackageAndComeBackFromIt) {
    TTempFolder folder;
    TXlsFile book;
    book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    book.WriteCellText(1, 1, -1, u"macro book");
    book.SetVbaBytes({});
    EXPECT_FALSE(book.HasMacros()) << "empty bytes change nothing";
    EXPECT_FALSE(book.HasVbaBytes());
    EXPECT_TRUE(book.GetMacroBytes().empty());
    book.SetVbaBytes(Project);
    EXPECT_TRUE(book.HasMacros());
    EXPECT_TRUE(book.HasVbaBytes());
    EXPECT_EQ(book.GetMacroBytes(), Project);

    const std::string saved = folder.File("macros.xlsm");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffXlsm, nullptr, u'\t');
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile\n"
                          "print(zipfile.ZipFile(sys.argv[1]).read('xl/vbaProject.bin').hex())",
                          saved},
                         &out),
              0);
    // Project in hex: v, b and a are 76, 62 and 61, followed by 00 01 02 03 and ff; print adds the
    // line end.
    EXPECT_EQ(out, "76626100010203ff\n");
    TXlsFile reopened(Utf8ToUtf16(saved));
    EXPECT_TRUE(reopened.HasMacros());
    EXPECT_EQ(reopened.GetMacroBytes(), Project);

    // The removal is tried on the reopened workbook, so what goes is a project that was loaded
    // from a package and not one just set in memory.
    reopened.RemoveMacros();
    EXPECT_FALSE(reopened.HasMacros());
    EXPECT_FALSE(reopened.HasVbaBytes());
    const std::string plain = folder.File("plain.xlsx");
    reopened.WriteWorkbookFile(Utf8ToUtf16(plain), ffXlsx, nullptr, u'\t');
    // The first line printed lists the package entries with "vba" in their name, which must be
    // none; the second shows that openpyxl still opens the package and finds the text. The
    // comparison below also relies on RunProgram replacing the hex line that out still holds.
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, zipfile, openpyxl\n"
                          "print([n for n in zipfile.ZipFile(sys.argv[1]).namelist() if 'vba' in n.lower()])\n"
                          "print(openpyxl.load_workbook(sys.argv[1]).active['A1'].value)",
                          plain},
                         &out),
              0);
    EXPECT_EQ(out, "[]\nmacro book\n");
}

// SetUp builds the file anew for each test, so what one test drops or saves cannot reach the
// other.
class XlsFileKeptStreams : public ::testing::Test {
protected:
    // An .xls of ours, flagged as carrying macros, repacked with a project storage and a
    // shared-workbook log beside its workbook stream.
    void SetUp() override {
        TXlsFile book;
        book.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
        book.WriteCellText(1, 1, -1, u"kept");
        // The project bytes serve here to have the workbook written as one with macros. Only the
        // workbook stream of plain.xls is used further; the storage that the tests find comes from
        // the list below.
        book.SetVbaBytes(Project);
        const std::string plain = folder.File("plain.xls");
        book.WriteWorkbookFile(Utf8ToUtf16(plain), ffXls, nullptr, u'\t');
        // Parentheses, not braces: 300 bytes of 0x4D and 100 of 0x44. The tests look at entry
        // names alone, so the contents need not be a real module.
        const cfbtest::Bytes module(300, 0x4D), dir(100, 0x44);
        // An entry is its name, its kind (1 a storage, 2 a stream), the index of its parent in
        // this list or -1 for the root, and its bytes. VBA, entry 2, lies in entry 1, and dir and
        // Module1 lie in entry 2, so an entry put in further up shifts the parent numbers below
        // it.
        const auto built = cfbtest::Build({{u"Workbook", 2, -1, WorkbookStream(plain)},
                                           {u"_VBA_PROJECT_CUR", 1, -1, {}},
                                           {u"VBA", 1, 1, {}},
                                           {u"dir", 2, 2, dir},
                                           {u"Module1", 2, 2, module},
                                           {u"PROJECT", 2, 1, {'I', 'D', '='}},
                                           {u"User Names", 2, -1, {1, 2, 3}},
                                           {u"Revision Log", 2, -1, {4, 5, 6}}});
        path = folder.File("kept.xls");
        // Built from iterators, the string keeps the zero bytes that a plain character pointer
        // would end at.
        folder.Write("kept.xls", std::string(built.File.begin(), built.File.end()));
    }
    TTempFolder folder;
    std::string path;
};

TEST_F(XlsFileKeptStreams, TheProjectStorageIsHandedOutAndDroppedWithTheMacroFlag) {
    TXlsFile book(Utf8ToUtf16(path));
    ASSERT_TRUE(book.HasMacros());
    EXPECT_FALSE(book.HasVbaBytes()) << "an .xls keeps its project in the compound file";
    const TBytes storage = book.GetMacroBytes();
    folder.Write("project.bin", std::string(storage.begin(), storage.end()));
    // The storage's children stand at the root of the new file, without _VBA_PROJECT_CUR in front.
    // Python sorts capitals before small letters, hence Module1 before dir.
    EXPECT_EQ(OleEntries(folder.File("project.bin")), "PROJECT\nVBA\nVBA/Module1\nVBA/dir\n");

    // A save before the removal shows that the writer does carry the storage along, so its absence
    // from after.xls comes from RemoveMacros.
    const std::string before = folder.File("before.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(before), ffXls, nullptr, u'\t');
    EXPECT_NE(OleEntries(before).find("_VBA_PROJECT_CUR/VBA/Module1\n"), std::string::npos);

    book.RemoveMacros();
    EXPECT_FALSE(book.HasMacros());
    EXPECT_TRUE(book.GetMacroBytes().empty());
    const std::string after = folder.File("after.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(after), ffXls, nullptr, u'\t');
    const std::string entries = OleEntries(after);
    // The shorter text matches the storage itself and the paths below it, so nothing of the
    // project may be left.
    EXPECT_EQ(entries.find("_VBA_PROJECT"), std::string::npos) << entries;
    EXPECT_NE(entries.find("User Names\n"), std::string::npos) << "only the project goes";
    std::string out;
    ASSERT_EQ(RunProgram({"/usr/bin/python3", "-c",
                          "import sys, xlrd\nprint(xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).cell_value(0, 0))",
                          after},
                         &out),
              0);
    EXPECT_EQ(out, "kept\n");
    // Opened again, the file must show no macros by either sign, the storage or what SetVbaBytes
    // had left in the workbook stream.
    TXlsFile reopened(Utf8ToUtf16(after));
    EXPECT_FALSE(reopened.HasMacros());
}

// The log consists of two root streams, User Names and Revision Log, and one call has to drop both
// while the project storage beside them stays.
TEST_F(XlsFileKeptStreams, TheSharedWorkbookLogIsFoundAndDropped) {
    TXlsFile book(Utf8ToUtf16(path));
    EXPECT_TRUE(book.HasSharedWorkbookLog());
    book.RemoveSharedWorkbookLog();
    EXPECT_FALSE(book.HasSharedWorkbookLog());
    const std::string after = folder.File("after.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(after), ffXls, nullptr, u'\t');
    const std::string entries = OleEntries(after);
    EXPECT_EQ(entries.find("User Names"), std::string::npos) << entries;
    EXPECT_EQ(entries.find("Revision Log"), std::string::npos) << entries;
    EXPECT_NE(entries.find("_VBA_PROJECT_CUR/PROJECT\n"), std::string::npos) << "only the log goes";
    EXPECT_TRUE(TXlsFile(Utf8ToUtf16(after)).HasMacros());

    // A workbook created in memory has no opened file behind it, so it can have neither a log nor
    // unknown parts.
    TXlsFile fresh;
    fresh.CreateEmptyWorkbook(1, TExcelFileFormat::v2010);
    EXPECT_FALSE(fresh.HasSharedWorkbookLog());
    EXPECT_FALSE(fresh.HasUnknownParts());
}

// A TXlsFile holds no workbook until one is created or read. The calls below must then raise core
// error 2 instead of answering false or returning empty bytes.
TEST(XlsFileMacros, WithoutAWorkbookEveryMemberRaisesNoOpenFile) {
    TXlsFile none;
    EXPECT_EQ(CoreErrorOf([&] { none.HasMacros(); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.RemoveMacros(); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.GetMacroBytes(); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.SetVbaBytes(Project); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.HasSharedWorkbookLog(); }), 2);
    EXPECT_EQ(CoreErrorOf([&] { none.HasUnknownParts(); }), 2);
}

} // namespace
} // namespace sheet
