// Attribute values of the settings documents read one at a time: nothing when the attribute is
// missing or does not read in its form (decimal integer, number with '.', "true"/"false" in
// any case), so that each document decides its own fallback.
#pragma once

#include "shared/services/xml/Dom.h"

#include <memory>
#include <optional>
#include <string>

std::optional<std::string> AttrText(const TDomElement *element, const char *name);
std::optional<int> AttrInt(const TDomElement *element, const char *name);
std::optional<double> AttrFloat(const TDomElement *element, const char *name);
// With numbers, any number reads too: 0 false, anything else true.
std::optional<bool> AttrBool(const TDomElement *element, const char *name, bool numbers = false);

// Stores a value that was read; false (target untouched) for none.
template <class T, class V> bool TakeAttr(const std::optional<V> &value, T &target) {
    if (!value)
        return false;
    target = static_cast<T>(*value);
    return true;
}

// The document of a settings file's bytes (UTF-8 unless a byte-order mark or the declaration
// says otherwise); the parser's error when it is not well-formed XML.
std::unique_ptr<TDomDocument> ParseSettingsBytes(const std::string &bytes);
