// Embedded objects of an .xlsx through the workbook object: stored as other writers store them (an
// oleObjects entry relating the object's data, its picture, a VML placeholder), they come back on
// save with their data parts as read, related from the sheet with the numbers their entries give
// them; LibreOffice reads our file as it reads the original.
#include <gtest/gtest.h>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

std::u16string U(const std::string &text) {
    return Utf8ToUtf16(text);
}

std::string Objects(const std::string &path) {
    std::string view;
    EXPECT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/read_ole.py", path}, &view), 0) << view;
    return view;
}

std::string Count(const std::string &text, const std::string &what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return what + " " + std::to_string(count);
}

// What LibreOffice draws of a package: its frames and images, and the text of A1.
std::string LibreOfficeView(TTempFolder &folder, const std::string &path, const std::string &name) {
    std::string flat;
    EXPECT_EQ(RunProgram({"cat", ConvertWithLibreOffice(folder, path, "fods", name)}, &flat), 0);
    return Count(flat, "<draw:frame") + ", " + Count(flat, "<draw:image") + ", " + Count(flat, ">Pump<");
}

TEST(XlsFileOleObjects, ObjectsComeBackWithTheirDataPicturesAndEntries) {
    TTempFolder folder;
    const std::string original = folder.File("objects.xlsx");
    ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/ole_book.py", original}), 0);
    const std::string read = Objects(original);
    ASSERT_NE(read.find("oleObjects wrapped Requires=x14\noleObject progId=Package dvAspect=DVASPECT_ICON "
                        "shapeId=1025 oleObject /xl/embeddings/oleObject1.bin"),
              std::string::npos)
        << read;

    TXlsFile book;
    book.ReadWorkbookFile(U(original));
    ASSERT_EQ(book.ObjectCount(), 3);
    const std::string ours = folder.File("ours.xlsx");
    book.WriteWorkbookFile(U(ours), ffAutomatic);
    EXPECT_EQ(Objects(ours), read);

    // What we wrote reads back as what we read.
    TXlsFile again;
    again.ReadWorkbookFile(U(ours));
    ASSERT_EQ(again.ObjectCount(), 3);
    const std::string twice = folder.File("twice.xlsx");
    again.WriteWorkbookFile(U(twice), ffAutomatic);
    EXPECT_EQ(Objects(twice), read);

    EXPECT_EQ(LibreOfficeView(folder, ours, "ours"), LibreOfficeView(folder, original, "original"));

    // A binary file has no place for their data; their pictures and the cells still reach LibreOffice.
    const std::string binary = folder.File("ours.xls");
    book.WriteWorkbookFile(U(binary), ffAutomatic);
    EXPECT_EQ(LibreOfficeView(folder, binary, "binary"), LibreOfficeView(folder, original, "original"));
}

} // namespace
} // namespace sheet
