// The description of a damaged XML part over any bytes: a part cut, broken or not XML gives a text
// or none, never a crash.
#include "fuzz/FuzzInput.h"
#include "sheet/storage/xml/XmlFault.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TMemoryStream part(TBytes(data, data + size));
    XmlFaultOf(part);
    return 0;
}
