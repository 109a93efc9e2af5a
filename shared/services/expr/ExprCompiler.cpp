// Compilation of one expression text: words, operator resolution, the argument tree, constant
// folding and the post-order chain of evaluation records.
#include "shared/services/expr/ExpressionParser.h"

#include "platform/system/DateTime.h"

#include <charconv>
#include <cmath>
#include <typeinfo>
#include <unordered_set>

namespace {

// Operators chained deeper than this make the tree too deep for its recursive passes.
constexpr int MaxTreeDepth = 1000;

// Capitals are missing because Run has already turned the text to lower case.
bool IsLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// BuildTree must not end an operand at one of these. In a * not b the precedence of not, 60, is
// above that of *, 30, and would otherwise cut off the right operand before it began.
bool IsPrefixOperator(const TExprWord *w) {
    return w->IsOper() && (w->Name() == "-@" || w->Name() == "+@" || w->Name() == "not");
}

bool IsLeft(const TExprWord *w) {
    return w->VarType() == vtLeftBracket;
}
bool IsRight(const TExprWord *w) {
    return w->VarType() == vtRightBracket;
}

// The result points into the caller's text, so it must be copied before that text changes. The
// unsigned cast keeps the bytes of UTF-8 characters, which would be negative as signed chars and
// be trimmed.
std::string_view TrimControl(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

} // namespace

// The state of one compilation, meant for a single Run. It holds the source text by reference, so
// that text must outlive it. Records belong to this object until Run hands them over, while words
// and constants go into the parser's lists and remain there even when compilation fails.
class TExpressionParser::TCompilation {
public:
    TCompilation(TExpressionParser &parser, const std::string &text) : P(parser), FSource(text) {}

    std::unique_ptr<TCompiled> Run() {
        // Only A to Z change, so UTF-8 bytes pass untouched. Quoted strings are lowered with the
        // rest, so 'ABC' and 'abc' become the same text. FSource keeps the original spelling for
        // the result and the syntax error message.
        std::string lower(FSource);
        for (char &c : lower)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        FText = std::string(TrimControl(lower));

        std::vector<TExprWord *> words;
        CompileToCollection(words);
        ResolveOperators(words);
        TExpressionRec *root = BuildTree(std::move(words));
        // The order matters. The depth check comes before the recursive passes, and the argument
        // check before OptimizeTree, which already runs routines that read their arguments without
        // a test.
        CheckDepth(root);
        CheckArguments(root);
        if (P.FOptimize)
            OptimizeTree(root);

        auto compiled = std::make_unique<TCompiled>();
        compiled->Text = FSource;
        // A lone variable or constant, or a formula folded to one, has no routine to run and
        // Linearize would leave the chain empty. The record itself becomes the chain, with its
        // value reached through Args[0].
        if (root->ExprWord->isVariable()) {
            if (!root->Args[0])
                throw EParserException(root->ExprWord->Name() + " is not a numeric value");
            FFirst = FLast = root;
        } else {
            Linearize(root, FFirst, FLast);
        }
        compiled->Chain = FFirst;
        compiled->Last = FLast;
        // Only the records of the chain are kept.
        std::unordered_set<const TExpressionRec *> chain;
        for (const TExpressionRec *r = FFirst; r; r = r->Next)
            chain.insert(r);
        // Moving the unique_ptr leaves a record at its address, so Args and Next stay valid.
        // Leaves are dropped because their users point straight at the word's value. An ArgList
        // entry may still name a dropped record and must not be followed after this.
        for (auto &record : FRecords)
            if (chain.count(record.get()))
                compiled->Records.push_back(std::move(record));
        return compiled;
    }

private:
    // Each record is allocated on its own, so pointers to it survive the growth of FRecords.
    TExpressionRec *NewRec() {
        FRecords.push_back(std::make_unique<TExpressionRec>());
        return FRecords.back().get();
    }

    // Oper2 points into the word itself, so the word must outlive the record. Only variables and
    // constants get their Args[0] here; for operators and functions Linearize fills the pointers.
    static void TakeWord(TExpressionRec *rec, TExprWord *word) {
        rec->ExprWord = word;
        rec->Oper = word->DoubleFunc;
        rec->Oper2 = word->DoubleFuncOfObject ? &word->DoubleFuncOfObject : nullptr;
        if (word->isVariable())
            rec->Args[0] = word->AsPointer();
    }

    // ---- words ----

