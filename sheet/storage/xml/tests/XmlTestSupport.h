// Helpers of the XML tests: byte strings as streams, a walk of a document into a comparable dump,
// and xmllint as the peer that decodes the same documents.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/system/CodePage.h"
#include "sheet/model/core/Streams.h"
#include "sheet/storage/xml/XmlReader.h"
#include "testing/TempFolder.h"

inline std::u16string U16(const std::string &utf8) {
    return Utf8ToUtf16(utf8);
}

inline std::string U8(const std::u16string &text) {
    return Utf16ToUtf8(text);
}

inline sheet::TMemoryStream StreamOf(const std::string &bytes) {
    return sheet::TMemoryStream(sheet::TBytes(bytes.begin(), bytes.end()));
}

inline std::string BytesOf(const sheet::TMemoryStream &stream) {
    return std::string(stream.Data().begin(), stream.Data().end());
}

inline std::string Utf16Bytes(const std::string &utf8, bool bigEndian) {
    std::string out;
    for (char16_t c : U16(utf8)) {
        char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    }
    return out;
}

// Elements named t, v or f hold text; every other element holds elements only.
inline std::string Walk(sheet::TXmlReader &reader) {
    auto key = [&] { return "{" + U8(reader.NamespaceURI()) + "}" + U8(reader.LocalName()); };
    std::string out;
    bool have = reader.NextTag();
    while (have) {
        if (reader.IsEndElement()) {
            out += "</" + key() + ">\n";
            have = reader.NextTag();
            continue;
        }
        std::vector<std::string> atts;
        for (const sheet::TXmlAtt &att : reader.GetAttributes())
            atts.push_back(" {" + U8(reader.LookupNamespace(att.Prefix)) + "}" + U8(att.LocalName) + "=" +
                           U8(att.Value));
        std::sort(atts.begin(), atts.end());
        std::string name = key();
        out += "<" + name;
        for (const std::string &a : atts)
            out += a;
        out += ">\n";
        const std::u16string &local = reader.LocalName();
        if (local == u"t" || local == u"v" || local == u"f") {
            out += "[" + U8(reader.ReadValueAsString()) + "]\n</" + name + ">\n";
        } else if (reader.IsEmptyElement()) {
            out += "</" + name + ">\n";
            have = reader.NextTag();
        } else {
            have = reader.NextTag();
        }
    }
    return out;
}

inline std::string WalkBytes(const std::string &bytes) {
    sheet::TMemoryStream stream = StreamOf(bytes);
    sheet::TXmlReader reader(stream);
    return Walk(reader);
}

// xmllint's exclusive canonical form of a document (UTF-8, every reference resolved); "" when it
// refuses the document.
inline std::string Canonical(const TTempFolder &folder, const std::string &bytes) {
    folder.Write("doc.xml", bytes);
    std::string out;
    if (RunProgram({"xmllint", "--exc-c14n", folder.File("doc.xml")}, &out) != 0)
        return "";
    return out;
}

inline bool XmllintAccepts(const TTempFolder &folder, const std::string &bytes) {
    folder.Write("check.xml", bytes);
    return RunProgram({"xmllint", "--noout", folder.File("check.xml")}) == 0;
}
