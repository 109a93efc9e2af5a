/*
 * Turns the drawing objects of a sheet into anchors and plain UTF-8 text that a test can compare.
 * Everything is read through the sheet's drawing with 0-based indexes, and nothing is kept between
 * calls.
 */
#include "sheet/file/tests/SheetObjectAnchors.h"

#include "platform/system/CodePage.h"
#include "sheet/workbook/shapes/SheetDrawing.h"
#include "sheet/workbook/document/Sheet.h"

namespace sheet {

// The sheet must have a drawing; it is used without a check, unlike in SheetObjectLines.
TClientAnchor SheetObjectAnchor(const TSheet &sheet, int index) {
    return sheet.Drawing()->GetObjectAnchor(index, u"");
}

std::vector<std::string> SheetObjectLines(const TSheet &sheet) {
    std::vector<std::string> lines;
    const TDrawing *d = sheet.Drawing();
    // A sheet without a drawing gives an empty list.
    for (int i = 0; d && i < d->ObjectCount(); ++i) {
        const IShapeProperties p = d->ShapePropertiesOf(i, u"", nullptr);
        std::string line = Utf16ToUtf8(p->Name) + "|obj " + std::to_string(p->ObjectType) + "|row " +
                           std::to_string(p->ClientAnchor.Row1) + "|" +
                           Utf16ToUtf8(const_cast<TDrawing *>(d)->GetLinkedCell(nullptr, 1, i, u"")) + "|" +
                           Utf16ToUtf8(p->GetText(nullptr).Text);
        // Only spinners get this part: limits 0 and 100, step 5 and value 20 add "|spin 0..100 by
        // 5 at 20".
        if (p->ObjectType == otSpinner) {
            const TSpinProperties spin = d->GetScrollProperties(i, u"");
            line += "|spin " + std::to_string(spin.Min) + ".." + std::to_string(spin.Max) + " by " +
                    std::to_string(spin.Increment) + " at " + std::to_string(d->GetControlValue(i, u""));
        }
        if (p->ObjectType == otCheckBox)
            line += "|state " + std::to_string(d->GetCheckBoxState(i, u""));
        lines.push_back(line);
    }
    return lines;
}

std::string SheetObjectDescription(const TSheet &sheet, int index) {
    const IShapeProperties p = sheet.Drawing()->ShapePropertiesOf(index, u"", nullptr, true);
    // Without options the link is an empty one, so both separators still appear.
    const TDrawingHyperlink link =
        p->Options ? p->Options->GetHyperlink(sopihlShape, TDrawingHyperlink()) : TDrawingHyperlink();
    return Utf16ToUtf8(link.Target + u"|" + link.Tooltip + u"|" + p->GeometryText);
}

} // namespace sheet
