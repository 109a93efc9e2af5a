// Records the parser keeps while it reads a formula: the whitespace skipped before each element
// (on a stack, because elements nest) so that the text can be written back as it was typed, the
// grammar's context record, and the state of the number scan inside identifiers.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sheet/model/core/Exceptions.h"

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

// The records of the first nesting levels live inside the stack itself, so that a parse of an
// everyday formula allocates nothing for them.
class TWhiteSpaceStack {
public:
    virtual ~TWhiteSpaceStack() = default;
    virtual void PushRecord(const TWhiteSpace &record) {
        if (FCount < InlineCount)
            FInline[FCount] = record;
        else
            FDeeper.push_back(record);
        ++FCount;
    }
    // "Index out of bounds" when empty.
    void PopRecord(TWhiteSpace &record) {
        if (FCount == 0)
            RaiseIndexOutOfBounds();
        if (FCount > InlineCount) {
            record = FDeeper.back();
            FDeeper.pop_back();
        } else {
            record = FInline[FCount - 1];
            FInline[FCount - 1] = TWhiteSpace();
        }
        --FCount;
    }
    void Peek(TWhiteSpace &record) const; // "Index out of bounds" when empty
    int Count() const { return FCount; }
    // Whitespace before a parenthesis becomes whitespace before an element.
    void MakeTopPlain();

private:
    static constexpr int InlineCount = 8;
    std::array<TWhiteSpace, InlineCount> FInline;
    std::vector<TWhiteSpace> FDeeper; // records above the inline ones
    int FCount = 0;

    TWhiteSpace &Top() { return FCount > InlineCount ? FDeeper.back() : FInline[FCount - 1]; }
    const TWhiteSpace &Top() const { return FCount > InlineCount ? FDeeper.back() : FInline[FCount - 1]; }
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
    bool Feed(char16_t c, bool previousWasExponent) {
        if (!StillNumber)
            return false;
        if (c >= u'0' && c <= u'9') {
            if (SeenExponent)
                ++ExponentDigits;
            else
                ++Digits;
            return true;
        }
        if (c == u'.' && !SeenDot && !SeenExponent) {
            SeenDot = true;
            return true;
        }
        if ((c == u'E' || c == u'e') && !SeenExponent && Digits > 0) {
            SeenExponent = true;
            return true;
        }
        if ((c == u'+' || c == u'-') && previousWasExponent)
            return true;
        StillNumber = false;
        return false;
    }
};

} // namespace sheet
