// The whitespace stack: reads and edits of its top record.
#include "sheet/formula/parser/WhiteSpaceStack.h"

#include "sheet/model/core/Exceptions.h"

namespace sheet {

void TWhiteSpaceStack::Peek(TWhiteSpace &record) const {
    if (FCount == 0)
        RaiseIndexOutOfBounds();
    record = Top();
}

void TWhiteSpaceStack::MakeTopPlain() {
    if (FCount == 0)
        return;
    TWhiteSpace &top = Top();
    if (top.LineBreakCount != 0 || top.BlankCount != 0) {
        top.LineBreakKind = 1;
        top.BlankKind = 0;
    }
}

} // namespace sheet
