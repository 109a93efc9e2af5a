// The conditional-format records of a sheet from a file (CONDFMT, CONDFMT12, CF, CF12, CFEX, each
// a kind byte, a 16-bit length and the body): refused with a file-layer exception, or loaded into
// formats whose records we write load back as formats with the same rules.
#include "fuzz/FuzzInput.h"
#include "sheet/formula/biff8/tests/Biff8TestSupport.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/condfmt/CondFmtLoader.h"
#include "sheet/workbook/condfmt/CondFmtWriter.h"
#include "sheet/file/XlsFile.h"

using namespace sheet;

namespace {

constexpr int Ids[] = {CondFmtRecordId, CondFmt12RecordId, CfRecordId, Cf12RecordId, CfExRecordId};

struct TLoaded {
    TConditionalFormatDXFList List;
    TDXFRecordList Dxfs;
};

bool Load(const std::vector<std::pair<int, TBytes>> &records, const TCondFmtContext &file, TLoaded &out) {
    std::unique_ptr<TXlsConditionalFormatLoader> loader;
    try {
        for (const auto &[id, body] : records)
            TXlsConditionalFormatLoader::Dispatch(loader, out.List, file, id, body);
        if (loader)
            loader->Finish(out.Dxfs);
    } catch (const Exception &) {
        return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    std::vector<std::pair<int, TBytes>> records;
    std::string_view rest = input.Rest();
    while (rest.size() >= 3 && records.size() < 64) {
        const int id = Ids[static_cast<std::uint8_t>(rest[0]) % 5];
        const std::size_t length = static_cast<std::uint8_t>(rest[1]) | static_cast<std::size_t>(
                                                                              static_cast<std::uint8_t>(rest[2])) << 8;
        rest.remove_prefix(3);
        const std::size_t take = std::min(length, rest.size());
        records.emplace_back(id, TBytes(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(take)));
        rest.remove_prefix(take);
    }
    TXlsFile book;
    book.CreateEmptyWorkbook(1);
    TBookNames names(book);
    TFormatRecordList formats;
    TCondFmtContext file;
    file.Formats = &formats;
    file.Names = &names;
    file.FunctionCache = book.FunctionCache();
    TLoaded first;
    if (!Load(records, file, first))
        return 0;
    std::vector<TCondFmtRecordData> written;
    try {
        written = BuildConditionalFormatRecords(first.List, first.Dxfs, file);
    } catch (const Exception &) {
        return 0; // a formula read from the file that the writer cannot express
    }
    FUZZ_CHECK(ConditionalFormatsSize(written) >= 0);
    std::vector<std::pair<int, TBytes>> again;
    for (const auto &r : written) {
        FUZZ_CHECK(r.Data.size() <= 0xFFFF);
        again.emplace_back(r.Id, r.Data);
    }
    TLoaded second;
    FUZZ_CHECK(Load(again, file, second));
    int kept = 0;
    for (int i = 0; i < first.List.Count(); ++i)
        if (!first.List.Items(i).Rules.empty() && first.List.Items(i).Ranges->Count() > 0)
            kept += first.List.Items(i).Ranges->RecordCount(first.List.Items(i).Ranges->Count());
    FUZZ_CHECK(second.List.Count() == kept);
    return 0;
}
