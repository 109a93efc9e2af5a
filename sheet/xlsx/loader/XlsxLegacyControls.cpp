/*
 * Matches objects of a drawing part with their VML shapes and control definitions and puts the
 * resulting controls into the sheet's drawing. JoinControl first settles the type and visibility
 * of an object, then AddControl adds it, passing this object along to the drawing. VML shapes that
 * nothing has taken are added last by AddUnusedShapes, so the joined ones must be marked before
 * that. FWithoutMacros is shared state: AddControl sets it for a second attempt and
 * ApplyControlDefinition obeys it.
 */
#include "sheet/xlsx/loader/XlsxLegacyControls.h"

#include "sheet/formula/workbook/ExcelFile.h"
#include "sheet/model/core/Exceptions.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"

namespace sheet {

IObjectProperties TXlsxLegacyControls::LegacyShape(int id) const {
    return FInfo.ObjectLoader.TryFindShape(id);
}

void TXlsxLegacyControls::MarkLegacyShapeUsed(int id) {
    // A shape joined twice is counted once.
    if (const IObjectProperties shape = FInfo.ObjectLoader.TryFindShape(id); shape && !shape->Claimed)
        FInfo.ObjectLoader.TakeShape(id);
}

bool TXlsxLegacyControls::HasControlDefinition(int id) const {
    return FInfo.ControlDefinitions.count(id) > 0;
}

// The result has three states: empty when there is no definition for the id, otherwise whether the
// definition is that of a control. The macro is cleared after ApplyTo, which could have set it
// again.
std::optional<bool> TXlsxLegacyControls::ApplyControlDefinition(int id, TObjectProperties &object) const {
    const auto found = FInfo.ControlDefinitions.find(id);
    if (found == FInfo.ControlDefinitions.end())
        return std::nullopt;
    found->second->ApplyTo(object);
    if (FWithoutMacros)
        object.Macro.clear();
    return found->second->IsControl;
}

// The legacy id wins over the plain id. If no number can be read from it, the result is -1.
int TXlsxLegacyControls::ControlId(const TObjectProperties &object) const {
    if (object.LegacyShapeId.empty())
        return object.ShapeId;
    int number = -1;
    return LegacyShapeNumber(object.LegacyShapeId, number) ? number : -1;
}

// False means an ordinary shape that the caller adds itself. True is also returned when neither a
// VML shape nor a definition is found; the type then stays as it was. The VML shape takes
// precedence over the definition.
bool TXlsxLegacyControls::JoinControl(TObjectProperties &object) const {
    if (object.LegacyShapeId.empty() && (object.ShapeId < 0 || !HasControlDefinition(object.ShapeId)))
        return false;
    const int id = ControlId(object);
    if (const IObjectProperties shape = LegacyShape(id)) {
        if (shape->ObjectType >= 0)
            object.ObjectType = shape->ObjectType;
        object.Hidden = shape->Hidden;
        return true;
    }
    const auto found = FInfo.ControlDefinitions.find(id);
    if (found == FInfo.ControlDefinitions.end())
        return true;
    const TControlDefinition &definition = *found->second;
    // A definition without form-control settings is a picture or an embedded object.
    const int kind = definition.FormControlProperties ? definition.FormControlProperties->ObjectType : 8;
    if (kind >= 0)
        object.ObjectType = kind;
    return true;
}

std::vector<IObjectProperties> TXlsxLegacyControls::UnusedShapes() const {
    std::vector<IObjectProperties> unused;
    const TObjPropLoader &loader = FInfo.ObjectLoader;
    for (int i = 0; i < loader.Count(); ++i)
        if (loader.ShapeAt(i) && !loader.IsTaken(i))
            unused.push_back(loader.ShapeAt(i));
    return unused;
}

void TXlsxLegacyControls::AddUnusedShapes(TExcelFile &file, TSheet &sheet, int sheetIndex) {
    const std::vector<IObjectProperties> shapes = UnusedShapes();
    if (shapes.empty())
        return;
    TDrawing &drawing = sheet.EnsuredDrawing();
    drawing.EnsureRoot();
    // Fills, lines and theme colours turn into escher options through the workbook.
    TEscherDwgCache &cache = drawing.Cache();
    // The previous workbook is put back after the loop. A shape that fails with an Exception is
    // left out without stopping the others or the restoring.
    const IFormatsWorkbook *saved = cache.Workbook;
    cache.Workbook = &file;
    for (const IObjectProperties &shape : shapes) {
        try {
            AddControl(drawing, file, sheetIndex, nullptr, *shape);
        } catch (const Exception &) {
        }
    }
    cache.Workbook = saved;
}

bool TXlsxLegacyControls::HasMacro(const TObjectProperties &object) const {
    if (!object.Macro.empty())
        return true;
    const auto found = FInfo.ControlDefinitions.find(ControlId(object));
    return found != FInfo.ControlDefinitions.end() && found->second->ControlProperties &&
           !found->second->ControlProperties->Macro.empty();
}

void TXlsxLegacyControls::AddControl(TDrawing &drawing, TExcelFile &file, int sheetIndex, TEscherContainerRecord *group,
                                     const TObjectProperties &object) {
    try {
        drawing.AddFromProperties(&file, sheetIndex + 1, group, object, this);
        return;
    } catch (const Exception &) {
        // Formulas are parsed before anything is added: nothing of the object is in the drawing.
        if (!HasMacro(object))
            throw;
    }
    TObjectProperties plain = object;
    plain.Macro.clear();
    // Clearing the macro of the copy is not enough, since the definition may bring its own. The
    // flag covers that source and is reset on both ways out, so later controls keep their macros.
    FWithoutMacros = true;
    try {
        drawing.AddFromProperties(&file, sheetIndex + 1, group, plain, this);
    } catch (...) {
        FWithoutMacros = false;
        throw;
    }
    FWithoutMacros = false;
}

} // namespace sheet
