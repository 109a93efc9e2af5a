// Token list dumps for the tests.
#include "sheet/formula/tests/TokenDump.h"

#include <sstream>

#include "platform/system/CodePage.h"
#include "sheet/formula/tokens/DataTokens.h"
#include "sheet/formula/tokens/FunctionTokens.h"
#include "sheet/formula/tokens/NameXToken.h"
#include "sheet/formula/tokens/StructRefToken.h"
#include "sheet/model/values/CellAddress.h"

namespace sheet {

// Writes a token list as one line of text so that tests can compare parses by string. DumpTokens
// walks the tokens in storage order, picks the text for each by its run-time class, and falls back
// to the numeric id. The helpers in the unnamed namespace render cell addresses and the class
// suffix, while Utf8 and U16 convert between the model's UTF-16 text and narrow strings.
std::string Utf8(const std::u16string &text) {
    return Utf16ToUtf8(text);
}

std::u16string U16(const std::string &text) {
    return Utf8ToUtf16(text);
}

namespace {

// Row and column come in 0-based and are printed 1-based: row 2, column 0 with only the row
// absolute gives "A$3".
std::string CellText(int row, int col, bool rowAbs, bool colAbs) {
    return std::string(colAbs ? "$" : "") + Utf8(ColumnLetters(col + 1)) + (rowAbs ? "$" : "") +
           std::to_string(row + 1);
}

// Bits 0x60 of the id hold the token class: 0x24 adds nothing, 0x44 adds "v" and 0x64 adds "a".
// Ids below 0x20 have no class and add nothing either.
std::string Class(int id) {
    switch (id & 0x60) {
    case 0x20:
        return "";
    case 0x40:
        return "v";
    case 0x60:
        return "a";
    default:
        return "";
    }
}

} // namespace

std::string DumpTokens(const TParsedTokenList &list) {
    std::ostringstream out;
    // Indexed directly by token id, so the order must not change: id 3 is "+", id 20 is "%". The
    // three blanks only fill ids 0 to 2, which the range check below never looks up.
    static const char *ops[] = {"",  "",   "",  "+",  "-",     "*",     "/",     "^",  "&",  "<", "<=",
                                "=", ">=", ">", "<>", "isect", "union", "range", "u+", "u-", "%"};
    for (int i = 0; i < list.Count(); ++i) {
        TBaseParsedToken *t = list.GetItem(i);
        if (i > 0)
            out << ' ';
        int id = t->GetId();
        // The first cast that succeeds decides the text, so a class derived from another tested
        // here has to come before its base. The operator table and the bare id are reached only
        // when no cast matches.
        if (auto *v = dynamic_cast<TIntDataToken *>(t))
            out << v->Value;
        else if (auto *n = dynamic_cast<TNumDataToken *>(t))
            out << n->Value;
        else if (auto *s = dynamic_cast<TStrDataToken *>(t))
            out << '"' << Utf8(s->Value) << '"';
        else if (auto *b = dynamic_cast<TBoolDataToken *>(t))
            out << (b->Value ? "TRUE" : "FALSE");
        else if (auto *e = dynamic_cast<TErrDataToken *>(t))
            out << "err" << e->Value;
        else if (auto *sp = dynamic_cast<TAttrSpaceToken *>(t))
            out << "sp" << sp->SpaceKind << ":" << sp->SpaceCount;
        else if (dynamic_cast<TParenToken *>(t))
            out << "()";
        else if (dynamic_cast<TMissingArgDataToken *>(t))
            out << "miss";
        else if (auto *nm = dynamic_cast<TNameToken *>(t))
            out << "name" << nm->NameIndex;
        else if (auto *nx = dynamic_cast<TNameXToken *>(t))
            out << "x" << nx->ExternSheet << "!name" << nx->NameIndex;
        else if (auto *a3 = dynamic_cast<TArea3dToken *>(t))
            out << "x" << a3->ExternSheet << "!" << CellText(a3->Row1, a3->Col1, a3->Row1Absolute, a3->Col1Absolute)
                << ":" << CellText(a3->Row2, a3->Col2, a3->Row2Absolute, a3->Col2Absolute);
        else if (auto *r3 = dynamic_cast<TRef3dToken *>(t)) {
            // 3-D references carry the sheet index in front, as in "x0!A1", but no class suffix.
            out << "x" << r3->ExternSheet << "!";
            if (BaseIdOf(id) == tkRefErr3d)
                out << "#REF!";
            else
                out << CellText(r3->Row, r3->Col, r3->RowAbsolute, r3->ColAbsolute);
        }
        else if (auto *ar = dynamic_cast<TAreaToken *>(t))
            out << CellText(ar->Row1, ar->Col1, ar->Row1Absolute, ar->Col1Absolute) << ":"
                << CellText(ar->Row2, ar->Col2, ar->Row2Absolute, ar->Col2Absolute) << Class(id);
        else if (auto *r = dynamic_cast<TRefToken *>(t)) {
            // The id is folded first, so a broken reference is recognised in each of its classes;
            // it prints without a suffix.
            if (BaseIdOf(id) == tkRefErr)
                out << "#REF!";
            else
                out << CellText(r->Row, r->Col, r->RowAbsolute, r->ColAbsolute) << Class(id);
        } else if (auto *f = dynamic_cast<TBaseFunctionToken *>(t))
            out << Utf8(f->FunctionData->FunctionName) << "/" << f->ArgCount << Class(id);
        else if (auto *sr = dynamic_cast<TStructRefToken *>(t))
            out << "table(" << Utf8(sr->TableName) << ")";
        else if (auto *arr = dynamic_cast<TArrayDataToken *>(t))
            out << "array" << arr->ArrayData->size() << "x" << (*arr->ArrayData)[0].size();
        else if (id >= 3 && id <= 20)
            out << ops[id];
        else
            out << "id" << id;
    }
    return out.str();
}

} // namespace sheet
