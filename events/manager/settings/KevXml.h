// Attribute access of the .kev2 reader and writer over the suite's DOM, which keeps attribute
// values in their escaped form (see XmlAttrEscaped): typed reads with the format's defaults.
// Failures of a document raise EKevError naming the element and attribute.
#pragma once

#include "shared/services/xml/DomHelpers.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class EKevError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};


// Reading the attributes of one element; Where names it in messages ("RowColor/COLUMN3").
class TKevAttrs {
public:
    TKevAttrs(const TDomNode *node, std::string where);

    // False when the attribute is absent.
    bool Read(const char *name, std::string &value) const;
    // Absent: empty. Right-trimmed when Trimmed.
    std::string Text(const char *name, bool trimmed) const;
    // Absent: EKevError.
    std::string Required(const char *name) const;
    int RequiredInt(const char *name) const;
    bool RequiredBool(const char *name) const;
    // Absent: Default; present and not a number: EKevError.
    int Int(const char *name, int Default) const;
    bool Bool(const char *name, bool Default) const;
    // Absent or not convertible: Default.
    int IntOr(const char *name, int Default) const;
    bool BoolOr(const char *name, bool Default) const;

    const std::string &Where() const { return FWhere; }

private:
    int ToInt(const char *name, const std::string &text) const;
    bool ToBool(const char *name, const std::string &text) const;

    const TDomElement *FElement;
    std::string FWhere;
};
