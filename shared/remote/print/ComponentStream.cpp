// Binary and text forms of streamed components. The binary form puts each value behind a
// kind byte, with 32-bit little-endian lengths and integers; the text form writes binary as
// hex and strings quoted with doubled quotes.
#include "shared/remote/print/ComponentStream.h"

#include <cstdio>

namespace {

// The array has a fifth byte, the terminating zero, so its users pass the length 4 explicitly.
constexpr char kSignature[] = "TPF0";

// Shifting writes the low byte first whatever the byte order of the machine: 0x01020304 becomes 04
// 03 02 01.
void PutInt(std::string &out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(char((v >> (8 * i)) & 0xFF));
}

// The length goes into a single byte, so 255 is the limit. A longer name is refused, because a cut
// length would make the reader take the rest of the name for the next item.
void PutShort(std::string &out, const std::string &s) {
    if (s.size() > 255)
        throw EStreamError("name \"" + s.substr(0, 40) + "...\" is too long to stream");
    out.push_back(char(s.size()));
    out += s;
}

// Writes the kind and then what that kind needs; TBinaryReader::Value is the counterpart and must
// be changed along with it. The booleans have no data, as the kind byte itself is the value.
void PutValue(std::string &out, const TStreamValue &v) {
    out.push_back(char(v.Kind));
    switch (v.Kind) {
    case TStreamValue::vaInt32:
        // The unsigned cast keeps the bit pattern of negative numbers: -1 is written as FF FF FF
        // FF, and the reader casts it back.
        PutInt(out, uint32_t(v.Int));
        break;
    case TStreamValue::vaUTF8String:
    case TStreamValue::vaBinary:
        PutInt(out, uint32_t(v.Bytes.size()));
        out += v.Bytes;
        break;
    case TStreamValue::vaList:
        for (const TStreamValue &item : v.List)
            PutValue(out, item);
        // A list carries no count. The zero stands where the next item's kind would be, so 0 can't
        // be used as a value kind.
        out.push_back(0);
        break;
    case TStreamValue::vaFalse:
    case TStreamValue::vaTrue:
        break;
    }
}

// Walks forward over the bytes and throws EStreamError when they run out. It holds just a
// reference, so the byte string must outlive the reader.
class TBinaryReader {
public:
    explicit TBinaryReader(const std::string &bytes) : FBytes(bytes) {}
    uint8_t Byte() {
        Need(1);
        return uint8_t(FBytes[FPos++]);
    }
    uint32_t Int() {
        Need(4);
        uint32_t v = 0;
        // The cast to uint8_t comes first because char may be signed; a byte such as 0x80 would
        // otherwise widen with its upper bits set and spoil the bytes already combined.
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(uint8_t(FBytes[FPos + i])) << (8 * i);
        FPos += 4;
        return v;
    }
    std::string Take(size_t n) {
        Need(n);
        std::string s = FBytes.substr(FPos, n);
        FPos += n;
        return s;
    }
    std::string Short() { return Take(Byte()); }
    TStreamValue Value(int depth = 0) {
        // Each nested list is one more recursive call. The limit lets depths 0 to 32 through and
        // stops damaged data from using up the stack.
        if (depth > 32)
            throw EStreamError("lists nested too deep");
        TStreamValue v;
        uint8_t kind = Byte();
        switch (kind) {
        case TStreamValue::vaInt32:
            v.Kind = TStreamValue::vaInt32;
            v.Int = int32_t(Int());
            break;
        case TStreamValue::vaUTF8String:
        case TStreamValue::vaBinary:
            v.Kind = TStreamValue::TKind(kind);
            // The length comes from the data, and Take checks it against the bytes left before it
            // copies anything.
            v.Bytes = Take(Int());
            break;
        case TStreamValue::vaList:
            v.Kind = TStreamValue::vaList;
            // Peek throws at the end of the bytes, so a list without its closing zero ends in an
            // error and not in an endless loop.
            while (Peek() != 0)
                v.List.push_back(Value(depth + 1));
            // Steps over the closing zero; Peek has already made sure that it is there.
            ++FPos;
            break;
        case TStreamValue::vaFalse:
        case TStreamValue::vaTrue:
            v.Kind = TStreamValue::TKind(kind);
            break;
        default:
            // Byte has moved past the kind, so the position is taken back by one to name the kind
            // byte itself.
            throw EStreamError("unknown value kind " + std::to_string(kind) + " at byte " + std::to_string(FPos - 1));
        }
        return v;
    }
    uint8_t Peek() {
        Need(1);
        return uint8_t(FBytes[FPos]);
    }
    bool AtEnd() const { return FPos == FBytes.size(); }

private:
    void Need(size_t n) const {
        if (FPos + n > FBytes.size())
            throw EStreamError("stream ends at byte " + std::to_string(FBytes.size()) + " inside a value");
    }
    const std::string &FBytes;
    size_t FPos = 0;
};

// A quote is doubled, and a control byte is put outside the quotes as its decimal code: a, line
// feed, b becomes 'a'#10'b'. Bytes from 128 up pass unchanged, which leaves UTF-8 text readable.
std::string Quote(const std::string &s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'')
            out += "''";
        else if (uint8_t(c) < 32) {
            // The longest form here is '#31' with 5 characters and the terminating zero, so 8
            // bytes are enough. The cast keeps the code from turning negative.
            char buf[8];
            std::snprintf(buf, sizeof buf, "'#%d'", int(uint8_t(c)));
            out += buf;
        } else
            out += c;
    }
    return out + "'";
}

