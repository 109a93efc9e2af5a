// The differential formats inside CF, CF12 and CFEX records: the DXFN block (palette colours only),
// the DXFN12 block (a length, a DXFN and an extension block with full colours, gradients, font
// scheme and indent), read into and written from a TDXFRecord.
#pragma once

#include "sheet/workbook/condfmt/CfBytes.h"
#include "sheet/workbook/condfmt/CondFmtContext.h"
#include "sheet/workbook/condfmt/DXFRecord.h"

namespace sheet {

// The parts a writer puts into a block for one differential format.
struct TDxfnParts {
    bool NumberFormat = false, Font = false, Borders = false, Pattern = false;
    bool Any() const { return NumberFormat || Font || Borders || Pattern; }
};
// No parts for a null record; the number-format part only when asked for (CF12).
TDxfnParts ChooseDxfnParts(const TDXFRecord *dxf, bool withNumberFormat);

void ReadDxfnBlock(TFormatRecordList *formats, TCfReader &reader, TDXFRecord &dxf);
std::unique_ptr<TDXFRecord> ReadDxf(TFormatRecordList *formats, TCfReader &reader);
// Into dxf, or skipped by its length when dxf is null; the reader ends just past the block.
void ReadDxfn12Block(TFormatRecordList *formats, TCfReader &reader, TDXFRecord *dxf);

std::uint32_t DxfnFlags(const TDXFRecord &dxf, const TDxfnParts &parts);
int NumberFormatPartSize(const TDXFRecord &dxf);
// 6 + the sizes of the parts.
int DxfnSize(const TDXFRecord *dxf, const TDxfnParts &parts);
void WriteDxfnBlock(const TCondFmtContext &file, const TDXFRecord *dxf, const TDxfnParts &parts, TCfWriter &out);
// The extension properties of the record; empty when it has none.
TBytes XfExtensionBlock(const TDXFRecord *dxf);
int Dxfn12Size(const TDXFRecord *dxf, const TDxfnParts &parts);
void WriteDxfn12Block(const TCondFmtContext &file, const TDXFRecord *dxf, const TDxfnParts &parts, TCfWriter &out);

} // namespace sheet
