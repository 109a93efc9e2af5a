// The two namespace tables, built in slot order from the bases of each variant.
#include "sheet/storage/package/OpenXmlNamespaces.h"

namespace sheet {

namespace {

enum class TBase { Spreadsheet, OfficeDocument, Drawing, Package };

struct TSlotDefinition {
    TOfficeNamespace Slot;
    TBase Base;
    std::u16string_view Suffix;
    // 1: the extended-properties word follows the suffix, 2: the custom-properties word.
    int Word = 0;
};

using N = TOfficeNamespace;

constexpr TSlotDefinition SlotDefinitions[] = {
    {N::SpreadsheetMain, TBase::Spreadsheet, u"main"},
    {N::OfficeDocumentRel, TBase::OfficeDocument, u"relationships/officeDocument"},
    {N::SharedStringsRel, TBase::OfficeDocument, u"relationships/sharedStrings"},
    {N::StylesRel, TBase::OfficeDocument, u"relationships/styles"},
    {N::ExternalLinkPathRel, TBase::OfficeDocument, u"relationships/externalLinkPath"},
    {N::ImageRel, TBase::OfficeDocument, u"relationships/image"},
    {N::ThemeRel, TBase::OfficeDocument, u"relationships/theme"},
    {N::Relationships, TBase::OfficeDocument, u"relationships"},
    {N::DrawingMain, TBase::Drawing, u"main"},
    {N::SpreadsheetDrawing, TBase::Drawing, u"spreadsheetDrawing"},
    {N::Chart, TBase::Drawing, u"chart"},
    {N::ChartDrawing, TBase::Drawing, u"chartDrawing"},
    {N::ChartUserShapesRel, TBase::OfficeDocument, u"relationships/chartUserShapes"},
    {N::ConnectionsRel, TBase::OfficeDocument, u"relationships/connections"},
    {N::XmlMapsRel, TBase::OfficeDocument, u"relationships/xmlMaps"},
    {N::QueryTableRel, TBase::OfficeDocument, u"relationships/queryTable"},
    {N::ExtendedProperties, TBase::OfficeDocument, u"", 1},
    {N::ExtendedPropertiesRel, TBase::OfficeDocument, u"relationships/", 1},
    {N::VariantTypes, TBase::OfficeDocument, u"docPropsVTypes"},
    {N::CustomProperties, TBase::OfficeDocument, u"", 2},
    {N::CustomPropertiesRel, TBase::OfficeDocument, u"relationships/", 2},
    {N::CustomXmlRel, TBase::OfficeDocument, u"relationships/customXml"},
    {N::CustomXmlPropsRel, TBase::OfficeDocument, u"relationships/customXmlProps"},
    {N::CustomXmlDataProps, TBase::OfficeDocument, u"customXmlDataProps"},
    {N::CustomXml, TBase::OfficeDocument, u"customXml"},
    {N::PrinterSettingsRel, TBase::OfficeDocument, u"relationships/printerSettings"},
    {N::PivotCacheDefinitionRel, TBase::OfficeDocument, u"relationships/pivotCacheDefinition"},
    {N::PivotTableRel, TBase::OfficeDocument, u"relationships/pivotTable"},
    {N::SpreadsheetMainAgain, TBase::Spreadsheet, u"main"},
    {N::TableRel, TBase::OfficeDocument, u"relationships/table"},
    {N::HyperlinkRel, TBase::OfficeDocument, u"relationships/hyperlink"},
    {N::CommentsRel, TBase::OfficeDocument, u"relationships/comments"},
    {N::DrawingRel, TBase::OfficeDocument, u"relationships/drawing"},
    {N::WorksheetRel, TBase::OfficeDocument, u"relationships/worksheet"},
    {N::DialogsheetRel, TBase::OfficeDocument, u"relationships/dialogsheet"},
    {N::ChartsheetRel, TBase::OfficeDocument, u"relationships/chartsheet"},
    {N::ChartRel, TBase::OfficeDocument, u"relationships/chart"},
    {N::ExternalLinkRel, TBase::OfficeDocument, u"relationships/externalLink"},
    {N::OleObjectRel, TBase::OfficeDocument, u"relationships/oleObject"},
    {N::ThumbnailRel, TBase::Package, u"relationships/metadata/thumbnail"},
    {N::TableSingleCellsRel, TBase::OfficeDocument, u"relationships/tableSingleCells"},
    {N::SheetMetadataRel, TBase::OfficeDocument, u"relationships/sheetMetadata"},
};

struct TSharedTables {
    TOpenXmlPartNames Names;
    std::unique_ptr<TOpenXmlNamespaces> Strict;
    std::unique_ptr<TOpenXmlNamespaces> Transitional;
};

const TSharedTables &SharedTables() {
    static const TSharedTables tables = [] {
        TSharedTables t;
        auto name = [](std::u16string text) { return TUri::Create(std::move(text), 0); };
        t.Names = {
            name(u"/xl/workbook.xml"),     name(u"/xl/sharedStrings.xml"),      name(u"/xl/connections.xml"),
            name(u"/xl/xmlMaps.xml"),      name(u"/xl/queryTables/queryTable"), name(u"/xl/styles.xml"),
            name(u"/xl/theme/theme1.xml"), name(u"/theme/theme/theme1.xml"),    name(u"/theme/theme/themeManager.xml"),
            name(u"/xl/vbaProject.bin"),   name(u"/docProps/core.xml"),         name(u"/docProps/app.xml"),
            name(u"/docProps/custom.xml")};
        const std::u16string strictOffice = StrictUri(u"officeDocument/");
        t.Strict = BuildOpenXmlNamespaces(true, StrictUri(u"spreadsheetml/"), strictOffice, u"extendedProperties",
                                          u"customProperties", strictOffice, StrictUri(u"drawingml/"));
        t.Transitional = BuildOpenXmlNamespaces(false, TransitionalUri(u"spreadsheetml/2006/"),
                                                TransitionalUri(u"officeDocument/2006/"), u"extended-properties",
                                                u"custom-properties", TransitionalUri(u"package/2006/"),
                                                TransitionalUri(u"drawingml/2006/"));
        return t;
    }();
    return tables;
}

std::u16string Translate(const std::u16string &uri, const TOpenXmlNamespaces &from, const TOpenXmlNamespaces &to) {
    TOfficeNamespace slot;
    return from.TryGetSlot(uri, slot) ? to.Uri(slot) : std::u16string();
}

} // namespace

TOpenXmlNamespaces::TOpenXmlNamespaces(bool strict) : FIsStrict(strict) {}

void TOpenXmlNamespaces::SetSlot(TOfficeNamespace slot, std::u16string uri) {
    // A URI of two slots maps to the later one: the main namespace to its second slot.
    FSlots.SetItem(uri, slot);
    FUris[static_cast<int>(slot)] = std::move(uri);
}

std::unique_ptr<TOpenXmlNamespaces>
BuildOpenXmlNamespaces(bool strict, std::u16string_view spreadsheetBase, std::u16string_view officeDocumentBase,
                       std::u16string_view extendedPropertiesWord, std::u16string_view customPropertiesWord,
                       std::u16string_view packageBase, std::u16string_view drawingBase) {
    auto table = std::make_unique<TOpenXmlNamespaces>(strict);
    for (const TSlotDefinition &d : SlotDefinitions) {
        std::u16string uri;
        switch (d.Base) {
        case TBase::Spreadsheet:
            uri = spreadsheetBase;
            break;
        case TBase::OfficeDocument:
            uri = officeDocumentBase;
            break;
        case TBase::Drawing:
            uri = drawingBase;
            break;
        case TBase::Package:
            uri = packageBase;
            break;
        }
        uri += d.Suffix;
        if (d.Word == 1)
            uri += extendedPropertiesWord;
        else if (d.Word == 2)
            uri += customPropertiesWord;
        table->SetSlot(d.Slot, std::move(uri));
    }
    return table;
}

const TOpenXmlNamespaces &OpenXmlNamespaceTable(bool strict) {
    return strict ? *SharedTables().Strict : *SharedTables().Transitional;
}

std::u16string TransitionalToStrictUri(const std::u16string &uri) {
    return Translate(uri, OpenXmlNamespaceTable(false), OpenXmlNamespaceTable(true));
}

std::u16string StrictToTransitionalUri(const std::u16string &uri) {
    return Translate(uri, OpenXmlNamespaceTable(true), OpenXmlNamespaceTable(false));
}

const TOpenXmlPartNames &OpenXmlPartNames() {
    return SharedTables().Names;
}

} // namespace sheet
