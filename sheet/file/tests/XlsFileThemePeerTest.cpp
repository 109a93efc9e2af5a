// A theme that is not the default one, read from the THEME record of an .xls: LibreOffice writes
// no THEME record, so its .xls gets one carrying a theme package written with openpyxl's theme
// XML. The file object reports the package's colours and fonts, saves the record as it came,
// writes a changed theme anew, and falls back to the default theme for a package it cannot read.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/system/CodePage.h"
#include "sheet/file/XlsFile.h"
#include "sheet/file/tests/ErrorCodes.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/values/Trace.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/document/tests/WorkbookFiles.h"
#include "sheet/workbook/styles/ThemeRecord.h"
#include "testing/TempFolder.h"

namespace sheet {
namespace {

// In a BIFF stream this record closes the globals and then each sheet in turn, so the first one
// met marks the end of the globals.
constexpr std::uint16_t EofId = 0x000A;

// SetUp leaves two ingredients, a LibreOffice .xls without a THEME record and the bytes of a theme
// package. The tests join them through WithTheme, either as they are or damaged, and compare
// records through ThemeRecordOf. A failed ASSERT in SetUp keeps the test body from running on
// half-made input.
class XlsFileThemePeer : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/lo_book.py", folder.File("book.xlsx")}), 0);
        source = ConvertWithLibreOffice(folder, folder.File("book.xlsx"), "xls", "lo");
        ASSERT_EQ(RunProgram({"/usr/bin/python3", KV_TEST_DATA "/theme_package.py", folder.File("theme.zip")}), 0);
        std::ifstream zip(folder.File("theme.zip"), std::ios::binary);
        package.assign(std::istreambuf_iterator<char>(zip), std::istreambuf_iterator<char>());
        // A zip that could not be opened leaves the package empty and stops here. The damage test
        // also relies on this size, since it changes bytes 200 to 399 in place.
        ASSERT_GT(package.size(), 1000u);
    }

    // LibreOffice's file with a THEME record (header, version 0, then package) before the
    // globals' end.
    std::string WithTheme(const TBytes &themePackage, const std::string &name) {
        TBytes theme(16, 0);
        // The header begins with the record's own number, 0x0896, low byte first. The remaining 14
        // bytes stay zero and cover the rest of the header and the version.
        theme[0] = 0x96;
        theme[1] = 0x08;
        theme.insert(theme.end(), themePackage.begin(), themePackage.end());
        // 8224 bytes is the most a BIFF8 record body holds, and the theme goes out as one record
        // with no CONTINUE, so the package may take at most 8224 - 16 = 8208 bytes. EXPECT is used
        // because ASSERT cannot return from a function with a result.
        EXPECT_LE(theme.size(), 8224u);
        TBytes stream;
        bool placed = false;
        for (const TRawRecord &r : Records(ReadWorkbook(source))) {
            // Appends one record: number and body length as 16-bit values, low byte first, then
            // the body. A body of 2000 bytes (0x07D0) gets the length bytes D0 07.
            auto put = [&](std::uint16_t id, const TBytes &body) {
                for (std::uint16_t v : {id, static_cast<std::uint16_t>(body.size())}) {
                    stream.push_back(static_cast<std::uint8_t>(v));
                    stream.push_back(static_cast<std::uint8_t>(v >> 8));
                }
                stream.insert(stream.end(), body.begin(), body.end());
            };
            // The flag limits the insertion to the first EOF; without it each sheet would get a
            // THEME record before its end too.
            if (r.Id == EofId && !placed) {
                put(TThemeRecord::Id, theme);
                placed = true;
            }
            put(r.Id, r.Body);
        }
        const std::string path = folder.File(name);
        TFileStream input(source, false);
        TFileStream output(path, true);
        // Both streams are declared before the file object that works on them, so they outlive it.
        TOle2File file(input);
        file.PrepareForWrite(output, u"Workbook", {});
        file.WritePlainBytes(stream, static_cast<int>(stream.size()));
        file.FinishWrite();
        return path;
    }

    // Gives the body of the first THEME record, header included, or nothing when there is none.
    // Files from WithTheme have one, so a save that drops the record compares unequal to them.
    static TBytes ThemeRecordOf(const std::string &path) {
        for (const TRawRecord &r : Records(ReadWorkbook(path)))
            if (r.Id == TThemeRecord::Id)
                return r.Body;
        return {};
    }

    TTempFolder folder;
    // Path of the .xls without a theme. WithTheme reads it and writes under another name, so one
    // test can build several files from it.
    std::string source;
    TBytes package;
};

