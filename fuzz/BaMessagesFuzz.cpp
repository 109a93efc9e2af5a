// The BA server's replies and pushes as the viewer reads them: the first byte picks the reader;
// any bytes give records or EBaFormat, never a read past the end. The stand-in server's model
// file reader takes the same bytes.
#include "building/viewer/link/BaMessages.h"
#include "fuzz/FuzzInput.h"
#include "outside/baserver/BaServerModel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const int which = input.Byte() % 6;
    const std::string bytes(input.Rest());
    try {
        switch (which) {
        case 0: {
            TPointList points = ReadPointList(bytes);
            FUZZ_CHECK(points.size() <= bytes.size() / 12);
            break;
        }
        case 1:
            ForEachPointState(bytes, [](const std::string &, TBaReader &r) {
                TPointInfo1 p;
                ReadPointStateFields(r, p);
            });
            break;
        case 2: {
            TControlStatus s = ReadControlStatus(bytes);
            FUZZ_CHECK(s.StateCount >= 0 && s.StateCount <= 16);
            break;
        }
        case 3:
            ReadControlInfo(bytes);
            break;
        case 4:
            ReadTotals(bytes);
            break;
        default:
            try {
                ParseBaServerModel(bytes, "fuzz");
            } catch (const EBaModel &) {
            }
            break;
        }
    } catch (const EBaFormat &) {
    }
    return 0;
}
