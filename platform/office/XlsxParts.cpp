// Relationship parts and the cell text escapes of XLSX packages.
#include "platform/office/XlsxParts.h"

#include "platform/office/XmlScan.h"
#include "platform/system/CodePage.h"

#include <cctype>
#include <cstdio>

namespace XlsxParts {

namespace {

// Turns the references between package parts into plain paths, and cell text into its escaped form
// and back. ReadRelationships passes the targets it keeps through ResolveTarget, and FindByKind
// then picks from that list. Both text directions rest on IsEscape, so text that merely looks like
// an escape survives a round trip. Nothing here keeps state between calls.
bool IsHex4(std::string_view text, std::size_t at) {
    if (at + 4 > text.size())
        return false;
    for (std::size_t i = at; i < at + 4; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// An escape takes seven characters: in "_x000A_" the digits are at 2 to 5 and the closing
// underscore at 6. The position must not lie past the end of the text, or substr throws.
bool IsEscape(std::string_view text, std::size_t at) {
    return text.substr(at, 2) == "_x" && IsHex4(text, at + 2) && at + 6 < text.size() && text[at + 6] == '_';
}

} // namespace

// An empty part stands for the package itself and gives "_rels/.rels".
std::string RelsPathOf(const std::string &part) {
    std::size_t slash = part.rfind('/');
    std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
    return folder + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

std::string ResolveTarget(const std::string &part, const std::string &target) {
    std::string path;
    // A leading slash counts from the package root, anything else from the folder of the part.
    if (target.starts_with("/")) {
        path = target.substr(1);
    } else {
        std::size_t slash = part.rfind('/');
        path = (slash == std::string::npos ? "" : part.substr(0, slash + 1)) + target;
    }
    // Resolves "." and ".." piece by piece: "xl/worksheets/../media/a.png" becomes
    // "xl/media/a.png". A ".." at the root is dropped.
    std::vector<std::string> pieces;
    std::size_t from = 0;
    while (from <= path.size()) {
        std::size_t slash = path.find('/', from);
        std::string piece = path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        if (piece == "..") {
            if (!pieces.empty())
                pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        if (slash == std::string::npos)
            break;
        from = slash + 1;
    }
    std::string out;
    for (const std::string &piece : pieces)
        out += (out.empty() ? "" : "/") + piece;
    return out;
}

std::vector<TRelationship> ReadRelationships(const std::string &part, const std::string &relsXml) {
    std::vector<TRelationship> rels;
    TXmlScan scan(relsXml);
    // External targets are left out, since they do not name parts of the package.
    for (auto item = scan.Next(); item != TXmlScan::xsDone; item = scan.Next())
        if ((item == TXmlScan::xsStart || item == TXmlScan::xsEmpty) && scan.Name() == "Relationship" &&
            scan.Attr("TargetMode") != "External")
            rels.push_back({scan.Attr("Id"), scan.Attr("Type"), ResolveTarget(part, scan.Attr("Target"))});
    return rels;
}

// The result points into rels and holds only while that vector is unchanged.
const TRelationship *FindByKind(const std::vector<TRelationship> &rels, std::string_view kind) {
    for (const TRelationship &rel : rels) {
        std::string_view type = rel.Type;
        if (type.size() > kind.size() && type.ends_with(kind) && type[type.size() - kind.size() - 1] == '/')
            return &rel;
    }
    return nullptr;
}

std::string EscapeCellText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // An underscore that begins a literal escape is itself escaped: the text "_x000A_" becomes
        // "_x005F_x000A_", which reads back as typed.
        if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || (c == '_' && IsEscape(text, i))) {
            // Seven characters and the terminator fill this exactly.
            char code[8];
            std::snprintf(code, sizeof code, "_x%04X_", c);
            out += code;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string UnescapeCellText(std::string_view text) {
    if (text.find("_x") == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && IsEscape(text, i)) {
            unsigned code = static_cast<unsigned>(std::stoul(std::string(text.substr(i + 2, 4)), nullptr, 16));
            // Surrogate codes are no characters of their own, so such an escape stays as written.
            if (code < 0xD800 || code > 0xDFFF) {
                AppendUtf8(out, code);
                // The loop's own step takes the seventh character.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

} // namespace XlsxParts