// Here indent is that of the line the value starts on; contents that need their own lines go two
// blanks deeper. The call for a list item passes the deeper indent on, so nested lists step in
// further.
void TextValue(std::string &out, const TStreamValue &v, const std::string &indent) {
    static const char kHex[] = "0123456789ABCDEF";
    switch (v.Kind) {
    case TStreamValue::vaInt32:
        out += std::to_string(v.Int);
        break;
    case TStreamValue::vaUTF8String:
        out += Quote(v.Bytes);
        break;
    case TStreamValue::vaTrue:
        out += "True";
        break;
    case TStreamValue::vaFalse:
        out += "False";
        break;
    case TStreamValue::vaBinary:
        out += "{";
        for (size_t i = 0; i < v.Bytes.size(); ++i) {
            // Starts a new line before each 32 bytes, the first included. Empty data never enters
            // the loop and gives "{}".
            if (i % 32 == 0)
                out += "\n" + indent + "  ";
            out += kHex[uint8_t(v.Bytes[i]) >> 4];
            out += kHex[uint8_t(v.Bytes[i]) & 15];
        }
        out += "}";
        break;
    case TStreamValue::vaList:
        out += "(";
        for (const TStreamValue &item : v.List) {
            out += "\n" + indent + "  ";
            TextValue(out, item, indent + "  ");
        }
        out += ")";
        break;
    }
}

