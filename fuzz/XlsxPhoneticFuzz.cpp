// The phonetic block of a shared string as the XLSX writer reads it to write "rPh" and
// "phoneticPr": any bytes, with announced counts and lengths that need not fit.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/package/OpenXmlWriter.h"
#include "sheet/xlsx/writer/XlsxPhonetic.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TMemoryStream stream;
    TOpenXmlWriter writer(nullptr, OpenXmlNamespaceTable(false), true);
    writer.CreateXmlOnStream(stream, false);
    writer.WriteStartRootNs(u"si", u"", u"");
    try {
        WriteXlsxPhonetic(writer, TBytes(data, data + size));
    } catch (const Exception &) {
    }
    writer.WriteEndRoot();
    writer.Flush();
    return 0;
}
