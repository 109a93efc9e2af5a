// The BIFF8 formula decoder. Reads go through one bounds-checked reader: the token part may not
// reach into the extra data, and neither part past the buffer.
#include "sheet/formula/biff8/FormulaConvertBiff8ToInternal.h"

#include "sheet/formula/biff8/TokenOffset.h"
#include "sheet/formula/convert/FormulaConvertTextToInternal.h"
#include "sheet/formula/convert/TokenListBuilder.h"
#include "sheet/formula/functions/FunctionFactory.h"
#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/MemTokens.h"
#include "sheet/formula/tokens/NameXToken.h"
#include "sheet/formula/tokens/Ref3dNTokens.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/model/values/Trace.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/biff/RangeGuards.h"
#include "sheet/model/core/FileNotices.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

constexpr std::u16string_view RecordName = u"Formula";
// Compared with the function index stored in a call token; a match makes the decoder report
// HasSubtotal.
constexpr int SubtotalIndex = 344;
// Compared with the id of the built-in found through an "_xlfn." name, so a match is possible only
// after ResolveFutureFunction has replaced the call.
constexpr int AggregateIndex = 515;
// The smallest array value: a type byte, a 2-byte count and the option byte of an empty text.
constexpr std::size_t MinArrayValueSize = 4;

// Bounds-checked little-endian reads of one area of the formula's bytes.
class TArea {
public:
    explicit TArea(std::span<const std::uint8_t> bytes) : FBytes(bytes) {}
    // Raises an error unless count bytes starting at position at lie inside this area. The number
    // reads below call it first, because the raw read functions get no record name to report.
    void Need(std::size_t at, std::size_t count) const { CheckBodyHolds(FBytes, at, count, RecordName); }
    int U8(std::size_t at) const {
        Need(at, 1);
        return FBytes[at];
    }
    int U16(std::size_t at) const {
        Need(at, 2);
        return ReadUInt16LE(FBytes, at);
    }
    double Double(std::size_t at) const {
        Need(at, 8);
        return ReadDoubleAt(FBytes, at);
    }
    std::size_t String(std::size_t at, int countWidth, std::u16string &text) const {
        return TExcelString::ReadFrom(FBytes, at, countWidth, RecordName, text);
    }

private:
    std::span<const std::uint8_t> FBytes;
};

// Thrown from deep inside token reading and caught in Run, which turns it into a null result.
// Errors about malformed data are other exceptions and pass through Run to the caller.
struct TUnsupportedId {
    int Id;
};

// Decodes one formula and is then finished: positions, builder and offsets are set up once by the
// constructor and used up by a single Run.
class TDecoder {
public:
    // FTokens is initialized before FStart and FEnd, so TokenPartEnd has rejected negative or
    // oversized values before they are cast. With start 10 and length 7 the tokens are bytes 10 to
    // 16, FTokens ends at 17, and the extra data is read from 17 on.
    TDecoder(TFormulaConvertBiff8ToInternal &options, const IFormulaNameList *names, std::span<const std::uint8_t> data,
             int start, int length)
        : O(options), FNames(names), FTokens(data.first(TokenPartEnd(data, start, length))), FExtra(data),
          FStart(static_cast<std::size_t>(start)), FEnd(static_cast<std::size_t>(start) + std::size_t(length)),
          FExtraPos(FEnd) {}

    bool HasSubtotal = false, HasAggregate = false;

