// Reads the tag-definition CSV into tag definitions, refusing anything it cannot take whole.
#include "outside/coreapi/TagFile.h"

#include "platform/system/CodePage.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unordered_map>

namespace {

// Turns the CSV text into tag definitions in one pass: TryParseTagFile cuts lines, SplitFields
// cuts a line into fields, and ParseLine checks and converts them. The helpers report trouble by
// throwing TLineError, which the pass turns into a false return with the file name and line in the
// text. One bad line empties the whole result. ParseTagFile and LoadTagFile wrap the Try versions
// and throw ETagFileError instead.
constexpr size_t MaxTagName = 255; // names travel in slots of 256 bytes
constexpr int MinPeriodMs = 10;
constexpr int MaxPeriodMs = 86400000;

// Carries the bare message; the catch in TryParseTagFile adds the file and line, which the helpers
// don't know.
struct TLineError {
    std::string Message;
};

// Strips '\r' as well, because lines are cut at '\n' and a CRLF file leaves it at the end.
std::string Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string_view::npos)
        return {};
    size_t e = s.find_last_not_of(" \t\r");
    return std::string(s.substr(b, e - b + 1));
}

// Yields at least one field, even for an empty line, so callers may read the first without a
// check. A trailing comma counts: "a," gives "a" and an empty field.
std::vector<std::string> SplitFields(std::string_view line) {
    std::vector<std::string> fields;
    size_t i = 0;
    while (true) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        std::string field;
        if (i < line.size() && line[i] == '"') {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                if (line[i] == '"') {
                    // A doubled quote stands for one quote character, so "x""y" in quotes reads as
                    // x"y; a single one ends the field. Commas and spaces between the quotes are
                    // kept as they are.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    closed = true;
                    ++i;
                    break;
                }
                field += line[i++];
            }
            if (!closed)
                throw TLineError{"unterminated quote"};
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
                ++i;
            if (i < line.size() && line[i] != ',')
                throw TLineError{"text after a closing quote"};
        } else {
            // A quote matters only at the start of a field; further in, as in a"b, it is ordinary
            // text.
            size_t comma = line.find(',', i);
            field = Trim(line.substr(i, comma == std::string_view::npos ? std::string_view::npos : comma - i));
            i = comma == std::string_view::npos ? line.size() : comma;
        }
        fields.push_back(std::move(field));
        if (i >= line.size())
            break;
        ++i; // the comma
    }
    return fields;
}

std::string Lower(std::string s) {
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}

// The end pointer must reach the terminating NUL, which refuses "12x". strtod accepts "inf" and
// "nan", so finiteness is tested separately.
double Number(const std::string &field, const char *what) {
    const char *begin = field.c_str();
    char *end = nullptr;
    // strtod sets errno on a range error but doesn't clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    double value = std::strtod(begin, &end);
    if (field.empty() || end == begin || *end != '\0' || errno == ERANGE || !std::isfinite(value))
        throw TLineError{std::string(what) + " \"" + field + "\" is not a number"};
    return value;
}

void CheckByte(double value, const char *what) {
    if (value < 0 || value > 255 || value != std::floor(value))
        throw TLineError{std::string(what) + " must be a whole number from 0 to 255"};
}

// Converts there and back: a character the code page lacks does not survive the round trip, and
// the difference exposes it.
std::string ToAnsi(const std::string &utf8, const char *what) {
    std::string ansi = Utf8ToAnsi(utf8);
    if (AnsiToUtf8(ansi) != utf8)
        throw TLineError{std::string(what) + " \"" + utf8 + "\" has characters outside the ANSI code page"};
    return ansi;
}

