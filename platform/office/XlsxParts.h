// Names and small helpers shared by the XLSX reader and writer: content and relationship types,
// part paths relative to a part, the "_xHHHH_" escapes of cell text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace XlsxParts {

inline constexpr const char *MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char *RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char *PackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char *TypesNs = "http://schemas.openxmlformats.org/package/2006/content-types";
inline constexpr const char *WorksheetType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml";
inline constexpr const char *XmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

struct TRelationship {
    std::string Id, Type, Target; // Target resolved to a package path
};

// The relationships part of a part: "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels".
std::string RelsPathOf(const std::string &part);
// A target as written in a relationships part, resolved against the part it belongs to.
std::string ResolveTarget(const std::string &part, const std::string &target);
std::vector<TRelationship> ReadRelationships(const std::string &part, const std::string &relsXml);
// The first relationship whose type ends with "/" + kind, or nullptr.
const TRelationship *FindByKind(const std::vector<TRelationship> &rels, std::string_view kind);

// Cell text to and from the form a part keeps: characters XML cannot hold as "_xHHHH_".
std::string EscapeCellText(std::string_view text);
std::string UnescapeCellText(std::string_view text);

} // namespace XlsxParts