    // False, with the builder empty, when a token is not supported.
    TParsedTokenList *Run(int &unsupportedId) {
        try {
            std::size_t p = FStart;
            while (p < FEnd) {
                // The position is recorded before the token is read, so it maps to the index the
                // next added token will get. A token that adds nothing, such as an unknown
                // attribute, therefore maps to the token after it.
                FOffsets.Add(static_cast<int>(p), FBuilder.Count());
                p += ReadToken(p);
            }
            // The end position is recorded too, because a jump or a mem token may end just past
            // the last token.
            FOffsets.Add(static_cast<int>(FEnd), FBuilder.Count());
            // Targets can point forward, so they are resolved only when all offsets are known.
            FixTargets();
        } catch (const TUnsupportedId &u) {
            FBuilder.Clear();
            unsupportedId = u.Id;
            return nullptr;
        }
        return FBuilder.ToTokenList();
    }

private:
    TFormulaConvertBiff8ToInternal &O;
    const IFormulaNameList *FNames;
    // Both areas begin at the start of the buffer, so one absolute position means the same byte in
    // either. They differ only in where they end.
    TArea FTokens, FExtra;
    // FExtraPos is a cursor that moves on with each array or mem area read. Extra data is not
    // addressed from the token, so it must be consumed in token order.
    std::size_t FStart, FEnd, FExtraPos;
    TParsedTokenListBuilder FBuilder;
    TTokenOffset FOffsets;

    // Static because it runs in the constructor's initializer list, before the positions exist.
    // The sign test precedes the casts, since a negative int would become a huge unsigned size.
    static std::size_t TokenPartEnd(std::span<const std::uint8_t> data, int start, int length) {
        if (start < 0 || length < 0)
            RaiseInvalidFile(u"formula with a negative start or length");
        CheckBodyHolds(data, static_cast<std::size_t>(start), static_cast<std::size_t>(length), RecordName);
        return static_cast<std::size_t>(start) + static_cast<std::size_t>(length);
    }

    // Hands the token over to the builder. If the builder throws, the token is freed here, so
    // callers can pass a fresh token without guarding it.
    void Add(TBaseParsedToken *token) {
        try {
            FBuilder.Add(token);
        } catch (...) {
            TBaseParsedToken::FreeToken(token);
            throw;
        }
    }

    // Only the end of an area that starts at the grid's first row or column is widened to the
    // end of the active grid: a cell on the old grid's last row or column stays that cell.
    static int Row(int value, bool relative, bool wholeColumn = false) {
        // A relative value is a signed 16-bit offset: 0xFFFF means one row up, -1. An absolute
        // 65535 stays 65535 unless it ends a whole column.
        return relative ? static_cast<std::int16_t>(value) : wholeColumn ? FromBiffRow(value) : value;
    }
    static int Col(int field, bool relative, bool wholeRow = false) {
        // Only the low byte is the column; the top two bits of the field are the relative flags.
        // As a relative offset 0xFE means -2, as an absolute column 254.
        return relative ? static_cast<std::int8_t>(field & 0xFF) : wholeRow ? FromBiffCol(field & 0xFF) : field & 0xFF;
    }
    // The stored bit means relative, so it is inverted here. Field 0x4002 is column 2 with an
    // absolute row and a relative column.
    static bool RowAbsolute(int field) { return (field & 0x8000) == 0; }
    static bool ColAbsolute(int field) { return (field & 0x4000) == 0; }

    // Reads a 2-byte row and a 2-byte column field at position at. The relative argument selects
    // the offset token types; even then a coordinate is an offset only if its own flag says so.
    // Row 0xFFFF with field 0xC0FE gives -1 and -2 in relative form, but row 65535 and column 254
    // otherwise.
    TBaseParsedToken *CellToken(int id, int externSheet, std::size_t at, bool relative, bool threeD) {
        const int row = FTokens.U16(at), field = FTokens.U16(at + 2);
        const bool ra = RowAbsolute(field), ca = ColAbsolute(field);
        const int r = Row(row, relative && !ra), c = Col(field, relative && !ca);
        if (!threeD)
            return relative ? static_cast<TBaseParsedToken *>(new TRefNToken(id, r, c, ra, ca, 2))
                            : new TRefToken(id, r, c, ra, ca);
        return relative ? static_cast<TBaseParsedToken *>(new TRef3dNToken(id, externSheet, r, c, ra, ca))
                        : new TRef3dToken(id, externSheet, r, c, ra, ca);
    }

