// The forward-only XML reader under the spreadsheet's package parts: tags, names, namespaces
// and attributes of any bytes; the first byte picks which of the reader's deeper reads (values,
// inner and outer XML, skipping) follow each start tag.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/storage/xml/XmlReader.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const std::uint8_t mode = input.Byte();
    std::string_view text = input.Rest();
    TMemoryStream stream(TBytes(text.begin(), text.end()));
    try {
        TXmlReader reader(stream);
        for (int tag = 0; reader.NextTag(); ++tag) {
            reader.NamespaceURI();
            reader.GetAttributes();
            reader.GetAttribute(u"r");
            if (reader.IsEndElement() || reader.IsEmptyElement())
                continue;
            switch ((mode >> (2 * (tag % 4))) & 3) {
            case 1:
                reader.ReadValueAsString();
                break;
            case 2:
                if (tag & 1)
                    reader.GetInnerXml();
                else
                    reader.GetOuterXml();
                break;
            case 3:
                reader.SkipElement();
                break;
            default:
                break;
            }
        }
    } catch (const Exception &) {
    }
    return 0;
}
