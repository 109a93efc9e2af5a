// HLINK and HLINKTOOLTIP record bodies from a file: refused with an exception of the file layers,
// or read into a link that writes as much as it measures and reads back to the same link.
// Input: a selector byte (odd: a screen tip), then the record body.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/records/Hyperlinks.h"
#include "sheet/workbook/records/MemOle2.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t selector = input.Byte();
    const std::string_view rest = input.Rest();
    const TBytes body(reinterpret_cast<const std::uint8_t *>(rest.data()),
                      reinterpret_cast<const std::uint8_t *>(rest.data()) + rest.size());
    try {
        if (selector & 1) {
            auto tip = TScreenTipRecord::FromData(body);
            MemOle2 out;
            tip->WriteBiff(out, nullptr, 0);
            FUZZ_CHECK(out.Size() == tip->FullSize());
            return 0;
        }
        auto link = THLinkRecord::FromData(body);
        MemOle2 out;
        link->WriteRecord(out, nullptr);
        FUZZ_CHECK(out.Size() == link->StoredSize());
        const TBytes bytes = out.GetBytes();
        auto again = THLinkRecord::FromData(TBytes(bytes.begin() + 4, bytes.end()));
        FUZZ_CHECK(again->GetProperties() == link->GetProperties() || link->Address.find(u'\0') != std::u16string::npos);
    } catch (const Exception &) {
    }
    return 0;
}