    TBaseParsedToken *AreaToken(int id, int externSheet, std::size_t at, bool relative, bool threeD) {
        // The two rows come first, then the two column fields, each of which carries the flags for
        // its own corner.
        const int row1 = FTokens.U16(at), row2 = FTokens.U16(at + 2);
        const int f1 = FTokens.U16(at + 4), f2 = FTokens.U16(at + 6);
        const bool r1a = RowAbsolute(f1), c1a = ColAbsolute(f1), r2a = RowAbsolute(f2), c2a = ColAbsolute(f2);
        const int r1 = Row(row1, relative && !r1a), c1 = Col(f1, relative && !c1a);
        // A first row of 0 counts as the top of the grid only when it is a real row. In relative
        // form, with the row flag set, 0 is an offset to the formula's own row and must not
        // trigger widening. For stored rows 0 to 65535 the end goes through FromBiffRow.
        const int r2 = Row(row2, relative && !r2a, r1 == 0 && (r1a || !relative));
        const int c2 = Col(f2, relative && !c2a, c1 == 0 && (c1a || !relative));
        if (!threeD)
            return relative
                       ? static_cast<TBaseParsedToken *>(new TAreaNToken(id, r1, r2, c1, c2, r1a, c1a, r2a, c2a, 2))
                       : new TAreaToken(id, r1, r2, c1, c2, r1a, c1a, r2a, c2a);
        return relative ? static_cast<TBaseParsedToken *>(
                              new TArea3dNToken(id, externSheet, r1, r2, c1, c2, r1a, c1a, r2a, c2a))
                        : new TArea3dToken(id, externSheet, r1, r2, c1, c2, r1a, c1a, r2a, c2a);
    }

