#include "shared/services/xml/AttrValues.h"

#include "platform/system/NumberText.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/XMLParser.h"

std::optional<std::string> AttrText(const TDomElement *element, const char *name) {
    std::string value;
    if (!ReadAttr(element, name, value))
        return std::nullopt;
    return value;
}

std::optional<int> AttrInt(const TDomElement *element, const char *name) {
    std::optional<std::string> text = AttrText(element, name);
    int value = 0;
    if (!text || !TryWholeInt(*text, value))
        return std::nullopt;
    return value;
}

std::optional<double> AttrFloat(const TDomElement *element, const char *name) {
    std::optional<std::string> text = AttrText(element, name);
    double value = 0;
    if (!text || !TryTextToFloat(*text, value))
        return std::nullopt;
    return value;
}

std::optional<bool> AttrBool(const TDomElement *element, const char *name, bool numbers) {
    std::optional<std::string> text = AttrText(element, name);
    if (!text)
        return std::nullopt;
    std::string lower;
    for (char c : *text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    double number = 0;
    if (numbers && TryTextToFloat(lower, number))
        return number != 0;
    return std::nullopt;
}

std::unique_ptr<TDomDocument> ParseSettingsBytes(const std::string &bytes) {
    TXMLParser parser;
    parser.SetText(DecodeFileText(bytes));
    return parser.CreateDocument();
}
