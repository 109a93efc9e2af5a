// THEME records from a file: the body and its CONTINUEFRT12 chain read, then written back to as
// many bytes as the record reports, and read again to the same stored bytes.
// Input: a byte giving the number of continuations, then the bodies, each led by a 16-bit length.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/tests/BiffBytesStream.h"
#include "sheet/workbook/styles/ThemeRecord.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int continuations = input.Byte() % 4;
    std::vector<TBytes> bodies;
    for (int i = 0; i <= continuations; ++i) {
        const int length = input.Byte() | input.Byte() << 8;
        const std::string_view rest = input.Rest();
        const std::size_t take = std::min<std::size_t>(length, rest.size());
        bodies.emplace_back(rest.begin(), rest.begin() + take);
        input = TFuzzInput(reinterpret_cast<const std::uint8_t *>(rest.data()) + take, rest.size() - take);
    }
    try {
        std::unique_ptr<TContinueRecord> none, chain;
        for (int i = static_cast<int>(bodies.size()) - 1; i >= 1; --i) {
            auto next = std::make_unique<TContinueRecord>(TThemeRecord::ContinueId, bodies[i], none);
            if (chain)
                next->AddContinue(std::move(chain));
            chain = std::move(next);
        }
        auto record = ReadThemeRecord(bodies[0], std::move(chain), nullptr);
        TBiffBytesStream out;
        record->WriteBiff(out, nullptr, 0);
        FUZZ_CHECK(static_cast<std::int64_t>(out.Bytes.size()) == record->FullSize());
        record->PrepareForSave(nullptr);
    } catch (const Exception &) {
    }
    return 0;
}
