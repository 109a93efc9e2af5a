// The BIFF8 formula decoder on bytes from a file: a formula is decoded or refused with an
// exception of the file layers, and what decodes encodes to bytes that decode and encode again to
// the same bytes.
// Input: an option byte (1 relative forms, 2 table-object anchors), a byte giving the length of
// the token part (the rest is extra data; 255: all of it), then the formula bytes.
#include "fuzz/FuzzInput.h"
#include "sheet/formula/biff8/FormulaConvertBiff8ToInternal.h"
#include "sheet/formula/biff8/FormulaConvertInternalToBiff8.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/model/core/Exceptions.h"

using namespace sheet;

namespace {

// Two names the newer functions are called through, and a defined name.
class TNames : public IFormulaNameList {
public:
    int NameCount() const override { return 3; }
    std::u16string NameText(int index) const override {
        static const char16_t *texts[] = {u"Total", u"_xlfn.XLOOKUP", u"_xlfn.IFERROR"};
        return texts[index];
    }
    bool IsMacroFunction(int index) const override { return index > 0; }
    bool RecoverInvalidFormulas() const override { return false; }
    std::u16string WorkbookFileName() const override { return u"fuzz.xls"; }
};

std::unique_ptr<TParsedTokenList> Decode(const TNames &names, std::span<const std::uint8_t> bytes, int part,
                                         bool relative, bool tableObj, TFunctionCache &cache) {
    TFormulaConvertBiff8ToInternal decoder;
    bool subtotal = false, aggregate = false;
    return decoder.Convert(&names, 0, 0, bytes, 0, part, relative, subtotal, aggregate, tableObj, &cache);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t options = input.Byte(), partByte = input.Byte();
    const std::string_view rest = input.Rest();
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    const bool relative = options & 1, tableObj = options & 2;
    const int part = partByte == 255 ? static_cast<int>(bytes.size()) : partByte;
    TNames names;
    TFunctionCache cache;
    std::unique_ptr<TParsedTokenList> tokens;
    TBytes first;
    try {
        tokens = Decode(names, bytes, part, relative, tableObj, cache);
        int firstPart = 0;
        TFormulaConvertInternalToBiff8::Convert(&names, *tokens, TFormulaType::Cell, first, firstPart);
        std::unique_ptr<TParsedTokenList> again = Decode(names, first, firstPart, relative, tableObj, cache);
        TBytes second;
        int secondPart = 0;
        TFormulaConvertInternalToBiff8::Convert(&names, *again, TFormulaType::Cell, second, secondPart);
        FUZZ_CHECK(second == first && secondPart == firstPart);
    } catch (const Exception &) {
    }
    return 0;
}
