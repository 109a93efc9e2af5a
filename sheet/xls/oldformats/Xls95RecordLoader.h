// The loader of Excel 5.0/95 workbooks (BIFF5, also BIFF7): the "Book" stream of a compound file,
// every record it uses rebuilt in its BIFF8 form (strings as 16-bit strings in the code page of the
// file or of the cell's font, formulas re-tokenised, page breaks and names in the new layout).
#pragma once

#include "sheet/xls/oldformats/OldFormatLoader.h"

namespace sheet {

class TXls95RecordLoader : public TOldFormatLoader {
public:
    using TOldFormatLoader::TOldFormatLoader;

    // Adapter error 4 for a CONTINUE where a record starts, 54 for an encrypted file, 10 for a
    // formula token that has no BIFF8 form.
    void LoadRecord(bool inGlobals) override;
    // Only BOF and EOF are kept: the substream is of a kind that is not read.
    void CopyRawRecord(TMiscRecordList &list, int &nesting) override;
    std::unique_ptr<TBOFRecord> ReadBof() override;

private:
    void LoadBiff5Record(TOldRecord &record, bool inGlobals);
    void LoadName(const TOldRecord &record, bool inGlobals);
    // The chart substream behind the OBJ of an embedded chart is not read.
    void SkipEmbeddedChart();
};

// A BIFF8 BOF of the substream type, for substreams read from older formats.
std::unique_ptr<TBOFRecord> Biff8BofOfType(int type);
// VERTICALPAGEBREAKS / HORIZONTALPAGEBREAKS: a count and one u16 a break become 6 bytes a break.
TBytes Biff8PageBreaks(const TBytes &data);

} // namespace sheet
