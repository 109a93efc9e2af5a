// Fill and border elements of a styles part: each fill or border element found is read, written
// and read again; from the first reading on, writing and reading again changes nothing (an unset
// colour reads back as the automatic one).
// Input: a selector byte (bit 0 differential formats), then the XML.
#include "fuzz/FuzzInput.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/xlsxstyles/tests/StylesTestSupport.h"
#include "sheet/storage/xml/XmlReader.h"

using namespace sheet;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    TFuzzInput input(data, size);
    const bool differential = input.Byte() & 1;
    const std::string_view rest = input.Rest();
    try {
        TMemoryStream stream(TBytes(rest.begin(), rest.end()));
        TXmlReader reader(stream);
        for (bool more = reader.NextTag(); more;) {
            if (reader.IsEndElement() || (reader.LocalName() != u"fill" && reader.LocalName() != u"border")) {
                more = reader.NextTag();
                continue;
            }
            if (reader.LocalName() == u"fill") {
                TZvFillPattern fill;
                TFillGivenParts given;
                TXlsxFillReaderWriter::ReadFill(reader, differential, given, fill);
                TReadFill once = ReadFillXml(FillXml(fill, given, differential), differential);
                TReadFill twice = ReadFillXml(FillXml(once.Fill, once.Given, differential), differential);
                FUZZ_CHECK(DescribeFill(twice.Fill, twice.Given) == DescribeFill(once.Fill, once.Given));
            } else {
                TBorderGivenParts given;
                given.Differential = differential;
                TInnerBorders inner;
                TZvBorders borders;
                TXlsxBorderReaderWriter::LoadFromXml(reader, &given, &inner, borders);
                TReadBorder once = ReadBorderXml(BorderXml(borders, false, &inner, &given), differential);
                TReadBorder twice = ReadBorderXml(BorderXml(once.Borders, false, &once.Inner, &once.Given), differential);
                FUZZ_CHECK(DescribeBorders(twice.Borders) == DescribeBorders(once.Borders));
            }
        }
    } catch (const Exception &) {
    }
    return 0;
}
