// Word classes and the word collections of the expression parser.
#include "shared/services/expr/ExprWords.h"

#include "platform/system/DateTime.h"
#include "shared/services/expr/ParserException.h"

#include <charconv>

namespace {

// Lowers the ASCII letters A to Z only and ignores the locale, so bytes above 127 in a name pass
// through unchanged.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Folds one character by the same rule as Lower, letting Compare ignore case without building a
// copy of either key.
char Fold(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

// Doubles as a marker: isVariable() recognises constants and variables by comparing DoubleFunc
// with this address, so a word given another copy routine would be counted as an operation.
void FuncCopy(PExpressionRec Rec) {
    Rec->Res = *Rec->Args[0];
}

TExprWord::TExprWord(const std::string &AName, TDoubleFunc ADoubleFunc)
    : DoubleFunc(ADoubleFunc), FName(Lower(AName)) {}

// DoubleFunc stays null here, so isVariable() is false for a word bound to an object.
TExprWord::TExprWord(const std::string &AName, TDoubleFuncOfObject ADoubleFunc)
    : DoubleFuncOfObject(std::move(ADoubleFunc)), FName(Lower(AName)) {}

TDoubleConstant::TDoubleConstant(const std::string &AName, const std::string &AValue, char DecimalSeparator)
    : TExprWord(AName, &FuncCopy), Value(NoValue) {
    if (AValue.empty())
        return;
    std::string text = AValue;
    // from_chars ignores the locale and knows only the point, so with ',' as separator "1,5"
    // becomes "1.5" first. A point already in the text is accepted too.
    for (char &c : text)
        if (c == DecimalSeparator)
            c = '.';
    const char *end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, Value);
    // The ptr test refuses trailing characters: "12abc" reads as 12 but stops before the end. A
    // number outside the range of double, such as "1e999", fails through ec.
    if (ec != std::errc() || ptr != end)
        throw EConvertError("'" + AValue + "' is not a valid floating point value");
}

TDoubleConstant::TDoubleConstant(const std::string &AName, double AValue)
    : TExprWord(AName, &FuncCopy), Value(AValue) {}

TStringConstant::TStringConstant(const std::string &AValue) : TExprWord(AValue, &FuncCopy) {
    // The size test keeps a lone apostrophe, which is both front and back, from being taken for an
    // enclosing pair. Name() is lowercased, but Value keeps its case.
    if (AValue.size() >= 2 && AValue.front() == '\'' && AValue.back() == '\'')
        Value = AValue.substr(1, AValue.size() - 2);
    else
        Value = AValue;
}

// Reads through the pointer at each call, so the caller's current text counts. Enclosing
// apostrophes are dropped as in TStringConstant, which lets both kinds compare equal.
std::string TStringVariable::AsString() const {
    const std::string &s = *FValue;
    if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'')
        return s.substr(1, s.size() - 2);
    return s;
}

TFunction::TFunction(const std::string &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg)
    : TFunction(AName, ADoubleFunc, ANFunctionArg, false, 0) {}

TFunction::TFunction(const std::string &AName, TDoubleFunc ADoubleFunc, int ANFunctionArg, bool AIsOper, int AOperPrec)
    : TExprWord(AName, ADoubleFunc), FIsOper(AIsOper), FOperPrec(AOperPrec), FNFunctionArg(ANFunctionArg) {
    // Four is the number of slots in Args and ArgList of TExpressionRec; a word with more
    // arguments would have nowhere to put their addresses.
    if (ANFunctionArg > 4 || ANFunctionArg < 0)
        throw EParserException("Too many arguments");
}

TFunction::TFunction(const std::string &AName, TDoubleFuncOfObject ADoubleFunc, int ANFunctionArg, bool AIsOper,
                     int AOperPrec)
    : TExprWord(AName, std::move(ADoubleFunc)), FIsOper(AIsOper), FOperPrec(AOperPrec), FNFunctionArg(ANFunctionArg) {
    if (ANFunctionArg > 4 || ANFunctionArg < 0)
        throw EParserException("Too many arguments");
}

namespace {

// Takes its operands from the word, not from Args, because those slots carry only doubles. The
// cast holds because only the TLogicalStringOper constructor installs this routine.
void FuncStringOper(PExpressionRec Rec) {
    Rec->Res = static_cast<const TLogicalStringOper *>(Rec->ExprWord)->Evaluate() ? 1 : 0;
}

} // namespace

// Both argument words are borrowed, not freed here, and must outlive this word, since CanVary and
// Evaluate call into them. AOper is matched exactly, so "in" must be lowercase.
TLogicalStringOper::TLogicalStringOper(const std::string &AOper, TExprWord *ALeftArg, TExprWord *ARightArg)
    : TExprWord(AOper, &FuncStringOper), FLeftArg(ALeftArg), FRightArg(ARightArg) {
    if (AOper == "=")
        FOper = op_eq;
    else if (AOper == ">")
        FOper = op_gt;
    else if (AOper == "<")
        FOper = op_lt;
    else if (AOper == ">=")
        FOper = op_ge;
    else if (AOper == "<=")
        FOper = op_le;
    else if (AOper == "in")
        FOper = op_in;
    else
        throw EParserException(AOper + " is not a valid string operand");
}

// Pieces are compared whole, with case and spaces kept: "b" is in "a,b" but not in "a, b". An
// empty List counts as one empty piece, so an empty Left is found in it.
bool StringInList(std::string_view Left, std::string_view List) {
    size_t start = 0;
    while (true) {
        size_t comma = List.find(',', start);
        if (List.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start) == Left)
            return true;
        if (comma == std::string_view::npos)
            return false;
        start = comma + 1;
    }
}

