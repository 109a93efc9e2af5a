// The legacy side of a sheet's form controls as the drawing takes it when it adds an object: the
// shapes of the sheet's VML drawings and its control definitions, both by shape id.
#pragma once

#include <vector>

#include "sheet/workbook/shapes/LegacyControls.h"

namespace sheet {

class TDrawing;
class TEscherContainerRecord;
class TExcelFile;
class TSheet;
struct TLegacyInfo;

class TXlsxLegacyControls : public ILegacyControls {
public:
    explicit TXlsxLegacyControls(TLegacyInfo &info) : FInfo(info) {}

    IObjectProperties LegacyShape(int id) const override;
    void MarkLegacyShapeUsed(int id) override;
    bool HasControlDefinition(int id) const override;
    std::optional<bool> ApplyControlDefinition(int id, TObjectProperties &object) const override;

    // A DrawingML object that names a legacy control is that control: it takes the control's kind
    // (its VML shape's, else its definition's) and its VML shape's visibility, as the drawing
    // part hides the shapes it only keeps for newer readers. False, object untouched, when the
    // object names no legacy shape or definition.
    bool JoinControl(TObjectProperties &object) const;
    // The VML shapes no DrawingML object took, in the order read.
    std::vector<IObjectProperties> UnusedShapes() const;
    // Adds each of them to the sheet's drawing on its own; a shape the drawing cannot take (a
    // formula that does not parse) is left out alone. sheetIndex is 0-based.
    void AddUnusedShapes(TExcelFile &file, TSheet &sheet, int sheetIndex);
    // The object into the drawing (inside group when given) with these controls. A control whose
    // macro does not parse is added without it: a package's macro mostly names a procedure of its
    // code, for which the workbook has no name. Other failures are raised.
    void AddControl(TDrawing &drawing, TExcelFile &file, int sheetIndex, TEscherContainerRecord *group,
                    const TObjectProperties &object);

private:
    // The id the drawing looks the object up by: its legacy id's number, else its shape id.
    int ControlId(const TObjectProperties &object) const;
    bool HasMacro(const TObjectProperties &object) const;

    TLegacyInfo &FInfo;
    bool FWithoutMacros = false; // the definitions applied leave the object without a macro
};

} // namespace sheet
