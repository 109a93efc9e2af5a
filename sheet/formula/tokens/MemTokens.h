// Tokens that the binary formula form carries for its own readers and that calculation passes
// over: the volatile attribute, and the mem tokens that stand before a reference sub-expression
// with its length (held here as the index of the first token after it) and, for a mem area, the
// areas precomputed by the program that saved the file. They are kept only to be written back.
#pragma once

#include <memory>
#include <vector>

#include "sheet/formula/tokens/RefTokens.h"

namespace sheet {

// Marks the formula volatile. One instance for the whole program; lists never free it.
class TAttrVolatileToken : public TAttrToken {
public:
    TBaseParsedToken *CopyToken() const override { return const_cast<TAttrVolatileToken *>(this); }
    TBaseParsedToken *CopyForList() override { return this; }
    TBaseParsedToken *CopyWithCache(TFunctionCache *) override { return this; }
    bool IsShared() const override { return true; }
};

TAttrVolatileToken *AttrVolatileToken();

// One precomputed area of a mem area, 0-based.
struct TRefRange {
    std::int32_t FirstRow = 0, FirstCol = 0, LastRow = 0, LastCol = 0;
    bool operator==(const TRefRange &) const = default;
};
using TRefRanges = std::shared_ptr<std::vector<TRefRange>>;

class TMemAreaToken : public TSimpleMemToken {
public:
    TMemAreaToken(int id, int memEnd, TRefRanges ranges) : TSimpleMemToken(id, memEnd), Ranges(std::move(ranges)) {}
    TRefRanges Ranges; // never null
    // A copy shares the areas; a copy made for another list gets its own.
    TBaseParsedToken *CopyToken() const override { return new TMemAreaToken(Id, MemEnd, Ranges); }
    TBaseParsedToken *CopyForList() override;
    // The areas are a cache of the file's writer: only their number takes part.
    bool SameToken(const TBaseParsedToken *other) const override;
};

class TMemErrToken : public TSimpleMemToken {
public:
    TMemErrToken(int id, int memEnd, int errorCode) : TSimpleMemToken(id, memEnd), ErrorCode(errorCode) {}
    int ErrorCode;
    TBaseParsedToken *CopyToken() const override { return new TMemErrToken(Id, MemEnd, ErrorCode); }
    bool SameToken(const TBaseParsedToken *other) const override;
};

// The mem tokens without data of their own; the class says which binary form they came from.
template <int Tag> class TPlainMemToken : public TSimpleMemToken {
public:
    using TSimpleMemToken::TSimpleMemToken;
    TBaseParsedToken *CopyToken() const override { return new TPlainMemToken(Id, MemEnd); }
};
using TMemNoMemToken = TPlainMemToken<0x28>;
using TMemFuncToken = TPlainMemToken<0x29>;
using TMemAreaNToken = TPlainMemToken<0x2E>;
using TMemNoMemNToken = TPlainMemToken<0x2F>;

} // namespace sheet
