// Compiling screen expressions: renames from the load parameters, name registration, binding
// of references to the value tables, and the queries on parsed and compiled expressions.
#include "web/viewer/model/expr/ExpressionCompiler.h"

#include <algorithm>

#include "web/viewer/model/expr/LoadParameters.h"

namespace {

// Takes expression texts through renaming, name registration and binding, and answers questions
// about them. CompileExpression does one stage per call: cmRename and cmRegister apply the renames
// to the caller's text, cmRegister also enters the names in the tables, and cmBind looks them up
// and builds the token list. Binding applies no renames, so it depends on the text and tables an
// earlier stage left. The classify functions and CollectVariableNames touch no table.
bool IsReference(int code) {
    return code == ecTagRef || code == ecNumVarRef || code == ecStrVarRef;
}

// The name inside a reference's delimiters ("{$a}" keeps the '$': "$a").
std::string ReferenceName(const std::string &text) {
    return text.size() > 2 ? text.substr(1, text.size() - 2) : std::string();
}

// Numeric and string variables share one table; the '$' kept in a string variable's name tells
// them apart there.
TagValueTable &TableOf(int code, TagValueTable &tags, TagValueTable &variables) {
    return code == ecTagRef ? tags : variables;
}

std::unique_ptr<CompiledExpression> Bind(const ExprOutputList &output, TagValueTable &tags, TagValueTable &variables) {
    auto compiled = std::make_unique<CompiledExpression>();
    compiled->FTokens.reserve(output.size());
    for (const ExprOutputEntry &entry : output) {
        ExprToken token;
        token.FCode = entry.FCode;
        if (IsReference(entry.FCode)) {
            int32_t shift = -1, mask = 1, index = 0;
            // The result is stored without a check, so a failed lookup does not stop the binding.
            // Find needs index, but it is not used here.
            token.FEntry = TableOf(entry.FCode, tags, variables).Find(ReferenceName(entry.FText), shift, mask, index);
            if (entry.FCode != ecStrVarRef) {
                token.FBitShift = shift;
                token.FBitMask = mask;
            }
        } else if (entry.FCode == ecString) {
            // Without the opening quote and the closing one.
            token.FText = entry.FText.size() >= 2 ? entry.FText.substr(1, entry.FText.size() - 2) : std::string();
        } else if (entry.FCode == ecNumber) {
            token.FNumber = entry.FNumber;
        }
        compiled->FTokens.push_back(std::move(token));
    }
    return compiled;
}

} // namespace

void CompileExpression(std::string &text, std::unique_ptr<CompiledExpression> &compiled, TagValueTable &tags,
                       TagValueTable &variables, int32_t mode) {
    if (mode == cmRegister || mode == cmRename) {
        if (const LoadParameterSet *parameters = CurrentLoadParameters())
            ApplyRenamePairs(text, parameters->FPairs);
        // Renaming alone keeps an existing compiled form unless the text is empty.
        if (mode == cmRename) {
            if (text.empty())
                compiled.reset();
            return;
        }
        compiled.reset();
        if (text.empty())
            return;
        // A text that does not parse registers no names and reports nothing to the caller.
        if (const std::optional<ExprOutputList> output = ParseExpressionText(text)) {
            for (const ExprOutputEntry &entry : *output) {
                if (IsReference(entry.FCode))
                    TableOf(entry.FCode, tags, variables).Register(ReferenceName(entry.FText));
            }
        }
        return;
    }
    if (mode != cmBind || text.empty())
        return;
    const std::optional<ExprOutputList> output = ParseExpressionText(text);
    // A failed parse replaces an earlier compiled form with null, which ClassifyCompiled answers
    // with -3; an empty text has already returned and leaves it untouched.
    compiled = output ? Bind(*output, tags, variables) : nullptr;
}

int32_t ClassifyExpression(const std::string &text) {
    if (text.empty())
        return -2;
    const std::optional<ExprOutputList> output = ParseExpressionText(text);
    if (!output)
        return -3;
    // Brackets append no operation but a sign does: "([a])" has one entry and gives 3, while "-5"
    // has two and gives 0.
    if (output->size() > 1)
        return 0;
    switch (output->front().FCode) {
    case ecTagRef:
        return 3;
    case ecNumVarRef:
        return 2;
    case ecStrVarRef:
        return 1;
    default:
        return -1;
    }
}

int32_t ClassifyCompiled(const CompiledExpression *compiled) {
    if (compiled == nullptr)
        return -3;
    if (compiled->Count() != 1)
        return 0;
    const ExprToken &token = compiled->FTokens.front();
    switch (token.FCode) {
    case ecTagRef:
        // A tag bound with a bit shift counts as a compound expression. ClassifyExpression has no
        // binding to look at and gives 3 for the same text.
        return token.FBitShift >= 0 ? 0 : 3;
    case ecNumVarRef:
        return 2;
    case ecStrVarRef:
        return 1;
    default:
        return -1;
    }
}

void CollectVariableNames(const std::string &text, std::string &list) {
    const std::optional<ExprOutputList> output = ParseExpressionText(text);
    if (!output)
        return;
    // Compares whole items, so {a} is not found in {ab}. The list is captured by reference, so
    // names added during this call count as well.
    auto listed = [&list](const std::string &item) {
        for (size_t from = 0; from <= list.size();) {
            const size_t end = std::min(list.find('\n', from), list.size());
            if (list.compare(from, end - from, item) == 0)
                return true;
            from = end + 1;
        }
        return false;
    };
    for (const ExprOutputEntry &entry : *output) {
        // Names are added after a line feed, so a list that was empty begins with one.
        if ((entry.FCode == ecNumVarRef || entry.FCode == ecStrVarRef) && !listed(entry.FText))
            list = list + "\n" + entry.FText;
    }
}
