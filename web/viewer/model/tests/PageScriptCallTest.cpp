// Page script calls: the call text parsed into name and arguments, and the call made through a
// page script object with strings and numbers; no page, no script or an unknown name calls
// nothing.
#include "web/viewer/model/PageScriptCall.h"
#include "platform/com/ClientSite.h"
#include "platform/com/MemberTable.h"

#include <gtest/gtest.h>

namespace {

// The page's script object. The table maps the script names to the methods, and the methods log
// each call as text, so a test can compare the calls and their order in one list.
class TPageScript : public TAutoObject {
public:
    const TMemberTable &Members() const override {
        static const TMemberTable table = TMemberTable("IPage")
                                              .Method("refresh", 1, &TPageScript::Refresh)
                                              .Method("show", 2, &TPageScript::Show)
                                              .Method("check", 3, &TPageScript::Check);
        return table;
    }
    void Refresh() { Calls.push_back("refresh()"); }
    void Show(TVariant a, TVariant b) {
        Calls.push_back("show(" + a.AsText() + "|" + b.AsText() + ")");
        // Only Show logs the argument types, so after its single call Kinds holds exactly two
        // entries.
        Kinds.push_back(a.Type());
        Kinds.push_back(b.Type());
    }
    void Check(TVariant a) { Calls.push_back("check(" + a.AsText() + ")"); }
    std::vector<std::string> Calls;
    std::vector<TVarType> Kinds;
};

// Hands out the same script object on each request, so calls add up in it and the test reads them
// through Script.
class TPage : public TClientSite {
public:
    std::string Location() const override { return "http://plant/screens/main.html"; }
    TAutoPtr<TAutoObject> PageScript() const override { return Script; }
    TAutoPtr<TPageScript> Script = TAutoPtr<TPageScript>(new TPageScript);
};

} // namespace

// A comma inside quotes does not separate, blanks around an argument go and the quotes stay. An
// argument counts only when a comma or the closing parenthesis ends it, so "f(1,2" yields just
// "1". Text after the parenthesis is ignored, and "f(,)" has two empty arguments while "refresh()"
// has none.
TEST(PageScriptCall, CallTextsParse) {
    struct TCase {
        const char *Text;
        bool Ok;
        const char *Name;
        std::vector<std::string> Arguments;
    };
    const TCase cases[] = {
        {"f(1,\"a\")", true, "f", {"1", "\"a\""}},
        {"refresh()", true, "refresh", {}},
        {"show( \"a,b\" , 2.5 )", true, "show", {"\"a,b\"", "2.5"}},
        {"f(1,2", true, "f", {"1"}},
        {"f(1) tail", true, "f", {"1"}},
        {"f(,)", true, "f", {"", ""}},
        {"no call", false, "", {}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        std::string name;
        std::vector<std::string> args;
        EXPECT_EQ(ParsePageCall(c.Text, name, args), c.Ok);
        // For a text that is no call only the answer is checked, not what name and args hold.
        if (!c.Ok)
            continue;
        EXPECT_EQ(name, c.Name);
        EXPECT_EQ(args, c.Arguments);
    }
}

// Quoted arguments arrive as text without their quotes, others as numbers read from the front of
// the text: "7kg" gives 7, "-1.5e1" gives -15, and "abc" gives 0 while the call is still made.
TEST(PageScriptCall, CallsThePageFunctionWithStringsAndNumbers) {
    TPage page;
    EXPECT_TRUE(CallPageScript(&page, "refresh()"));
    EXPECT_TRUE(CallPageScript(&page, "show(\"a,b\", 2.5)"));
    EXPECT_TRUE(CallPageScript(&page, "check(abc)"));
    EXPECT_TRUE(CallPageScript(&page, "check(+2)"));
    EXPECT_TRUE(CallPageScript(&page, "check(-1.5e1)"));
    EXPECT_TRUE(CallPageScript(&page, "check(7kg)"));
    EXPECT_EQ(page.Script->Calls, (std::vector<std::string>{"refresh()", "show(a,b|2.5)", "check(0)", "check(2)",
                                                           "check(-15)", "check(7)"}));
    EXPECT_EQ(page.Script->Kinds, (std::vector<TVarType>{TVarType::Text, TVarType::Double}));
    EXPECT_FALSE(CallPageScript(&page, "missing(1)")) << "a name the page does not know";
    EXPECT_FALSE(CallPageScript(&page, "refresh")) << "no parenthesis";
}

// A site with a location but no page script and a null site both answer false.
TEST(PageScriptCall, OutsideABrowserNothingIsCalled) {
    TFixedClientSite noScript("/screens/main.kda");
    EXPECT_FALSE(CallPageScript(&noScript, "refresh()"));
    EXPECT_FALSE(CallPageScript(nullptr, "refresh()"));
}