TTagDef ParseLine(const std::vector<std::string> &f) {
    if (f.size() > 8)
        throw TLineError{"more than 8 fields"};
    TTagDef def;
    const std::string &name = f[0];
    if (name.empty())
        throw TLineError{"empty tag name"};
    // Tested on the UTF-8 bytes, where a byte below 0x80 is always a whole character. In CP932 the
    // second byte of a pair can equal '|'.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '|')
            throw TLineError{"tag name \"" + name + "\" holds a control character or '|'"};
    def.Entry.Name = ToAnsi(name, "tag name");
    // The limit counts ANSI bytes, so it is tested after conversion: 100 kanji take 300 bytes in
    // UTF-8 but 200 here, and pass.
    if (def.Entry.Name.size() > MaxTagName)
        throw TLineError{"tag name longer than 255 bytes"};

    std::string type = f.size() > 1 ? Lower(f[1]) : "";
    if (type == "double")
        def.Entry.Type = TTagType::Double;
    else if (type == "byte")
        def.Entry.Type = TTagType::Byte;
    else if (type == "alarm")
        def.Entry.Type = TTagType::Byte, def.Entry.Alarm = true;
    else if (type == "text")
        def.Entry.Type = TTagType::Text;
    else
        throw TLineError{type.empty() ? "missing type" : "unknown type \"" + (f.size() > 1 ? f[1] : "") + "\""};

    // A missing field counts as empty, and an empty value leaves the number at its default of 0.
    std::string value = f.size() > 2 ? f[2] : "";
    def.Initial.Type = def.Entry.Type;
    if (def.Entry.Type == TTagType::Text) {
        def.Initial.Text = ToAnsi(value, "value");
        if (def.Initial.Text.size() > MaxTagText)
            throw TLineError{"text value longer than 1024 bytes"};
    } else if (!value.empty()) {
        def.Initial.Number = Number(value, "value");
        if (def.Entry.Type == TTagType::Byte)
            CheckByte(def.Initial.Number, "value");
    }

    std::string sim = f.size() > 3 ? Lower(f[3]) : "";
    if (sim.empty() || sim == "none") {
        // Empty trailing fields are accepted, so "a,double,1,,,,," is valid; a filled one without
        // a simulation is refused.
        for (size_t i = 4; i < f.size(); ++i)
            if (!f[i].empty())
                throw TLineError{"simulation settings without a simulation"};
        return def;
    }
    TSimulationDrive &s = def.Simulation;
    if (sim == "ramp")
        s.Kind = TSimulationKind::Ramp;
    else if (sim == "sine")
        s.Kind = TSimulationKind::Sine;
    else if (sim == "randomwalk")
        s.Kind = TSimulationKind::RandomWalk;
    else if (sim == "square")
        s.Kind = TSimulationKind::Square;
    else
        throw TLineError{"unknown simulation \"" + f[3] + "\""};
    if (def.Entry.Type == TTagType::Text)
        throw TLineError{"a text tag cannot be simulated"};
    // With the upper limit checked at the top, a simulated tag has exactly 8 fields; Number then
    // refuses any left empty.
    if (f.size() < 8)
        throw TLineError{"a simulation needs period_ms, low, high and cycle_s"};
    double period = Number(f[4], "period_ms");
    // The range is tested on the double before the cast, since converting a value that int can't
    // hold is undefined. "1e3" is accepted as 1000.
    if (period < MinPeriodMs || period > MaxPeriodMs || period != std::floor(period))
        throw TLineError{"period_ms must be a whole number from 10 to 86400000"};
    s.PeriodMs = static_cast<int>(period);
    s.Low = Number(f[5], "low");
    s.High = Number(f[6], "high");
    s.Cycle = Number(f[7], "cycle_s");
    if (s.Low > s.High)
        throw TLineError{"low is above high"};
    if (s.Cycle <= 0)
        throw TLineError{"cycle_s must be above 0"};
    // Covers alarm tags too, whose type is Byte. Equal bounds are allowed.
    if (def.Entry.Type == TTagType::Byte) {
        CheckByte(s.Low, "low");
        CheckByte(s.High, "high");
    }
    return def;
}

} // namespace

bool TryParseTagFile(std::string_view text, const std::string &fileName, std::vector<TTagDef> &defs, std::string &error,
                     int *errorLine) {
    defs.clear();
    std::unordered_map<std::string, int> seen;
    int lineNo = 0;
    // Just the first line that is neither blank nor a comment can be the header; a later "name"
    // defines a tag.
    bool first = true;
    size_t pos = 0;
    auto fail = [&](int line, const std::string &message) {
        error = fileName + " line " + std::to_string(line) + ": " + message;
        if (errorLine)
            *errorLine = line;
        defs.clear();
        return false;
    };
    // Left in place, the byte order mark would become part of the first field and hide a header or
    // a '#'.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        pos = 3;
    while (pos < text.size()) {
        size_t nl = text.find('\n', pos);
        std::string_view line = text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        // Skipped lines are counted as well, so reported numbers match the file.
        ++lineNo;
        std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        // Comes after the comment test, so comment lines may hold bytes that are not UTF-8.
        if (!IsValidUtf8(line))
            return fail(lineNo, "not UTF-8 text");
        try {
            std::vector<std::string> fields = SplitFields(line);
            if (first && Lower(fields[0]) == "name") {
                first = false;
                continue;
            }
            first = false;
            TTagDef def = ParseLine(fields);
            def.Line = lineNo;
            // Uses the same folding as the catalog's lookup: "Pump1" and "PUMP1" clash here,
            // because FindId could reach only the first of them.
            auto [it, added] = seen.emplace(TTagCatalog::FoldCase(def.Entry.Name), lineNo);
            if (!added)
                return fail(lineNo, "duplicate tag name \"" + fields[0] + "\" (first on line " +
                                        std::to_string(it->second) + ")");
            defs.push_back(std::move(def));
        } catch (const TLineError &e) {
            return fail(lineNo, e.Message);
        }
    }
    if (defs.empty())
        return fail(lineNo, "no tags defined");
    return true;
}

std::vector<TTagDef> ParseTagFile(std::string_view text, const std::string &fileName) {
    std::vector<TTagDef> defs;
    std::string error;
    int line = 0;
    if (!TryParseTagFile(text, fileName, defs, error, &line))
        throw ETagFileError(error, line);
    return defs;
}

bool TryLoadTagFile(const std::string &path, std::vector<TTagDef> &defs, std::string &error, int *errorLine) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": cannot open the tag file";
        return false;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return TryParseTagFile(bytes.str(), path, defs, error, errorLine);
}

std::vector<TTagDef> LoadTagFile(const std::string &path) {
    std::vector<TTagDef> defs;
    std::string error;
    int line = 0;
    if (!TryLoadTagFile(path, defs, error, &line))
        throw ETagFileError(error, line);
    return defs;
}
