// Reading a rule procedure into a plan. The reader accepts a narrow form of Tcl (no
// backslashes, quotes, arithmetic or other commands) and refuses everything else, so that what
// it accepts means to the plan what it means to the interpreter.
#include "spc/controlchart/calc/RuleProcPlan.h"

#include "platform/system/NumberText.h"
#include "spc/controlchart/calc/RuleScriptText.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace {

// Compiles a procedure's text into the steps, calls and expressions that TRuleProcPlan runs.
// Compile first checks that the core commands are unchanged, then asks Tcl for the procedure's
// origin, argument and body. TTextReader splits the text into commands and words, and
// TRuleProcReader turns those into plan nodes, parsing conditions by recursive descent over the
// same reader. A refusal at any depth, shown as false, -1 or an empty TParsed, travels up and
// makes Compile return null. Words are views into the body string, but the finished plan keeps
// only numbers, indices and measure pointers, so the text may go once reading ends.
constexpr const char *KCoreCommands[] = {"global", "set", "if", "return", "info", "trace", "namespace"};

// The answer of a core command called at the top level; false when it raised an error.
bool Ask(Tcl_Interp *interp, std::initializer_list<std::string_view> words, std::string &answer) {
    // The words go to Tcl as separate objects, so a name with spaces or brackets is not parsed as
    // script. Each is held by a reference until the evaluation is over.
    std::vector<Tcl_Obj *> objv;
    for (std::string_view w : words) {
        objv.push_back(Tcl_NewStringObj(w.data(), static_cast<int>(w.size())));
        Tcl_IncrRefCount(objv.back());
    }
    const int code = Tcl_EvalObjv(interp, static_cast<int>(objv.size()), objv.data(), TCL_EVAL_GLOBAL);
    for (Tcl_Obj *obj : objv)
        Tcl_DecrRefCount(obj);
    // The text is copied out before the reset, which frees the interpreter's result for the next
    // user.
    answer = Tcl_GetStringResult(interp);
    Tcl_ResetResult(interp);
    return code == TCL_OK;
}

// ASCII letters, digits and "_": Tcl takes other letters too, which the reader leaves to it.
bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// strchr also finds the terminating null of the set, so a null character in the text would
// otherwise match every set.
bool In(char c, const char *set) {
    return c != '\0' && std::strchr(set, c);
}

// An empty text is no name. Compile also uses this to prove that the argument list is a single
// word: "i" passes, "i j" fails at the space.
bool IsName(std::string_view text) {
    if (text.empty())
        return false;
    for (char c : text)
        if (!IsNameChar(c))
            return false;
    return true;
}

// A decimal whole number as both Tcl and a double hold it exactly: no leading zero (Tcl reads
// those as octal), at most 15 digits.
bool ReadWhole(std::string_view text, long long &value) {
    // "0" and "-12" pass; "-", "", "+5" and "012" are refused. Fifteen digits stay below 2^53, so
    // the later conversion to double loses nothing, and the sum cannot overflow.
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        text.remove_prefix(1);
    if (text.empty() || text.size() > 15 || (text[0] == '0' && text.size() > 1))
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (negative)
        value = -value;
    return true;
}

// A parsed word. Its views point into the text given to the reader, so that string must outlive
// the word; Words is filled only for a bracketed command.
struct TWord {
    enum TKind { Bare, Braced, Variable, Command };
    TKind Kind = Bare;
    std::string_view Text; // bare text, braced content or variable name
    bool HasIndex = false;
    std::string_view Index; // array element of a variable
    std::vector<TWord> Words;
};
using TCommand = std::vector<TWord>;

// Commands and words of a body or a condition.
class TTextReader {
public:
    // Walks a text with one position, P. Condition parsing moves the same position directly, so
    // "[...]" and "$name" inside an expression are read by the same code as in a body.
    explicit TTextReader(std::string_view text) : S(text) {}

