// The namespace and relationship-type URIs of the two variants of the format (transitional and
// strict), one read-only table each, built once and shared by every OpenXML reader and writer;
// the default part names of a workbook package; and the base of the reader and the writer that
// carries the table in use.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "sheet/model/core/Dictionary.h"
#include "sheet/model/core/Streams.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

// Roots of the published URIs; a URI is always the root and the rest, compared whole.
inline constexpr std::u16string_view TransitionalRoot = u"http://schemas.openxmlformats.org/";
inline constexpr std::u16string_view StrictRoot = u"http://purl.oclc.org/ooxml/";
inline constexpr std::u16string_view OfficeRoot = u"http://schemas.microsoft.com/office/";

inline std::u16string TransitionalUri(std::u16string_view rest) {
    return std::u16string(TransitionalRoot) + std::u16string(rest);
}
inline std::u16string StrictUri(std::u16string_view rest) {
    return std::u16string(StrictRoot) + std::u16string(rest);
}
inline std::u16string OfficeUri(std::u16string_view rest) {
    return std::u16string(OfficeRoot) + std::u16string(rest);
}

enum class TOfficeNamespace : int {
    SpreadsheetMain = 0,
    OfficeDocumentRel = 1,
    SharedStringsRel = 2,
    StylesRel = 3,
    ExternalLinkPathRel = 4,
    ImageRel = 5,
    Unused6 = 6,
    ThemeRel = 7,
    Relationships = 8,
    DrawingMain = 9,
    SpreadsheetDrawing = 10,
    Chart = 11,
    ChartDrawing = 12,
    ChartUserShapesRel = 13,
    ConnectionsRel = 14,
    XmlMapsRel = 15,
    QueryTableRel = 16,
    ExtendedProperties = 17,
    ExtendedPropertiesRel = 18,
    VariantTypes = 19,
    CustomProperties = 20,
    CustomPropertiesRel = 21,
    CustomXmlRel = 22,
    CustomXmlPropsRel = 23,
    CustomXmlDataProps = 24,
    CustomXml = 25,
    PrinterSettingsRel = 26,
    PivotCacheDefinitionRel = 27,
    PivotTableRel = 28,
    SpreadsheetMainAgain = 29,
    TableRel = 30,
    HyperlinkRel = 31,
    CommentsRel = 32,
    DrawingRel = 33,
    WorksheetRel = 34,
    DialogsheetRel = 35,
    ChartsheetRel = 36,
    ChartRel = 37,
    ExternalLinkRel = 38,
    OleObjectRel = 39,
    ThumbnailRel = 40,
    TableSingleCellsRel = 41,
    SheetMetadataRel = 42,
};

inline constexpr int OfficeNamespaceCount = 43;

class TOpenXmlNamespaces : public TZoduVerObject {
public:
    explicit TOpenXmlNamespaces(bool strict);
    TOpenXmlNamespaces(const TOpenXmlNamespaces &) = delete;
    TOpenXmlNamespaces &operator=(const TOpenXmlNamespaces &) = delete;
    std::u16string ClassName() const override { return u"TOpenXmlNamespaces"; }

    bool IsStrict() const { return FIsStrict; }
    const std::u16string &Uri(TOfficeNamespace slot) const { return FUris[static_cast<int>(slot)]; }
    // False for a URI that fills no slot (and for the empty string).
    bool TryGetSlot(const std::u16string &uri, TOfficeNamespace &slot) const { return FSlots.TryGetValue(uri, slot); }
    void SetSlot(TOfficeNamespace slot, std::u16string uri);

    // Slots by role, as the readers and writers use them.
    const std::u16string &MainNamespace() const { return Uri(TOfficeNamespace::SpreadsheetMain); }
    const std::u16string &OfficeDocumentRel() const { return Uri(TOfficeNamespace::OfficeDocumentRel); }
    const std::u16string &SharedStringsRel() const { return Uri(TOfficeNamespace::SharedStringsRel); }
    const std::u16string &StylesRel() const { return Uri(TOfficeNamespace::StylesRel); }
    const std::u16string &ThemeRel() const { return Uri(TOfficeNamespace::ThemeRel); }
    const std::u16string &RelationshipsNamespace() const { return Uri(TOfficeNamespace::Relationships); }
    const std::u16string &DrawingMainNamespace() const { return Uri(TOfficeNamespace::DrawingMain); }
    const std::u16string &WorksheetRel() const { return Uri(TOfficeNamespace::WorksheetRel); }

private:
    bool FIsStrict;
    TuDictionary<std::u16string, TOfficeNamespace> FSlots;
    std::array<std::u16string, OfficeNamespaceCount> FUris;
};

// Builds one table from the bases of a variant.
std::unique_ptr<TOpenXmlNamespaces>
BuildOpenXmlNamespaces(bool strict, std::u16string_view spreadsheetBase, std::u16string_view officeDocumentBase,
                       std::u16string_view extendedPropertiesWord, std::u16string_view customPropertiesWord,
                       std::u16string_view packageBase, std::u16string_view drawingBase);

// The shared table of a variant; built on first use, read-only afterwards.
const TOpenXmlNamespaces &OpenXmlNamespaceTable(bool strict);

// The same slot in the other variant; empty for a URI that fills no slot.
std::u16string TransitionalToStrictUri(const std::u16string &uri);
std::u16string StrictToTransitionalUri(const std::u16string &uri);

// Default part names of a workbook package.
struct TOpenXmlPartNames {
    TUri Workbook, SharedStrings, Connections, XmlMaps, QueryTablePrefix, Styles, Theme, ThemePackageTheme,
        ThemePackageManager, VbaProject, CoreProperties, AppProperties, CustomProperties;
};
const TOpenXmlPartNames &OpenXmlPartNames();

// Common base of the OpenXML reader and writer.
class TOpenXmlManager : public TZoduVerObject {
public:
    explicit TOpenXmlManager(const TOpenXmlNamespaces &namespaces) : FNamespaces(&namespaces) {}
    std::u16string ClassName() const override { return u"TOpenXmlManager"; }
    const TOpenXmlNamespaces &Namespaces() const { return *FNamespaces; }

protected:
    void SetNamespaces(const TOpenXmlNamespaces &namespaces) { FNamespaces = &namespaces; }

private:
    const TOpenXmlNamespaces *FNamespaces;
};

} // namespace sheet
