// The query functions as the script sees them, and the query dialog driven headless: initial
// values, KX9_VAR by line kind, layout, OK and Cancel, failing scripts.
#include <gtest/gtest.h>

#include "sheet/report/data/DialogQuery.h"
#include "testing/TempFolder.h"

#include <QDateEdit>
#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>

using namespace sheet;

namespace {

// The whole part counts days and the fraction is the share of a day: .5 is 12:00, .25 is 06:00,
// and one less is noon of the day before.
const TDateTime Noon = 43922.5; // 2020-04-01 12:00, the tests' clock

// Defines a global function f around the expression, calls it and gives its result as text. A
// failure to load or to run comes back as "error: " plus the message, so a comparison that fails
// prints the cause. Each use replaces the previous f in the same state.
std::string Evaluate(TMyLua &lua, const std::string &expression) {
    if (!lua.DoString("function f()\nreturn " + expression + "\nend", "f") || !lua.Call("f"))
        return "error: " + lua.LastError();
    return lua.ResultText();
}

TEST(QueryFunctions, ValuesAsTheScriptSeesThem) {
    TMyLua lua;
    lua.fClock = [] { return Noon; };
    // The two cases next to midnight pin the rounding to whole seconds: 86399 / 86400 of a day
    // stays at 23:59:59, while 86399.9999 seconds round up to 86400 and carry into the next date.
    const std::pair<const char *, const char *> cases[] = {
        {"KX9_YEAR()", "2020"},
        {"KX9_MONTH()", "4"},
        {"KX9_DAY()", "1"},
        {"KX9_NOW()", "43922.5"},
        {"math.type(KX9_YEAR())", "integer"},
        {"KX9_DBDATE(43922.5)", "{ts '2020-04-01 12:00:00'}"},
        {"KX9_DBDATE(1, 43922.25)", "{ts '2020-04-01 06:00:00'}"}, // the last argument counts
        {"KX9_DBDATE(43922)", "{ts '2020-04-01 00:00:00'}"},
        {"KX9_DBDATE(43922 + 86399 / 86400)", "{ts '2020-04-01 23:59:59'}"},
        {"KX9_DBDATE(43922 + 86399.9999 / 86400)", "{ts '2020-04-02 00:00:00'}"},
        {"tostring(KX9_VAR('D1') == nil)", "true"},                // no dialog lines
        {"tostring(os.execute) .. tostring(io) .. tostring(load) .. tostring(package) .. tostring(debug)",
         "nilnilnilnilnil"},
    };
    for (const auto &[expression, result] : cases)
        EXPECT_EQ(Evaluate(lua, expression), result) << expression;
}

TEST(QueryFunctions, RunawayGreedyAndBinaryChunksFail) {
    TMyLua lua;
    // Returns only because the state stops a script that runs too long; without that bound the
    // test would hang here.
    EXPECT_FALSE(lua.DoString("while true do end", "loop"));
    EXPECT_NE(lua.LastError().find("instructions"), std::string::npos) << lua.LastError();
    // A few doublings ask for more than the machine has; the state refuses past its bound.
    EXPECT_FALSE(lua.DoString("local s = 'x' for i = 1, 40 do s = s .. s end", "greedy"));
    EXPECT_NE(lua.LastError().find("memory"), std::string::npos) << lua.LastError();
    // An escape byte followed by "Lua" is the signature of a precompiled chunk, which must be
    // refused as such and not parsed as text.
    EXPECT_FALSE(lua.DoString(std::string("\x1bLua\x53", 5), "binary"));
    EXPECT_NE(lua.LastError().find("binary"), std::string::npos) << lua.LastError();
    // The state stays usable.
    EXPECT_EQ(Evaluate(lua, "1 + 1"), "2");
}

// Places in fStr are fixed: 1 is the label, 2 and 3 the first variable and its initial expression,
// 4 and 5 the second pair. An empty variable name means no input, an empty expression an input
// that starts empty.
TQueryLine Line(TQueryLineType type, std::string label, std::string var1 = "", std::string exp1 = "",
                std::string var2 = "", std::string exp2 = "") {
    TQueryLine line;
    line.fType = type;
    line.fStr = {"", std::move(label), std::move(var1), std::move(exp1), std::move(var2), std::move(exp2)};
    return line;
}

// Shows what KX9_VAR gives for each name, and builds a statement with its text value bound.
const char *const Script = R"(
function SHOW(name)
  local v = KX9_VAR(name)
  return name .. "=" .. type(v) .. ":" .. tostring(v)
end
function DO_OK()
  return "select * from LOG where LINE = ? and TS >= " .. KX9_DBDATE(KX9_VAR("D1")), { KX9_VAR("L1"), 7 }
end
)";

