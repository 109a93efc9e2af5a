// The BIFF8 formula encoder.
#include "sheet/formula/biff8/FormulaConvertInternalToBiff8.h"

#include <cstring>

#include "sheet/biff/ExcelString.h"
#include "sheet/biff/RangeGuards.h"
#include "sheet/model/core/Limits.h"
#include "sheet/formula/functions/TableTokens.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/MemTokens.h"
#include "sheet/formula/tokens/NameXToken.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/model/core/CoreMessages.h"
#include "sheet/model/core/FormulaSymbols.h"
#include "sheet/model/core/StrUtils.h"
#include "sheet/biff/ExcelString.h"
#include "sheet/biff/RangeGuards.h"
#include "sheet/model/core/XlsAdapterErrors.h"

namespace sheet {

namespace {

// Turns a parsed token list into BIFF8 formula bytes in one pass over the tokens, followed by two
// repairs. The pass appends operands to FBytes and array constants and mem areas to FExtra, and
// notes token starts, the two-byte jump and length fields still unknown, and the calls that need a
// name token. The name tokens are then inserted, which moves the noted starts and fields, and only
// after that are the offsets computed. The extra bytes are joined last. An encoder serves a single
// formula, because its buffer is moved out at the end.
constexpr int MaxArrayCols = 256;
// The row count is stored as rows - 1 in 16 bits.
constexpr int MaxArrayRows = 65536;
// A string operand states its length in one byte. Text in an array constant has a 16-bit count but
// is held to the same limit.
constexpr int MaxStringConstant = 255;

// Keeps the low eight bits and raises nothing, so 256 would be stored as 0.
void Put8(TBytes &b, int v) {
    b.push_back(static_cast<std::uint8_t>(v));
}
// Low byte first; a negative offset keeps its low 16 bits, so -1 becomes FF FF.
void Put16(TBytes &b, int v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
// The bytes are copied in memory order, which on a little-endian machine is the order BIFF uses:
// 1.5 ends in F8 3F.
void PutDouble(TBytes &b, double v) {
    std::uint8_t raw[8];
    std::memcpy(raw, &v, 8);
    b.insert(b.end(), raw, raw + 8);
}
void PutZeros(TBytes &b, int n) {
    b.insert(b.end(), static_cast<std::size_t>(n), 0);
}
// The size depends on the characters as well as their number, so the buffer grows by what
// TExcelString reports and is then written in place. With a one-byte count "ab" becomes 02 00 61
// 62; a character above U+00FF turns the flag byte into 01 and takes two bytes.
void PutString(TBytes &b, const std::u16string &text, int countWidth) {
    TExcelString s;
    s.Init(text, countWidth);
    std::size_t at = b.size();
    b.resize(at + static_cast<std::size_t>(s.TotalSize()));
    s.WriteTo(b, at);
}

// Base ids each record kind replaces by #N/A.
bool ReplacedIn(TFormulaType type, int base) {
    // The ids compared here have no class bits, so the reference, value and array forms of a token
    // are treated alike.
    switch (type) {
    case TFormulaType::Cell:
        return false;
    case TFormulaType::Name:
        return base == 0x01 || base == 0x02 || base == 0x24 || base == 0x25 || base == 0x2A || base == 0x2B ||
               base == 0x2C || base == 0x2D;
    case TFormulaType::DataValidation:
        // 3-D references stay: a list on another sheet is one.
        return base == 0x01 || base == 0x02 || base == 0x0F || base == 0x10 || base == 0x20 || base == 0x26 ||
               base == 0x28 || base == 0x39;
    // Two ids more than for data validation: the 3-D cells 0x3A and 0x3C are replaced as well,
    // while the 3-D area 0x3B stays.
    case TFormulaType::CondFmt:
        return base == 0x01 || base == 0x02 || base == 0x0F || base == 0x10 || base == 0x20 || base == 0x26 ||
               base == 0x28 || base == 0x39 || base == 0x3A || base == 0x3C;
    // Lists what is kept instead of what is replaced, so even the constant in =1 becomes #N/A in a
    // chart.
    case TFormulaType::Chart:
        return !(base == 0x10 || base == 0x15 || base == 0x29 || (base >= 0x39 && base <= 0x3D));
    }
    return false;
}

// A field written as 0 now and filled once every token's start is known.
struct TPendingField {
    // Offset in FBytes of the two bytes to fill; it has to move when bytes are inserted before it.
    int Position;
    // Index of the token that owns the field and holds its target.
    int Token;
};

class TEncoder {
public:
    TEncoder(const IFormulaNameList *names, const TParsedTokenList &list, TFormulaType type, int formulaRow)
        : FNames(names), FList(list), FType(type), FRow(formulaRow) {}

    // The outputs are assigned after the last step that can refuse the formula, so a formula error
    // leaves the caller's bytes and length as they were.
    void Run(TBytes &bytes, int &tokenPartLength) {
        const auto &tokens = FList.Tokens();
        FStarts.reserve(tokens.size() + 1);
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            FStarts.push_back(static_cast<int>(FBytes.size()));
            WriteToken(tokens[i], static_cast<int>(i));
        }
        // One start more than there are tokens: a jump past the last token, as from the final
        // branch of an IF, resolves to the end of the token part.
        FStarts.push_back(static_cast<int>(FBytes.size()));
        // Has to precede FixJumps, since an inserted name token adds five bytes that a jump or mem
        // length spanning it must count.
        InsertFunctionNames();
        FixJumps();
        // Taken before FExtra is appended, so the length covers the name tokens but not array or
        // mem area contents.
        tokenPartLength = static_cast<int>(FBytes.size());
        FBytes.insert(FBytes.end(), FExtra.begin(), FExtra.end());
        bytes = std::move(FBytes);
    }

private:
    const IFormulaNameList *FNames;
    const TParsedTokenList &FList;
    TFormulaType FType;
    int FRow;
    TBytes FBytes, FExtra;
    std::vector<int> FStarts;
    std::vector<TPendingField> FFields;
    // Indexes of the calls written as function 255, in list order, waiting for their name tokens.
    std::vector<int> FFutureCalls;

    // The position is taken before the two zero bytes are appended, so it points at the field
    // itself.
    void Pending(int token) {
        FFields.push_back({static_cast<int>(FBytes.size()), token});
        Put16(FBytes, 0);
    }

    // A lost reference has no cell to preserve, so its row is lowered before ToBiffRow can refuse
    // it: 70000 becomes 65535, while in a live reference it raises.
    static int AbsoluteRow(int row, bool refError) {
        if (refError && row > 65535)
            row = 65535;
        return ToBiffRow(row);
    }
    static int AbsoluteCol(int col, bool refError) {
        if (refError && col > 255)
            col = 255;
        return ToBiffCol(col);
    }

    // In the relative form a relative row is a signed distance from the formula's cell; an
    // absolute row keeps its real number even there.
    void RowField(const TBaseRefToken &t, int row, bool absolute) {
        if (t.IsRelativeForm() && !absolute)
            Put16(FBytes, CheckSigned16(row));
        else
            Put16(FBytes, AbsoluteRow(row, t.IsRefError()));
    }
    // The low byte holds the column, bit 14 marks it relative and bit 15 marks the row relative.
    // A1 gives 0xC000, stored as 00 C0, and $A1 gives 0x8000. A column offset of -1 is stored as
    // FF C0, so CheckSigned8 has to return it confined to eight bits, or its sign would fill the
    // flag bits.
    void ColField(const TBaseRefToken &t, int col, bool colAbsolute, bool rowAbsolute) {
        int value = t.IsRelativeForm() && !colAbsolute ? CheckSigned8(col) : AbsoluteCol(col, t.IsRefError());
        if (!colAbsolute)
            value |= 0x4000;
        if (!rowAbsolute)
            value |= 0x8000;
        Put16(FBytes, value);
    }
    void CellFields(const TRefToken &t) {
        RowField(t, t.Row, t.RowAbsolute);
        ColField(t, t.Col, t.ColAbsolute, t.RowAbsolute);
    }
    // Both rows come before both columns, and each column field carries the row mark of its own
    // corner.
    void AreaFields(const TAreaToken &t) {
        RowField(t, t.Row1, t.Row1Absolute);
        RowField(t, t.Row2, t.Row2Absolute);
        ColField(t, t.Col1, t.Col1Absolute, t.Row1Absolute);
        ColField(t, t.Col2, t.Col2Absolute, t.Row2Absolute);
    }

    // Writes the id with its class bits, then the operands chosen by the class-free base id. The
    // early exits come first for a reason: a replaced token must not leave its own id behind, and
    // a table reference, whose base id is -1, has none to write.
    void WriteToken(TBaseParsedToken *token, int index) {
        const int base = token->GetBaseId();
        if (ReplacedIn(FType, base)) {
            // A reference already lost stays #REF!: its value does not change for the record.
            Put8(FBytes, tkErr);
            Put8(FBytes, base == 0x2A || base == 0x2B ? ErrRef : ErrNA);
            return;
        }
        if (base == -1) {
            WriteTableReference(token);
            return;
        }
        Put8(FBytes, token->GetId());
        switch (base) {
        case tkExp: {
            auto *t = static_cast<TExp_Token *>(token);
            CheckRange0To65535(t->MasterRow);
            CheckRange0To255(t->MasterCol);
            Put16(FBytes, t->MasterRow);
            Put16(FBytes, t->MasterCol);
            return;
        }
        case tkTable:
            // Two token types share this id, the cell's data-table anchor and the one of object
            // formulas, so the type decides and not the id.
            if (auto *t = dynamic_cast<TTableToken *>(token)) {
                CheckRange0To65535(t->Row);
                CheckRange0To255(t->Col);
                Put16(FBytes, t->Row);
                Put16(FBytes, t->Col);
            } else {
                auto *o = static_cast<TTableObjToken *>(token);
                Put16(FBytes, o->Row);
                Put16(FBytes, o->Col);
            }
            return;
        case tkStr: {
            const std::u16string &text = static_cast<TStrDataToken *>(token)->Value;
            // Checked before writing because the count byte would wrap: 256 characters would be
            // announced as 0.
            if (text.size() > MaxStringConstant)
                RaiseCoreError(167, {text, u""});
            PutString(FBytes, text, 1);
            return;
        }
        case tkAttr:
            WriteAttribute(token, index);
            return;
        case tkErr:
            // An unread formula answers with the error id too, so it is picked out first;
            // otherwise it would be saved as an error value.
            if (auto *unread = dynamic_cast<TUnreadFormulaToken *>(token))
                throw EZoduVerCoreException(u"The formula \"" + unread->Text + u"\" was not read (" + unread->Reason +
                                            u") and cannot be written into an .xls file.");
            Put8(FBytes, static_cast<TErrDataToken *>(token)->Value);
            return;
        case tkBool:
            Put8(FBytes, static_cast<TBoolDataToken *>(token)->Value ? 1 : 0);
            return;
        case tkInt:
            Put16(FBytes, static_cast<TIntDataToken *>(token)->Value);
            return;
        case tkNum:
            PutDouble(FBytes, static_cast<TNumDataToken *>(token)->Value);
            return;
        case tkArray:
            // Seven filler bytes stand in the token part; the values go to FExtra in the order of
            // the tokens they belong to.
            PutZeros(FBytes, 7);
            WriteArray(static_cast<TArrayDataToken *>(token)->ArrayData);
            return;
        case tkFunc:
            Put16(FBytes, FunctionOf(token).FunctionData->FunctionId);
            return;
        case tkFuncVar: {
            TBaseFunctionToken &f = FunctionOf(token);
            if (f.FunctionData->FutureInXls) {
                // The name token counts as an argument, so IFERROR(1,2) is called with 3. It
                // belongs in front of arguments already written, so for now only the call's index
                // is kept.
                Put8(FBytes, f.ArgCount + 1);
                Put16(FBytes, FnUserDefined);
                FFutureCalls.push_back(index);
            } else {
                Put8(FBytes, f.ArgCount);
                Put16(FBytes, f.FunctionData->FunctionId);
            }
            return;
        }
        case tkName:
            Put16(FBytes, static_cast<TNameToken *>(token)->NameIndex);
            Put16(FBytes, 0);
            return;
        case tkRef:
        case tkRefErr:
        case tkRefN:
            CellFields(*static_cast<TRefToken *>(token));
            return;
        case tkArea:
        case tkAreaErr:
        case tkAreaN:
            AreaFields(*static_cast<TAreaToken *>(token));
            return;
        case 0x26: {
            PutZeros(FBytes, 4);
            Pending(index);
            auto *mem = dynamic_cast<TMemAreaToken *>(token);
            // A token with this id that holds no ranges still writes a count of zero, which keeps
            // the extra data in step with the tokens.
            const std::size_t count = mem ? mem->Ranges->size() : 0;
            Put16(FExtra, static_cast<int>(count));
            for (std::size_t i = 0; i < count; ++i) {
                const TRefRange &r = (*mem->Ranges)[i];
                // Rows first, then columns: A1:B2 takes 0000 0100 0000 0100.
                Put16(FExtra, ToBiffRow(r.FirstRow));
                Put16(FExtra, ToBiffRow(r.LastRow));
                Put16(FExtra, ToBiffCol(r.FirstCol));
                Put16(FExtra, ToBiffCol(r.LastCol));
            }
            return;
        }
        case 0x27:
        case 0x28:
            PutZeros(FBytes, 4);
            Pending(index);
            return;
        case 0x29:
        case 0x2E:
        case 0x2F:
            Pending(index);
            return;
        case tkNameX: {
            auto *x = static_cast<TNameXToken *>(token);
            Put16(FBytes, x->ExternSheet);
            Put16(FBytes, x->NameIndex);
            Put16(FBytes, 0);
            return;
        }
        case tkRef3d:
        case tkRefErr3d:
            Put16(FBytes, token->GetExternSheet());
            CellFields(*static_cast<TRefToken *>(token));
            return;
        case tkArea3d:
        case tkAreaErr3d:
            Put16(FBytes, token->GetExternSheet());
            AreaFields(*static_cast<TAreaToken *>(token));
            return;
        default:
            // These ids are operators, parentheses and the missing argument, which consist of the
            // id byte alone.
            if (base >= 0x03 && base <= 0x16)
                return;
            RaiseXlsAdapterError(0);
        }
    }

    // The binary form has no tables: a table reference is written as the cells it stands for in
    // this formula, absolute on the table's sheet, or as the error it evaluates to.
    void WriteTableReference(TBaseParsedToken *token) {
        auto *table = dynamic_cast<TStructRefToken *>(token);
        if (!table)
            RaiseXlsAdapterError(0);
        if (!FNames) {
            // No workbook to resolve it in (a formula only measured): the error it would be there.
            Put8(FBytes, tkErr);
            Put8(FBytes, ErrRef);
            return;
        }
        TTableReferenceArea area;
        // FRow is needed for a reference to the formula's own row. A false answer refuses the
        // whole formula, as no area is known to write.
        if (!FNames->TableReferenceArea(*table, FRow, area))
            throw EZoduVerCoreException(u"The table reference \"" + table->StructRefFormulaText(true, nullptr) +
                                        u"\" cannot be written into an .xls file.");
        if (area.ErrorCode != NoError) {
            Put8(FBytes, tkErr);
            Put8(FBytes, area.ErrorCode);
            return;
        }
        // A single cell takes the shorter form: row 2, column 1 on entry 0 gives 3A 0000 0200
        // 0100. No flag bits are added to the columns, which is what makes the cells absolute.
        const bool cell = area.Row1 == area.Row2 && area.Col1 == area.Col2;
        Put8(FBytes, cell ? tkRef3d : tkArea3d);
        Put16(FBytes, area.ExternSheet);
        Put16(FBytes, ToBiffRow(area.Row1));
        if (!cell)
            Put16(FBytes, ToBiffRow(area.Row2));
        Put16(FBytes, ToBiffCol(area.Col1));
        if (!cell)
            Put16(FBytes, ToBiffCol(area.Col2));
    }

    static TBaseFunctionToken &FunctionOf(TBaseParsedToken *token) {
        auto *f = dynamic_cast<TBaseFunctionToken *>(token);
        if (!f)
            RaiseXlsAdapterError(0);
        return *f;
    }

    // A kind byte and two more bytes follow the id; only the CHOOSE table is longer.
    void WriteAttribute(TBaseParsedToken *token, int index) {
        if (dynamic_cast<TAttrSumToken *>(token)) {
            Put8(FBytes, 0x10);
            Put16(FBytes, 0);
        } else if (token == AttrVolatileToken()) {
            // The volatile mark was recognised by its address, since formulas share one such
            // token.
            Put8(FBytes, 0x01);
            Put16(FBytes, 0);
        } else if (auto *space = dynamic_cast<TAttrSpaceToken *>(token)) {
            Put8(FBytes, space->SpaceVolatile ? 0x41 : 0x40);
            Put8(FBytes, space->SpaceKind);
            Put8(FBytes, space->SpaceCount);
        } else if (dynamic_cast<TAttrOptIfToken *>(token)) {
            // Tested ahead of the goto because an IF token is a kind of goto token, from which
            // FixJumps reads JumpTarget; the later branch would write 0x08 for it.
            Put8(FBytes, 0x02);
            Pending(index);
        } else if (auto *choose = dynamic_cast<TAttrOptChooseToken *>(token)) {
            const int targets = choose->ChooseTargets ? static_cast<int>(choose->ChooseTargets->size()) : 0;
            if (targets < 1)
                RaiseXlsAdapterError(0);
            Put8(FBytes, 0x04);
            // The stored count is one less than the targets: CHOOSE(1,2,3) has three, the last
            // being the call itself, so it stores 2 and reserves three fields.
            Put16(FBytes, targets - 1);
            for (int k = 0; k < targets; ++k)
                Pending(index);
        } else if (dynamic_cast<TAttrGotoToken *>(token)) {
            Put8(FBytes, 0x08);
            Pending(index);
        } else
            RaiseXlsAdapterError(0);
    }

    void WriteArray(const TFormulaValueArray2 &array) {
        // A null array counts as no rows and no columns and is refused by the column check.
        const int rows = array ? static_cast<int>(array->size()) : 0;
        const int cols = rows > 0 ? static_cast<int>((*array)[0].size()) : 0;
        if (cols < 1 || cols > MaxArrayCols)
            RaiseCoreError(103, {cols, MaxArrayCols});
        const int maxRows = std::min(ActiveMaxRowIndex() + 1, MaxArrayRows);
        if (rows < 1 || rows > maxRows)
            RaiseCoreError(104, {rows, maxRows});
        // Stored less one, so 256 columns fit into a byte as 255.
        Put8(FExtra, cols - 1);
        Put16(FExtra, rows - 1);
        for (const TSingleFormulaValueArray &row : *array) {
            // Values are stored without row marks, so a row of another width would shift the
            // values after it.
            if (static_cast<int>(row.size()) != cols)
                RaiseCoreError(103, {static_cast<int>(row.size()), MaxArrayCols});
            for (const TSingleFormulaValue &v : row)
                WriteArrayValue(v);
        }
    }

    // A value other than text takes nine bytes, a kind byte and eight of content padded with
    // zeros: TRUE is 04 01 and seven zeros. Booleans and error codes are both held in Number.
    void WriteArrayValue(const TSingleFormulaValue &v) {
        switch (v.Kind) {
        case fvEmpty:
            Put8(FExtra, 0x00);
            PutZeros(FExtra, 8);
            return;
        case fvNumber:
            Put8(FExtra, 0x01);
            PutDouble(FExtra, v.Number);
            return;
        case fvStringValue:
            // Cutting the text would change the formula: refused like a string constant.
            if (v.Text.size() > MaxStringConstant)
                RaiseCoreError(167, {v.Text, u""});
            Put8(FExtra, 0x02);
            PutString(FExtra, v.Text, 2);
            return;
        case fvBoolean:
            Put8(FExtra, 0x04);
            Put8(FExtra, v.Number != 0 ? 1 : 0);
            PutZeros(FExtra, 7);
            return;
        case fvError:
            Put8(FExtra, 0x10);
            Put8(FExtra, static_cast<int>(v.Number));
            PutZeros(FExtra, 7);
            return;
        default:
            RaiseXlsAdapterError(10, {v.Kind});
        }
    }

    // Where the first argument of the call at index begins: its operands stepped over, and the mem
    // tokens that stand in front of the first one.
    int FirstArgumentStart(int index) {
        const auto &tokens = FList.Tokens();
        // The walk changes the list's position, so it runs on a second list over the same tokens.
        // That list would delete them when destroyed, hence DetachTokens before the check that may
        // raise.
        TParsedTokenList walk(tokens);
        walk.SetPosition(index);
        bool complete = true;
        // Each step back skips one whole operand. A call without arguments takes no step, so its
        // name goes directly before the call.
        for (int i = 0; i < tokens[index]->ArgCount && complete; ++i)
            complete = walk.SkipPrevious();
        const int at = walk.GetPosition();
        walk.DetachTokens();
        if (!complete)
            RaiseCoreError(22, {u""});
        int start = at;
        // A mem token's length runs over the tokens after it, so the name goes in front of it and
        // not into the stretch it measures.
        while (start > 0 && dynamic_cast<TSimpleMemToken *>(tokens[start - 1]))
            --start;
        return start;
    }

    // The result is 1-based; 0 is left for the case without a name list. With a list the name must
    // already be in it, as none is added here.
    int FunctionNameIndex(const TCellFunctionData &data) const {
        if (!FNames)
            return 0;
        const std::u16string text = FutureFunctionName(data);
        for (int i = 0; i < FNames->NameCount(); ++i)
            if (FNames->IsMacroFunction(i) && StrEqualsByMode(FNames->NameText(i), text, 5))
                return i + 1;
        RaiseCoreError(52, {text});
    }

    void InsertFunctionNames() {
        const auto &tokens = FList.Tokens();
        for (int index : FFutureCalls) {
            const int first = FirstArgumentStart(index);
            const int nameIndex = FunctionNameIndex(*static_cast<TBaseFunctionToken *>(tokens[index])->FunctionData);
            // Read from FStarts because earlier insertions have already moved it.
            const int at = FStarts[first];
            const std::uint8_t name[5] = {static_cast<std::uint8_t>(tkName), static_cast<std::uint8_t>(nameIndex),
                                          static_cast<std::uint8_t>(nameIndex >> 8), 0, 0};
            FBytes.insert(FBytes.begin() + at, name, name + 5);
            // A field in front of the insertion keeps its place while its target moves, which is
            // how a jump over the call grows: in IF(A1>0,XLOOKUP(...),0) from 29 to 34 bytes.
            for (std::size_t i = static_cast<std::size_t>(first); i < FStarts.size(); ++i)
                FStarts[i] += 5;
            for (TPendingField &field : FFields)
                if (field.Position >= at)
                    field.Position += 5;
        }
    }

    int StartOf(int tokenIndex) const {
        if (tokenIndex < 0 || tokenIndex >= static_cast<int>(FStarts.size()))
            RaiseXlsAdapterError(0);
        return FStarts[static_cast<std::size_t>(tokenIndex)];
    }

    // Offsets are unsigned, so a backward target or a distance over 65535 is refused instead of
    // wrapping.
    void Fill(int position, int value) {
        if (value < 0 || value > 0xFFFF)
            RaiseXlsAdapterError(0);
        FBytes[static_cast<std::size_t>(position)] = static_cast<std::uint8_t>(value);
        FBytes[static_cast<std::size_t>(position) + 1] = static_cast<std::uint8_t>(value >> 8);
    }

    // An offset is the distance from a base point to the target's start. For IF and mem tokens the
    // base is the byte after the field, for a goto it is one byte further, and for CHOOSE it is
    // the first table entry.
    void FixJumps() {
        const auto &tokens = FList.Tokens();
        std::size_t i = 0;
        while (i < FFields.size()) {
            const TPendingField field = FFields[i];
            TBaseParsedToken *token = tokens[static_cast<std::size_t>(field.Token)];
            if (auto *choose = dynamic_cast<TAttrOptChooseToken *>(token)) {
                // The table's entries are consecutive fields of the same token, measured from the first.
                for (int target : *choose->ChooseTargets) {
                    // For CHOOSE(1,2,3) the table begins at byte 7 and the targets at 13, 20 and
                    // 27, giving 6, 13 and 20. The index moves past the whole table here, so the
                    // outer loop goes on with the next token's field.
                    Fill(FFields[i].Position, StartOf(target) - field.Position);
                    ++i;
                }
                continue;
            }
            if (dynamic_cast<TAttrOptIfToken *>(token))
                Fill(field.Position, StartOf(static_cast<TAttrGotoToken *>(token)->JumpTarget) - (field.Position + 2));
            else if (auto *go = dynamic_cast<TAttrGotoToken *>(token))
                Fill(field.Position, StartOf(go->JumpTarget) - (field.Position + 2) - 1);
            else
                Fill(field.Position, StartOf(static_cast<TSimpleMemToken *>(token)->MemEnd) - (field.Position + 2));
            ++i;
        }
    }
};

} // namespace

void TFormulaConvertInternalToBiff8::Convert(const IFormulaNameList *names, const TParsedTokenList &list,
                                             TFormulaType formulaType, TBytes &bytes, int &tokenPartLength,
                                             int formulaRow) {
    TEncoder(names, list, formulaType, formulaRow).Run(bytes, tokenPartLength);
}

} // namespace sheet
