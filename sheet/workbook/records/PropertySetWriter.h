// Writes MS-OLEPS property-set streams ("\005SummaryInformation", "\005DocumentSummaryInformation")
// from typed values, in UTF-16 (code page 1200): what the reader of DocumentProperties.h reads back.
#pragma once

#include <array>
#include <map>
#include <vector>

#include "sheet/workbook/records/DocumentProperties.h"

namespace sheet {

using TFormatId = std::array<std::uint8_t, 16>;

extern const TFormatId SummaryInformationFormatId;
extern const TFormatId DocumentSummaryFormatId;
extern const TFormatId UserDefinedPropertiesFormatId;

struct TPropertySection {
    TFormatId FormatId{};
    // By id; the code page (id 1) is always written as 1200, whatever the map says.
    std::map<std::uint32_t, TPropertyValues> Properties;
    // The names of user-defined properties by id; written as property 0 when not empty.
    std::map<std::uint32_t, std::u16string> Dictionary;
};

// A value of one of the types the reader knows (text as VT_LPSTR, numbers, booleans, dates as
// VT_FILETIME, blobs, vectors and variants); an empty values list writes nothing for the id.
TBytes WritePropertySet(const std::vector<TPropertySection> &sections);

TPropertyValues TextProperty(std::u16string text);
// A serial date-time (UTC) as a file time.
TPropertyValues FileTimeProperty(double serial);

} // namespace sheet
