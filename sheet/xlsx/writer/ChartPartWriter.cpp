#include "sheet/xlsx/writer/ChartPartWriter.h"

#include <stdexcept>

namespace sheet {

TXlsxChartPartWriter::TXlsxChartPartWriter(TExcelFile &file, TPageSettingsWriter pageSettings)
    : FFile(file), FPageSettings(std::move(pageSettings)) {}
void TXlsxChartPartWriter::WriteChartSpace(TXlsxDrawingWriter &, const TXlsxChartSpace &, int) {
    throw std::logic_error("not built yet");
}

} // namespace sheet
