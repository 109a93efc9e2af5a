/*
 * Parses an INI text once into ordered sections and lines, then serves reads and edits from that
 * memory. Look-ups go through Find and take the first matching section, then the first matching
 * line. Lines without an equals sign are kept and listed, but cannot be read, overwritten or
 * deleted as keys.
 */
#include "building/viewer/model/MemIniFile2.h"

TMemIniFile2::TMemIniFile2(std::string_view text) : TCustomIniFile("") {
    size_t pos = 0;
    // Runs once more when pos equals the text size; that pass sees an empty line, and the step
    // past the end then stops the loop.
    while (pos <= text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = TrimIniBlanks(text.substr(pos, end - pos));
        // CR LF counts as one line end: in "a=1\r\nb=2" the end is 3 and the next line starts at
        // 5. A lone CR or LF advances by one.
        pos = end + (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[' && line.back() == ']' && line.size() >= 2) {
            FSections.push_back({std::string(TrimIniBlanks(line.substr(1, line.size() - 2))), {}});
            continue;
        }
        // Lines ahead of the first section header belong nowhere and are dropped.
        if (FSections.empty())
            continue;
        // The first equals sign splits, so "a=b=c" has the name "a" and the value "b=c".
        size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            FSections.back().Lines.push_back({std::string(line), "", false});
        else
            FSections.back().Lines.push_back(
                {std::string(TrimIniBlanks(line.substr(0, equals))), std::string(TrimIniBlanks(line.substr(equals + 1))), true});
    }
}

const TMemIniFile2::TSection *TMemIniFile2::Find(const std::string &section) const {
    for (const TSection &s : FSections)
        if (SameIniName(s.Name, section))
            return &s;
    return nullptr;
}

TMemIniFile2::TSection *TMemIniFile2::Find(const std::string &section) {
    return const_cast<TSection *>(static_cast<const TMemIniFile2 *>(this)->Find(section));
}

// A key present with an empty value returns the empty text; the default is only for a missing
// section or key.
std::string TMemIniFile2::ReadString(const std::string &section, const std::string &ident,
                                     const std::string &defaultValue) const {
    if (const TSection *s = Find(section))
        for (const TLine &l : s->Lines)
            if (l.HasValue && SameIniName(l.Name, ident))
                return l.Value;
    return defaultValue;
}

// Overwrites the first match in place, keeping its position and the spelling of its name.
// Otherwise the key is added at the end of the section, which is created if needed.
void TMemIniFile2::WriteString(const std::string &section, const std::string &ident, const std::string &value) {
    TSection *s = Find(section);
    if (!s) {
        FSections.push_back({section, {}});
        s = &FSections.back();
    }
    for (TLine &l : s->Lines)
        if (l.HasValue && SameIniName(l.Name, ident)) {
            l.Value = value;
            return;
        }
    s->Lines.push_back({ident, value, true});
}

std::vector<std::string> TMemIniFile2::ReadSection(const std::string &section) const {
    std::vector<std::string> names;
    if (const TSection *s = Find(section))
        for (const TLine &l : s->Lines)
            names.push_back(l.Name);
    return names;
}

// A section named twice is listed twice, although look-ups by name reach only the first.
std::vector<std::string> TMemIniFile2::ReadSections() const {
    std::vector<std::string> names;
    for (const TSection &s : FSections)
        names.push_back(s.Name);
    return names;
}

std::vector<std::string> TMemIniFile2::ReadSectionValues(const std::string &section) const {
    std::vector<std::string> lines;
    // Lines are rebuilt from their trimmed parts, so "a = 1" comes back as "a=1".
    if (const TSection *s = Find(section))
        for (const TLine &l : s->Lines)
            lines.push_back(l.HasValue ? l.Name + "=" + l.Value : l.Name);
    return lines;
}

// Removes the first match only; a second section of the same name then becomes the one that
// look-ups find.
void TMemIniFile2::EraseSection(const std::string &section) {
    for (auto it = FSections.begin(); it != FSections.end(); ++it)
        if (SameIniName(it->Name, section)) {
            FSections.erase(it);
            return;
        }
}

void TMemIniFile2::DeleteKey(const std::string &section, const std::string &ident) {
    if (TSection *s = Find(section))
        for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it)
            if (it->HasValue && SameIniName(it->Name, ident)) {
                // Erasing invalidates the iterator, so the method returns at once; a later
                // duplicate of the key stays and takes effect.
                s->Lines.erase(it);
                return;
            }
}
