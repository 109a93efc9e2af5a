// The loader of BIFF2, BIFF3 and BIFF4 worksheets: a bare stream of records (no compound file)
// holding one worksheet whose fonts, formats, XF records and names belong to the workbook. The old
// layouts are rewritten into the BIFF5 and BIFF8 ones the shared records read.
#pragma once

#include "sheet/xls/oldformats/OldFormatLoader.h"

namespace sheet {

class TVirtualReader;

class TXls2_4RecordLoader : public TOldFormatLoader {
public:
    using TOldFormatLoader::TOldFormatLoader;

    // True when the stream starts with the BOF of a BIFF2-4 (or BIFF5-8) worksheet; workbook,
    // chart and macro-sheet BOFs are not recognised.
    bool DetectFormat();
    int BiffVersion() const { return FBiffVersion; }
    // Reads the worksheet into book as its one sheet, named sheetName. With a reader the cells go to
    // it, once its start-reading handler has picked the sheet (core error 9 for a name that is no
    // sheet); the formats are read all the same, since they stand among the cells.
    void LoadWorksheet(TWorkbook &book, const std::u16string &sheetName, TVirtualReader *reader = nullptr);

    void ReadRecordHeader() override;
    // Adapter error 4 for a CONTINUE where a record starts, 54 for an encrypted file.
    void LoadRecord(bool inGlobals) override;
    void CopyRawRecord(TMiscRecordList &list, int &nesting) override;
    std::unique_ptr<TBOFRecord> ReadBof() override;

    // The old layouts in the BIFF5 XF layout (16 bytes).
    static TBytes ConvertBiff2XF(const TBytes &data, bool style, bool isDefault);
    static TBytes ConvertBiff3XF(const TBytes &data);
    static TBytes ConvertBiff4XF(const TBytes &data);
    static int MapSystemColor(int color) { return color == 24 ? 64 : color == 25 ? 65 : color; }

private:
    void LoadBiff2to4Record(TOldRecord &record);
    // Row, column and file XF of a BIFF2 cell (row, column, three attribute bytes) as a BIFF8 head.
    TBytes Biff2CellHead(const TBytes &data) const;
    void LoadBiff2Name(const TBytes &data);
    void LoadName(const TBytes &data);
    void AddName(int flags, char16_t shortcut, const std::u16string &name, int sheet, const TBytes &tokens);
    void FlushPendingFont();

    int FBiffVersion = 0;
    bool FFirstRecord = true;
    int FFormatCounter = 0;
    int FIxfe = 0;
    std::vector<TBytes> FPendingXFs;
    TBytes FPendingFont; // a BIFF2 FONT in BIFF5 form, waiting for its FONTCOLOR
};

} // namespace sheet