// Reads the text form token by token. Blanks and line ends are skipped before tokens, so the
// indentation carries no meaning. As with the binary reader, the text is only referenced and must
// outlive the reader.
class TTextReader {
public:
    explicit TTextReader(const std::string &text) : FText(text) {}
    void Skip() {
        while (FPos < FText.size() &&
               (FText[FPos] == ' ' || FText[FPos] == '\n' || FText[FPos] == '\r' || FText[FPos] == '\t'))
            ++FPos;
    }
    // Takes letters, digits, "_" and ".", so a dotted property name is one word. An empty word is
    // an error, which also guarantees that loops calling Word move forward. isalnum needs a
    // non-negative value, hence the casts.
    std::string Word() {
        Skip();
        size_t start = FPos;
        while (FPos < FText.size() && (isalnum(uint8_t(FText[FPos])) || FText[FPos] == '_' || FText[FPos] == '.'))
            ++FPos;
        if (start == FPos)
            Fail("a name");
        return FText.substr(start, FPos - start);
    }
    void Expect(char c) {
        Skip();
        if (FPos >= FText.size() || FText[FPos] != c)
            Fail(std::string("'") + c + "'");
        ++FPos;
    }
    // Skips blanks, so it does move the position. The end of the text gives '\0', which matches
    // none of the characters its callers look for.
    char Peek() {
        Skip();
        return FPos < FText.size() ? FText[FPos] : '\0';
    }
    // The first character decides the form: a quote or "#" a string, "{" binary data, "(" a list,
    // "-" or a digit a number, and anything else must be the word True or False.
    TStreamValue Value(int depth = 0) {
        if (depth > 32)
            Fail("a flatter list");
        char c = Peek();
        if (c == '\'' || c == '#')
            return TStreamValue::String(String());
        if (c == '{') {
            ++FPos;
            std::string bytes;
            int nibbles = 0, acc = 0;
            while (true) {
                Skip();
                if (FPos >= FText.size())
                    Fail("'}'");
                char h = FText[FPos++];
                if (h == '}')
                    break;
                // Lower-case hex digits are refused; TextValue writes capitals.
                int d = isdigit(uint8_t(h)) ? h - '0' : (h >= 'A' && h <= 'F') ? h - 'A' + 10 : -1;
                if (d < 0)
                    Fail("a hex digit");
                // Two digits make a byte, for instance 4A gives 4 * 16 + 10 = 74. The value is
                // reset after each pair, and blanks may stand between the digits since Skip runs
                // for each one.
                acc = acc * 16 + d;
                if (++nibbles % 2 == 0)
                    bytes.push_back(char(acc)), acc = 0;
            }
            if (nibbles % 2)
                Fail("an even number of hex digits");
            return TStreamValue::Binary(bytes);
        }
        if (c == '(') {
            ++FPos;
            std::vector<TStreamValue> items;
            while (Peek() != ')') {
                // At the end of the text Peek returns '\0' and not ")", so without this test the
                // error would name a missing value instead of the bracket.
                if (FPos >= FText.size())
                    Fail("')'");
                items.push_back(Value(depth + 1));
            }
            ++FPos;
            return TStreamValue::MakeList(std::move(items));
        }
        if (c == '-' || isdigit(uint8_t(c))) {
            size_t start = FPos++;
            while (FPos < FText.size() && isdigit(uint8_t(FText[FPos])))
                ++FPos;
            // std::stoll throws for a lone "-" and for a number too large for long long. Both
            // exceptions derive from std::logic_error and are turned into the reader's own error.
            try {
                long long v = std::stoll(FText.substr(start, FPos - start));
                // The range is tested on the wide value, before the cast to 32 bits could change
                // it.
                if (v < INT32_MIN || v > INT32_MAX)
                    Fail("a 32-bit integer");
                return TStreamValue::Integer(int32_t(v));
            } catch (const std::logic_error &) {
                Fail("an integer");
            }
        }
        std::string word = Word();
        if (word == "True" || word == "False")
            return TStreamValue::Boolean(word == "True");
        Fail("a value");
    }
    // Joins quoted parts and character codes into one string until another kind of token follows,
    // which undoes Quote: 'a'#10'b' gives three bytes.
    std::string String() {
        std::string s;
        while (true) {
            char c = Peek();
            if (c == '\'') {
                ++FPos;
                while (true) {
                    if (FPos >= FText.size())
                        Fail("a closing quote");
                    if (FText[FPos] == '\'') {
                        // The doubled quote must be looked for before the closing one, or 'it''s'
                        // would end after "it".
                        if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
                            s += '\'';
                            FPos += 2;
                            continue;
                        }
                        ++FPos;
                        break;
                    }
                    s += FText[FPos++];
                }
            } else if (c == '#') {
                ++FPos;
                size_t start = FPos;
                while (FPos < FText.size() && isdigit(uint8_t(FText[FPos])))
                    ++FPos;
                // One to three digits are taken, which also keeps std::stoi from throwing on an
                // empty or overlong number.
                if (start == FPos || FPos - start > 3)
                    Fail("a character code");
                s += char(std::stoi(FText.substr(start, FPos - start)));
            } else {
                return s;
            }
        }
    }
    bool AtEnd() {
        Skip();
        return FPos >= FText.size();
    }
    // Reports the position reached, counted from 0, which may lie behind the start of the
    // offending token. As it never returns, Value needs no return statement after its last call.
    [[noreturn]] void Fail(const std::string &what) const {
        throw EStreamError("component text: " + what + " expected at character " + std::to_string(FPos));
    }

