// The cell record readers on record bodies from a file: NUMBER, BOOLERR and FORMULA. Each reads or
// refuses with an exception of the file layers and what reads is written as a package cell; a
// formula that reads writes a body that reads and writes again to the same bytes.
// Input: a selector byte, then the record body.
#include "fuzz/FuzzInput.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/xls/cells/FormulaRecord.h"
#include "sheet/xls/cells/tests/XlsxCellText.h"
#include "sheet/xls/records/tests/BiffBytesStream.h"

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t selector = input.Byte();
    const std::string_view rest = input.Rest();
    const std::span<const std::uint8_t> body(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    TBiffBytesStream out;
    try {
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