    bool Script(std::vector<TCommand> &out) {
        for (;;) {
            while (P < S.size() && In(S[P], " \t\r\n;"))
                ++P;
            if (P >= S.size())
                return true;
            // "#" starts a comment only where a command would begin. The comment ends at the
            // newline without exception, because Compile refuses bodies with a backslash, which
            // could continue the line.
            if (S[P] == '#') {
                while (P < S.size() && S[P] != '\n')
                    ++P;
                continue;
            }
            TCommand command;
            if (!Command(command, false))
                return false;
            out.push_back(std::move(command));
        }
    }

    // "[command]" at the reading position.
    bool Substitution(TWord &w) {
        ++P;
        w.Kind = TWord::Command;
        return Command(w.Words, true);
    }

    // "$name" or "$name(element)" at the reading position.
    bool Variable(TWord &w) {
        // Only plain names and plain element names are taken: "${x}" leaves the name empty and
        // fails here, and "$a($k)" fails at the inner "$".
        w.Kind = TWord::Variable;
        const size_t start = ++P;
        while (P < S.size() && IsNameChar(S[P]))
            ++P;
        w.Text = S.substr(start, P - start);
        if (w.Text.empty())
            return false;
        if (P < S.size() && S[P] == '(') {
            const size_t index = ++P;
            while (P < S.size() && IsNameChar(S[P]))
                ++P;
            if (P >= S.size() || S[P] != ')')
                return false;
            w.HasIndex = true;
            w.Index = S.substr(index, P - index);
            ++P;
        }
        return true;
    }

    std::string_view S;
    size_t P = 0;

private:
    // One command; a nested one ends at its bracket and holds no second command.
    bool Command(TCommand &out, bool nested) {
        // A separator at the top level is left in place for Script to skip. Inside brackets a
        // newline, a ";" or the end of the text before "]" means refusal, so a substitution holds
        // exactly one command.
        for (;;) {
            while (P < S.size() && (S[P] == ' ' || S[P] == '\t' || S[P] == '\r'))
                ++P;
            if (P >= S.size())
                return !nested && !out.empty();
            const char c = S[P];
            if (c == '\n' || c == ';')
                return !nested && !out.empty();
            if (nested && c == ']') {
                ++P;
                return !out.empty();
            }
            TWord w;
            if (!Word(w, nested))
                return false;
            out.push_back(std::move(w));
        }
    }

    // Reads one word and leaves P just after it. Characters that Tcl would substitute or group by
    // are refused inside a bare word.
    bool Word(TWord &w, bool nested) {
        const char c = S[P];
        bool ok = true;
        if (c == '{') {
            int depth = 1;
            const size_t start = ++P;
            // The loop steps past the closing brace, hence the P - 1 below. For "{a {b} c}" the
            // depth goes 1, 2, 1, 0 and the text is "a {b} c", unparsed.
            for (; P < S.size() && depth > 0; ++P)
                depth += S[P] == '{' ? 1 : (S[P] == '}' ? -1 : 0);
            if (depth > 0)
                return false;
            w.Kind = TWord::Braced;
            w.Text = S.substr(start, P - 1 - start);
        } else if (c == '[') {
            ok = Substitution(w);
        } else if (c == '$') {
            ok = Variable(w);
        } else {
            const size_t start = P;
            for (; P < S.size() && !In(S[P], " \t\r\n;") && !(nested && S[P] == ']'); ++P)
                if (In(S[P], "$[]{}\"\\"))
                    return false;
            w.Text = S.substr(start, P - start);
        }
        // A word must end at a separator. This refuses joined forms such as "[x]y" or "$x.y", and
        // also "{*}$x", where Tcl would expand a list.
        return ok && (P >= S.size() || In(S[P], " \t\r\n;") || (nested && S[P] == ']'));
    }
};

} // namespace

// Builds a plan from a procedure's body.
class TRuleProcReader {
public:
    // The argument is kept as a view, so the caller's string must live as long as the reader.
    TRuleProcReader(TRuleProcPlan &plan, Tcl_Interp *interp, std::string_view argument)
        : FPlan(plan), FInterp(interp), FArgument(argument) {}

