// Records the parser keeps while it reads a formula: the whitespace skipped before each element
// (on a stack, because elements nest) so that the text can be written back as it was typed, the
// grammar's context record, and the state of the number scan inside identifiers.
#pragma once

#include <cstdint>
#include <vector>

namespace sheet {

struct TWhiteSpace {
    std::uint8_t LineBreakCount = 0;
    int LineBreakKind = 1;
    std::uint8_t BlankCount = 0;
    int BlankKind = 0;

    static TWhiteSpace Create(int lineBreakCount, int lineBreakKind, int blankCount, int blankKind) {
        return {static_cast<std::uint8_t>(lineBreakCount), lineBreakKind, static_cast<std::uint8_t>(blankCount),
                blankKind};
    }
    bool operator==(const TWhiteSpace &) const = default;
};

inline TWhiteSpace PlainWhiteSpace() {
    return {};
}

class TWhiteSpaceStack {
public:
    virtual ~TWhiteSpaceStack() = default;
    virtual void PushRecord(const TWhiteSpace &record) { FItems.push_back(record); }
    void PopRecord(TWhiteSpace &record);  // "Index out of bounds" when empty
    void Peek(TWhiteSpace &record) const; // "Index out of bounds" when empty
    int Count() const { return static_cast<int>(FItems.size()); }
    // Whitespace before a parenthesis becomes whitespace before an element.
    void MakeTopPlain();

private:
    std::vector<TWhiteSpace> FItems;
};

struct TParseContext {
    bool InArrayContext = false;
    int FunctionDepth = 0;
    bool InFunctionArgs = false;
};

inline TParseContext WithFunctionArgs(const TParseContext &c, bool value) {
    return {c.InArrayContext, c.FunctionDepth, value};
}
inline TParseContext NextDepth(const TParseContext &c) {
    return {c.InArrayContext, c.FunctionDepth + 1, c.InFunctionArgs};
}

// [digits][.digits][E or e][+ or -][digits], tracked while an identifier is scanned.
struct TNumberScanState {
    bool StillNumber = true, SeenDot = false, SeenExponent = false, CanSign = true;
    int Digits = 0, ExponentDigits = 0;
    void Reset() { *this = {true, false, false, true, 0, 0}; }
    void Clear() { *this = {false, false, false, false, 0, 0}; }
    // Feeds one character; false once the token can no longer be a number.
    bool Feed(char16_t c, bool previousWasExponent);
};

} // namespace sheet
