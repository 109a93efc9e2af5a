// The STRING record that carries the text result of a formula: read from files (and handed to the
// formula before it), and built in CONTINUE-sized chunks for writing a formula's result.
#pragma once

#include <span>
#include <vector>

#include "sheet/workbook/records/BaseRecord.h"

namespace sheet {

// The text of a STRING record as read, its characters going on in the CONTINUE records after it,
// each of which starts with a width byte of its own; adapter error 4 naming the record when they
// hold fewer characters than the count says.
std::u16string StringRecordText(const TxBaseRecord &record);

class TStringRecord : public TxBaseRecord {
public:
    static constexpr int Id = 0x0207;
    using TxBaseRecord::TxBaseRecord;
    std::u16string ClassName() const override { return u"TStringRecord"; }
    static std::unique_ptr<TStringRecord> CreateFromBiff(int recordId, TBytes body,
                                                         std::unique_ptr<TContinueRecord> &continuation);
    static std::unique_ptr<TStringRecord> CreateFromText(const std::u16string &text);

    std::u16string Text() const { return StringRecordText(*this); }

    // Never kept: the formula writes its own.
    std::unique_ptr<TBaseRecord> CopyForSheet(const TSheetInfo *) const override { return nullptr; }
    void WriteBiff(IDataStream &, TSaveData *, int) override {}
    std::int64_t FullSize() const override { return 0; }
    std::int64_t BodySize() const override { return 0; }

protected:
    std::unique_ptr<TxBaseRecord> NewOfSameClass() const override { return std::make_unique<TStringRecord>(*this); }
};

// A formula's text result as the STRING record and its CONTINUE records, each chunk with its
// 4-byte header.
class TStringRecordData : public TZoduVerObject {
public:
    static constexpr int MaxChunk = 8223;
    explicit TStringRecordData(std::u16string text);
    std::u16string ClassName() const override { return u"TStringRecordData"; }
    void WriteBiff(IDataStream &stream) const;
    // Only a text that fits one record has a pocket form.
    void WritePocket(TPxlStream &stream) const;
    std::int64_t TotalSize() const;
    const std::vector<TBytes> &Chunks() const { return FChunks; }

private:
    std::u16string FText;
    std::vector<TBytes> FChunks;
};

} // namespace sheet