    bool ReadNumber(size_t &pos, bool hex) const {
        const std::string &s = FText;
        size_t start = pos;
        // In hex mode e is a digit, so 1e5 after the hex sign is read whole by the first loop and
        // is not taken for an exponent.
        auto digit = [&](char c) { return (c >= '0' && c <= '9') || (hex && c >= 'a' && c <= 'f'); };
        while (pos < s.size() && digit(s[pos]))
            ++pos;
        // Only digits ahead of the separator count. The hex branch of NextWord uses this to tell a
        // number such as 1f after the sign from a name such as total.
        bool any = pos > start;
        if (pos < s.size() && s[pos] == P.FDecimalSeparator) {
            ++pos;
            while (pos < s.size() && digit(s[pos]))
                ++pos;
        }
        if (pos < s.size() && s[pos] == 'e') {
            ++pos;
            if (pos < s.size() && (s[pos] == '+' || s[pos] == '-'))
                ++pos;
            while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9')
                ++pos;
        }
        return any;
    }

    // The extent of the next word from pos; false at the end of the text.
    bool NextWord(size_t &pos, size_t &start, bool &constant) const {
        const std::string &s = FText;
        while (pos < s.size() && s[pos] == ' ')
            ++pos;
        if (pos >= s.size())
            return false;
        start = pos;
        constant = false;
        const char c = s[pos];
        // Takes the current character, and the following one only if it is in the given set: <= is
        // one word, while < before a letter stands alone.
        auto two = [&](std::string_view seconds) {
            ++pos;
            if (pos < s.size() && seconds.find(s[pos]) != std::string_view::npos)
                ++pos;
        };
        if (c == P.FHexChar) {
            ++pos;
            // ReadNumber moves its position even when it returns false, so it gets a copy and pos
            // stays right behind the hex sign for the name loop.
            size_t digits = pos;
            if (ReadNumber(digits, true)) {
                pos = digits;
                constant = true;
            } else {
                while (pos < s.size() && IsLetterOrDigit(s[pos]))
                    ++pos;
            }
        } else if (c == P.FDecimalSeparator || (c >= '0' && c <= '9')) {
            ReadNumber(pos, false);
            constant = true;
        } else if (c == '\'') {
            // There is no escape for a quote inside a string: the next quote ends it. Without a
            // closing quote the string takes the rest of the text.
            size_t close = s.find('\'', pos + 1);
            pos = close == std::string::npos ? s.size() : close + 1;
            constant = true;
        } else if (c == '_' || (c >= 'a' && c <= 'z')) {
            while (pos < s.size() && IsLetterOrDigit(s[pos]))
                ++pos;
        } else if (c == '<' || c == '>' || c == '=') {
            two("<=>");
        } else if (c == '!' || c == ':') {
            // A factorial directly before an equals sign is cut as !=, so a formula needs a space
            // there: 3! = 6.
            two("=");
        } else if (c == '&') {
            two("&");
        } else if (c == '|') {
            two("|");
        } else {
            // One character; a UTF-8 sequence stays whole.
            ++pos;
            while (pos < s.size() && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80)
                ++pos;
        }
        return true;
    }

    void CompileToCollection(std::vector<TExprWord *> &words) {
        size_t pos = 0, start = 0;
        bool constant = false;
        while (NextWord(pos, start, constant)) {
            std::string word(TrimControl(std::string_view(FText).substr(start, pos - start)));
            // NextWord skips only spaces, so a tab or line break between words arrives as a word
            // of its own, is empty after trimming and is dropped.
            if (word.empty())
                continue;
            if (constant) {
                TExprWord *value;
                if (word[0] == '\'') {
                    value = new TStringConstant(word);
                } else {
                    if (word[0] == P.FHexChar)
                        word = HexToDecimal(word);
                    value = new TDoubleConstant(word, word, P.FDecimalSeparator);
                }
                P.ConstantsList.Append(value);
                words.push_back(value);
                continue;
            }
            TExprWord *known = P.WordsList.Find(word);
            // An unknown name is not an error at this point; it becomes a variable in the parser's
            // list. A repeated name finds the same object, so both places in x + x read one value.
            if (!known) {
                known = new TGeneratedVariable(word);
                P.WordsList.Add(known);
            }
            words.push_back(known);
        }
    }

    // Skips the hex sign and demands that the rest be used up: ff becomes "255", while a fraction
    // or a value beyond 64 bits raises EConvertError. With the decimal spelling the constant also
    // passes IsIntegerLiteral as an exponent.
    static std::string HexToDecimal(const std::string &word) {
        unsigned long long value = 0;
        const char *begin = word.data() + 1, *end = word.data() + word.size();
        auto [ptr, ec] = std::from_chars(begin, end, value, 16);
        if (ec != std::errc() || ptr != end)
            throw EConvertError("'$" + word.substr(1) + "' is not a valid integer value");
        return std::to_string(value);
    }

