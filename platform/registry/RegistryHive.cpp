// Hive contents and their text form. A hive file is UTF-8 text, one item per line:
//   [SOFTWARE\Ryx\Korvane]        a key (every key has its own line, also keys without values)
//   "path"=str:"/srv/korvane/"    a string value, with \\ \" \n \r \t and \xHH escapes
//   "ENU"=int:1                   a 32-bit signed integer value, in decimal
//   "Data"=hex:00,1f,ff           a binary value
// Blank lines and lines starting with '#' or ';' are comments. "" names a key's default value.
#include "platform/registry/RegistryHive.h"

#include "platform/system/CodePage.h"

#include <algorithm>
#include <charconv>

namespace {

char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

const char *const kHexDigits = "0123456789abcdef";

void AppendQuoted(std::string &out, const std::string &text) {
    out += '"';
    size_t pos = 0;
    while (pos < text.size()) {
        size_t start = pos;
        unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80) {
            // Valid UTF-8 stays readable; stray bytes are escaped so the file stays UTF-8.
            char32_t code = DecodeUtf8(text, pos);
            if (code == 0xFFFD && pos - start == 1) {
                out += "\\x";
                out += kHexDigits[c >> 4];
                out += kHexDigits[c & 15];
            } else {
                out.append(text, start, pos - start);
            }
            continue;
        }
        ++pos;
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '"':
            out += "\\\"";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7F) {
                out += "\\x";
                out += kHexDigits[c >> 4];
                out += kHexDigits[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    out += '"';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class TLineParser {
public:
    TLineParser(const std::string &line, const std::string &fileName, int lineNumber)
        : FLine(line), FFileName(fileName), FLineNumber(lineNumber) {}

    [[noreturn]] void Fail(const std::string &why) const {
        throw ERegistryError("registry file " + FFileName + " line " + std::to_string(FLineNumber) + ": " + why);
    }

    bool AtEnd() const { return FPos >= FLine.size(); }
    char Peek() const { return AtEnd() ? '\0' : FLine[FPos]; }
    void Expect(char c, const char *what) {
        if (Peek() != c)
            Fail(std::string("expected ") + what);
        ++FPos;
    }

    std::string Quoted() {
        Expect('"', "a quoted name or text");
        std::string out;
        for (;;) {
            if (AtEnd())
                Fail("unterminated quoted text");
            char c = FLine[FPos++];
            if (c == '"')
                return out;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (AtEnd())
                Fail("unterminated quoted text");
            char e = FLine[FPos++];
            switch (e) {
            case '\\':
            case '"':
                out += e;
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                int high = FPos < FLine.size() ? HexValue(FLine[FPos]) : -1;
                int low = FPos + 1 < FLine.size() ? HexValue(FLine[FPos + 1]) : -1;
                if (high < 0 || low < 0)
                    Fail("bad \\x escape");
                out += static_cast<char>(high * 16 + low);
                FPos += 2;
                break;
            }
            default:
                Fail(std::string("unknown escape \\") + e);
            }
        }
    }

    std::string Word() {
        size_t start = FPos;
        while (!AtEnd() && ((Peek() >= 'a' && Peek() <= 'z') || (Peek() >= 'A' && Peek() <= 'Z')))
            ++FPos;
        return FLine.substr(start, FPos - start);
    }

    int32_t Integer() {
        size_t start = FPos;
        if (Peek() == '-')
            ++FPos;
        while (!AtEnd() && Peek() >= '0' && Peek() <= '9')
            ++FPos;
        int32_t value = 0;
        auto [end, code] = std::from_chars(FLine.data() + start, FLine.data() + FPos, value);
        if (code != std::errc() || end != FLine.data() + FPos)
            Fail("bad integer \"" + FLine.substr(start, FPos - start) + "\"");
        return value;
    }

    std::vector<uint8_t> Bytes() {
        std::vector<uint8_t> bytes;
        while (!AtEnd() && Peek() != ' ' && Peek() != '\t') {
            if (!bytes.empty())
                Expect(',', "',' between bytes");
            int high = FPos < FLine.size() ? HexValue(FLine[FPos]) : -1;
            int low = FPos + 1 < FLine.size() ? HexValue(FLine[FPos + 1]) : -1;
            if (high < 0 || low < 0)
                Fail("bad byte in hex data");
            bytes.push_back(static_cast<uint8_t>(high * 16 + low));
            FPos += 2;
        }
        return bytes;
    }

    void ExpectEnd() {
        while (!AtEnd() && (Peek() == ' ' || Peek() == '\t'))
            ++FPos;
        if (!AtEnd())
            Fail("unexpected text after the value");
    }

private:
    const std::string &FLine;
    const std::string &FFileName;
    int FLineNumber;
    size_t FPos = 0;
};

} // namespace

std::string FoldRegistryName(const std::string &name) {
    std::string folded = name;
    std::transform(folded.begin(), folded.end(), folded.begin(), FoldAscii);
    return folded;
}

bool SameRegistryName(const std::string &a, const std::string &b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

bool IsValidKeyPath(const std::string &path) {
    if (path.empty() || path.front() == '\\' || path.back() == '\\' || path.find("\\\\") != std::string::npos)
        return false;
    return std::none_of(path.begin(), path.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

const TRegValue *TRegKey::FindValue(const std::string &name) const {
    for (const auto &value : Values)
        if (SameRegistryName(value.Name, name))
            return &value;
    return nullptr;
}

TRegValue *TRegKey::FindValue(const std::string &name) {
    return const_cast<TRegValue *>(static_cast<const TRegKey *>(this)->FindValue(name));
}

const TRegKey *THiveData::FindKey(const std::string &path) const {
    auto found = FKeys.find(FoldRegistryName(path));
    return found == FKeys.end() ? nullptr : &found->second;
}

TRegKey *THiveData::FindKey(const std::string &path) {
    return const_cast<TRegKey *>(static_cast<const THiveData *>(this)->FindKey(path));
}

TRegKey &THiveData::CreateKey(const std::string &path) {
    TRegKey *key = nullptr;
    size_t end = 0;
    do {
        end = path.find('\\', end + 1);
        std::string prefix = path.substr(0, end);
        auto [slot, inserted] = FKeys.try_emplace(FoldRegistryName(prefix));
        if (inserted)
            slot->second.Path = prefix;
        key = &slot->second;
    } while (end != std::string::npos);
    return *key;
}

bool THiveData::DeleteKey(const std::string &path) {
    std::string folded = FoldRegistryName(path);
    auto found = FKeys.find(folded);
    if (found == FKeys.end())
        return false;
    FKeys.erase(found);
    std::string prefix = folded + "\\";
    auto below = FKeys.lower_bound(prefix);
    while (below != FKeys.end() && below->first.compare(0, prefix.size(), prefix) == 0)
        below = FKeys.erase(below);
    return true;
}

std::vector<std::string> THiveData::SubkeyNames(const std::string &path) const {
    std::string prefix = path.empty() ? "" : FoldRegistryName(path) + "\\";
    std::vector<std::string> names;
    for (auto it = FKeys.lower_bound(prefix); it != FKeys.end() && it->first.compare(0, prefix.size(), prefix) == 0;
         ++it)
        if (it->first.find('\\', prefix.size()) == std::string::npos)
            names.push_back(it->second.Path.substr(prefix.size()));
    return names;
}

bool THiveData::HasSubkeys(const std::string &path) const {
    if (path.empty())
        return !FKeys.empty();
    std::string prefix = FoldRegistryName(path) + "\\";
    auto it = FKeys.lower_bound(prefix);
    return it != FKeys.end() && it->first.compare(0, prefix.size(), prefix) == 0;
}

std::string THiveData::Format(const std::string &title) const {
    std::string out = "# " + title + "\n";
    for (const auto &[folded, key] : FKeys) {
        out += "[" + key.Path + "]\n";
        for (const auto &value : key.Values) {
            AppendQuoted(out, value.Name);
            switch (value.Type) {
            case TRegDataType::String:
                out += "=str:";
                AppendQuoted(out, value.Text);
                break;
            case TRegDataType::Integer:
                out += "=int:" + std::to_string(value.Integer);
                break;
            case TRegDataType::Binary:
                out += "=hex:";
                for (size_t i = 0; i < value.Bytes.size(); ++i) {
                    if (i)
                        out += ',';
                    out += kHexDigits[value.Bytes[i] >> 4];
                    out += kHexDigits[value.Bytes[i] & 15];
                }
                break;
            }
            out += '\n';
        }
    }
    return out;
}

THiveData THiveData::Parse(const std::string &text, const std::string &fileName) {
    THiveData hive;
    TRegKey *key = nullptr;
    size_t pos = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (int lineNumber = 1; pos < text.size(); ++lineNumber) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        TLineParser parser(line, fileName, lineNumber);
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#' || line[first] == ';')
            continue;
        if (line[0] == '[') {
            if (line.back() != ']')
                parser.Fail("key line without closing ']'");
            std::string path = line.substr(1, line.size() - 2);
            if (!IsValidKeyPath(path))
                parser.Fail("bad key path \"" + path + "\"");
            key = &hive.CreateKey(path);
            continue;
        }
        if (line[0] != '"')
            parser.Fail("expected a [key] or a \"name\"=value line");
        if (!key)
            parser.Fail("value before the first [key] line");
        TRegValue value;
        value.Name = parser.Quoted();
        parser.Expect('=', "'=' after the value name");
        std::string type = parser.Word();
        parser.Expect(':', "':' after the value type");
        if (type == "str") {
            value.Type = TRegDataType::String;
            value.Text = parser.Quoted();
        } else if (type == "int") {
            value.Type = TRegDataType::Integer;
            value.Integer = parser.Integer();
        } else if (type == "hex") {
            value.Type = TRegDataType::Binary;
            value.Bytes = parser.Bytes();
        } else {
            parser.Fail("unknown value type \"" + type + "\"");
        }
        parser.ExpectEnd();
        if (key->FindValue(value.Name))
            parser.Fail("value \"" + value.Name + "\" appears twice in [" + key->Path + "]");
        key->Values.push_back(std::move(value));
    }
    return hive;
}