    // Size of the token at p.
    std::size_t ReadToken(std::size_t p) {
        const int id = FTokens.U8(p);
        // The switch uses the base id so that the class variants of a token share one case, while
        // the full id goes into the new token to keep its class.
        const int base = BaseIdOf(id);
        switch (base) {
        case tkExp:
            Add(new TExp_Token(FTokens.U16(p + 1), FTokens.U16(p + 3)));
            return 5;
        case tkTable: {
            const int row = FTokens.U16(p + 1), col = FTokens.U16(p + 3);
            Add(O.TableObjMode ? static_cast<TBaseParsedToken *>(new TTableObjToken(row, col))
                               : new TTableToken(row, col));
            return 5;
        }
        case tkIsect:
        case tkUnion:
        case tkRange:
            Add(ReferenceOperatorToken(base));
            return 1;
        case tkParen:
            Add(ParenToken());
            return 1;
        case tkMissArg:
            Add(MissingArgToken());
            return 1;
        case tkStr: {
            std::u16string text;
            // String returns the bytes it consumed, count included, so the token's size is that
            // plus the id byte.
            const std::size_t size = FTokens.String(p + 1, 1, text);
            Add(new TStrDataToken(std::move(text)));
            return 1 + size;
        }
        case tkAttr:
            return ReadAttribute(p);
        case tkErr:
            Add(new TErrDataToken(FTokens.U8(p + 1)));
            return 2;
        case tkBool:
            // Only a stored 1 reads as true.
            Add(new TBoolDataToken(FTokens.U8(p + 1) == 1));
            return 2;
        case tkInt:
            Add(new TIntDataToken(FTokens.U16(p + 1)));
            return 3;
        case tkNum:
            Add(new TNumDataToken(FTokens.Double(p + 1)));
            return 9;
        case tkArray:
            // The token part holds just the id and seven bytes that are not used; the values come
            // from the extra data. The check keeps a truncated token from being accepted, since
            // nothing else here reads those bytes.
            FTokens.Need(p, 8);
            ReadArray(id);
            return 8;
        case tkFunc:
            ReadFixedFunction(id, FTokens.U16(p + 1));
            return 3;
        case tkFuncVar:
            // The top bit of the count byte is not part of the argument count and is masked off.
            ReadVariableFunction(id, FTokens.U8(p + 1) & 0x7F, FTokens.U16(p + 2));
            return 4;
        case tkName:
            // Only the first three bytes are used, so the full five are checked separately.
            FTokens.Need(p, 5);
            Add(new TNameToken(id, FTokens.U16(p + 1)));
            return 5;
        case tkRef:
        case tkRefErr:
            Add(CellToken(id, -1, p + 1, false, false));
            return 5;
        case tkRefN:
            Add(CellToken(id, -1, p + 1, true, false));
            return 5;
        case tkArea:
        case tkAreaErr:
            Add(AreaToken(id, -1, p + 1, false, false));
            return 9;
        case tkAreaN:
            Add(AreaToken(id, -1, p + 1, true, false));
            return 9;
        case 0x26:
            // The length of the sub-expression sits in the token's last two bytes, while its
            // ranges are taken from the extra data, moving the cursor for later arrays and mem
            // areas.
            Add(new TMemAreaToken(id, MemEnd(p + 5, p + 7), ReadMemRanges()));
            return 7;
        case 0x27:
            Add(new TMemErrToken(id, MemEnd(p + 5, p + 7), FTokens.U8(p + 1)));
            return 7;
        case 0x28:
            Add(new TMemNoMemToken(id, MemEnd(p + 5, p + 7)));
            return 7;
        case 0x29:
            Add(new TMemFuncToken(id, MemEnd(p + 1, p + 3)));
            return 3;
        case 0x2E:
            Add(new TMemAreaNToken(id, MemEnd(p + 1, p + 3)));
            return 3;
        case 0x2F:
            Add(new TMemNoMemNToken(id, MemEnd(p + 1, p + 3)));
            return 3;
        case tkNameX:
            FTokens.Need(p, 7);
            Add(new TNameXToken(id, FTokens.U16(p + 1), FTokens.U16(p + 3)));
            return 7;
        case tkRef3d:
        case tkRefErr3d:
        case tkArea3d:
        case tkAreaErr3d:
            Read3d(id, base, p);
            // A cell form is the id, a 2-byte sheet index and 4 bytes of reference; an area has 8
            // bytes of reference, giving 11.
            return base == tkRef3d || base == tkRefErr3d ? 7 : 11;
        default:
            // The operators that consist of the id byte alone. Ids between the two ranges have
            // their own cases above.
            if ((base >= 0x03 && base <= 0x0E) || (base >= 0x12 && base <= 0x14)) {
                Add(OperatorToken(base));
                return 1;
            }
            throw TUnsupportedId{id};
        }
    }

    // The byte position just past the mem token's sub-expression.
    int MemEnd(std::size_t lengthAt, std::size_t tokenEnd) const {
        // Still a byte position, which FixTargets later turns into a token index. A token whose
        // next token starts at 23 and whose length is 9 yields 32.
        return static_cast<int>(tokenEnd) + FTokens.U16(lengthAt);
    }

    void Read3d(int id, int base, std::size_t p) {
        const int externSheet = FTokens.U16(p + 1);
        const bool cell = base == tkRef3d || base == tkRefErr3d;
        // A reference into the local book becomes a plain reference without a sheet. This is not
        // done for relative forms, which keep the sheet index and the 3-D token types.
        if (!O.RelativeForms && O.LocalReferences && O.LocalReferences->IsLocalBook(externSheet)) {
            // The subtraction maps each 3-D id to its plain counterpart and leaves the class bits
            // intact: 0x3A becomes 0x24 and 0x5A becomes 0x44, while the error form 0x3C becomes
            // 0x2A.
            const int local = id - (base == tkRef3d || base == tkArea3d ? 0x16 : 0x12);
            Add(cell ? CellToken(local, -1, p + 3, false, false) : AreaToken(local, -1, p + 3, false, false));
            return;
        }
        Add(cell ? CellToken(id, externSheet, p + 3, O.RelativeForms, true)
                 : AreaToken(id, externSheet, p + 3, O.RelativeForms, true));
    }

