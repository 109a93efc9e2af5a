// Named cell styles of the workbook: a name in the style list and a format in the style-format
// list. Cell formats name their style as parent and follow it when it changes or goes.
#include "sheet/file/XlsFile.h"

#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/formats/records/VirtualCells.h"
#include "sheet/model/formats/records/ZvFormat.h"
#include "sheet/workbook/formats/StyleRecord.h"
#include "sheet/workbook/formats/XFRecord.h"
#include "sheet/workbook/document/Workbook.h"

namespace sheet {

// A style name leads through the style list to an index in the style formats, and the format is
// read from there. Storing a style under a new name adds a format and then ties the name to it;
// storing under a known name replaces the format in place and passes the change on to the cell
// formats. Callers count styles from 1, the lists from 0.
int TXlsFile::StyleCount() {
    RequireWorkbook();
    return FWorkbook->Globals().Styles.Count();
}

std::u16string TXlsFile::StyleNameAt(int index) {
    EnsureInRange(index, 1, StyleCount(), zpIndex);
    return FWorkbook->Globals().Styles.StyleName(index - 1);
}

TZvFormat TXlsFile::StyleFormatAt(int index) {
    EnsureInRange(index, 1, StyleCount(), zpIndex);
    TWorkbookGlobals &globals = FWorkbook->Globals();
    return globals.StyleXFFormat(globals.Styles.StyleXFOfIndex(index - 1));
}

TZvFormat TXlsFile::StyleFormatByName(std::u16string_view name, int asCellFormat) {
    RequireWorkbook();
    TWorkbookGlobals &globals = FWorkbook->Globals();
    TZvFormat format;
    // A style held by the workbook wins over the built-in of the same name, whose standard format
    // is used only when no stored one is found.
    if (const int xf = globals.Styles.StyleXFOf(std::u16string(name)); xf >= 0) {
        format = globals.StyleXFFormat(xf);
    } else {
        int level;
        const int id = ParseBuiltinStyleName(name, level);
        if (id < 0) {
            // An unknown name gives a null format and returns early, so no cell format is made
            // with a parent that does not exist.
            format.InitNull();
            return format;
        }
        BuiltinStyleFormat(id, format);
    }
    // Turns the style's format into that of a cell using it: no longer a style itself, but a child
    // of the named one.
    if (asCellFormat) {
        format.IsStyle = false;
        format.ParentStyle = std::u16string(name);
    }
    return format;
}

void TXlsFile::RenameStyle(std::u16string_view name, std::u16string newName) {
    RequireWorkbook();
    FWorkbook->Globals().Styles.RenameStyle(std::u16string(name), newName);
}

void TXlsFile::StoreNamedStyle(std::u16string name, const TZvFormat &format) {
    RequireWorkbook();
    TWorkbookGlobals &globals = FWorkbook->Globals();
    TZvFormat style = format;
    // Set on a copy, so a cell format can be passed in and is still stored as a style.
    style.IsStyle = true;
    const int existing = globals.Styles.StyleXFOf(name);
    std::unique_ptr<TXFRecord> xf = TXFRecord::CreateFromFormat(style, globals.XFContext(), globals.Styles,
                                                                globals.StyleXFs, true, existing == 0);
    if (existing >= 0) {
        // The index is kept, so the name and the cell formats that refer to it remain valid.
        ReplaceStyleFormat(existing, std::move(xf));
        return;
    }
    // The record is added first because the name can only be tied to an index that exists.
    const int index = globals.StyleXFs.AddRecord(std::move(xf));
    globals.Styles.SetStyleXF(name, index);
}

void TXlsFile::ReplaceStyleFormat(int index, std::unique_ptr<TXFRecord> xf) {
    TWorkbookGlobals &globals = FWorkbook->Globals();
    globals.StyleXFs.ModifyInPlace(index, [&](TXFRecord &target) { target = *xf; });
    // Must follow the replacement, since the cell formats are updated from the record now stored
    // at that index.
    globals.CellXFs.UpdateChangedStyleInCellXF(index, *globals.StyleXFs[index], false);
}

void TXlsFile::DeleteStyle(std::u16string_view name) {
    RequireWorkbook();
    TWorkbookGlobals &globals = FWorkbook->Globals();
    globals.Styles.DeleteStyle(std::u16string(name), globals.CellXFs);
}

std::u16string TXlsFile::BuiltInStyleName(int kind, int level) {
    // Outline levels are counted from 1 here and from 0 in the style list.
    return BuiltinStyleName(kind, level - 1);
}

bool TXlsFile::TryParseBuiltInStyleName(std::u16string_view name, int &kind, int &level) {
    kind = ParseBuiltinStyleName(name, level);
    if (kind < 0)
        return false;
    // Only these two kinds have their level shifted to count from 1: a parsed level of 0 is handed
    // out as 1. This undoes the subtraction in BuiltInStyleName.
    if (kind == 1 || kind == 2)
        ++level;
    return true;
}

} // namespace sheet
