// The workbook loader as code that must not depend on it sees it: drawing, chart, style and table
// readers call back through these, and the factory makes a loader over a reader and a workbook.
#pragma once

#include <memory>
#include <string>

#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

class TChartShapePropsList;
class TDXFRecordList;
class TExcelFile;
class TObjectProperties;
class TOpenXmlReader;
class TSheet;
class TThemeRecord;
class TXlsxTableStyleRecordList;

class TBaseXlsxRecordLoader : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TBaseXlsxRecordLoader"; }

    // The shape XML part into the properties of a drawing object.
    virtual void LoadShapeXml(TObjectProperties &properties) = 0;
    // With fromWorkbook the theme the workbook part relates to (nothing when it has none), read in
    // its own part; else the theme part already open.
    virtual void LoadThemePart(TThemeRecord &theme, bool fromWorkbook) = 0;
    virtual void LoadChartDrawing(TSheet &sheet, int index, TChartShapePropsList &objects,
                                  const std::u16string &partName) = 0;
    // The current dxfs element, appended to the list.
    virtual void LoadDifferentialFormats(TDXFRecordList &formats) = 0;
    // The current tableStyles element; dxfOffset is added to every element's dxfId.
    virtual void LoadTableStyles(TXlsxTableStyleRecordList &styles, int dxfOffset) = 0;
    // Structured references met so far, resolved once the whole workbook is read.
    virtual TPendingStructRefList &PendingStructRefs() = 0;
};

class TBaseXlsxRecordLoaderFactory : public TZoduVerObject {
public:
    std::u16string ClassName() const override { return u"TBaseXlsxRecordLoaderFactory"; }
    virtual std::unique_ptr<TBaseXlsxRecordLoader> CreateLoader(TOpenXmlReader &reader, TExcelFile &workbook) = 0;
};

} // namespace sheet
