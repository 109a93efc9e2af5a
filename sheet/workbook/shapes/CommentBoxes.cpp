#include "sheet/workbook/shapes/CommentBoxes.h"

#include "sheet/model/formats/drawing/ObjectProperties.h"
#include "sheet/workbook/shapes/NoteRecord.h"
#include "sheet/workbook/shapes/OptRecord.h"
#include "sheet/workbook/shapes/TextObject.h"

namespace sheet {

void ApplyCommentProperties(TNoteRecord &note, const TRichString &text, const TCommentProperties &properties) {
    if (TEscherClientTextBoxRecord *box = note.TextBoxRecord()) {
        box->SetText(text);
        if (const TObjectTextProperties *t = properties.TextProperties.get()) {
            box->SetTextLocked(t->LockText);
            box->SetHAlign(t->HAlign);
            box->SetVAlign(t->VAlign);
            box->SetTextRotation(t->Rotation);
        }
    }
    if (properties.Hidden)
        note.Flags &= static_cast<std::uint16_t>(~NoteShownFlag);
    else
        note.Flags |= NoteShownFlag;
    if (TEscherOPTRecord *opt = note.PropertyTable()) {
        // The box's own hidden bit is what a package's drawing of the box says.
        opt->SetVisible(!properties.Hidden);
        if (!properties.ShapeName.empty())
            opt->SetShapeName(properties.ShapeName);
        if (!properties.AltText.empty())
            opt->SetString(0x0381, properties.AltText);
        // Without them the box keeps the tooltip colours of a new comment. The colours are
        // written as they are given: there is no theme here to resolve them through.
        if (properties.Fill)
            opt->SetFill(nullptr, properties.Fill, true, sysInfoBk);
        if (properties.Line)
            opt->SetLine(nullptr, properties.Line, sysWindowText);
    }
}

} // namespace sheet