// Fetches both texts anew at each run. The comparison is by character code, not by number or
// locale: "10" < "9" is true, and "a" = "A" is false.
bool TLogicalStringOper::Evaluate() const {
    std::string left = FLeftArg->AsString();
    std::string right = FRightArg->AsString();
    switch (FOper) {
    case op_eq:
        return left == right;
    case op_gt:
        return left > right;
    case op_lt:
        return left < right;
    case op_ge:
        return left >= right;
    case op_le:
        return left <= right;
    case op_in:
        return StringInList(left, right);
    }
    return false;
}

// ---- collections ----

void TOCollection::AtFree(int Index) {
    // At checks the range and throws on a bad index before anything is removed; AtDelete itself
    // has no such check.
    TExprWord *item = At(Index);
    AtDelete(Index);
    FreeItem(item);
}

// Finds the word by address, not by name, and does nothing when it is not in the list.
void TOCollection::DoFree(TExprWord *Item) {
    for (size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i] == Item) {
            AtFree(static_cast<int>(i));
            return;
        }
    }
}

void TOCollection::FreeAll() {
    std::vector<TExprWord *> items;
    // The list is emptied before the first word is freed, so it never holds pointers to deleted
    // words.
    items.swap(FItems);
    for (TExprWord *item : items)
        FreeItem(item);
}

// Relies on the items being in Compare order. With "a", "c", "e" and the key "d", the middle "c"
// is smaller, so l becomes 2; "e" is greater, so h becomes 1, and the loop ends with Index 2,
// where "d" belongs.
bool TSortedCollection::Search(std::string_view Key, int &Index) const {
    bool result = false;
    int l = 0, h = Count() - 1;
    while (l <= h) {
        int i = (l + h) / 2;
        int c = Compare(KeyOf(FItems[static_cast<size_t>(i)]), Key);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                result = true;
                // Without Duplicates, l = i ends the loop, as h is already i - 1. With them the
                // search goes on to the left and ends at the first equal item.
                if (!Duplicates)
                    l = i;
            }
        }
    }
    Index = l;
    return result;
}

bool TSortedCollection::Add(TExprWord *Item) {
    int index;
    if (Search(KeyOf(Item), index) && !Duplicates)
        return false;
    // Inserting at the position Search returned keeps the order that later searches depend on.
    Insert(index, Item);
    return true;
}

void TSortedCollection::AddReplace(TExprWord *Item) {
    int index;
    if (Search(KeyOf(Item), index))
        AtDelete(index);
    Add(Item);
}

int TSortedCollection::IndexOf(const TExprWord *Item) const {
    int index;
    if (!Search(KeyOf(Item), index))
        return -1;
    // Search stops at the first equal key, so the wanted object may lie further on among its
    // duplicates.
    if (Duplicates)
        while (index < Count() && FItems[static_cast<size_t>(index)] != Item)
            ++index;
    // An equal key is not enough: another object under the same name gives -1.
    return index < Count() && FItems[static_cast<size_t>(index)] == Item ? index : -1;
}

int TExpressList::Compare(std::string_view Key1, std::string_view Key2) const {
    size_t n = std::min(Key1.size(), Key2.size());
    for (size_t i = 0; i < n; ++i) {
        // Compared as unsigned, so that bytes above 127 sort after ASCII whether or not char is
        // signed.
        unsigned char a = static_cast<unsigned char>(Fold(Key1[i]));
        unsigned char b = static_cast<unsigned char>(Fold(Key2[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    // When one key is the start of the other, the shorter comes first: "sin" before "sinh".
    return Key1.size() == Key2.size() ? 0 : (Key1.size() < Key2.size() ? -1 : 1);
}

TExprWord *TExpressList::Find(std::string_view Name) const {
    int index;
    return Search(Name, index) ? FItems[static_cast<size_t>(index)] : nullptr;
}

void TExprCollection::Check() const {
    int balance = 0;
    for (TExprWord *word : FItems) {
        if (word->VarType() == vtLeftBracket)
            ++balance;
        else if (word->VarType() == vtRightBracket)
            --balance;
    }
    if (balance != 0)
        throw EParserException("Unequal brackets");
}

// Strips one enclosing pair per round, so "((a+b))" becomes "a+b" after two. The bracket words are
// only taken out of the sequence, not freed, as this collection does not own them.
void TExprCollection::EraseExtraBrackets() {
    while (FItems.size() >= 2 && FItems.front()->VarType() == vtLeftBracket &&
           FItems.back()->VarType() == vtRightBracket) {
        // The first bracket must close at the very end, not earlier as in "(a)+(b)".
        int depth = 0;
        // Stays 0 if the first bracket never closes; that differs from the last index, so nothing
        // is stripped.
        size_t close = 0;
        for (size_t i = 0; i < FItems.size(); ++i) {
            if (FItems[i]->VarType() == vtLeftBracket)
                ++depth;
            else if (FItems[i]->VarType() == vtRightBracket && --depth == 0) {
                close = i;
                break;
            }
        }
        if (close != FItems.size() - 1)
            return;
        FItems.pop_back();
        FItems.erase(FItems.begin());
    }
}

// For "(a+b)*c" from 0 the "+" is passed over at depth 1, and the result is 5, the position of
// "*". Functions without arguments are skipped like operands.
int TExprCollection::NextOper(int IStart) const {
    int depth = 0;
    for (int i = IStart; i < Count(); ++i) {
        TExprWord *word = FItems[static_cast<size_t>(i)];
        if (word->VarType() == vtLeftBracket)
            ++depth;
        else if (word->VarType() == vtRightBracket)
            --depth;
        else if (depth <= 0 && word->NFunctionArg() > 0)
            return i;
    }
    return Count();
}