    std::size_t ReadAttribute(std::size_t p) {
        const int flags = FTokens.U8(p + 1);
        const int value = FTokens.U16(p + 2);
        // The first matching flag wins, so the order matters: a space attribute may also carry the
        // volatile bit and has to be recognized before the plain volatile test.
        if (flags & 0x10)
            Add(AttrSumToken());
        else if (flags & 0x40) {
            // For spaces the two bytes of value are separate fields: 0x0301 is kind 1 with a count
            // of 3.
            const int kind = FTokens.U8(p + 2), count = FTokens.U8(p + 3);
            // Kinds the space table does not hold are dropped like unknown attributes.
            if (kind < TAttrSpaceCache::KindCount)
                Add(Cache()->GetAttrSpaceToken(kind, count, (flags & 0x01) != 0));
        } else if (flags & 0x01)
            Add(AttrVolatileToken());
        else if (flags & 0x02)
            Add(new TAttrOptIfToken(static_cast<int>(p) + 4 + value));
        else if (flags & 0x04) {
            // The jump table has one entry more than the stored number. A value of 2 means 3
            // entries, 6 bytes, and a token size of 10. The whole table is checked before the
            // vector is allocated.
            const std::size_t entries = static_cast<std::size_t>(value) + 1;
            FTokens.Need(p + 4, 2 * entries);
            auto targets = std::make_shared<std::vector<int>>(entries);
            // Each entry is a distance from the start of the table, not from the start of the
            // token.
            for (std::size_t k = 0; k < entries; ++k)
                (*targets)[k] = static_cast<int>(p) + 4 + FTokens.U16(p + 4 + 2 * k);
            Add(new TAttrOptChooseToken(std::move(targets)));
            return 4 + 2 * entries;
        } else if ((flags & 0x08) || flags == 0)
            Add(new TAttrGotoToken(static_cast<int>(p) + 5 + value));
        // Attributes that add no token still occupy their four bytes, so decoding goes on behind
        // them.
        return 4;
    }

    // Spaces, function tokens and array data use the caller's cache when there is one, otherwise
    // the default one.
    TFunctionCache *Cache() const { return O.FunctionCache ? O.FunctionCache : DefaultFunctionCache(); }

    // This token stores no argument count, so the count must come from the function table. An
    // unknown index therefore makes the formula unsupported, and a function with a variable count
    // makes the data invalid.
    void ReadFixedFunction(int id, int index) {
        bool found = false;
        const TCellFunctionData *data = FindFunctionById(index, found);
        if (!found || !data)
            throw TUnsupportedId{id};
        if (data->MinArgs != data->MaxArgs)
            RaiseInvalidFile(u"fixed-argument call of " + data->FunctionName +
                             u", which takes a variable number of arguments");
        if (index == SubtotalIndex)
            HasSubtotal = true;
        Add(FunctionTokenFor(id, *data, data->MinArgs, Cache()));
    }

    void ReadVariableFunction(int id, int argCount, int index) {
        bool found = false;
        const TCellFunctionData *data = FindFunctionById(index, found);
        // Unlike a fixed call, this token brings its own argument count, so an unknown function
        // can still be represented by an added table entry.
        if (!found || !data)
            data = &GetOrAddUnknownFunction(index);
        if (index == SubtotalIndex)
            HasSubtotal = true;
        // The first argument of such a call is the name of the function. The call may change both
        // data and argCount, so the token is built afterwards.
        if (index == FnUserDefined)
            ResolveFutureFunction(data, argCount);
        Add(FunctionTokenFor(id, *data, argCount, Cache()));
    }

