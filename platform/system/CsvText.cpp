// RFC 4180 field quoting and splitting.
#include "platform/system/CsvText.h"

std::string CsvField(const std::string &s, bool always) {
    if (!always && s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> SplitCsvLine(const std::string &line) {
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    out.back() += '"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                out.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.emplace_back();
        } else {
            out.back() += c;
        }
    }
    return out;
}

std::vector<std::string> SplitDelimitedText(const std::string &line, char delimiter) {
    std::vector<std::string> out;
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t i = 0;
    while (i < line.size() && blank(line[i]))
        ++i;
    while (i < line.size()) {
        std::string field;
        while (i < line.size() && line[i] != delimiter && !blank(line[i])) {
            if (line[i] != '"') {
                field += line[i++];
                continue;
            }
            for (++i; i < line.size(); ++i) {
                if (line[i] == '"' && i + 1 < line.size() && line[i + 1] == '"')
                    field += line[++i];
                else if (line[i] == '"')
                    break;
                else
                    field += line[i];
            }
            if (i < line.size())
                ++i; // the closing quote
        }
        out.push_back(std::move(field));
        while (i < line.size() && blank(line[i]))
            ++i;
        if (i < line.size() && line[i] == delimiter) {
            ++i;
            while (i < line.size() && blank(line[i]))
                ++i;
            if (i == line.size())
                out.emplace_back();
        }
    }
    return out;
}
