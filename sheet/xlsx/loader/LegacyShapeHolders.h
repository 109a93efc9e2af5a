// The holders that merge the up to three descriptions of one drawing object of a sheet (its
// DrawingML shape, its legacy VML shape and its control or OLE object element) while the sheet is
// read, and that join comment texts to the comment boxes drawn for them.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/model/shapes/Anchors.h"
#include "sheet/model/values/CellAddress.h"
#include "sheet/model/values/RichString.h"
#include "sheet/storage/package/PartsAndRelationships.h"

namespace sheet {

// The shapes read from the legacy VML parts of a sheet, findable by their shape id number.
class TObjPropLoader {
public:
    // Appended in order; a legacy id of U+0000, "s" and a number is also indexed by that number
    // (a later shape with the same number takes the entry).
    void AddShape(const IObjectProperties &shape);
    bool HasPending() const { return FPendingCount > 0; }
    int PendingCount() const { return FPendingCount; }
    int Count() const { return static_cast<int>(FShapes.size()); }
    // "Index out of bounds" outside 0..Count-1.
    const IObjectProperties &ShapeAt(int index) const;
    bool IsTaken(int index) const;
    IObjectProperties TryFindShape(int shapeId) const;
    // Marks the shape taken by a DrawingML shape; "Key not found in uDictionary" for an unknown id.
    void TakeShape(int shapeId);
    // Indexes under shapeId the first shape of that object type that has no id of its own and was
    // not indexed so before; false when there is none.
    bool IndexUnnumberedShape(int shapeId, int objectType);

private:
    int FPendingCount = 0;
    std::vector<IObjectProperties> FShapes;
    std::unordered_map<int, IObjectProperties> FById;
    std::vector<const TObjectProperties *> FIndexedUnnumbered;
};

// The controlPr or objectPr child of a control or OLE object element.
class TControlProperties {
public:
    void ApplyTo(TObjectProperties &object) const;

    TBytes ImageData;
    std::u16string ImagePartName;
    std::u16string ImageContentType;
    std::u16string AltText;
    std::u16string ClipFormat = u"pict";
    std::u16string ListFillRange;
    bool Locked = true;
    bool RecalcAlways = false;
    bool UiObject = false;
    bool Dde = false;
    std::u16string LinkedCell;
    bool HasAnchor = false;
    TClientAnchor Anchor;
    bool DefaultSize = true, Print = true, Disabled = false, AutoFill = true, AutoLine = true, AutoPict = true;
    std::u16string Macro;
};

// The formControlPr element of a control-properties part.
class TFormControlProperties {
public:
    void ApplyTo(TObjectProperties &object) const;

    int ObjectType = -1;
    int DropLines = -1;
    int Checked = -1;
    int Dx = -1;
    bool Horizontal = false;
    int Increment = 1;
    bool LockText = false;
    int Max = 0, Min = 0;
    std::vector<bool> MultiSelection;
    bool ThreeD = true;
    int Page = -1;
    int Selected = -1;
    int Value = -1;
    std::u16string LinkFormula;
    std::u16string RangeFormula;
    int SelectionType = 0;
};

// One control or oleObject element of a sheet.
class TControlDefinition {
public:
    void ApplyTo(TObjectProperties &object) const;

    bool IsControl = false;
    int ShapeId = -1;
    std::shared_ptr<const TPartsAndRelationships> Parts;
    std::u16string Name;
    std::u16string ProgId;
    std::u16string Link;
    std::u16string OleUpdate;
    bool AutoLoad = false;
    bool DisplayAsIcon = false;
    std::unique_ptr<TControlProperties> ControlProperties;
    std::unique_ptr<TFormControlProperties> FormControlProperties;
};

// Everything the sheet part points to that is read after it.
struct TLegacyInfo {
    std::vector<std::u16string> LegacyDrawingIds;
    std::vector<std::u16string> LegacyHeaderFooterIds;
    std::vector<std::u16string> DrawingIds;
    std::map<int, std::unique_ptr<TControlDefinition>> ControlDefinitions;
    TObjPropLoader ObjectLoader;

    // Some writers (LibreOffice) give their VML shapes no shape id but list them in the order of
    // the controls list: each control without a VML shape of its id gets the next unnumbered VML
    // shape of its kind, which its DrawingML shape then takes like any other.
    void PairUnnumberedShapes();
};

// A comment of a strict package waiting for its DrawingML shape.
struct TXlsxCommentInfo {
    TCellAddress Cell; // 0-based
    TRichString Text;
    std::u16string Author;
};

// Comment boxes by their cell, and strict-package comments by the shape that will draw them.
class TCommentLocator {
public:
    // The caller skips boxes whose row or column is negative; a second box for a cell replaces
    // the first. Rows and columns 1-based.
    void AddBox(int row, int col, const IObjectProperties &box);
    IObjectProperties TryFindBox(int row, int col) const;
    int Count() const { return static_cast<int>(FBoxes.size()); }
    const TXlsxCommentInfo *TryGetComment(int shapeId) const;
    // The first comment for a shape id stays; false when one was there.
    bool AddCommentIfAbsent(int shapeId, TXlsxCommentInfo info);

private:
    std::map<std::pair<int, int>, IObjectProperties> FBoxes;
    std::map<int, TXlsxCommentInfo> FCommentsByShape;
};

// The number after U+0000 and "s" of a legacy shape id (_x0000_s1025 once unescaped); false for
// any other text.
bool LegacyShapeNumber(const std::u16string &id, int &number);
// A package names the workbook itself as book 0 ("[0]!Macro1"): the macro is then the workbook's
// own name, as the workbook API takes it.
std::u16string OwnBookMacro(const std::u16string &text);
// The one-based item numbers of a MultiSel text as flags: as long as the largest number, true at
// each listed item; none when the text lists no valid number.
std::vector<bool> ParseMultiSelection(const std::u16string &text);
// "multi" 1, "extend" 2 (also "Multi", "Extend"), anything else 0.
int SelectionTypeFromText(const std::u16string &text);

} // namespace sheet
