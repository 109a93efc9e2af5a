// The whitespace stack and the number scan.
#include "sheet/formula/parser/WhiteSpaceStack.h"

#include "sheet/model/core/Exceptions.h"

namespace sheet {

void TWhiteSpaceStack::PopRecord(TWhiteSpace &record) {
    if (FItems.empty())
        RaiseIndexOutOfBounds();
    record = FItems.back();
    FItems.pop_back();
}

void TWhiteSpaceStack::Peek(TWhiteSpace &record) const {
    if (FItems.empty())
        RaiseIndexOutOfBounds();
    record = FItems.back();
}

void TWhiteSpaceStack::MakeTopPlain() {
    if (FItems.empty())
        return;
    TWhiteSpace &top = FItems.back();
    if (top.LineBreakCount != 0 || top.BlankCount != 0) {
        top.LineBreakKind = 1;
        top.BlankKind = 0;
    }
}

bool TNumberScanState::Feed(char16_t c, bool previousWasExponent) {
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

} // namespace sheet
