// Compiling texts: the three modes with renames and registration, the bound tokens, and the
// queries on texts and compiled expressions.
#include <gtest/gtest.h>

#include "web/viewer/model/expr/ExpressionCompiler.h"
#include "web/viewer/model/expr/LoadParameters.h"

namespace {

// Checks how a text turns into a token list, and what each compile mode does to the text, the
// tables and the earlier compiled expression. The fixture gives each test two fresh tables; a test
// registers names first and binds afterwards, because binding looks names up without adding them.
// The later tests cover classification of texts and compiled expressions and the collection of
// variable names.
class CompileExpressionTest : public testing::Test {
protected:
    void SetUp() override {
        FTags.Init();
        FVariables.Init();
    }
    // The current parameters are a global pointer, and a test points it at a local set; clearing
    // it keeps a dangling pointer from the next test, even after a failed assertion.
    void TearDown() override { SetCurrentLoadParameters(nullptr); }

    std::vector<std::string> Names(const TagValueTable &table) {
        std::vector<std::string> names;
        for (int32_t i = 0; i < table.Count(); ++i)
            names.push_back(table.At(i).FName);
        return names;
    }

    TagValueTable FTags;
    TagValueTable FVariables;
};

TEST_F(CompileExpressionTest, RegisterThenBind) {
    std::string text = "[Pump1.15.4] + {n} * 2 = {$s} + \"lit\" + []";
    std::unique_ptr<CompiledExpression> compiled = std::make_unique<CompiledExpression>();
    CompileExpression(text, compiled, FTags, FVariables, cmRegister);
    EXPECT_EQ(compiled, nullptr);
    // "[]" registers the empty name, which sorts first, and the bit selection is not part of the
    // stored name.
    EXPECT_EQ(Names(FTags), (std::vector<std::string>{"", "Pump1"}));
    EXPECT_EQ(Names(FVariables), (std::vector<std::string>{"$s", "n"}));

    CompileExpression(text, compiled, FTags, FVariables, cmBind);
    ASSERT_NE(compiled, nullptr);
    // Six operands and five operators. In postfix order the multiplication and first addition take
    // tokens 3 and 4, so {$s} is token 5, and "=" comes last.
    ASSERT_EQ(compiled->Count(), 11);
    const ExprToken &tag = compiled->FTokens[0];
    EXPECT_EQ(tag.FCode, ecTagRef);
    EXPECT_EQ(tag.FEntry, FTags.Find("Pump1"));
    // Top bit 15 with 4 bits: the shift is 15 - 4 + 1 = 12 and the mask is 2^4 - 1 = 15.
    EXPECT_EQ(tag.FBitShift, 12);
    EXPECT_EQ(tag.FBitMask, 15);
    const ExprToken &variable = compiled->FTokens[1];
    EXPECT_EQ(variable.FCode, ecNumVarRef);
    EXPECT_EQ(variable.FEntry, FVariables.Find("n"));
    // -1 means no bit selection; 0 would select bit 0.
    EXPECT_EQ(variable.FBitShift, -1);
    EXPECT_EQ(compiled->FTokens[2].FNumber, 2);
    EXPECT_EQ(compiled->FTokens[5].FCode, ecStrVarRef);
    EXPECT_EQ(compiled->FTokens[5].FEntry, FVariables.Find("$s"));
    EXPECT_EQ(compiled->FTokens[6].FText, "lit");
    EXPECT_EQ(compiled->FTokens[8].FEntry, FTags.Find(""));
}

TEST_F(CompileExpressionTest, UnregisteredReferenceStaysUnbound) {
    std::string text = "[Missing] + 1";
    std::unique_ptr<CompiledExpression> compiled;
    CompileExpression(text, compiled, FTags, FVariables, cmBind);
    ASSERT_NE(compiled, nullptr);
    EXPECT_EQ(compiled->FTokens[0].FEntry, nullptr);
    EXPECT_EQ(FTags.Count(), 0);
}

TEST_F(CompileExpressionTest, EmptyAndFailingTexts) {
    std::unique_ptr<CompiledExpression> compiled = std::make_unique<CompiledExpression>();
    CompiledExpression *earlier = compiled.get();
    std::string empty;
    CompileExpression(empty, compiled, FTags, FVariables, cmBind);
    // The pointer itself is compared, so replacing the object by an equal one would fail too.
    EXPECT_EQ(compiled.get(), earlier);
    // IIF takes three arguments, so two make the parse fail, which drops the earlier compiled
    // expression.
    std::string bad = "IIF(1, 2)";
    CompileExpression(bad, compiled, FTags, FVariables, cmBind);
    EXPECT_EQ(compiled, nullptr);
    CompileExpression(bad, compiled, FTags, FVariables, cmRegister);
    EXPECT_EQ(FTags.Count(), 0);
}

TEST_F(CompileExpressionTest, RenameModesApplyTheCurrentParameters) {
    LoadParameterSet parameters;
    // The bare name becomes "[Area1" to "[Area2", an open prefix, which is why [Area10] turns into
    // [Area20] below. The item in braces is taken as written.
    ParseLoadParameters("Area1=Area2;{old}={new}", parameters.FPairs, parameters.FPrecision);
    SetCurrentLoadParameters(&parameters);

    std::string text = "[Area1.Level] + [Area10] + {old}";
    std::unique_ptr<CompiledExpression> compiled;
    CompileExpression(text, compiled, FTags, FVariables, cmRegister);
    EXPECT_EQ(text, "[Area2.Level] + [Area20] + {new}");
    EXPECT_EQ(Names(FTags), (std::vector<std::string>{"Area2.Level", "Area20"}));
    EXPECT_EQ(Names(FVariables), (std::vector<std::string>{"new"}));

    std::string target = "[Area1]";
    compiled = std::make_unique<CompiledExpression>();
    CompiledExpression *kept = compiled.get();
    CompileExpression(target, compiled, FTags, FVariables, cmRename);
    EXPECT_EQ(target, "[Area2]");
    EXPECT_EQ(compiled.get(), kept);
    EXPECT_EQ(FTags.Count(), 2); // renamed only, not registered
    std::string empty;
    CompileExpression(empty, compiled, FTags, FVariables, cmRename);
    EXPECT_EQ(compiled, nullptr);

    // Binding does not rename.
    SetCurrentLoadParameters(nullptr);
    std::string unchanged = "[Area1]";
    CompileExpression(unchanged, compiled, FTags, FVariables, cmBind);
    EXPECT_EQ(unchanged, "[Area1]");
}

TEST(ClassifyExpression, Kinds) {
    EXPECT_EQ(ClassifyExpression(""), -2);
    EXPECT_EQ(ClassifyExpression("1 +"), -3);
    EXPECT_EQ(ClassifyExpression("[a] + 1"), 0);
    EXPECT_EQ(ClassifyExpression("[a]"), 3);
    // The text query ignores the bit selection; ClassifyCompiled gives 0 for such a reference.
    EXPECT_EQ(ClassifyExpression("[a.Tag.3]"), 3);
    // Parentheses leave no operation behind, so this is still a single token.
    EXPECT_EQ(ClassifyExpression("(({n}))"), 2);
    EXPECT_EQ(ClassifyExpression("{$s}\n"), 1);
    EXPECT_EQ(ClassifyExpression("1"), -1);
    EXPECT_EQ(ClassifyExpression("FANDALL([a], [b])"), -1);
}

TEST(ClassifyCompiled, Kinds) {
    TagValueTable tags, variables;
    tags.Init();
    variables.Init();
    // The text is taken by value because registering may rewrite it. Registering leaves no
    // compiled expression; the second call creates the one that is classified.
    auto classify = [&](std::string text) {
        std::unique_ptr<CompiledExpression> compiled;
        CompileExpression(text, compiled, tags, variables, cmRegister);
        CompileExpression(text, compiled, tags, variables, cmBind);
        return ClassifyCompiled(compiled.get());
    };
    EXPECT_EQ(ClassifyCompiled(nullptr), -3);
    EXPECT_EQ(classify("[Pump1]"), 3);
    EXPECT_EQ(classify("[Pump1.3]"), 0);
    // Bit 0 has shift 0, which must not be mistaken for the -1 of a plain reference.
    EXPECT_EQ(classify("[Pump1.0]"), 0);
    EXPECT_EQ(classify("[Pump1.1.2]"), 0);
    EXPECT_EQ(classify("{n}"), 2);
    EXPECT_EQ(classify("{$s}"), 1);
    EXPECT_EQ(classify("\"x\""), -1);
    EXPECT_EQ(classify("[a] + [b]"), 0);
}

TEST(CollectVariableNames, AppendsNewReferencesOnce) {
    std::string list;
    CollectVariableNames("{a} + [t] + {$b} + {a}", list);
    // Each appended name is preceded by a line feed, so a list that started empty begins with one.
    EXPECT_EQ(list, "\n{a}\n{$b}");
    CollectVariableNames("{$b} + {c}", list);
    EXPECT_EQ(list, "\n{a}\n{$b}\n{c}");
    // The text fails to parse, so even the {d} before the error is not collected.
    CollectVariableNames("{d} +", list);
    EXPECT_EQ(list, "\n{a}\n{$b}\n{c}");
}

} // namespace
