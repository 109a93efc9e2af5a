#include "sheet/file/EmptyWorkbookBuilder.h"

#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/storage/crypto/EncryptionData.h"
#include "sheet/workbook/formats/XFRecord.h"
#include "sheet/storage/ole2/CompoundFileBuilder.h"
#include "sheet/storage/ole2/Ole2File.h"
#include "sheet/workbook/records/SaveData.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

namespace {

void Put16(TBytes &b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(TBytes &b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void PutAnsi(TBytes &b, std::string_view text) {
    Put32(b, static_cast<std::uint32_t>(text.size() + 1));
    b.insert(b.end(), text.begin(), text.end());
    b.push_back(0);
}

// A property set with one section holding only its code page (UTF-16, 1200).
TBytes PropertySet(const std::uint8_t (&formatId)[16]) {
    TBytes b;
    Put16(b, 0xFFFE); // byte order
    Put16(b, 0);      // version
    Put32(b, 0x00020006);
    b.insert(b.end(), 16, 0); // class id
    Put32(b, 1);              // one section
    b.insert(b.end(), formatId, formatId + 16);
    Put32(b, 48);        // section offset
    Put32(b, 8 + 8 + 8); // section size
    Put32(b, 1);         // one property
    Put32(b, 1);         // code page
    Put32(b, 16);        // its offset in the section
    Put16(b, 0x0002);    // 16-bit integer
    Put16(b, 0);
    Put16(b, 1200);
    Put16(b, 0);
    return b;
}

constexpr std::uint8_t SummaryFormatId[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                              0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};
constexpr std::uint8_t DocumentSummaryFormatId[16] = {0x02, 0xD5, 0xCD, 0xD5, 0x9C, 0x2E, 0x1B, 0x10,
                                                      0x93, 0x97, 0x08, 0x00, 0x2B, 0x2C, 0xF9, 0xAE};

// The compound-object stream: the worksheet's user type, clipboard format and program id.
TBytes CompObjStream() {
    TBytes b;
    Put32(b, 0xFFFE0001);
    Put32(b, 0x00000A03);
    Put32(b, 0xFFFFFFFF);
    const std::uint8_t sheetClass[16] = {0x20, 0x08, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                         0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
    b.insert(b.end(), sheetClass, sheetClass + 16);
    PutAnsi(b, "Worksheet");
    PutAnsi(b, "Biff8");
    PutAnsi(b, "Excel.Sheet.8");
    Put32(b, 0x71B239F4);
    Put32(b, 0);
    Put32(b, 0);
    Put32(b, 0);
    return b;
}

} // namespace

std::u16string EmptyTemplateName(TExcelFileFormat version) {
    switch (version) {
    case TExcelFileFormat::v2007:
        return u"EmptyWorkbook2007.xls";
    case TExcelFileFormat::v2010:
        return u"EmptyWorkbook2010.xls";
    case TExcelFileFormat::v2013:
        return u"EmptyWorkbook2013.xls";
    case TExcelFileFormat::v2016:
        return u"EmptyWorkbook2016.xls";
    case TExcelFileFormat::v2019:
        return u"EmptyWorkbook2019.xls";
    default:
        return u"EmptyWorkbook.xls";
    }
}

TBytes BuildEmptyWorkbookFile(TExcelFileFormat version) {
    const int level = static_cast<int>(version);
    TWorkbook book;
    TWorkbookGlobals &globals = book.Globals();
    globals.Fills.EnsureDefaults();
    // The 97-2003 level writes in Arial 10, the later ones in the theme's body font, Calibri 11.
    const TZvFont font =
        level == 0 ? TZvFont::InitDefault() : TZvFont{u"Calibri", 220, ExcelColorFromTheme(1), 0, 0, 2, 0, fsMinor};
    for (int i = 0; i < 4; ++i)
        globals.Fonts.AddFont(TFontRecord::CreateFromFont(font, false));
    TZvFormat normal;
    normal.InitNormalStyle();
    normal.Font = font;
    globals.CellXFs.AddRecord(
        TXFRecord::CreateFromFormat(normal, globals.XFContext(), globals.Styles, globals.StyleXFs, true, true));
    // Files name the user who last wrote them; a new one starts with no name.
    globals.FileEncryption().EnsureWriteAccess();
    globals.CompleteAfterLoad(true);
    // The default style was made with the built-in default font: every XF writes in font 0, the level's.
    for (TXFRecordList *list : {&globals.StyleXFs, &globals.CellXFs})
        for (int i = 0; i < list->Count(); ++i)
            list->ModifyInPlace(i, [](TXFRecord &xf) { xf.FontIndex = 0; });
    book.InsertSheetCopies(-1, 1, 0, level);
    globals.RenameSheet(0, u"Sheet1");
    TEncryptionData plain;
    book.FinishLoad(plain, nullptr);
    book.SelectActiveSheet(0);

    std::vector<TCompoundEntry> entries = {
        {u"Workbook", 2, -1, {}},
        {u"\005SummaryInformation", 2, -1, PropertySet(SummaryFormatId)},
        {u"\005DocumentSummaryInformation", 2, -1, PropertySet(DocumentSummaryFormatId)},
    };
    if (version == TExcelFileFormat::v2007)
        entries.push_back({u"\001CompObj", 2, -1, CompObjStream()});
    TMemoryStream skeleton(BuildCompoundFile(entries));
    TOle2File container(skeleton);
    TMemoryStream output;
    container.PrepareForWrite(output, u"Workbook", {});
    TSaveData saveData;
    saveData.Init(nullptr, &globals.Borders, &globals, 0, 0);
    book.WriteBiff(container, saveData);
    container.FinishWrite();
    return output.Data();
}

} // namespace sheet
