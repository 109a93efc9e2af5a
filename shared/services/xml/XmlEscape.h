// Plain escaping of text written into XML by the suite's own writers (office parts, definition
// documents): "&", "<", ">" and the double quote become references.
#pragma once

#include <string>
#include <string_view>

void AppendXmlEscaped(std::string &out, std::string_view text);
std::string XmlEscaped(std::string_view text);

// Attribute values through the DOM, which keeps them with their references: the stored form
// also writes tab, line feed and carriage return as references, so a value reads back unchanged;
// reading resolves the references and turns literal white space into blanks, as XML wants.
std::string XmlAttrEscaped(std::string_view value);
std::string XmlAttrUnescaped(std::string_view stored);
