// Compiling screen expression texts: parsing them into the postfix operation list, applying
// the load parameter renames, registering their names and binding their references to the
// tag and variable tables; plus the classification queries the screen objects use.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "web/viewer/model/expr/CompiledExpression.h"
#include "web/viewer/model/expr/ExprParser.h"
#include "web/viewer/model/expr/TagValueTable.h"

// Modes of CompileExpression.
enum ExprCompileMode : int32_t {
    cmBind = 0,     // compile, bind and store the compiled expression
    cmRegister = 1, // apply the renames to the text in place and register every name
    cmRename = 2,   // only apply the renames
};

// Mode 0: a text that fails to parse gives none, an empty text leaves compiled unchanged.
// Mode 1: compiled holds none afterwards. Mode 2: a non-empty text leaves compiled unchanged,
// an empty one gives none.
void CompileExpression(std::string &text, std::unique_ptr<CompiledExpression> &compiled, TagValueTable &tags,
                       TagValueTable &variables, int32_t mode);

// -2 empty text, -3 parse failure, 0 more than one operation; for a single operation
// 3 tag reference, 2 numeric variable, 1 string variable, -1 anything else.
int32_t ClassifyExpression(const std::string &text);
// -3 none; for a single token 3 tag reference without bit selection, 0 with one, 2 numeric
// variable, 1 string variable, -1 otherwise; 0 for more than one token.
int32_t ClassifyCompiled(const CompiledExpression *compiled);

// Appends each variable reference text of the expression (with its braces) that the line-feed
// separated list lacks.
void CollectVariableNames(const std::string &text, std::string &list);
