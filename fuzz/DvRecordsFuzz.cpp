// The DVAL and DV records of a sheet from a file (each a kind byte, a 16-bit length and the body):
// refused with a file-layer exception, or loaded into rules whose records we write, in the size we
// measured, load back as the same rules.
#include "fuzz/FuzzInput.h"
#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/file/XlsFile.h"
#include "sheet/workbook/records/MemOle2.h"
#include "sheet/workbook/validation/DataValidationList.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    std::string_view rest = input.Rest();
    TXlsFile book;
    book.CreateEmptyWorkbook(1);
    TBookNames names(book);
    TValidationContext file;
    file.Names = &names;
    file.FunctionCache = book.FunctionCache();
    TDataValidationList list;
    for (int n = 0; rest.size() >= 3 && n < 32; ++n) {
        const int id = static_cast<std::uint8_t>(rest[0]) % 2 ? DvRecordId : DValRecordId;
        const std::size_t length =
            static_cast<std::uint8_t>(rest[1]) | static_cast<std::size_t>(static_cast<std::uint8_t>(rest[2])) << 8;
        rest.remove_prefix(3);
        const std::size_t take = std::min(length, rest.size());
        const int before = list.Count();
        try {
            list.LoadRecord(id, TBytes(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(take)), file);
        } catch (const Exception &) {
            FUZZ_CHECK(list.Count() == before); // a refused record adds nothing
        }
        rest.remove_prefix(take);
    }
    MemOle2 out;
    std::int64_t measured = 0;
    try {
        measured = list.StoredSize();
        list.Write(out);
    } catch (const Exception &) {
        return 0; // a rule the file left without the formulas it needs, or one the writer cannot express
    }
    FUZZ_CHECK(out.Size() == measured);
    if (measured == 0)
        return 0;
    const TBytes bytes = out.GetBytes();
    TDataValidationList again;
    int records = 0;
    for (std::size_t at = 0; at + 4 <= bytes.size();) {
        const std::size_t length = ReadUInt16LE(bytes, at + 2);
        FUZZ_CHECK(at + 4 + length <= bytes.size());
        again.LoadRecord(ReadUInt16LE(bytes, at), TBytes(bytes.begin() + at + 4, bytes.begin() + at + 4 + length), file);
        records += ReadUInt16LE(bytes, at) == DvRecordId;
        at += 4 + length;
    }
    FUZZ_CHECK(again.Count() == records);
    FUZZ_CHECK(again.WindowX() == list.WindowX() && again.PromptsDisabled() == list.PromptsDisabled());
    return 0;
}