    // ---- operators ----

    TExprWord *Word(const char *name) const { return P.WordsList.Find(name); }

    void ResolveOperators(std::vector<TExprWord *> &w) {
        // Counts open brackets, not brackets in total: ((a)) reaches 2, (a)+(b) only 1. This
        // bounds the nesting before BuildTree starts to recurse.
        int balance = 0;
        for (TExprWord *word : w) {
            balance += IsLeft(word) ? 1 : (IsRight(word) ? -1 : 0);
            if (balance > MaxNesting)
                throw EParserException("Expression nested too deeply");
        }
        // The check works on a copy of the list; w is edited only in the loops below.
        TExprCollection sequence;
        sequence.Items() = w;
        sequence.Check();

        auto isSign = [](const TExprWord *x) { return x->Name() == "-" || x->Name() == "+"; };
        size_t i = 0;
        while (i < w.size()) {
            TExprWord *prev = i > 0 ? w[i - 1] : nullptr;
            // A sign is unary at the start, after a comma or left bracket, and after a binary or
            // prefix operator. After ! or %, which take one argument but are not prefix operators,
            // it stays binary: 5! - 2 subtracts.
            if (isSign(w[i]) && (!prev || prev->VarType() == vtComma || IsLeft(prev) ||
                                 (prev->IsOper() && (prev->NFunctionArg() == 2 || IsPrefixOperator(prev))))) {
                size_t j = i;
                // A run of signs shrinks to one, negative for an odd count of minuses. In 2 - - -3
                // the first minus is binary and the other two become +@, giving 2 - 3 = -1.
                int minus = 0;
                for (; j < w.size() && isSign(w[j]); ++j)
                    minus += w[j]->Name() == "-";
                w[i] = Word(minus % 2 ? "-@" : "+@");
                w.erase(w.begin() + static_cast<long>(i) + 1, w.begin() + static_cast<long>(j));
            }
            if (w[i]->Name() == "not" && (!prev || IsLeft(prev) || prev->IsOper())) {
                size_t j = i;
                while (j < w.size() && w[j]->Name() == "not")
                    ++j;
                size_t keep = (j - i) % 2;
                w.erase(w.begin() + static_cast<long>(i + keep), w.begin() + static_cast<long>(j));
                // An even run of not has vanished entirely, so w[i] is now a different word and
                // has to pass all the tests from the top.
                if (!keep)
                    continue;
            }
            TExprWord *cur = w[i];
            TExprWord *next = i + 1 < w.size() ? w[i + 1] : nullptr;
            if (cur->isVariable() && next && next->isVariable())
                throw EParserException(cur->Name() + " two space limited variables/constants");
            // This is where a misspelled function is found: its name was made a variable earlier.
            // The test stands before the general one for a variable followed by a bracket, so the
            // clearer message wins.
            if (next && IsLeft(next) && dynamic_cast<TGeneratedVariable *>(cur))
                throw EParserException(cur->Name() + " is an unknown function");
            if (IsLeft(cur) && (!next || IsRight(next)))
                throw EParserException("Empty brackets ()");
            if (IsRight(cur) && next && IsLeft(next))
                throw EParserException("Missing operand between )(");
            if (IsRight(cur) && next && next->isVariable())
                throw EParserException("Missing operand between ) and constant/variable");
            if (cur->isVariable() && next && IsLeft(next))
                throw EParserException("Missing operand between constant/variable and (");
            // Only the word right after ^ is looked at. In 2^-3 that is the sign, so the power
            // stays with the general routine.
            if (cur->Name() == "^" && next && IsIntegerLiteral(next))
                w[i] = Word("^@");
            ++i;
        }

        // Runs from the end so that an erase shifts only words already visited. 'a' = 'b' shrinks
        // from three words to a single TLogicalStringOper.
        for (long k = static_cast<long>(w.size()) - 3; k >= 0; --k) {
            if (w[k]->VarType() == vtString && w[k + 2]->VarType() == vtString) {
                auto *oper = new TLogicalStringOper(w[k + 1]->Name(), w[k], w[k + 2]);
                P.ConstantsList.Append(oper);
                w[k] = oper;
                w.erase(w.begin() + k + 1, w.begin() + k + 3);
            }
        }
    }