    // A call through an "_xlfn." name of a built-in function becomes a call of that function.
    void ResolveFutureFunction(const TCellFunctionData *&data, int &argCount) {
        // Finds the start of the arguments by walking back over one complete expression per
        // argument. For a name followed by two references and an argCount of 3, the walk ends at
        // the name's index.
        std::unique_ptr<TParsedTokenList> walk(FBuilder.SnapshotTokenList());
        walk->GoToEnd();
        bool complete = true;
        for (int i = 0; i < argCount && complete; ++i)
            complete = walk->SkipPrevious();
        const int first = walk->GetPosition();
        // The builder goes on using these tokens, so they are detached from the walk list before
        // the raise and the early returns below destroy it.
        walk->DetachTokens();
        if (!complete)
            RaiseCoreError(22, {u""});
        if (argCount == 0 || !FNames)
            return;
        // The item must be a name of this kind with a valid index. Name indexes start at 1, hence
        // the subtraction when the text is fetched.
        auto *name = dynamic_cast<TNameToken *>(FBuilder.Item(first));
        if (!name || BaseIdOf(name->GetId()) != tkName || name->NameIndex < 1 || name->NameIndex > FNames->NameCount())
            return;
        const std::u16string text = FNames->NameText(name->NameIndex - 1);
        if (!StrStartsWithByMode(text, u"_xlfn.", 5))
            return;
        // The prefix is six characters long; "_xlfn.Aggregate" is looked up as "AGGREGATE". A name
        // that is not built in leaves the call user-defined, with its name argument in place.
        const TCellFunctionData *builtIn = FindFunctionByName(StrToUpperInvariant(text.substr(6)));
        if (!builtIn)
            return;
        // The name token must leave the builder and the offsets together. Otherwise jump targets
        // resolved later would be one token off. It also counted as an argument, so argCount drops
        // by one.
        FBuilder.Delete(first);
        FOffsets.RemoveToken(first);
        data = builtIn;
        --argCount;
        if (builtIn->FunctionId == AggregateIndex)
            HasAggregate = true;
    }

    void ReadArray(int id) {
        // Both dimensions are stored minus one, so an array is never empty and has at most 256
        // columns and 65,536 rows.
        const int cols = FExtra.U8(FExtraPos) + 1;
        const int rows = FExtra.U16(FExtraPos + 1) + 1;
        FExtraPos += 3;
        const std::size_t count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
        // Tests the smallest possible size before allocating, so a short buffer cannot ask for a
        // huge array. An array of 2 rows by 3 columns needs at least 24 bytes here; each value is
        // checked again as it is read.
        FExtra.Need(FExtraPos, count * MinArrayValueSize);
        TFormulaValueArray2 values = NewValueArray(rows, cols);
        for (auto &row : *values)
            for (auto &value : row)
                value = ReadArrayValue();
        auto *token = new TArrayDataToken(id, std::move(values));
        // Until the cache call succeeds the token belongs to this method, which deletes it on
        // failure. After that Add takes over the cleanup.
        try {
            Cache()->AddArrayData(token);
        } catch (...) {
            delete token;
            throw;
        }
        Add(token);
    }

    // Reads the value at the cursor and moves the cursor past it. All kinds but text take 9 bytes,
    // the type and 8 more, even where just one of these or none is used; that is why the full 8
    // are checked.
    TSingleFormulaValue ReadArrayValue() {
        const int type = FExtra.U8(FExtraPos);
        const std::size_t at = FExtraPos + 1;
        switch (type) {
        case 0x00:
            FExtra.Need(at, 8);
            FExtraPos = at + 8;
            return {};
        case 0x01:
            FExtraPos = at + 8;
            return TSingleFormulaValue::FromNumber(FExtra.Double(at));
        case 0x02: {
            std::u16string text;
            FExtraPos = at + FExtra.String(at, 2, text);
            return TSingleFormulaValue::FromString(std::move(text));
        }
        case 0x04:
            FExtra.Need(at, 8);
            FExtraPos = at + 8;
            return TSingleFormulaValue::FromBoolean(FExtra.U8(at) != 0);
        case 0x10:
            FExtra.Need(at, 8);
            FExtraPos = at + 8;
            return TSingleFormulaValue::FromError(FExtra.U8(at));
        default:
            // Without a known type the value's length is unknown too, so the values after it could
            // not be located.
            RaiseXlsAdapterError(10, {type});
        }
    }

