// The controls and oleObjects children of a sheet element: one definition per object, by the shape
// id through which the legacy drawing reader later joins it to its VML shape.
#include "sheet/model/core/StrUtils.h"
#include "sheet/xlsx/loader/LegacyShapeHolders.h"
#include "sheet/xlsx/loader/XlsxPartWalk.h"
#include "sheet/xlsx/loader/XlsxSheetReader.h"
#include "sheet/storage/package/OpenXmlReader.h"

namespace sheet {

namespace {

// Turns each control or oleObject child of a sheet element into one definition, stored in
// Legacy.ControlDefinitions under its shape id. ReadControls takes the item's attributes first,
// then follows its relationship, either to a form control part read by ReadFormControlPr with this
// namespace as the default, or to a tree of linked parts kept as they are. The item's children
// come last, where ReadControlPr reads the common settings and the picture. The order is fixed
// because the reader only moves forward.
const std::u16string X14Main = u"http://schemas.microsoft.com/office/spreadsheetml/2009/9/main";

// Matches with exact case: "CheckBox" gives 11, but "checkbox" or a missing attribute gives -1.
int FormControlObjectType(const std::u16string &name) {
    static const std::pair<const char16_t *, int> types[] = {{u"Button", 7}, {u"CheckBox", 11}, {u"Drop", 20},
                                                             {u"GBox", 19},  {u"Label", 14},    {u"List", 18},
                                                             {u"Radio", 12}, {u"Scroll", 17},   {u"Spin", 16}};
    for (const auto &[text, type] : types)
        if (name == text)
            return type;
    return -1;
}

std::unique_ptr<TFormControlProperties> ReadFormControlPr(TOpenXmlReader &reader) {
    auto props = std::make_unique<TFormControlProperties>();
    props->ObjectType = FormControlObjectType(reader.GetAttrText(u"objectType"));
    const std::u16string checked = reader.GetAttrText(u"checked");
    // A missing or unknown state becomes -1, which keeps it apart from an explicit "Unchecked"
    // (0). Several numbers below use -1 for "not given" in the same way.
    props->Checked = checked == u"Unchecked" ? 0 : checked == u"Checked" ? 1 : checked == u"Mixed" ? 2 : -1;
    props->DropLines = reader.GetAttrInt(u"dropLines", -1);
    props->Dx = reader.GetAttrInt(u"dx", -1);
    props->LinkFormula = reader.GetAttrText(u"fmlaLink");
    // fmlaTxbx is only a fallback; when both attributes are present, fmlaLink wins.
    if (props->LinkFormula.empty())
        props->LinkFormula = reader.GetAttrText(u"fmlaTxbx");
    props->RangeFormula = reader.GetAttrText(u"fmlaRange");
    props->Horizontal = reader.GetAttrBool(u"horiz", false);
    props->Increment = reader.GetAttrInt(u"inc", 1);
    props->LockText = reader.GetAttrBool(u"lockText", false);
    props->Max = reader.GetAttrInt(u"max", 0);
    props->Min = reader.GetAttrInt(u"min", 0);
    props->MultiSelection = ParseMultiSelection(reader.GetAttrText(u"multiSel"));
    // The attribute is a negative: noThreeD="1" gives false, and leaving it out gives true.
    props->ThreeD = !reader.GetAttrBool(u"noThreeD", false);
    props->Page = reader.GetAttrInt(u"page", -1);
    props->Selected = reader.GetAttrInt(u"sel", -1);
    // Lowercased first, so "Multi" and "multi" both give 1, unlike the exact matches for
    // objectType and checked. Anything unknown is 0.
    const std::u16string selType = StrToLowerInvariant(reader.GetAttrText(u"seltype"));
    props->SelectionType = selType == u"multi" ? 1 : selType == u"extend" ? 2 : 0;
    props->Value = reader.GetAttrInt(u"val", -1);
    // Moves past the element, which the root walk in ReadControls relies on, so no attribute can
    // be read after it.
    reader.SkipElement();
    return props;
}

std::unique_ptr<TControlProperties> ReadControlPr(TOpenXmlReader &reader, bool ole) {
    auto props = std::make_unique<TControlProperties>();
    props->Locked = reader.GetAttrBool(u"locked", true);
    props->DefaultSize = reader.GetAttrBool(u"defaultSize", true);
    props->Print = reader.GetAttrBool(u"print", true);
    props->Disabled = reader.GetAttrBool(u"disabled", false);
    props->RecalcAlways = reader.GetAttrBool(u"recalcAlways", false);
    props->UiObject = reader.GetAttrBool(u"uiObject", false);
    props->AutoFill = reader.GetAttrBool(u"autoFill", true);
    props->AutoLine = reader.GetAttrBool(u"autoLine", true);
    props->AutoPict = reader.GetAttrBool(u"autoPict", true);
    props->Macro = OwnBookMacro(reader.GetAttrText(u"macro"));
    props->AltText = reader.GetAttrText(u"altText");
    props->LinkedCell = reader.GetAttrText(u"linkedCell");
    props->ListFillRange = reader.GetAttrText(u"listFillRange");
    // Assigned only when present, so a missing cf leaves the initial value in place.
    if (const std::u16string cf = reader.GetAttrText(u"cf"); !cf.empty())
        props->ClipFormat = cf;
    if (ole)
        props->Dde = reader.GetAttrBool(u"dde", false);
    // This id belongs to the controlPr or objectPr element and names its picture; the id on the
    // enclosing item, followed in ReadControls, names the object's own part.
    if (!reader.GetAttrRelId(u"id").empty()) {
        TPartBytes picture = reader.ReadLinkedPartBytes(u"id");
        props->ImageData = std::move(picture.Bytes);
        props->ImageContentType = std::move(picture.ContentType);
        props->ImagePartName = std::move(picture.Target);
    }
    // The anchor belongs to the DrawingML reader, which places the object; the VML shape's
    // anchor places it meanwhile.
    reader.SkipElement();
    return props;
}

} // namespace

void TXlsxSheetReader::ReadControls(bool ole) {
    const std::u16string item = ole ? u"oleObject" : u"control";
    R.ReadChildren([&] {
        if (R.QualifiedName() != item) {
            R.SkipElement();
            return;
        }
        auto definition = std::make_unique<TControlDefinition>();
        definition->IsControl = !ole;
        definition->ShapeId = R.GetAttrInt(u"shapeId", -1);
        definition->Name = R.GetAttrText(u"name");
        if (ole) {
            definition->ProgId = R.GetAttrText(u"progId");
            definition->Link = R.GetAttrText(u"link");
            definition->OleUpdate = R.GetAttrText(u"oleUpdate");
            definition->DisplayAsIcon = R.GetAttrText(u"dvAspect") == u"DVASPECT_ICON";
            definition->AutoLoad = R.GetAttrBool(u"autoLoad", false);
        }
        if (const std::u16string id = R.GetAttrRelId(u"id"); !id.empty()) {
            // The relationship type decides how the part is read, not the ole flag.
            if (R.GetRelationshipType(id) == CtrlPropRelationshipType(R.Namespaces().IsStrict())) {
                // With this default namespace, formControlPr is matched by its bare name.
                // Afterwards the reader is back in the sheet part, so the item's children can
                // still be read.
                InRelatedPart(R, id, X14Main, [&] {
                    ForEachRootElement(R, [&] {
                        if (R.QualifiedName() == u"formControlPr" && !definition->FormControlProperties)
                            definition->FormControlProperties = ReadFormControlPr(R);
                        else
                            R.SkipElement();
                    });
                });
            } else {
                definition->Parts = R.ReadLinkedPartTree(id);
            }
        }
        R.ReadChildren([&] {
            const std::u16string name = R.QualifiedName();
            // Either name is accepted for both kinds of item, and the first match wins.
            if ((name == u"controlPr" || name == u"objectPr") && !definition->ControlProperties)
                definition->ControlProperties = ReadControlPr(R, ole);
            else
                R.SkipElement();
        });
        // An item without a shapeId (-1) is dropped, since no shape could be joined to it. When
        // two items share an id, say 1025, the later one replaces the earlier. The key is read
        // before the move takes effect, as std::move itself is only a cast.
        if (definition->ShapeId >= 0)
            Legacy.ControlDefinitions[definition->ShapeId] = std::move(definition);
    });
}

// Strict packages name the same relationship with another URI, so the caller passes the package's
// own kind.
std::u16string CtrlPropRelationshipType(bool strict) {
    return strict ? u"http://purl.oclc.org/ooxml/officeDocument/relationships/ctrlProp"
                  : u"http://schemas.openxmlformats.org/officeDocument/2006/relationships/ctrlProp";
}

} // namespace sheet
