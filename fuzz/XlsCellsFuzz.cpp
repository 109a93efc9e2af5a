// The cell record readers on record bodies from a file: NUMBER, BOOLERR and FORMULA, and the
// records formulas share: NAME (with a NAMECMT), ARRAY and SHRFMLA. Each reads or refuses with an
// exception of the file layers and what reads is written as a package cell; a formula, name or
// array that reads writes a body that reads and writes again to the same bytes.
// Input: a selector byte (bit 7 picks the shared records), then the record body.
#include "fuzz/FuzzInput.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/cells/FormulaRecord.h"
#include "sheet/workbook/cells/NameRecordList.h"
#include "sheet/workbook/cells/SharedFormulas.h"
#include "sheet/workbook/cells/tests/XlsxCellText.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

namespace {

class TNames : public IFormulaNameList {
public:
    int NameCount() const override { return 2; }
    std::u16string NameText(int index) const override { return index == 0 ? u"Total" : u"_xlfn.IFERROR"; }
    bool IsMacroFunction(int index) const override { return index > 0; }
    bool RecoverInvalidFormulas() const override { return false; }
    std::u16string WorkbookFileName() const override { return u"fuzz.xls"; }
};

// The record's own part as written, behind the cell header the cell list writes.
TBytes Rewritten(TFormulaRecord &record, std::span<const std::uint8_t> header) {
    TBiffBytesStream out;
    out.WriteMemory(header.data(), 6);
    record.WriteBiff(out, nullptr, 0);
    return out.Bytes;
}

void NameRecord(std::span<const std::uint8_t> body, bool withComment) {
    TFunctionCache cache; // outlives the names: their function tokens come from it
    TNameRecordList names;
    names.AddRecord(TNameRecord::LoadFromBytes(&names, &cache, body, NameRecordId));
    TNameRecord &name = *names.ItemAt(0);
    if (withComment)
        names.AddComment(body);
    (void)names.FindName(name.Sheet, name.Text);
    TBiffBytesStream out;
    name.WriteBiff(out, nullptr, 0);
    FUZZ_CHECK(name.FullSize() == static_cast<std::int64_t>(out.Bytes.size()));
    const std::size_t first = ReadUInt16LE(out.Bytes, 2);
    auto again = TNameRecord::LoadFromBytes(&names, &cache, std::span(out.Bytes).subspan(4, first), NameRecordId);
    FUZZ_CHECK(again->Text == name.Text && again->Sheet == name.Sheet && again->Options == name.Options);
    TBiffBytesStream twice;
    again->Comment = name.Comment;
    again->WriteBiff(twice, nullptr, 0);
    FUZZ_CHECK(twice.Bytes == out.Bytes);
}

void ArrayRecord(std::span<const std::uint8_t> body) {
    TNames names;
    TFunctionCache cache;
    auto array = TArrayRecord::LoadFromBytes(&names, &cache, body, TArrayRecord::Id);
    TBiffBytesStream out;
    array->WriteForAnchor(out, array->FirstRow, 0, array->FirstCol);
    if (out.Bytes.size() > 8228)
        return;
    FUZZ_CHECK(array->FullSize() == static_cast<std::int64_t>(out.Bytes.size()));
    auto again = TArrayRecord::LoadFromBytes(&names, &cache, std::span(out.Bytes).subspan(4), TArrayRecord::Id);
    FUZZ_CHECK(again->RowCount() == array->RowCount() && again->ColCount() == array->ColCount());
    TBiffBytesStream twice;
    again->WriteForAnchor(twice, again->FirstRow, 0, again->FirstCol);
    FUZZ_CHECK(twice.Bytes == out.Bytes);
}

// A SHRFMLA body: its tokens turned into those of a cell below and right of its first cell.
void SharedFormula(std::span<const std::uint8_t> body) {
    TNames names;
    TFunctionCache cache;
    if (body.size() < 10)
        return;
    TSharedFormula shared(&names, &cache, ReadUInt16LE(body, 8), 10, body, ReadUInt16LE(body, 0), body[4]);
    TFormulaRecord cell(ReadUInt16LE(body, 0) + 1, body[4] + 1, std::make_unique<TParsedTokenList>(), {}, 0, false,
                        &names);
    cell.SetSharedTokens(shared.Tokens(), 2);
    TBiffBytesStream out;
    cell.WriteBiff(out, nullptr, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t selector = input.Byte();
    const std::string_view rest = input.Rest();
    const std::span<const std::uint8_t> body(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    TBiffBytesStream out;
    try {
        if (selector & 0x80) {
            switch (selector % 3) {
            case 0:
                NameRecord(body, selector & 0x40);
                break;
            case 1:
                ArrayRecord(body);
                break;
            default:
                SharedFormula(body);
                break;
            }
            return 0;
        }
        switch (selector % 3) {
        case 0: {
            auto number = TNumberRecord::CreateFromBiff(body);
            number->WriteBiff(out, nullptr, 0);
            FUZZ_CHECK(out.Bytes.size() == 8);
            XlsxCellText(*number, selector & 0x10, selector & 0x20);
            break;
        }
        case 1: {
            auto boolErr = TBoolErrRecord::CreateFromBiff(body);
            boolErr->CellValue();
            boolErr->WriteBiff(out, nullptr, 0);
            FUZZ_CHECK(out.Bytes.size() == 2);
            XlsxCellText(*boolErr, false, false);
            break;
        }
        default: {
            TNames names;
            TFunctionCache cache;
            auto formula = TFormulaRecord::LoadFromBiff8(&names, &cache, body);
            XlsxCellText(*formula, selector & 0x10, selector & 0x20);
            const TBytes first = Rewritten(*formula, body);
            if (first.size() > 8224) // a formula the format cannot hold is refused when written
                break;
            auto again = TFormulaRecord::LoadFromBiff8(&names, &cache, first);
            // An unknown cached result reads as empty and is written as #N/A.
            FUZZ_CHECK(again->CurrentResult().Kind == formula->CurrentResult().Kind || formula->CurrentResult().IsEmpty());
            FUZZ_CHECK(Rewritten(*again, first) == first);
            FUZZ_CHECK(formula->FullSize() == static_cast<std::int64_t>(first.size()) + 4);
            break;
        }
        }
    } catch (const Exception &) {
    }
    return 0;
}
