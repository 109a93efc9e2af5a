// Shared string tables from a file: the bytes after the first are cut into an SST and CONTINUE
// records of the size the first byte gives, then refused with an exception of the file layers or
// read into entries that, written back, read again as the same texts and runs.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/ole2/tests/WorkbookRecords.h"
#include "sheet/workbook/document/SharedStrings.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::size_t piece = 1 + static_cast<std::size_t>(input.Byte()) * 33;
    const std::string_view rest = input.Rest();
    std::vector<TBytes> records;
    for (std::size_t at = 0; at < rest.size(); at += piece) {
        const auto *p = reinterpret_cast<const std::uint8_t *>(rest.data()) + at;
        records.emplace_back(p, p + std::min(piece, rest.size() - at));
    }
    TSST sst;
    try {
        sst.ReadSST(records);
    } catch (const Exception &) {
        return 0;
    }
    for (int i = 0; i < sst.Count(); ++i)
        sst.EntryAt(i)->AddRef();
    TBiffBytesStream out;
    try {
        sst.WriteSST(out, false);
    } catch (const Exception &) {
        return 0; // a text longer than a save allows
    }
    FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == sst.SaveSize(false));
    std::vector<TBytes> written;
    for (const TRawRecord &r : Records(out.Bytes))
        if (r.Id != ExtSSTRecordId)
            written.push_back(r.Body);
    TSST again;
    again.ReadSST(written);
    for (int i = 0; i < sst.Count(); ++i) {
        const TSSTEntry *a = sst.EntryAt(i), *b = again.EntryAtLoadIndex(static_cast<std::uint32_t>(i));
        FUZZ_CHECK(a->Text() == b->Text() && a->Runs() == b->Runs() && a->Phonetic() == b->Phonetic());
    }
    return 0;
}