    // Reads the commands in order, since a name has to be declared by "global" or "set" before a
    // condition may use it. When it returns false the plan is partly filled and must be discarded.
    bool Body(std::string_view body) {
        std::vector<TCommand> commands;
        TTextReader reader(body);
        if (!reader.Script(commands) || commands.empty())
            return false;
        for (size_t n = 0; n < commands.size(); ++n) {
            const TCommand &c = commands[n];
            if (c[0].Kind != TWord::Bare)
                return false;
            const std::string_view name = c[0].Text;
            TRuleProcPlan::TStep step;
            if (name == "global" && c.size() >= 2) {
                for (size_t k = 1; k < c.size(); ++k) {
                    // A name may not be both a global and the argument or a local, so a lookup by
                    // name has one meaning.
                    if (c[k].Kind != TWord::Bare || !IsName(c[k].Text) || c[k].Text == FArgument ||
                        FLocals.count(std::string(c[k].Text)))
                        return false;
                    FGlobals.insert(std::string(c[k].Text));
                }
                // "global" adds no step: the values are read while the conditions are parsed.
                continue;
            }
            if (name == "set" && c.size() == 3) {
                const std::string local(c[1].Text);
                // Assigning to the argument would change the index for later calls, and assigning
                // to a global would change script state, so both stay in Tcl. The value must be a
                // bracketed call.
                if (c[1].Kind != TWord::Bare || !IsName(local) || local == FArgument || FGlobals.count(local) ||
                    c[2].Kind != TWord::Command)
                    return false;
                step.Kind = TRuleProcPlan::TStepKind::Call;
                step.Call = Call(c[2].Words);
                if (step.Call < 0)
                    return false;
                // A second "set" of the same name maps it to the new call, while conditions read
                // earlier keep the index of the old one. The step is kept even if the local is
                // never read, because the call may refuse an argument and then Tcl has to give the
                // result.
                FLocals[local] = step.Call;
            } else if (name == "if" && c.size() == 3 && c[1].Kind == TWord::Braced && c[2].Kind == TWord::Braced) {
                step.Kind = TRuleProcPlan::TStepKind::If;
                step.Condition = Condition(c[1].Text);
                if (step.Condition < 0 || !ReturnOnly(c[2].Text, step.Rule))
                    return false;
            } else if (name == "return" && c.size() == 2 && n + 1 == commands.size()) {
                step.Kind = TRuleProcPlan::TStepKind::Return;
                if (!RuleNumber(c[1], step.Rule))
                    return false;
            } else {
                return false;
            }
            FPlan.FSteps.push_back(step);
        }
        // Without a last "return" the procedure's result would be that of its last command, which
        // a plan does not model.
        return !FPlan.FSteps.empty() && FPlan.FSteps.back().Kind == TRuleProcPlan::TStepKind::Return;
    }

private:
    using TExprKind = TRuleProcPlan::TExprKind;
    // An expression node and whether it is a flag that only "&&", "||" and "!" may take.
    struct TParsed {
        int Node = -1;
        bool FlagOnly = false;
    };

    // The rule number of "return n" as the chart reads the result n.
    static bool RuleNumber(const TWord &w, int &rule) {
        // The digits are read by the function that also reads Tcl's result text in TRuleProcCall,
        // so both ways agree on the number. A leading "-" is refused, since Tcl's return also
        // takes options that start with it.
        return w.Kind == TWord::Bare && !w.Text.empty() && w.Text[0] != '-' && TryReadRuleNumber(w.Text, rule);
    }

    // The braces of an "if" may hold comments, blanks and a trailing ";" around the return, but no
    // second command.
    static bool ReturnOnly(std::string_view body, int &rule) {
        std::vector<TCommand> commands;
        TTextReader reader(body);
        return reader.Script(commands) && commands.size() == 1 && commands[0].size() == 2 &&
               commands[0][0].Kind == TWord::Bare && commands[0][0].Text == "return" &&
               RuleNumber(commands[0][1], rule);
    }

