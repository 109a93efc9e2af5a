// Colours of the styles part: the attributes of a colour element (auto, theme, rgb, indexed and
// tint) read into the workbook colour record and written back from it.
#pragma once

#include "sheet/model/values/ZvFont.h"

namespace sheet {

class TXmlReader;
class TOpenXmlWriter;

// The colour element the reader stands on; automatic or absent colours are the automatic colour
// of automaticKind. The reader is not moved.
TExcelColor ReadXlsxColor(const TXmlReader &reader, int automaticKind);
// The attributes into the element the writer has open.
void WriteXlsxColor(TOpenXmlWriter &writer, const TExcelColor &color);
// Automatic without a kind: nothing was given.
bool IsUnsetColor(const TExcelColor &color);

} // namespace sheet
