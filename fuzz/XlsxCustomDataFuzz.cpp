// Custom XML items: any bytes as an item (encoding detected from mark and declaration, decoded)
// and any text as its item properties (id and schemas read). Only the reader's and the
// conversions' errors may come out.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/customdata/CustomDataStorage.h"
#include "sheet/workbook/customdata/XmlTextEncoding.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const bool properties = input.Byte() & 1;
    const std::string_view rest = input.Rest();
    const TBytes bytes(rest.begin(), rest.end());
    TCustomDataStorage storage;
    try {
        if (properties) {
            storage.Props.push_back(TCustomDataStorageProp::CreateXml(u"", TUTF8Encoding().GetString(bytes)));
            TGuid id;
            std::vector<std::u16string> schemas;
            storage.ReadItemProperties(id, schemas);
        } else {
            storage.Data = bytes;
            const std::u16string text = storage.GetXmlText();
            EncodeXmlText(text);
        }
    } catch (const Exception &) {
    }
    return 0;
}