    // A call of one of the chart's commands with "$i" as its index; -1 otherwise.
    int Call(const TCommand &words) {
        if (words[0].Kind != TWord::Bare)
            return -1;
        const TRuleMeasure *m = RegisteredRuleMeasure(FInterp, std::string(words[0].Text).c_str(), *FChartOf());
        if (!m)
            return -1;
        // Words including the command name: a window call has name, index, count, upper and lower
        // (5), a span call name, index and count (3), the others name and index (2).
        const size_t want = m->Shape == TRuleMeasure::WindowAnswer ? 5 : (m->Shape == TRuleMeasure::SpanAnswer ? 3 : 2);
        // The index has to be the argument itself, so that the measure can be given the lane's
        // subgroup; a literal or a local in its place is refused.
        if (words.size() != want || words[1].Kind != TWord::Variable || words[1].HasIndex || words[1].Text != FArgument)
            return -1;
        TRuleProcPlan::TCall call;
        call.Measure = m;
        if (want >= 3) {
            // The count must be written as a literal, because a call holds one count for all
            // lanes. The range test comes before the narrowing to int.
            long long count;
            if ((words[2].Kind != TWord::Bare && words[2].Kind != TWord::Braced) || !ReadWhole(words[2].Text, count) ||
                count < INT32_MIN || count > INT32_MAX)
                return -1;
            call.Count = static_cast<int>(count);
        }
        // Bound calls are read first and so get lower indices than the call that uses them: for a
        // window call whose upper bound is a call, the bound might be call 0 and the window call
        // 1.
        if (want == 5 && (!Operand(words[3], m->Upper, call.Upper) || !Operand(words[4], m->Lower, call.Lower)))
            return -1;
        FPlan.FCalls.push_back(call);
        return static_cast<int>(FPlan.FCalls.size() - 1);
    }

    // A bound as the command reads it: a literal text, a local holding an answer, or a call.
    bool Operand(const TWord &w, TBoundReading reading, TRuleProcPlan::TOperand &out) {
        using K = TRuleProcPlan::TOperandKind;
        // Decides a literal bound once for all subgroups. "NAN" is tested before the number
        // reading, so that under OpenIfNAN it means an open bound.
        if (w.Kind == TWord::Bare || w.Kind == TWord::Braced) {
            if (reading == TBoundReading::OpenIfNAN && w.Text == "NAN") {
                out.Kind = K::Open;
                return true;
            }
            double v;
            if (TryTextToFloat(w.Text, v) && !std::isnan(v)) {
                out.Kind = K::Fixed;
                out.Value = v;
                return true;
            }
            out.Kind = K::Open;
            // A bound the command refuses fails at every subgroup: the procedure stays in Tcl.
            return reading == TBoundReading::OpenUnlessNumber;
        }
        if (w.Kind == TWord::Variable) {
            // A local refers to the call of its last "set" and shares that call's answers instead
            // of measuring again. A global as a bound is not found here and refuses the procedure.
            const auto local = FLocals.find(std::string(w.Text));
            if (w.HasIndex || local == FLocals.end())
                return false;
            out.Kind = K::Local;
            out.Call = local->second;
            return true;
        }
        out.Kind = K::Answer;
        out.Call = Call(w.Words);
        return out.Call >= 0;
    }

    // Nodes are referred to by index, because the vector moves its elements as it grows.
    int Node(TRuleProcPlan::TExpr e) {
        FPlan.FExprs.push_back(e);
        return static_cast<int>(FPlan.FExprs.size() - 1);
    }

    // Precedence follows the call chain Or, And, Equality, Relation, Unary, Primary, loosest
    // first. The whole text must be used up: what no level recognises, such as "+", "?" or "eq",
    // remains at the position and gives -1.
    int Condition(std::string_view text) {
        TTextReader reader(text);
        FText = &reader;
        const TParsed p = Or();
        Space();
        FText = nullptr;
        return p.Node >= 0 && reader.P == text.size() ? p.Node : -1;
    }

    void Space() {
        while (FText->P < FText->S.size() && In(FText->S[FText->P], " \t\r\n"))
            ++FText->P;
    }

    // Skips blanks even when the operator does not match, which is harmless as blanks between
    // tokens mean nothing. The position never passes the end of the text, so substr cannot throw.
    bool Match(std::string_view op) {
        Space();
        if (FText->S.substr(FText->P, op.size()) != op)
            return false;
        FText->P += op.size();
        return true;
    }

