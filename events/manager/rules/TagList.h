// The sorted list of every tag name the rules and points refer to. A name's position here is its
// tag index everywhere else (the tag value table, the compiled " TAG(i,c)" calls).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class TTagList {
public:
    // The name as the list keeps it: surrounding square brackets (when the text begins with "[")
    // and up to two leading "-" removed.
    static std::string CleanName(std::string_view text);

    // Inserts the cleaned name at its sorted place unless present (letter case ignored); an empty
    // name is not inserted. Returns its index, or -1 for an empty name.
    int Insert(std::string_view text);
    // Index of the cleaned name, -1 when absent.
    int IndexOf(std::string_view text) const;

    int Count() const { return static_cast<int>(FNames.size()); }
    const std::string &operator[](int index) const { return FNames.at(static_cast<size_t>(index)); }
    const std::vector<std::string> &Names() const { return FNames; }
    void Clear() { FNames.clear(); }

private:
    std::vector<std::string> FNames;
};
