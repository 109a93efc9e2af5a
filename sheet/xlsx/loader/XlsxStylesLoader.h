// The styles part of a package into the workbook globals: number formats, fonts, fills, borders,
// style and cell formats, cell styles, differential formats, table styles and the palette, each
// list receiving its entries in the order of the part.
#pragma once

namespace sheet {

class TDXFRecordList;
class TOpenXmlReader;
class TWorkbookGlobals;
class TXlsxTableStyleRecordList;

class TXlsxStylesLoader {
public:
    // recoveringFormats: a number format text that is too long is kept with a notice instead of
    // failing the load (the file object's setting).
    TXlsxStylesLoader(TOpenXmlReader &reader, TWorkbookGlobals &globals, bool recoveringFormats);

    // Step "styles" of the load, after the defined names and before connections: selects the part
    // the workbook part relates to by the styles relationship and reads every styleSheet element.
    // A package without a styles part leaves the globals as they are. Afterwards no part is
    // selected.
    void LoadStylesPart();
    // The reader stands on a dxfs element (ends after it); every dxf is appended in its order.
    // The frame's LoadDifferentialFormats slot and the preset table styles call this.
    void LoadDifferentialFormats(TDXFRecordList &formats);
    // The reader stands on a tableStyles element (ends after it); dxfOffset is added to each
    // element's dxfId, and an element without one stores -1. The frame's LoadTableStyles slot
    // calls this with offset 0 for the styles part, the preset styles with -1.
    void LoadTableStyles(TXlsxTableStyleRecordList &styles, int dxfOffset);

    // The model's font index of an XLSX fontId: 0 to 3 stay, 4 and up move up by one.
    static int ModelFontIndex(int fontId) { return fontId < 4 ? fontId : fontId + 1; }

private:
    void LoadStyleSheet();
    void LoadNumberFormats();
    void LoadFonts();
    void LoadFills();
    void LoadBorders();
    void LoadXFs(bool styleFormats);
    void LoadXF(bool styleFormat);
    void LoadCellStyles();
    void LoadColors();
    void LoadIndexedColors();

    TOpenXmlReader &FReader;
    TWorkbookGlobals &FGlobals;
    bool FRecoveringFormats;
};

} // namespace sheet