    // Integer powers only for literal whole numbers ("2^3", not "2^pi" or "2^1e-3").
    bool IsIntegerLiteral(TExprWord *word) const {
        // The exact type is compared, so constants of derived classes do not qualify. Named ones
        // such as pi fail the test for a leading digit.
        if (typeid(*word) != typeid(TDoubleConstant))
            return false;
        const std::string &name = word->Name();
        if (name.empty() || !(name[0] >= '0' && name[0] <= '9') || name.find(P.FDecimalSeparator) != std::string::npos)
            return false;
        // The value decides too, since exponents need no separator: 1e3 is whole and passes, 1e-3
        // does not. Below 1e15 a double holds whole numbers exactly.
        double v = static_cast<TDoubleConstant *>(word)->Value;
        return std::fabs(v) < 1e15 && v == std::floor(v);
    }

    // ---- tree ----

    [[noreturn]] static void TooMany() {
        throw EParserException("Syntax error: function or operand has too many arguments");
    }
    [[noreturn]] static void TooFew() {
        throw EParserException("Syntax error: function or operand has too few arguments");
    }
    [[noreturn]] void SyntaxError() const { throw EParserException("Syntax error in expression " + FSource); }

    // argc also counts the left operand taken over from an earlier round, so that operand uses up
    // one of the word's arguments. The 4 is the number of argument slots in a record.
    void AddArg(TExpressionRec *rec, int &argc, TExpressionRec *arg) const {
        if (argc >= rec->ExprWord->NFunctionArg() || argc >= 4)
            TooMany();
        rec->ArgList[argc++] = arg;
    }

    // Each round takes the next operator or function, builds its operands by recursion and makes
    // the result the left operand of the following round. For 2 * 3 + 4 the first round yields 2 *
    // 3, the second adds 4. The list is passed by value because the rounds consume it.
    TExpressionRec *BuildTree(std::vector<TExprWord *> words) {
        TExprCollection sequence;
        sequence.Items() = std::move(words);
        std::vector<TExprWord *> &w = sequence.Items();
        // The destructor lowers the counter on each way out, exceptions included.
        struct TDepth {
            int &Depth;
            explicit TDepth(int &d) : Depth(++d) {}
            ~TDepth() { --Depth; }
        } depth(FRecursion);
        if (FRecursion > 2 * MaxNesting)
            throw EParserException("Expression nested too deeply");

        TExpressionRec *tree = nullptr;
        while (true) {
            TExpressionRec *rec = NewRec();
            int argc = 0;
            if (tree)
                rec->ArgList[argc++] = tree;
            sequence.EraseExtraBrackets();
            if (w.size() == 1) {
                TakeWord(rec, w[0]);
                if (tree && argc > w[0]->NFunctionArg())
                    TooMany();
                return rec;
            }
            size_t op = static_cast<size_t>(sequence.NextOper(0));
            if (op >= w.size())
                SyntaxError();
            TExprWord *word = w[op];
            TakeWord(rec, word);
            size_t after = op + 1;
            if (word->IsOper()) {
                // Words to the left occur when the operator's left operand has not been built yet.
                // In later rounds that operand is already in slot 0 as tree.
                if (op > 0)
                    AddArg(rec, argc, BuildTree({w.begin(), w.begin() + static_cast<long>(op)}));
            } else {
                if (op > 0)
                    SyntaxError();
                if (after >= w.size() || !IsLeft(w[after]))
                    TooFew();
                // Commas separate arguments only at level 1, directly inside the function's own
                // brackets: in max(min(1, 2), 3) the inner comma stays with min. The last
                // argument, between the final comma and the closing bracket, is added after the
                // loop.
                int level = 0;
                size_t groupStart = after + 1;
                size_t i = after;
                for (; i < w.size(); ++i) {
                    if (IsLeft(w[i])) {
                        ++level;
                    } else if (IsRight(w[i])) {
                        if (--level == 0)
                            break;
                    } else if (level == 1 && w[i]->VarType() == vtComma) {
                        AddArg(
                            rec, argc,
                            BuildTree({w.begin() + static_cast<long>(groupStart), w.begin() + static_cast<long>(i)}));
                        groupStart = i + 1;
                    }
                }
                AddArg(rec, argc,
                       BuildTree({w.begin() + static_cast<long>(groupStart), w.begin() + static_cast<long>(i)}));
                after = i + 1;
            }
            size_t next = after;
            int level = 0;
            // The right operand runs up to the first operator outside brackets that binds no
            // tighter than this one. In 2 + 3 * 4 - 5 the * (30) stays inside the operand of +
            // (40), and the - (40) ends it.
            for (; next < w.size(); ++next) {
                if (IsLeft(w[next]))
                    ++level;
                else if (IsRight(w[next]))
                    --level;
                else if (level == 0 && w[next]->IsOper() && !IsPrefixOperator(w[next]) &&
                         w[next]->OperPrec() >= word->OperPrec())
                    break;
            }
            // Nothing lies between for a postfix operator: in 5! * 2 the * follows at once and !
            // keeps its single argument.
            if (next > after)
                AddArg(rec, argc,
                       BuildTree({w.begin() + static_cast<long>(after), w.begin() + static_cast<long>(next)}));
            tree = rec;
            if (next >= w.size())
                return tree;
            w.erase(w.begin(), w.begin() + static_cast<long>(next));
        }
    }

