// Plain escaping of text written into XML by the suite's own writers (office parts, definition
// documents): "&", "<", ">" and the double quote become references.
#pragma once

#include <string>
#include <string_view>

void AppendXmlEscaped(std::string &out, std::string_view text);
std::string XmlEscaped(std::string_view text);
