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

std::vector<std::string> SplitCsvLine(const std::string &line, std::vector<bool> *quoted) {
    std::vector<std::string> out(1);
    std::vector<bool> held(1);
    bool inQuotes = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < line.size() && line[i + 1] == '"') {
                    out.back() += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                out.back() += c;
            }
        } else if (c == '"') {
            inQuotes = true;
            held.back() = true;
        } else if (c == ',') {
            out.emplace_back();
            held.push_back(false);
        } else {
            out.back() += c;
        }
    }
    if (quoted)
        *quoted = held;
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