// OnClick rewrites Definition.fQuery after Init has returned, so the dialog works on the object it
// was given and that object must outlive its use. Declaring Definition before Dialog makes it the
// later one to be destroyed.
class QueryDialog : public ::testing::Test {
protected:
    TQueryDefinition Definition;
    TDialogQuery Dialog;

    // Init is left to the tests, which may change Definition first. The order of the lines
    // matters: tests address inputs as fQueryCon[line][0 or 1].
    void SetUp() override {
        Definition.fDialog = true;
        Definition.fScript = Script;
        Definition.fCaption = "Production query";
        Definition.fLines = {Line(TQueryLineType::tyDate, "Start day", "D1", "KX9_NOW()-1"),
                             Line(TQueryLineType::tyNum, "Count", "N1", "12", "N2"),
                             Line(TQueryLineType::tyText, "Production line of the plant", "L1", "'A'"),
                             Line(TQueryLineType::tyDateTime, "At", "T1", "KX9_NOW()"),
                             Line(TQueryLineType::tyTime, "Hour", "H1", "KX9_NOW()"),
                             Line(TQueryLineType::tySkip, "A label only", "X1", "1")};
        // Must be set before Init, which already evaluates the KX9_NOW() expressions.
        Dialog.fClock = [] { return Noon; };
    }

    // Needs an earlier Init with a script that defines SHOW; fLua is null when the definition has
    // no script. The name goes into a quoted Lua literal, so it must not contain a single quote.
    std::string Show(const std::string &name) { return Evaluate(*Dialog.fLua, "SHOW('" + name + "')"); }
};

TEST_F(QueryDialog, InitialValuesAndWhatTheScriptReads) {
    ASSERT_TRUE(Dialog.Init(Definition)) << Dialog.LastError();
    EXPECT_EQ(Dialog.windowTitle(), "Production query");
    auto *d1 = dynamic_cast<QDateEdit *>(Dialog.fQueryCon[0][0]);
    ASSERT_TRUE(d1);
    // The expression gives 43921.5, noon of 31 March. The date input keeps the day only, which is
    // why D1 reads back as 43921.0 below.
    EXPECT_EQ(d1->date(), QDate(2020, 3, 31));
    EXPECT_EQ(dynamic_cast<QLineEdit *>(Dialog.fQueryCon[1][0])->text(), "12");
    EXPECT_EQ(dynamic_cast<QLineEdit *>(Dialog.fQueryCon[1][1])->text(), "");
    EXPECT_EQ(dynamic_cast<QLineEdit *>(Dialog.fQueryCon[2][0])->text(), "A");
    EXPECT_EQ(dynamic_cast<QDateTimeEdit *>(Dialog.fQueryCon[3][0])->dateTime(),
              QDateTime(QDate(2020, 4, 1), QTime(12, 0)));
    EXPECT_EQ(dynamic_cast<QDateTimeEdit *>(Dialog.fQueryCon[4][0])->time(), QTime(12, 0));
    EXPECT_EQ(Dialog.fQueryCon[2][1], nullptr); // no second variable
    EXPECT_EQ(Dialog.fQueryCon[5][0], nullptr); // "-" shows its label only

    // A date line answers with a number, but a number line answers with the string typed.
    // Date-time, time and label-only lines answer nil, and so does the empty name, although
    // several lines have an empty second variable.
    const std::pair<const char *, const char *> reads[] = {
        {"D1", "D1=number:43921.0"}, {"N1", "N1=string:12"}, {"N2", "N2=string:"}, {"L1", "L1=string:A"},
        {"T1", "T1=nil:nil"},        {"H1", "H1=nil:nil"},   {"X1", "X1=nil:nil"}, {"", "=nil:nil"},
    };
    for (const auto &[name, shown] : reads)
        EXPECT_EQ(Show(name), shown);

    // The first query text comes from the initial values.
    EXPECT_EQ(Definition.fQuery.fText, "select * from LOG where LINE = ? and TS >= {ts '2020-03-31 00:00:00'}");
    ASSERT_EQ(Definition.fQuery.fValues.size(), 2u);
    EXPECT_EQ(std::get<std::string>(Definition.fQuery.fValues[0]), "A");
    // DO_OK's second result becomes the bound values in list order, and a Lua integer arrives as
    // long long; std::get throws if the value holds another type.
    EXPECT_EQ(std::get<long long>(Definition.fQuery.fValues[1]), 7);
}

