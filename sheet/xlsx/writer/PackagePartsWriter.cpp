#include "sheet/xlsx/writer/PackagePartsWriter.h"

#include <stdexcept>

namespace sheet {

TXlsxPackagePartsWriter::TXlsxPackagePartsWriter(TOpenXmlWriter &writer, TXlsFile &file, TUtcClock clock)
    : FWriter(writer), FFile(file), FClock(std::move(clock)) {}
bool TXlsxPackagePartsWriter::IsWrittenExternalLink(const TSupBookRecord &) { return false; }
void TXlsxPackagePartsWriter::WriteMediaParts() { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WriteChartParts(TXlsxDrawingWriter &, IXlsxChartPartWriter &) { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WriteExternalLinkParts(int) { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WriteConnectionsPart(int) { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WriteXmlMapsPart(int) { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WriteVbaProjectPart(bool, int, int) { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WriteCorePropertiesPart() { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WriteExtendedPropertiesPart() { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WriteCustomPropertiesPart() { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WriteWebExtensionParts(TXlsxDrawingWriter &) { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WritePivotTableParts(TSheet &, const std::u16string &, TSheetPartCounters &, int &) { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WriteQueryTableParts(TSheet &, TSheetPartCounters &, int &, const std::u16string &) { throw std::logic_error("not built yet"); }
void TXlsxPackagePartsWriter::WriteSingleCellTablePart(TSheet &, const std::u16string &, TSheetPartCounters &, int &) { throw std::logic_error("not built yet"); }
const std::u16string &TXlsxPackagePartsWriter::ProductName() { static const std::u16string n = u"Korvane Sheet"; return n; }
std::u16string TXlsxPackagePartsWriter::AppVersionText(const std::u16string &) { return {}; }
std::u16string TXlsxPackagePartsWriter::ExternalBookTarget(const std::u16string &) { return {}; }

} // namespace sheet
