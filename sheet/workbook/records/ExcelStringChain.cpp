// BIFF8 string reading across a record chain.
#include "sheet/workbook/records/ExcelStringChain.h"

#include <algorithm>
#include <limits>

#include "sheet/model/core/Hash.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/workbook/records/RecordChainReader.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr int ErrorReadingRecord = 14;

// A chain with nothing more to come: running out of it is error 14.
TRecordChainReader ChainAt(const TxBaseRecord &record, std::size_t offset) {
    return TRecordChainReader(record, offset, [](const TxBaseRecord &) { return std::optional<std::size_t>(); });
}

// Bytes from offset to the end of the chain, so that no block is allocated for more than is there.
std::size_t BytesLeft(const TxBaseRecord *record, std::size_t offset) {
    std::size_t left = offset < record->Data.size() ? record->Data.size() - offset : 0;
    for (const TxBaseRecord *next = record->Continue(); next; next = next->Continue())
        left += next->Data.size();
    return left;
}

void ReadBlock(TRecordChainReader &chain, int size, bool keep, TBytes &block) {
    if (static_cast<std::size_t>(size) > BytesLeft(&chain.Current(), chain.Position()))
        RaiseXlsAdapterError(ErrorReadingRecord);
    if (keep) {
        block.resize(static_cast<std::size_t>(size));
        chain.Read(block.data(), block.size());
    } else {
        chain.Read(nullptr, static_cast<std::size_t>(size));
    }
}

} // namespace

void ReadFromRecord(TExcelString &s, int countWidth, TRecordPosition &position, bool keepBlocks) {
    s.Clear();
    s.CountWidth = countWidth;
    TRecordChainReader chain = ChainAt(*position.Record, position.Offset);
    std::size_t count = 0;
    if (countWidth == 1) {
        std::uint8_t byte;
        chain.Read(&byte, 1);
        count = byte;
    } else if (countWidth == 2) {
        count = chain.ReadUInt16();
    }
    if (count == 0 && !chain.Current().Continue() && chain.Current().Data.size() == 8) {
        position = {&chain.Current(), chain.Position()};
        return;
    }
    chain.Read(&s.Options, 1);
    if (s.Options & TExcelString::RichRuns)
        s.RunsSize = 4 * chain.ReadUInt16();
    if (s.Options & TExcelString::ExtData) {
        std::uint8_t size[4];
        chain.Read(size, 4);
        const std::uint32_t value = size[0] | size[1] << 8 | size[2] << 16 | std::uint32_t(size[3]) << 24;
        if (value > static_cast<std::uint32_t>(std::numeric_limits<int>::max()))
            RaiseXlsAdapterError(ErrorReadingRecord);
        s.ExtensionSize = static_cast<int>(value);
    }

    const TxBaseRecord *record = &chain.Current();
    std::size_t at = chain.Position();
    std::uint8_t segment = s.Options;
    std::u16string text;
    text.reserve(std::min(count, BytesLeft(record, at)));
    while (text.size() < count) {
        if (at > record->Data.size())
            RaiseXlsAdapterError(ErrorReadingRecord);
        if (at == record->Data.size()) {
            record = record->Continue();
            if (!record || record->Data.empty())
                RaiseXlsAdapterError(ErrorReadingRecord);
            segment = record->Data[0];
            if (segment & TExcelString::WideChars)
                s.Options |= TExcelString::WideChars;
            at = 1;
            continue;
        }
        const std::size_t size = segment & TExcelString::WideChars ? 2 : 1;
        const std::size_t take = std::min(count - text.size(), (record->Data.size() - at) / size);
        if (take == 0) // half a character before the record ends
            RaiseXlsAdapterError(ErrorReadingRecord);
        const std::uint8_t *p = record->Data.data() + at;
        for (std::size_t i = 0; i < take; ++i, p += size)
            text.push_back(size == 2 ? char16_t(p[0] | p[1] << 8) : char16_t(p[0]));
        at += take * size;
    }

    TRecordChainReader blocks = ChainAt(*record, at);
    ReadBlock(blocks, s.RunsSize, keepBlocks, s.Runs);
    ReadBlock(blocks, s.ExtensionSize, keepBlocks, s.Extension);
    position = {&blocks.Current(), blocks.Position()};
    s.Text = std::move(text);
    s.Hash = StrHash(s.Text);
}

} // namespace sheet