    // A part whose value is 0 or 1 already.
    bool IsTruth(int node) const {
        const TExprKind k = FPlan.FExprs[static_cast<size_t>(node)].Kind;
        return k != TExprKind::Number && k != TExprKind::Answer && k != TExprKind::Local;
    }

    // Joins two operands into a node. With numbers set the node is a comparison, and a flag such
    // as "yes" is refused, since Tcl would compare its text and not the 1 it stands for here.
    TParsed Binary(TExprKind kind, TParsed a, TParsed b, bool numbers) {
        if (a.Node < 0 || b.Node < 0 || (numbers && (a.FlagOnly || b.FlagOnly)))
            return {};
        // A fixed first operand (a flag read now) decides "&&" and "||" at once or leaves them
        // to the second, which then is the value when it is 0 or 1 already.
        if (const TRuleProcPlan::TExpr first = FPlan.FExprs[static_cast<size_t>(a.Node)];
            !numbers && first.Kind == TExprKind::Number) {
            // With a flag of 0, "$f && X" becomes the fixed value 0; with 1 it becomes X itself if
            // X is a comparison or logical node. A bare answer still needs the And node to turn,
            // say, 7 into 1. X has been parsed either way, so an unsupported X refuses the
            // procedure even when the flag decides.
            if ((first.Value != 0) == (kind == TExprKind::Or)) {
                TRuleProcPlan::TExpr e;
                e.Value = first.Value != 0 ? 1 : 0;
                return {Node(e), false};
            }
            if (IsTruth(b.Node))
                return {b.Node, false};
        }
        TRuleProcPlan::TExpr e;
        e.Kind = kind;
        e.A = a.Node;
        e.B = b.Node;
        return {Node(e), false};
    }

    // The loop makes chains group from the left: "a || b || c" becomes Or(Or(a, b), c). The And
    // level does the same.
    TParsed Or() {
        TParsed a = And();
        while (a.Node >= 0 && Match("||"))
            a = Binary(TExprKind::Or, a, And(), false);
        return a;
    }

    TParsed And() {
        TParsed a = Equality();
        while (a.Node >= 0 && Match("&&"))
            a = Binary(TExprKind::And, a, Equality(), false);
        return a;
    }

    // Binds looser than "<" and tighter than "&&", so "a < b == c" compares the 0 or 1 of "a < b"
    // with c.
    TParsed Equality() {
        TParsed a = Relation();
        while (a.Node >= 0) {
            if (Match("=="))
                a = Binary(TExprKind::Equal, a, Relation(), true);
            else if (Match("!="))
                a = Binary(TExprKind::NotEqual, a, Relation(), true);
            else
                break;
        }
        return a;
    }

    TParsed Relation() {
        TParsed a = Unary();
        while (a.Node >= 0) {
            // Shifts are refused before the single signs are tried. The two-character "<=" and
            // ">=" likewise come before "<" and ">", or "<=" would be taken as "<" with a stray
            // "=" after it.
            if (Match("<<") || Match(">>"))
                return {};
            if (Match("<="))
                a = Binary(TExprKind::LessEqual, a, Unary(), true);
            else if (Match(">="))
                a = Binary(TExprKind::GreaterEqual, a, Unary(), true);
            else if (Match("<"))
                a = Binary(TExprKind::Less, a, Unary(), true);
            else if (Match(">"))
                a = Binary(TExprKind::Greater, a, Unary(), true);
            else
                break;
        }
        return a;
    }

    TParsed Unary() {
        Space();
        // Here an operand is due, so "!=" has no left side and must not be split into "!" and "=".
        if (FText->S.substr(FText->P, 2) == "!=")
            return {};
        if (Match("!")) {
            const TParsed a = Unary();
            if (a.Node < 0)
                return {};
            TRuleProcPlan::TExpr e;
            e.Kind = TExprKind::Not;
            e.A = a.Node;
            // The result is a plain 0 or 1 even for a flag operand, so it may be compared.
            return {Node(e), false};
        }
        // A minus is taken only before a number literal; "-$x", "-[...]" and "--5" stay in Tcl.
        if (Match("-")) {
            Space();
            return Literal(true);
        }
        return Primary();
    }

