// Presentation tokens of a formula (references, functions, operators, white space and the rest, as
// a formula's text shows them) and the owning, reference-counted list in which they are handed out.
#pragma once

#include <memory>

#include "sheet/model/core/Lists.h"
#include "sheet/model/core/ZoduVerObject.h"

namespace sheet {

enum TTokenType : int {
    ttCellAddress = 0,
    ttRelativeCellAddress = 1,
    ttCellRange = 2,
    ttRelativeCellRange = 3,
    ttFunction = 4,
    ttOperator = 5,
    ttRangeOp = 6,
    ttWhitespace = 7,
    ttParenthesis = 8,
    ttName = 9,
    ttData = 10,
    ttDataArray = 11,
    ttMissingArgument = 12,
    ttReferenceError = 13,
    ttStructuredReference = 14,
    ttUnsupported = 15
};

class TToken : public TZoduVerObject {
public:
    explicit TToken(int kind) : Kind(kind) {}
    std::u16string ClassName() const override { return u"TToken"; }
    const int Kind;
};

class ITokenList {
public:
    virtual ~ITokenList() = default;
    virtual int Add(TToken *token) = 0; // takes the token
    virtual void Clear() = 0;
    virtual void Insert(int index, TToken *token) = 0;
    virtual void Delete(int index) = 0; // frees the token
    virtual TListEnumerator<TToken *> GetEnumerator() const = 0;
    virtual int Count() const = 0;
    virtual TToken *GetItem(int index) const = 0;
    virtual void SetItem(int index, TToken *token) = 0; // frees the token held so far
};

class TTokenList : public TRefCountObject, public ITokenList {
public:
    explicit TTokenList(int capacity) : FTokens(capacity, true) {}
    std::u16string ClassName() const override { return u"TTokenList"; }

    int Add(TToken *token) override { return FTokens.Add(token); }
    void Clear() override { FTokens.Clear(); }
    void Insert(int index, TToken *token) override { FTokens.Insert(index, token); }
    void Delete(int index) override { FTokens.Delete(index); }
    TListEnumerator<TToken *> GetEnumerator() const override { return TListEnumerator<TToken *>(FTokens); }
    int Count() const override { return FTokens.Count(); }
    TToken *GetItem(int index) const override { return FTokens.GetItem(index); }
    void SetItem(int index, TToken *token) override {
        TToken *old = FTokens.GetItem(index);
        FTokens.SetItem(index, token);
        delete old;
    }

private:
    TuObjectList<TToken> FTokens;
};

inline void NewTokenList(int capacity, std::shared_ptr<ITokenList> &list) {
    list = std::make_shared<TTokenList>(capacity);
}

} // namespace sheet
