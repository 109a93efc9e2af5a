// The CSV files of the p/np and scatter charts: the first bytes set the p/np chart's columns,
// flags and filter, the rest is the file. Every sample taken keeps n >= np; every scatter point
// has finite numbers.
#include "fuzz/FuzzInput.h"
#include "platform/system/TextFile.h"
#include "spc/charts/pnp/PnPLoader.h"
#include "spc/charts/scatter/ScatterLoader.h"

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::string path = FuzzFilePath("samples.csv");
    TFuzzInput in(data, size);
    const std::uint8_t flags = in.Byte();
    TProps props;
    props.CSVFieldsb = flags & 1;
    props.CSVDateb = flags & 2;
    props.CSVFilterb = flags & 4;
    props.CSVSampleb = flags & 8;
    props.CSVKeyCol = in.Byte() % 6;
    props.CSVDataCol = in.Byte() % 6;
    props.CSVFilterCol = in.Byte() % 6;
    props.CSVSample = in.Byte() % 8;
    props.CSVFilter = "A";
    const std::string_view rest = in.Rest();
    WriteFuzzFile(path, reinterpret_cast<const std::uint8_t *>(rest.data()), rest.size());
    TPnPLoader loader;
    if (const auto samples = loader.LoadCSV(props, path, 0, 1e6))
        for (const TPnPSample &s : *samples)
            FUZZ_CHECK(s.SampleCnt >= s.OutCnt);
    try {
        for (const TWEBSD &p : ScatterCsvPoints(DecodeTextFile(rest)))
            FUZZ_CHECK(std::isfinite(p.Value1) && std::isfinite(p.Value2));
    } catch (const EScatterConvert &) {
    }
    return 0;
}