    // A number literal: a whole number as ReadWhole takes it, or digits with a point or an
    // exponent; nothing that Tcl would read as hexadecimal, octal or a name.
    TParsed Literal(bool negative) {
        // Scans the literal by moving the shared position, then converts the text it passed. "5.",
        // ".5" and "1e-3" are accepted; "." has no digit and "1e" no exponent digits, so both are
        // refused.
        const std::string_view s = FText->S;
        size_t &p = FText->P;
        const size_t start = p;
        auto digits = [&] {
            const size_t from = p;
            while (p < s.size() && IsDigit(s[p]))
                ++p;
            return p - from;
        };
        size_t mantissa = digits();
        bool whole = true;
        if (p < s.size() && s[p] == '.') {
            ++p;
            mantissa += digits();
            whole = false;
        }
        if (mantissa == 0)
            return {};
        if (p < s.size() && (s[p] == 'e' || s[p] == 'E')) {
            ++p;
            if (p < s.size() && (s[p] == '+' || s[p] == '-'))
                ++p;
            if (digits() == 0)
                return {};
            whole = false;
        }
        // A name character or second point right after the number refuses it: "0x1F" stops at the
        // "x" and "1.2.3" at the second point.
        if (p < s.size() && (IsNameChar(s[p]) || s[p] == '.'))
            return {};
        const std::string_view text = s.substr(start, p - start);
        TRuleProcPlan::TExpr e;
        // "012" and whole numbers of 16 or more digits fail in ReadWhole. A number with a point or
        // exponent must also be finite, so an overflowing exponent is refused.
        if (whole) {
            long long v;
            if (!ReadWhole(text, v))
                return {};
            e.Value = static_cast<double>(v);
        } else if (!TryTextToFloat(text, e.Value) || !std::isfinite(e.Value)) {
            return {};
        }
        if (negative)
            e.Value = -e.Value;
        return {Node(e), false};
    }

    TParsed Primary() {
        Space();
        const std::string_view s = FText->S;
        size_t &p = FText->P;
        if (p >= s.size())
            return {};
        if (s[p] == '(') {
            ++p;
            const TParsed a = Or();
            // The inner result is passed on unchanged, so a flag in parentheses is still refused
            // in a comparison.
            return a.Node >= 0 && Match(")") ? a : TParsed{};
        }
        if (IsDigit(s[p]) || s[p] == '.')
            return Literal(false);
        TRuleProcPlan::TExpr e;
        if (s[p] == '[') {
            TWord w;
            // The bracketed call is read by the text reader, which leaves the position just after
            // "]".
            if (!FText->Substitution(w))
                return {};
            e.Kind = TExprKind::Answer;
            e.Call = Call(w.Words);
            return e.Call >= 0 ? TParsed{Node(e), false} : TParsed{};
        }
        if (s[p] != '$')
            return {};
        TWord w;
        if (!FText->Variable(w))
            return {};
        const std::string name(w.Text);
        // Locals and globals cannot share a name, as Body refuses that. A name that is neither,
        // including the procedure's argument, refuses the condition.
        if (const auto local = FLocals.find(name); local != FLocals.end() && !w.HasIndex) {
            e.Kind = TExprKind::Local;
            e.Call = local->second;
            return {Node(e), false};
        }
        return FGlobals.count(name) ? Global(name, w) : TParsed{};
    }

