// Escaping of attribute values kept through the DOM; the plain escaping of every writer is
// platform/system/XmlText.h.
#pragma once

#include "platform/system/XmlText.h"

#include <string>
#include <string_view>

// Attribute values through the DOM, which keeps them with their references: the stored form
// also writes tab, line feed and carriage return as references, so a value reads back unchanged;
// reading resolves the references and turns literal white space into blanks, as XML wants.
std::string XmlAttrEscaped(std::string_view value);
std::string XmlAttrUnescaped(std::string_view stored);
