// The loader of Pocket Excel workbooks: a plain stream of records whose one-byte id fixes the size
// of their fixed part, strings and formula tokens following it in the stream. Each record is
// rebuilt byte for byte as the BIFF8 record of the same meaning.
#pragma once

#include "sheet/xls/oldformats/OldFormatLoader.h"

namespace sheet {

class TPxlRecordLoader : public TOldFormatLoader {
public:
    // pixelToWidth: column width units of one pixel, for the pixel widths of the first version.
    TPxlRecordLoader(TBytes stream, TWorkbookGlobals &globals, double pixelToWidth);

    // True when the stream starts with a Pocket Excel workbook BOF of a version this loader reads.
    bool CheckSignature() const;
    // 1 for the files of version 9, 2 for versions 0x010E and 0x010F; 0 before the first BOF.
    int FileVersion() const { return FFileVersion; }

    // Adapter error 61 naming an unknown record id.
    void ReadRecordHeader() override;
    bool AtStreamEnd() override { return FPosition >= FStream.size(); }
    // Adapter error 5 for an encrypted file, 10 for a formula token that has no BIFF8 form.
    void LoadRecord(bool inGlobals) override;
    // Only whole workbooks are read: adapter error 4.
    void CopyRawRecord(TMiscRecordList &list, int &nesting) override;
    // Adapter error 60 for a first BOF of an unknown version.
    std::unique_ptr<TBOFRecord> ReadBof() override;

    // A colour byte: the high bit is automatic (64), else a palette index.
    static int PxlColorToIndex(int value) { return value & 0x80 ? 64 : (value + 8) & 0x7F; }
    // The 20-byte BIFF8 XF of a Pocket Excel XF of the given file version.
    static TBytes Biff8XF(const TBytes &data, int version);

private:
    TBytes ReadFixed();
    // n characters from the stream: bytes in the first version, UTF-16 code units in the second.
    std::u16string ReadChars(std::size_t count);
    TBytes ReadStream(std::size_t count);
    void LoadPxlRecord(int pxlId, const TBytes &d, bool inGlobals);
    void LoadName(const TBytes &d, bool inGlobals);
    // A BIFF8 XF of the file with the workbook's font index and number format id.
    TBytes WorkbookXF(TBytes xf);

    int FPxlId = 0;
    int FFileVersion = 0;
    int FFormatCounter = 233;
    // Added to every XF index of the file: the Normal style XF comes before the file's own.
    int FXFBase = 0;
    double FPixelToWidth;
    std::unique_ptr<TEncoding> FFormulaEncoding;
};

} // namespace sheet