    TRefRanges ReadMemRanges() {
        // A 2-byte count precedes 8 bytes per range. With the cursor at 50 and a count of 2, the
        // ranges are read from 52 and the cursor ends at 68.
        const std::size_t count = static_cast<std::size_t>(FExtra.U16(FExtraPos));
        FExtra.Need(FExtraPos + 2, 8 * count);
        auto ranges = std::make_shared<std::vector<TRefRange>>(count);
        std::size_t at = FExtraPos + 2;
        for (TRefRange &r : *ranges) {
            r.FirstRow = FExtra.U16(at);
            r.LastRow = FExtra.U16(at + 2);
            r.FirstCol = FExtra.U16(at + 4);
            r.LastCol = FExtra.U16(at + 6);
            at += 8;
        }
        FExtraPos = at;
        return ranges;
    }

    // Replaces byte positions by token indexes in the same fields, so it must run exactly once,
    // after the last token has been added or deleted.
    void FixTargets() {
        for (int i = 0; i < FBuilder.Count(); ++i) {
            TBaseParsedToken *token = FBuilder.Item(i);
            if (auto *go = dynamic_cast<TAttrGotoToken *>(token))
                go->JumpTarget = FOffsets.TokenAt(go->JumpTarget);
            else if (auto *choose = dynamic_cast<TAttrOptChooseToken *>(token)) {
                for (int &target : *choose->ChooseTargets)
                    target = FOffsets.TokenAt(target);
            } else if (auto *mem = dynamic_cast<TSimpleMemToken *>(token))
                mem->MemEnd = FOffsets.TokenAt(mem->MemEnd);
        }
    }
};

} // namespace

std::unique_ptr<TParsedTokenList> TFormulaConvertBiff8ToInternal::Convert(const IFormulaNameList *names, int row,
                                                                          int col, std::span<const std::uint8_t> data,
                                                                          int start, int length, bool relativeForms,
                                                                          bool &hasSubtotal, bool &hasAggregate,
                                                                          bool tableObjMode, TFunctionCache *cache) {
    // The decoder reads these settings through its reference to this object, so they are stored
    // before it runs, and calls on one converter must not overlap. LocalReferences is not set here
    // and keeps the value it had before the call.
    RelativeForms = relativeForms;
    TableObjMode = tableObjMode;
    FunctionCache = cache;
    hasSubtotal = hasAggregate = false;
    TDecoder decoder(*this, names, data, start, length);
    int unsupportedId = 0;
    std::unique_ptr<TParsedTokenList> list(decoder.Run(unsupportedId));
    if (!list) {
        // Recovery covers unsupported tokens only and needs a name list that allows it. Malformed
        // data raises from the decoder before this point. Row and column are zero-based and are
        // reported from 1.
        if (!names || !names->RecoverInvalidFormulas())
            RaiseXlsAdapterError(8, {row + 1, col + 1, unsupportedId});
        if (TZoduVerTrace::HasListeners())
            TZoduVerTrace::Write(std::make_unique<TRecoveryInvalidFormulaTokens>(
                std::u16string(XlsAdapterMessageText(92)), names->WorkbookFileName()));
        // A recovered formula is an empty list, not null, and both flags stay false.
        return std::make_unique<TParsedTokenList>();
    }
    hasSubtotal = decoder.HasSubtotal;
    hasAggregate = decoder.HasAggregate;
    return list;
}

std::unique_ptr<TParsedTokenList>
TFormulaConvertBiff8ToInternal::ConvertPlain(const IFormulaNameList *names, int row, int col,
                                             std::span<const std::uint8_t> data, int start, int length,
                                             bool relativeForms, TFunctionCache *cache) {
    // For callers that need neither flag; table tokens are decoded with TableObjMode off.
    bool subtotal = false, aggregate = false;
    return Convert(names, row, col, data, start, length, relativeForms, subtotal, aggregate, false, cache);
}

} // namespace sheet
