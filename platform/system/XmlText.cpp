// XML escaping for the suite's own writers.
#include "platform/system/XmlText.h"

void AppendXmlEscaped(std::string &out, std::string_view text, bool apostrophe) {
    for (char c : text) {
        // Each character is looked at once, so the "&" of a reference just written is not escaped
        // again: "<&" gives "&lt;&amp;".
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += apostrophe ? "&#39;" : "'";
            break;
        default:
            out += c;
        }
    }
}

std::string XmlEscaped(std::string_view text, bool apostrophe) {
    std::string out;
    // Enough when nothing needs escaping; references make the string grow beyond it.
    out.reserve(text.size());
    AppendXmlEscaped(out, text, apostrophe);
    return out;
}