// A name on a line whose input cannot be read does not end the search: a later readable input of
// that name answers; the first readable one wins.
TEST_F(QueryDialog, AnUnreadableInputLetsTheSearchGoOn) {
    // For Dup the search passes the date-time input and the second input of the time line, both
    // unreadable, and stops at 'later'; 'last' is never reached.
    Definition.fLines = {Line(TQueryLineType::tyDateTime, "At", "Dup", "KX9_NOW()"),
                         Line(TQueryLineType::tyTime, "Hour", "X", "KX9_NOW()", "Dup", "KX9_NOW()"),
                         Line(TQueryLineType::tyText, "Later", "Dup", "'later'"),
                         Line(TQueryLineType::tyText, "Last", "Dup", "'last'"),
                         Line(TQueryLineType::tyText, "Both", "Two", "'first'", "Two", "'second'")};
    // Keeps SHOW and swaps DO_OK for a trivial one, because the original reads D1 and L1, which
    // these lines do not have.
    Definition.fScript = std::string(Script).replace(std::string(Script).find("function DO_OK"), std::string::npos,
                                                     "function DO_OK() return '' end");
    ASSERT_TRUE(Dialog.Init(Definition)) << Dialog.LastError();
    EXPECT_EQ(Show("Dup"), "Dup=string:later");
    EXPECT_EQ(Show("Two"), "Two=string:first"); // the first input of a line before its second
}

TEST_F(QueryDialog, CancelKeepsTheNewQueryTextAndOkAccepts) {
    ASSERT_TRUE(Dialog.Init(Definition));
    auto *l1 = dynamic_cast<QLineEdit *>(Dialog.fQueryCon[2][0]);
    // The quotes must reach fValues unchanged: the text is bound to the ? and never becomes part
    // of the statement.
    l1->setText("B' or '1'='1");
    // 0 is Cancel and 1 is OK. Both rebuild the query from the inputs, so only result() tells
    // whether the user accepted.
    Dialog.OnClick(0);
    EXPECT_EQ(Dialog.result(), QDialog::Rejected);
    EXPECT_EQ(std::get<std::string>(Definition.fQuery.fValues[0]), "B' or '1'='1");
    l1->setText("C");
    Dialog.OnClick(1);
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
    EXPECT_EQ(std::get<std::string>(Definition.fQuery.fValues[0]), "C");
}

TEST_F(QueryDialog, FailingScriptsAreShownAndGiveNoQueryText) {
    // In order: an error while DO_OK runs, a script that does not parse, a script without DO_OK,
    // and a second result of the wrong type.
    const struct {
        const char *Script;
        const char *Message;
    } cases[] = {
        {"function DO_OK() return nil .. 1 end", "DO_OK failed: "},
        {"function DO_OK( return 1 end", "QUERY_FUNCTION:"},
        {"x = 1", "DO_OK failed: the script has no function DO_OK"},
        {"function DO_OK() return 'x', 5 end", "second result is not a list"},
    };
    for (const auto &c : cases) {
        TQueryDefinition definition = Definition;
        definition.fScript = c.Script;
        // Filled beforehand so that the empty text checked below proves Init cleared it.
        definition.fQuery = {"left over", {}};
        EXPECT_FALSE(Dialog.Init(definition)) << c.Script;
        EXPECT_NE(Dialog.LastError().find(c.Message), std::string::npos) << Dialog.LastError();
        EXPECT_TRUE(definition.fQuery.fText.empty());
        // OK stays in the dialog while DO_OK fails.
        Dialog.setResult(-1);
        // -1 is neither Accepted nor Rejected, so finding it unchanged shows that the click did
        // not close the dialog.
        Dialog.OnClick(1);
        EXPECT_EQ(Dialog.result(), -1);
    }
    if (const char *keep = std::getenv("KV_KEEP_PNG"))
        Dialog.grab().save(QString::fromStdString(std::string(keep) + "/query-dialog-error.png"));
    TQueryDefinition badInitial = Definition;
    badInitial.fLines[1] = Line(TQueryLineType::tyNum, "Count", "N1", "nosuch()");
    EXPECT_FALSE(Dialog.Init(badInitial));
    EXPECT_NE(Dialog.LastError().find("The initial value of N1 (nosuch()) failed"), std::string::npos)
        << Dialog.LastError();

    // A number no calendar holds is refused by a date input; one that is no number (NaN, the
    // infinities) is no initial value. Either way the input shows today.
    const struct {
        // 3e6 days is roughly 8200 years after 1899, which lands past the year 9999.
        const char *Expression;
        bool Refused;
    } outside[] = {{"1e300", true}, {"-1e300", true}, {"3e6", true}, {"0/0", false}, {"1/0", false}, {"-1/0", false}};
    for (TQueryLineType type : {TQueryLineType::tyDate, TQueryLineType::tyDateTime, TQueryLineType::tyTime})
        for (const auto &o : outside) {
            TQueryDefinition definition = Definition;
            definition.fLines[0] = Line(type, "Start day", "D1", o.Expression);
            EXPECT_EQ(Dialog.Init(definition), !o.Refused) << o.Expression;
            if (o.Refused) {
                EXPECT_NE(Dialog.LastError().find("The initial value of D1 (" + std::string(o.Expression) +
                                                  ") is no date-time"),
                          std::string::npos)
                    << Dialog.LastError();
            }
            // The date and time inputs derive from QDateTimeEdit, so one cast serves the three
            // line types.
            auto *edit = dynamic_cast<QDateTimeEdit *>(Dialog.fQueryCon[0][0]);
            ASSERT_TRUE(edit) << o.Expression;
            // The fallback is the start of today, not the clock's 12:00.
            EXPECT_EQ(edit->time(), QTime(0, 0)) << o.Expression;
            if (type != TQueryLineType::tyTime) {
                EXPECT_EQ(edit->date(), QDate(2020, 4, 1)) << o.Expression;
            }
        }
}

