// Typed attribute reads and writes of the .kev2 document.
#include "events/manager/settings/KevXml.h"

#include "events/manager/settings/KevValues.h"
#include "shared/services/xml/Dom.h"

namespace {

// Reads the attributes of one element as text, numbers or flags, with every lookup going through
// Read. The required, Int and Bool readers convert through ToInt and ToBool, which raise EKevError
// with the element's name, the attribute and the refused text. IntOr and BoolOr call the
// conversion functions directly, so bad text ends in the default.
const char *const SNoAttribute = ": attribute \"";

} // namespace

// A null node, or one that is not an element, leaves FElement null, which Read passes on to
// ReadAttr. The element is not owned, so it must outlive this object.
TKevAttrs::TKevAttrs(const TDomNode *node, std::string where)
    : FElement(node && node->NodeType() == ELEMENT_NODE ? static_cast<const TDomElement *>(node) : nullptr),
      FWhere(std::move(where)) {}

bool TKevAttrs::Read(const char *name, std::string &value) const {
    return ReadAttr(FElement, name, value);
}

std::string TKevAttrs::Text(const char *name, bool trimmed) const {
    std::string value;
    Read(name, value);
    return trimmed ? TrimRight(value) : value;
}

std::string TKevAttrs::Required(const char *name) const {
    std::string value;
    // Only absence raises; an empty value is returned as it is.
    if (!Read(name, value))
        throw EKevError(FWhere + SNoAttribute + name + "\" is missing");
    return value;
}

int TKevAttrs::ToInt(const char *name, const std::string &text) const {
    int value = 0;
    if (!TryStrToInt(text, value))
        throw EKevError(FWhere + SNoAttribute + name + "\" is not a number: \"" + text + "\"");
    return value;
}

bool TKevAttrs::ToBool(const char *name, const std::string &text) const {
    bool value = false;
    if (!TryTextToBool(text, value))
        throw EKevError(FWhere + SNoAttribute + name + "\" is not a boolean: \"" + text + "\"");
    return value;
}

int TKevAttrs::RequiredInt(const char *name) const {
    return ToInt(name, Required(name));
}

bool TKevAttrs::RequiredBool(const char *name) const {
    return ToBool(name, Required(name));
}

int TKevAttrs::Int(const char *name, int Default) const {
    std::string text;
    // An empty attribute counts as present, so it goes to ToInt and raises instead of giving
    // Default.
    return Read(name, text) ? ToInt(name, text) : Default;
}

bool TKevAttrs::Bool(const char *name, bool Default) const {
    std::string text;
    return Read(name, text) ? ToBool(name, text) : Default;
}

int TKevAttrs::IntOr(const char *name, int Default) const {
    std::string text;
    int value = Default;
    if (Read(name, text) && TryStrToInt(text, value))
        return value;
    return Default;
}

bool TKevAttrs::BoolOr(const char *name, bool Default) const {
    std::string text;
    bool value = Default;
    if (Read(name, text) && TryTextToBool(text, value))
        return value;
    return Default;
}