// The mask drops the top byte, so a colour set as 0xFFABCDEF compares as 0xABCDEF.
std::uint32_t Rgb(TXlsFile &book, int themeColor) {
    return DrawingColorRgb(book.ThemeColorDefinition(themeColor)) & 0xFFFFFF;
}

TEST_F(XlsFileThemePeer, ColoursAndFontsAreThePackagesAndTheRecordIsSavedAsItCame) {
    const std::string path = WithTheme(package, "themed.xls");
    TXlsFile book;
    book.ReadWorkbookFile(Utf8ToUtf16(path));
    EXPECT_EQ(book.ThemeForReading()->GetName(), u"Plant Theme");
    // Indices whose colours compare as plain RGB; 5 and 1 are of other kinds and are checked
    // separately below.
    const struct {
        int Color;
        std::uint32_t Rgb;
    } colors[] = {{4, 0x123456}, {6, 0x9BBB59}, {9, 0xF79646}, {10, 0x0000FF}, {3, 0x1F497D}};
    for (const auto &c : colors)
        EXPECT_EQ(Rgb(book, c.Color), c.Rgb) << c.Color;
    // A colour by hue, saturation and luminance with a transform, and the window text colour.
    const TDrawingColor accent2 = book.ThemeColorDefinition(5);
    ASSERT_EQ(accent2.Kind, dcHSL);
    EXPECT_DOUBLE_EQ(accent2.Hsl.Hue, 120);
    EXPECT_DOUBLE_EQ(accent2.Hsl.Saturation, 0.5);
    EXPECT_DOUBLE_EQ(accent2.Hsl.Lightness, 0.4);
    ASSERT_EQ(accent2.TransformList.size(), 1u);
    EXPECT_EQ(accent2.TransformList[0].Kind, 16); // lumMod
    EXPECT_DOUBLE_EQ(accent2.TransformList[0].Value, 0.75);
    EXPECT_EQ(book.ThemeColorDefinition(1).Kind, dcSystem);
    // 257 is 256 + 1 and must give the same colour as 1.
    EXPECT_EQ(book.ThemeColorDefinition(257), book.ThemeColorDefinition(1));

    const auto major = book.ThemeFont(fsMajor), minor = book.ThemeFont(fsMinor);
    ASSERT_TRUE(major && minor);
    EXPECT_EQ(major->Latin.Typeface, u"Georgia");
    EXPECT_EQ(major->Latin.PitchFamily, 18);
    EXPECT_EQ(major->Latin.CharSet, 0);
    EXPECT_EQ(minor->Latin.Typeface, u"Verdana");
    EXPECT_EQ(minor->Latin.CharSet, 1);
    EXPECT_EQ(major->GetScriptFont(u"Geor"), u"Sylfaen");
    EXPECT_EQ(major->Scripts().front(), u"Geor") << "scripts in document order";
    EXPECT_FALSE(major->GetScriptFont(u"Jpan").empty());

    const std::string saved = folder.File("saved.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(saved), ffXls, nullptr, u'\t');
    // The colours and fonts were read before this save, so equal bytes also show that reading the
    // theme does not count as changing it.
    EXPECT_EQ(ThemeRecordOf(saved), ThemeRecordOf(path));

    // A changed theme is written anew and reads back with the change and all the rest.
    book.SetThemeColorDefinition(8, TDrawingColor::FromRgb(0xFFABCDEF));
    const std::string changed = folder.File("changed.xls");
    book.WriteWorkbookFile(Utf8ToUtf16(changed), ffXls, nullptr, u'\t');
    EXPECT_NE(ThemeRecordOf(changed), ThemeRecordOf(path));
    TXlsFile again;
    again.ReadWorkbookFile(Utf8ToUtf16(changed));
    EXPECT_EQ(Rgb(again, 8), 0xABCDEFu);
    EXPECT_EQ(Rgb(again, 4), 0x123456u);
    // The whole definition is compared, so the hue form and its transform must survive the
    // rewriting, not just the resulting colour.
    EXPECT_EQ(again.ThemeColorDefinition(5), accent2);
    EXPECT_EQ(again.ThemeFont(fsMajor)->Latin.Typeface, u"Georgia");
    EXPECT_EQ(again.ThemeFont(fsMajor)->GetScriptFont(u"Geor"), u"Sylfaen");
    EXPECT_EQ(again.ThemeFont(fsMinor)->Latin.Typeface, u"Verdana");
    EXPECT_EQ(again.ThemeForReading()->GetName(), u"Plant Theme");
}

TEST_F(XlsFileThemePeer, AnotherBooksThemeIsSavedWithTheBookInBothFormats) {
    TXlsFile themed;
    themed.ReadWorkbookFile(Utf8ToUtf16(WithTheme(package, "themed.xls")));
    TXlsFile plain;
    plain.ReadWorkbookFile(Utf8ToUtf16(source));
    const TThemePtr copy = themed.ThemeCopy();
    plain.SetTheme(copy);
    // This compares pointers: the book holds the very theme object it was given.
    EXPECT_EQ(plain.ThemeForReading(), copy);
    EXPECT_EQ(Rgb(plain, 4), 0x123456u);
    // The source had no THEME record, so the .xls save has to create one. The same book is saved
    // twice, so the first save must leave its theme in place.
    for (const auto &[extension, format] : {std::pair{".xls", ffXls}, std::pair{".xlsx", ffXlsx}}) {
        SCOPED_TRACE(extension);
        const std::string saved = folder.File(std::string("set") + extension);
        plain.WriteWorkbookFile(Utf8ToUtf16(saved), format, nullptr, u'\t');
        TXlsFile again;
        again.ReadWorkbookFile(Utf8ToUtf16(saved));
        EXPECT_EQ(again.ThemeForReading()->GetName(), u"Plant Theme");
        EXPECT_EQ(Rgb(again, 4), 0x123456u);
        EXPECT_EQ(again.ThemeFont(fsMinor)->Latin.Typeface, u"Verdana");
    }
    // Without a theme the workbook goes back to the default one.
    plain.SetTheme(nullptr);
    EXPECT_NE(plain.ThemeForReading()->GetName(), u"Plant Theme");
    // An object that has neither read nor created a workbook refuses the call with core error 2,
    // even for a null theme.
    EXPECT_EQ(CoreErrorOf([] { TXlsFile().SetTheme(nullptr); }), 2);
}

TEST_F(XlsFileThemePeer, ADamagedPackageShowsTheDefaultThemeAndKeepsItsBytes) {
    TXlsFile plain; // LibreOffice's file has no theme of its own
    plain.ReadWorkbookFile(Utf8ToUtf16(source));
    // The expected colour comes from a book without a theme, so the test does not repeat the
    // default palette.
    const std::uint32_t defaultAccent = Rgb(plain, 4);
    // A zip keeps its directory at the end, so the first half of the package lacks it.
    TBytes cut(package.begin(), package.begin() + static_cast<std::ptrdiff_t>(package.size() / 2));
    TBytes garbled = package;
    // XOR with a nonzero value changes each of these 200 bytes while the package keeps its length.
    for (std::size_t i = 200; i < 400; ++i)
        garbled[i] ^= 0x5A;
    for (const auto &[name, bytes] : {std::pair{"cut", cut}, std::pair{"garbled", garbled}}) {
        SCOPED_TRACE(name);
        const std::string path = WithTheme(bytes, std::string(name) + ".xls");
        std::vector<std::u16string> notices;
        // The handler is shared by all workbooks and holds a reference to this pass's list, so it
        // must be removed before the list goes out of scope.
        TZoduVerTrace::SetOnError([&](const TZoduVerErrorInfo &info) {
            if (info.ErrorKind == zeRecoveryInvalidTheme)
                notices.push_back(info.Message);
        });
        TXlsFile book;
        book.ReadWorkbookFile(Utf8ToUtf16(path));
        // The colour is read while the handler is still set, so the notice is caught whether it
        // comes on loading or on first use of the theme.
        const std::uint32_t accent = Rgb(book, 4);
        TZoduVerTrace::SetOnError(nullptr);
        EXPECT_EQ(accent, defaultAccent);
        // Comparing the whole list demands exactly one notice, so loading and then reading a
        // colour must not report the damage twice.
        EXPECT_EQ(notices, (std::vector<std::u16string>{u"The theme of the file cannot be read; the default theme is shown."}));
        int format = 0;
        EXPECT_EQ(book.ReadCell(1, 1, format).AsText(), u"pump") << "the rest of the file loads";
        const std::string saved = folder.File(std::string(name) + "_saved.xls");
        book.WriteWorkbookFile(Utf8ToUtf16(saved), ffXls, nullptr, u'\t');
        // Showing the default theme must not replace the unreadable record: its bytes go back out
        // unchanged.
        EXPECT_EQ(ThemeRecordOf(saved), ThemeRecordOf(path));
    }
}

} // namespace
} // namespace sheet
