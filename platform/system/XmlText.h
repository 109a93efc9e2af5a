// Escaping of text written into XML and HTML by every writer of the suite (office parts,
// settings and definition documents, MIME packages, web pages): "&", "<", ">" and the double
// quote become references, and with apostrophe also "'" (for attribute values a page may quote
// either way).
#pragma once

#include <string>
#include <string_view>

void AppendXmlEscaped(std::string &out, std::string_view text, bool apostrophe = false);
std::string XmlEscaped(std::string_view text, bool apostrophe = false);
