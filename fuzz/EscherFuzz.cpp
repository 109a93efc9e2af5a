// Escher drawings from a file: the bytes are fed to the reader in pieces of the size the first
// byte gives (0: all at once) and either refused with an exception of the file layers, or read
// into records that write back, cut into BIFF records, to the same bytes; every picture of the
// blip store is taken out as a file.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/escher/BlipStore.h"
#include "sheet/workbook/escher/Compressor.h"
#include "sheet/workbook/escher/EscherBreaks.h"
#include "sheet/workbook/escher/EscherReader.h"
#include "sheet/workbook/records/BaseRecord.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::size_t piece = input.Byte();
    const std::string_view rest = input.Rest();
    const auto *bytes = reinterpret_cast<const std::uint8_t *>(rest.data());
    TEscherDwgGroupCache group;
    TEscherDwgCache drawing;
    std::vector<TEscherRecordPtr> roots;
    try {
        TEscherReader reader(&group, &drawing);
        const std::size_t step = piece == 0 ? rest.size() : piece;
        for (std::size_t at = 0; at < rest.size(); at += step)
            reader.Feed(bytes + at, std::min(step, rest.size() - at), static_cast<std::int64_t>(at));
        roots = reader.Finish();
    } catch (const Exception &) {
        return 0;
    }
    TBytes escher;
    for (TEscherRecordPtr &root : roots) {
        TBiffBytesStream out;
        TBreakList breaks = PlanEscherBreaks(*root, nullptr, MsoDrawingGroupId, 0);
        root->WriteBiff(out, nullptr, breaks);
        for (std::size_t p = 0; p + 4 <= out.Bytes.size();) {
            const std::size_t length = ReadUInt16LE(out.Bytes, p + 2);
            FUZZ_CHECK(length <= MaxRecordBody && p + 4 + length <= out.Bytes.size());
            escher.insert(escher.end(), out.Bytes.begin() + p + 4, out.Bytes.begin() + p + 4 + length);
            p += 4 + length;
        }
    }
    FUZZ_CHECK(escher.size() == rest.size() && std::equal(escher.begin(), escher.end(), bytes));
    if (group.BStore)
        for (int i = 0; i < group.BStore->BlipCount(); ++i)
            if (auto *bse = dynamic_cast<TEscherBSERecord *>(group.BStore->Children.ItemAt(i))) {
                TMemoryStream picture;
                int type = 0;
                try {
                    bse->SavePicture(&picture, type);
                } catch (const Exception &) {
                }
            }
    return 0;
}