    // A global's value, read now: the procedures in a plan change no variable, and a variable
    // with a trace stays in Tcl. A whole number compares; any other flag only decides.
    TParsed Global(const std::string &name, const TWord &w) {
        std::string traces;
        // Reading the value only once would run a trace once instead of at each evaluation, hence
        // the refusal.
        if (!Ask(FInterp, {"trace", "info", "variable", name}, traces) || !traces.empty())
            return {};
        const std::string index(w.Index);
        Tcl_Obj *value = Tcl_GetVar2Ex(FInterp, name.c_str(), w.HasIndex ? index.c_str() : nullptr, TCL_GLOBAL_ONLY);
        // Reading an unset variable is an error in Tcl, so the procedure is left there.
        if (!value)
            return {};
        TRuleProcPlan::TExpr e;
        long long whole;
        if (ReadWhole(Tcl_GetString(value), whole)) {
            e.Value = static_cast<double>(whole);
            return {Node(e), false};
        }
        int flag;
        // Asking for a boolean may change an object's internal form, so it is done on a copy and
        // the script's own value stays as it was.
        Tcl_Obj *copy = Tcl_DuplicateObj(value);
        Tcl_IncrRefCount(copy);
        const bool ok = Tcl_GetBooleanFromObj(nullptr, copy, &flag) == TCL_OK;
        Tcl_DecrRefCount(copy);
        if (!ok)
            return {};
        e.Value = flag ? 1 : 0;
        // "yes" gives 1 and "off" gives 0, both marked FlagOnly, while "1" has already returned
        // above as a comparable number.
        return {Node(e), true};
    }

    const TControlChartCalc *FChartOf() const { return &FPlan.FChart; }

    TRuleProcPlan &FPlan;
    Tcl_Interp *FInterp;
    std::string_view FArgument;
    std::set<std::string> FGlobals;
    std::map<std::string, int> FLocals;
    TTextReader *FText = nullptr;
};

// A command that is absent gets a zeroed entry. Its null objProc later makes Unchanged false, so
// no plan is built.
TTclCoreCommands::TTclCoreCommands(Tcl_Interp *interp) {
    for (const char *name : KCoreCommands) {
        Tcl_CmdInfo info{};
        if (!Tcl_GetCommandInfo(interp, name, &info))
            info = Tcl_CmdInfo{};
        FInfo.push_back(info);
    }
}

bool TTclCoreCommands::Unchanged(Tcl_Interp *interp) const {
    // FInfo and KCoreCommands are matched by position, so the list order must be the same in both
    // functions.
    for (size_t n = 0; n < FInfo.size(); ++n) {
        Tcl_CmdInfo info{};
        // Comparing the function and its client data shows a command that was deleted, renamed
        // away or redefined, for example as a procedure.
        if (!Tcl_GetCommandInfo(interp, KCoreCommands[n], &info) || !FInfo[n].objProc ||
            info.objProc != FInfo[n].objProc || info.objClientData != FInfo[n].objClientData)
            return false;
    }
    return true;
}

std::unique_ptr<TRuleProcPlan> TRuleProcPlan::Compile(Tcl_Interp *interp, const char *proc,
                                                      const TControlChartCalc &chart, const TTclCoreCommands &core) {
    // This has to come first: the questions below go through "namespace", "info" and "trace",
    // whose answers mean something only while those commands are Tcl's own.
    if (!core.Unchanged(interp))
        return nullptr;
    std::string origin, arguments, body;
    // The origin must be the global procedure itself, not an import from another namespace. An
    // argument called "args" collects a list rather than the index. A backslash could join lines
    // or escape characters, which the reader does not model.
    if (!Ask(interp, {"namespace", "origin", proc}, origin) || origin != std::string("::") + proc ||
        !Ask(interp, {"info", "args", proc}, arguments) || !IsName(arguments) || arguments == "args" ||
        !Ask(interp, {"info", "body", proc}, body) || body.find('\\') != std::string::npos)
        return nullptr;
    std::unique_ptr<TRuleProcPlan> plan(new TRuleProcPlan(chart));
    if (!TRuleProcReader(*plan, interp, arguments).Body(body))
        return nullptr;
    // The buffers are sized once reading has fixed the numbers of calls and expressions; the lane
    // dimension is added by Run.
    const size_t calls = plan->FCalls.size(), exprs = plan->FExprs.size();
    plan->FReadBacks.resize(calls);
    plan->FRunMemos.resize(calls);
    plan->FAnswers.resize(calls);
    plan->FUppers.resize(calls);
    plan->FLowers.resize(calls);
    plan->FCallLanes.resize(calls);
    plan->FValues.resize(exprs);
    plan->FExprLanes.resize(exprs);
    return plan;
}