TEST_F(QueryDialog, WithoutAScriptInputsStartEmptyOrTodayAndTheQueryTextIsEmpty) {
    Definition.fScript.clear();
    Definition.fQuery = {"left over", {}};
    ASSERT_TRUE(Dialog.Init(Definition));
    // No Lua state is made, so the initial expressions are not evaluated: Count stays empty
    // instead of showing 12, and the date comes from the clock.
    EXPECT_EQ(Dialog.fLua, nullptr);
    EXPECT_EQ(dynamic_cast<QDateEdit *>(Dialog.fQueryCon[0][0])->date(), QDate(2020, 4, 1));
    EXPECT_EQ(dynamic_cast<QLineEdit *>(Dialog.fQueryCon[1][0])->text(), "");
    EXPECT_TRUE(Definition.fQuery.fText.empty());
    // With no DO_OK to fail, OK closes the dialog even though the query text is empty.
    Dialog.OnClick(1);
    EXPECT_EQ(Dialog.result(), QDialog::Accepted);
}

TEST_F(QueryDialog, LayoutFitsItsTexts) {
    ASSERT_TRUE(Dialog.Init(Definition));
    Dialog.show();
    const QFontMetrics metrics(Dialog.font());
    // Starts beyond the inputs' positions and shrinks to the leftmost one, the edge that the
    // labels must not reach.
    int inputsLeft = 10000;
    for (const auto &line : Dialog.fQueryCon)
        for (QWidget *w : line)
            if (w) {
                inputsLeft = std::min(inputsLeft, w->x());
                EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            }
    EXPECT_GE(inputsLeft, 130);
    for (QLabel *label : Dialog.findChildren<QLabel *>()) {
        if (label->text().isEmpty())
            continue;
        EXPECT_GE(label->width(), metrics.horizontalAdvance(label->text())) << label->text().toStdString();
        EXPECT_LT(label->geometry().right(), inputsLeft) << label->text().toStdString();
    }
    for (QPushButton *button : Dialog.findChildren<QPushButton *>()) {
        EXPECT_GE(button->width(), metrics.horizontalAdvance(button->text()) + 8);
        EXPECT_LE(button->geometry().right(), Dialog.width());
        // 10 above the lines, 30 for each of the six and 10 below give 200. The label-only line
        // takes a full row too.
        EXPECT_EQ(button->y(), 10 + 30 * 6 + 10);
    }
    EXPECT_EQ(Dialog.height(), 10 + 30 * 6 + 80);
    // When set, the variable names the folder that receives a picture of the dialog.
    if (const char *keep = std::getenv("KV_KEEP_PNG"))
        Dialog.grab().save(QString::fromStdString(std::string(keep) + "/query-dialog.png"));
}

TEST_F(QueryDialog, ThirtyLinesMakeTheTallestDialog) {
    Definition.fLines.clear();
    for (int r = 0; r < 31; ++r)
        Definition.fLines.push_back(Line(TQueryLineType::tyText, "L" + std::to_string(r), "V" + std::to_string(r)));
    ASSERT_TRUE(Dialog.Init(Definition));
    // The height stops growing at thirty lines: 10 + 30 * 30 + 80 = 990, where 31 would give 1020.
    // The buttons likewise stay at 10 + 900 + 10 = 920.
    EXPECT_EQ(Dialog.height(), 990);
    for (QPushButton *button : Dialog.findChildren<QPushButton *>())
        EXPECT_EQ(button->y(), 920);
    EXPECT_NE(Dialog.fQueryCon[29][0], nullptr);
}

} // namespace