    // Uses its own stack since the tree may be too deep to recurse into. A long 1+1+1+... is built
    // by the loop of BuildTree, so the recursion counter never sees it; with 1000 plus signs its
    // depth is 1001 and it is refused.
    static void CheckDepth(TExpressionRec *root) {
        std::vector<std::pair<TExpressionRec *, int>> stack{{root, 1}};
        while (!stack.empty()) {
            auto [rec, d] = stack.back();
            stack.pop_back();
            if (d > MaxTreeDepth)
                throw EParserException("Expression nested too deeply");
            for (TExpressionRec *arg : rec->ArgList)
                if (arg)
                    stack.emplace_back(arg, d + 1);
        }
    }

    // BuildTree fills slots from 0 and does not notice missing ones: max(1) leaves slot 1 empty.
    // Evaluation would read through that null pointer, so it has to be refused here.
    static void CheckArguments(TExpressionRec *rec) {
        for (int i = 0; i < rec->ExprWord->NFunctionArg(); ++i)
            if (!rec->ArgList[i])
                TooFew();
        for (TExpressionRec *arg : rec->ArgList)
            if (arg)
                CheckArguments(arg);
    }

    static bool CanVary(const TExpressionRec *rec) {
        if (rec->ExprWord->CanVary())
            return true;
        for (const TExpressionRec *arg : rec->ArgList)
            if (arg && CanVary(arg))
                return true;
        return false;
    }

    // Replaces each part that cannot vary by its value. A varying node stays but its arguments are
    // still tried: with a varying x, x + 2 * 3 becomes x + 6.
    void OptimizeTree(TExpressionRec *rec) {
        if (CanVary(rec)) {
            for (TExpressionRec *arg : rec->ArgList)
                if (arg)
                    OptimizeTree(arg);
            return;
        }
        if (rec->ExprWord->isVariable())
            return;
        TExpressionRec *first = nullptr, *last = nullptr;
        Linearize(rec, first, last);
        // The routines really run here, so a fault in a constant part, such as 1/0, is raised
        // during compilation.
        double value = EvaluateRec(first);
        TDoubleConstant *constant =
            rec->ExprWord->VarType() == vtBoolean ? new TBooleanConstant("", value) : new TDoubleConstant("", value);
        P.ConstantsList.Append(constant);
        *rec = TExpressionRec{};
        // The record is cleared and reused in place, so the parent's pointer to it stays valid.
        // Clearing also removes its arguments; otherwise Linearize would put the folded routines
        // back into the chain.
        TakeWord(rec, constant);
    }

    // Appends the records in post-order, so each routine finds its arguments computed: x + 2 * 3
    // without folding gives the chain *, +. It returns where the value will lie, the word's own
    // storage for a leaf and Res for the rest. A leaf adds no record.
    double *Linearize(TExpressionRec *rec, TExpressionRec *&first, TExpressionRec *&last) {
        for (int i = 0; i < 4; ++i)
            if (rec->ArgList[i])
                rec->Args[i] = Linearize(rec->ArgList[i], first, last);
        if (rec->ExprWord->isVariable()) {
            if (!rec->Args[0])
                throw EParserException(rec->ExprWord->Name() + " is not a numeric value");
            return rec->Args[0];
        }
        rec->Next = nullptr;
        if (!first)
            first = rec;
        else
            last->Next = rec;
        last = rec;
        return &rec->Res;
    }

    TExpressionParser &P;
    const std::string &FSource;
    std::string FText;
    std::vector<std::unique_ptr<TExpressionRec>> FRecords;
    // The chain of the whole formula. OptimizeTree passes its own local ends to Linearize, so the
    // partial chains it evaluates never mix with this one.
    TExpressionRec *FFirst = nullptr;
    TExpressionRec *FLast = nullptr;
    int FRecursion = 0;
};

std::unique_ptr<TExpressionParser::TCompiled> TExpressionParser::CompileExpression(const std::string &Text) {
    return TCompilation(*this, Text).Run();
}