private:
    const std::string &FText;
    size_t FPos = 0;
};

// Returns false so that callers can store the message and leave in one statement. The error
// pointer may be null when the caller wants only the result.
bool SetError(std::string *error, const std::string &what) {
    if (error)
        *error = what;
    return false;
}

} // namespace

// Compares names exactly, letter case included, and gives the first match if a name occurs twice.
// The pointer leads into this component's own list, so it must not be used after the component is
// gone or its properties have changed.
const TStreamValue *TStreamedComponent::Find(const std::string &name) const {
    for (const auto &[key, value] : Properties)
        if (key == name)
            return &value;
    return nullptr;
}

std::string WriteComponent(const TStreamedComponent &component) {
    std::string out(kSignature, 4);
    PutShort(out, component.ClassName);
    PutShort(out, component.Name);
    for (const auto &[name, value] : component.Properties) {
        PutShort(out, name);
        PutValue(out, value);
    }
    // A name starts with its length, so a zero in that place ends the properties. The second zero
    // ends the children, of which none are written.
    out.push_back(0); // end of properties
    out.push_back(0); // end of children
    return out;
}

// Fills a local component and moves it to result at the very end, so result is unchanged when
// false is returned.
bool TryReadComponent(const std::string &bytes, TStreamedComponent &result, std::string *error) {
    try {
        // Input shorter than 4 bytes, even empty, compares as different and is refused here,
        // before a reader is made.
        if (bytes.compare(0, 4, kSignature, 4) != 0)
            return SetError(error, "not a streamed component (no \"TPF0\" signature)");
        TBinaryReader r(bytes);
        r.Take(4);
        TStreamedComponent c;
        c.ClassName = r.Short();
        c.Name = r.Short();
        while (r.Peek() != 0) {
            std::string name = r.Short();
            c.Properties.emplace_back(name, r.Value());
        }
        r.Byte();
        // The first zero has just been taken. Requiring a second one and then the end of the bytes
        // refuses a component with children as well as trailing data.
        if (r.Byte() != 0 || !r.AtEnd())
            return SetError(error, "bytes after the end of the component");
        result = std::move(c);
        return true;
    } catch (const EStreamError &e) {
        return SetError(error, e.what());
    }
}

// The throwing form for callers without an error path of their own; it passes on the message of
// TryReadComponent.
TStreamedComponent ReadComponent(const std::string &bytes) {
    TStreamedComponent c;
    std::string error;
    if (!TryReadComponent(bytes, c, &error))
        throw EStreamError(error);
    return c;
}

// An unnamed component becomes "object : " and its class, which TryTextToComponent accepts because
// it treats the name as optional.
std::string ComponentToText(const TStreamedComponent &component) {
    std::string out = "object " + component.Name + ": " + component.ClassName + "\n";
    for (const auto &[name, value] : component.Properties) {
        out += "  " + name + " = ";
        TextValue(out, value, "  ");
        out += "\n";
    }
    return out + "end\n";
}

bool TryTextToComponent(const std::string &text, TStreamedComponent &result, std::string *error) {
    try {
        TTextReader r(text);
        if (r.Word() != "object")
            r.Fail("\"object\"");
        TStreamedComponent c;
        // A colon straight after "object" means there is no name. Word would fail on it, so this
        // has to be tested first.
        if (r.Peek() != ':')
            c.Name = r.Word();
        r.Expect(':');
        c.ClassName = r.Word();
        while (true) {
            std::string name = r.Word();
            // The word "end" closes the component wherever a property name could stand, so it is
            // reserved. If it is missing, Word fails at the end of the text and the loop stops
            // there.
            if (name == "end")
                break;
            r.Expect('=');
            c.Properties.emplace_back(name, r.Value());
        }
        if (!r.AtEnd())
            r.Fail("the end of the text");
        // Reached only when nothing but blanks follows "end"; until then result keeps its old
        // content.
        result = std::move(c);
        return true;
    } catch (const EStreamError &e) {
        return SetError(error, e.what());
    }
}
