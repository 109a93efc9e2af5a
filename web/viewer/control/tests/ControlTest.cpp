// The viewer control's automation surface: dispatch ids, property rules, the property
// exchange, tag accessors by identifier and name, and the user tag puts with their event.
#include "web/viewer/control/KorvaneCtrl.h"

#include "platform/system/CodePage.h"
#include "platform/system/MessageBox.h"
#include "platform/system/NumberedCallbacks.h"
#include "web/viewer/controls/BaViewerBridge.h"
#include "testing/TempFolder.h"
#include "web/viewer/model/expr/ExpressionCompiler.h"
#include "web/viewer/model/expr/TagValueTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// One event as the control raised it. The arguments are copied because the sink receives only a
// span over storage it does not own.
struct TFired {
    std::string Name;
    std::vector<TVariant> Args;
};

// Gives each test a new control without a document or tables, and collects its events in Fired in
// the order they arrive. Fired is not emptied between calls, so the tests compare its running
// size.
class Control : public testing::Test {
protected:
    void SetUp() override {
        Ctrl = TAutoPtr<CKorvaneCtrl>(new CKorvaneCtrl());
        Ctrl->Advise([this](const std::string &name, TDispId, std::span<TVariant> args) {
            Fired.push_back({name, std::vector<TVariant>(args.begin(), args.end())});
        });
    }

    // A screen's tables: server tags A (number) and S (text), user tags n and $t.
    void AdoptTables() {
        // The order of registration matters: the tests expect A at identifier 0 and S at 1.
        // Ownership of both tables passes to the control at the end, so a test that needs them
        // later goes through ServerTags and UserTags.
        auto server = std::make_unique<TagValueTable>();
        server->Init();
        server->Register("A");
        server->Register("S")->FValueType = kTextValueType;
        server->Find("A")->FCurrentNumber = 1.5;
        server->Find("S")->FCurrentText = "abc";
        auto user = std::make_unique<TagValueTable>();
        user->Init();
        user->Register("n")->FSecondNumber = 0;
        user->Find("n")->FCurrentNumber = 0;
        user->Register("$t")->FValueType = kTextValueType;
        Ctrl->AdoptScreenTables(std::move(server), std::move(user));
    }

    // Both flags are passed so that one helper serves methods and indexed property reads. A failed
    // call is recorded with EXPECT, because ASSERT cannot be used in a function that returns a
    // value; the test then goes on with whatever value came back.
    TVariant Call(const char *name, std::vector<TVariant> args = {}) {
        TInvokeResult result = Ctrl->Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
        EXPECT_TRUE(result.Ok()) << name << ": " << result.Description;
        return result.Value;
    }
    // The indexes come first in args and the new value last, as in {identifier, 3.5}.
    void PutIndexed(const char *name, std::vector<TVariant> args) {
        TInvokeResult result = Ctrl->Invoke(name, DISPATCH_PROPERTYPUT, args);
        EXPECT_TRUE(result.Ok()) << name << ": " << result.Description;
    }

    TAutoPtr<CKorvaneCtrl> Ctrl;
    std::vector<TFired> Fired;
};

// Callers can bind to a member by number instead of name, so a changed identifier would break them
// even with the name kept. The negative numbers are the ones OLE sets aside for standard members.
TEST_F(Control, DispatchIdentifiers) {
    struct {
        const char *Name;
        TDispId Id;
    } members[] = {{"CurrentDir", 1},       {"SRC", 4},           {"LineStreamTime", 17},
                   {"ReadyState", -525},    {"SetDispScale", 18}, {"UserTagValue", 37},
                   {"LoadKdaFile", 42},     {"KvSExecEvent", 43}, {"SetBAServer", 400},
                   {"SetGetBaHandle", 401}, {"AboutBox", -552}};
    for (const auto &m : members)
        EXPECT_EQ(Ctrl->GetIDOfName(m.Name), m.Id) << m.Name;
    EXPECT_EQ(Ctrl->EventInterface()->Find("UserTagChange")->Id, 3);
    EXPECT_EQ(Ctrl->EventInterface()->Find("ReadyStateChange")->Id, -609);
    EXPECT_EQ(Ctrl->Members().InterfaceName(), "_DKvWebScreen");
    // Read-only and put-only members refuse the other direction.
    TVariant value(int32_t{3});
    EXPECT_FALSE(Ctrl->Invoke("PLCTagCount", DISPATCH_PROPERTYPUT, std::span<TVariant>(&value, 1)).Ok());
    // The index is supplied, so the refusal comes from the direction of the call and not from a
    // missing argument.
    std::vector<TVariant> cursor{TVariant(int16_t{1})};
    EXPECT_EQ(Ctrl->Invoke("MouseCursor2", DISPATCH_PROPERTYGET, cursor).Code, DISP_E_MEMBERNOTFOUND);
}

// The connect callback a container gives (its number and context) is what a BA point without a
// connection asks.
TEST_F(Control, TheContainersBaCallbackIsAskedForAConnection) {
    // The callback keeps a reference to asked, so it has to be unregistered before this test
    // returns. Its answer of 0 is what AskConnection is expected to hand back.
    std::vector<int32_t> asked;
    const int32_t number = RegisterNumberedCallback([&](int32_t context) {
        asked.push_back(context);
        return 0;
    });
    // The bridge's handle and callback are not part of the control and outlive it. The handle is
    // zeroed so that no connection from elsewhere takes part, and the callback is reset below
    // before its number is given up.
    BaBridge::ConnectionHandle() = 0;
    Call("SetGetBaHandle", {TVariant(number), TVariant(int32_t{12})});
    EXPECT_EQ(BaBridge::AskConnection(), 0);
    EXPECT_EQ(asked, std::vector<int32_t>{12});
    BaBridge::SetConnectCallback(0, 0);
    UnregisterNumberedCallback(number);
}

TEST_F(Control, PropertyRules) {
    // Both times have a floor of 50: a put of 10 is accepted without an error and reads back as
    // 50.
    Ctrl->Put("BlinkTime", int16_t{10});
    EXPECT_EQ(Ctrl->Get("BlinkTime").AsInt32(), 50);
    Ctrl->Put("LineStreamTime", int16_t{10});
    EXPECT_EQ(Ctrl->Get("LineStreamTime").AsInt32(), 50);
    // SRC and Filename are two names for one value.
    Ctrl->Put("SRC", std::string("http://h/a.kda"));
    EXPECT_EQ(Ctrl->Get("Filename").AsText(), "http://h/a.kda");
    // The password can be put but not read back; the getter answers an empty text.
    Ctrl->Put("LoginPassword", std::string("secret"));
    EXPECT_EQ(Ctrl->Get("LoginPassword").AsText(), "");
    PutIndexed("MouseCursor", {TVariant(int16_t{15}), TVariant(std::string("hand.cur"))});
    // A file that gives no cursor leaves the default and reads back empty.
    EXPECT_EQ(Call("MouseCursor", {TVariant(int16_t{15})}).AsText(), "");
    // Without a document: the display members answer FALSE and the counts -1.
    EXPECT_FALSE(Call("SetDispScale", {TVariant(int16_t{200}), TVariant(int16_t{200})}).AsBoolean());
    // Without tables the tag counts are -1, which a caller can tell from a table with no tags; the
    // event count is plainly 0.
    EXPECT_EQ(Ctrl->Get("PLCTagCount").AsInt32(), -1);
    EXPECT_EQ(Ctrl->Get("UserTagCount").AsInt32(), -1);
    EXPECT_EQ(Ctrl->Get("EventCount").AsInt32(), 0);
    EXPECT_EQ(Call("EventData", {TVariant(0)}).AsText(), "");
    EXPECT_EQ(Call("UserData", {TVariant(0), TVariant(0)}).AsText(), "");
    // Still 100 although SetDispScale was called with 200 above: a refused call leaves the scale
    // alone.
    EXPECT_EQ(Ctrl->Get("DispScaleWidth").AsInt32(), 100);
    EXPECT_EQ(Ctrl->Get("DispX").AsInt32(), 0);
    EXPECT_EQ(Ctrl->Get("DispY").AsInt32(), 0);
    EXPECT_FALSE(Call("SetDispPos", {TVariant(int16_t{10}), TVariant(int16_t{10})}).AsBoolean());
    EXPECT_FALSE(Call("SetDispScalePos",
                      {TVariant(int16_t{200}), TVariant(int16_t{200}), TVariant(int16_t{0}), TVariant(int16_t{0})})
                     .AsBoolean());
    std::vector<TVariant> size{TVariant(int32_t{7}), TVariant(int32_t{7})};
    EXPECT_FALSE(Call("GetDispSize", size).AsBoolean());
    // TRUE is expected even though this test creates no a.kda, so the answer must not be read as
    // proof that a document is there.
    EXPECT_TRUE(
        Call("LoadKdaFile", {TVariant(std::string("a.kda")), TVariant(std::string()), TVariant(-1)}).AsBoolean());
    // The recorded messages are shared by the whole process, so they are emptied first to make the
    // about box the only entry.
    ClearRecordedMessages();
    Call("AboutBox");
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].Caption, "About KvWebScreen Control");
    EXPECT_EQ(RecordedMessages()[0].Text, "KvWebScreen Control, Version 6.1");
}

// The set given here is partial: Dlgtype, CurrentDir and KvWebServer are left out, and loading
// must still take the rest.
TEST_F(Control, PropertyExchange) {
    Ctrl->LoadProperties({{"Passward", TVariant(std::string("pw"))},
                          {"ID", TVariant(int16_t{7})},
                          {"SRC", TVariant(std::string("screens/main.kda"))},
                          {"DispWidth", TVariant(int16_t{150})},
                          {"DispHeight", TVariant(int16_t{150})}});
    EXPECT_EQ(Ctrl->Get("Filename").AsText(), "screens/main.kda");
    EXPECT_EQ(Ctrl->Get("LoginID").AsInt32(), 7);
    EXPECT_EQ(Ctrl->Get("DispScaleWidth").AsInt32(), 100); // no document: the scale stays
    // Saving writes all eight properties, whatever was loaded. Their names and order are pinned
    // exactly, including the spelling "Passward", since a property set is looked up by these
    // names.
    auto saved = Ctrl->SaveProperties();
    std::vector<std::string> names;
    for (const auto &[name, value] : saved)
        names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Passward", "ID", "Dlgtype", "CurrentDir", "KvWebServer", "SRC",
                                               "DispWidth", "DispHeight"}));
    // The loaded password "pw" is not written out again, and the loaded width and height of 150
    // are saved as 0 while no document is there.
    EXPECT_EQ(saved[0].second.AsText(), "");
    EXPECT_EQ(saved[6].second.AsInt32(), 0);
    EXPECT_EQ(saved[7].second.AsInt32(), 0);
}

TEST_F(Control, TagAccessorsByIdentifierAndName) {
    AdoptTables();
    EXPECT_EQ(Ctrl->Get("PLCTagCount").AsInt32(), 2);
    EXPECT_EQ(Call("PLCTagToID", {TVariant(std::string("A"))}).AsInt32(), 0);
    EXPECT_EQ(Call("PLCTagToID", {TVariant(std::string("Z"))}).AsInt32(), -1);
    EXPECT_EQ(Call("PLCTagtoName", {TVariant(1)}).AsText(), "S");
    EXPECT_EQ(Call("PLCTagNum", {TVariant(0)}).AsDouble(), 1.5);
    // Asking a text tag for its number gives 0 and does not try to convert the text.
    EXPECT_EQ(Call("PLCTagNum", {TVariant(1)}).AsDouble(), 0.0); // a text tag
    EXPECT_EQ(Call("PLCTagText", {TVariant(1)}).AsText(), "abc");
    EXPECT_EQ(Call("PLCTagType", {TVariant(1)}).AsInt32(), 5);
    // An identifier equal to the count is out of range.
    EXPECT_EQ(Call("PLCTagNum", {TVariant(2)}).AsDouble(), 0.0);
    EXPECT_EQ(Call("PLCTagType", {TVariant(2)}).AsInt32(), -1);
    EXPECT_EQ(Call("PLCTagtoName", {TVariant(2)}).AsText(), "");
    EXPECT_EQ(Call("UserTagToName", {TVariant(2)}).AsText(), "");
    EXPECT_EQ(Ctrl->Get("UserTagCount").AsInt32(), 2);
    // The identifier is looked up by name, so the check does not depend on where the user table
    // places $t.
    EXPECT_EQ(Call("UserTagType", {Call("UserTagToID", {TVariant(std::string("$t"))})}).AsInt32(), 5);
    EXPECT_EQ(Call("UserTagType", {TVariant(2)}).AsInt32(), -1);
    EXPECT_EQ(Call("UserTagType", {TVariant(-1)}).AsInt32(), -1);
    EXPECT_EQ(Call("UserTagNum", {TVariant(2)}).AsDouble(), 0.0);
    EXPECT_EQ(Call("UserTagText", {TVariant(2)}).AsText(), "");
    EXPECT_EQ(Call("PLCTagValue", {TVariant(std::string("S"))}).AsText(), "abc");
    // An unknown tag gives an empty variant here, unlike the typed accessors, which fall back to 0
    // or an empty text.
    EXPECT_TRUE(Call("PLCTagValue", {TVariant(7)}).IsEmpty());
    EXPECT_EQ(Call("UserCount", {TVariant(0)}).AsInt32(), -1);
}

TEST_F(Control, UserTagPutsFireUserTagChange) {
    AdoptTables();
    int32_t n = Call("UserTagToID", {TVariant(std::string("n"))}).AsInt32();
    int32_t t = Call("UserTagToID", {TVariant(std::string("$t"))}).AsInt32();
    // An unknown name gives -1, which would make the later puts miss without saying why, so the
    // test stops here.
    ASSERT_GE(n, 0);
    ASSERT_GE(t, 0);
    // The tag starts at 0, so 3.5 is a change and raises one event. Argument 1 is the identifier,
    // argument 2 is 0 for a numeric tag and argument 3 the new number.
    PutIndexed("UserTagNum", {TVariant(n), TVariant(3.5)});
    ASSERT_EQ(Fired.size(), 1u);
    EXPECT_EQ(Fired[0].Name, "UserTagChange");
    EXPECT_EQ(Fired[0].Args[1].AsInt32(), n);
    EXPECT_EQ(Fired[0].Args[2].AsInt32(), 0);
    EXPECT_EQ(Fired[0].Args[3].AsDouble(), 3.5);
    PutIndexed("UserTagNum", {TVariant(n), TVariant(3.5)}); // the same value: no event
    EXPECT_EQ(Fired.size(), 1u);
    PutIndexed("UserTagText", {TVariant(n), TVariant(std::string("x"))}); // a numeric tag: nothing
    EXPECT_EQ(Fired.size(), 1u);
    // A number put into a text tag is turned into text first, so the event carries "12" in
    // argument 4 and has 1 in argument 2.
    PutIndexed("UserTagValue", {TVariant(std::string("$t")), TVariant(12)});
    ASSERT_EQ(Fired.size(), 2u);
    EXPECT_EQ(Fired[1].Args[2].AsInt32(), 1);
    EXPECT_EQ(Fired[1].Args[4].AsText(), "12");
    EXPECT_EQ(Fired[1].Args[5].AsInt32(), 2);
    EXPECT_EQ(Call("UserTagText", {TVariant(t)}).AsText(), "12");
    // Still 3.5, which shows that the text put above changed nothing as well as raising no event.
    EXPECT_EQ(Call("UserTagValue", {TVariant(n)}).AsDouble(), 3.5);
}

TEST_F(Control, ANumberPutIntoATextUserTagKeepsItsWholePart) {
    AdoptTables();
    // The fraction is cut towards zero, not rounded: -2.75 gives "-2", and -0.5 gives "0" without
    // a minus sign. The large values rule out a conversion through an integer type: 4.3e9 is
    // beyond 32 bits and 1e20 beyond 64. Values that are not finite give an empty text.
    struct {
        double Value;
        const char *Text;
    } cases[] = {{-2.75, "-2"},
                 {-0.5, "0"},
                 {4.3e9, "4300000000"},
                 {-4.3e9, "-4300000000"},
                 {1e20, "100000000000000000000"},
                 {std::nan(""), ""},
                 {HUGE_VAL, ""},
                 {-HUGE_VAL, ""}};
    // All cases write to the same tag, so the empty text after NaN also proves that the put
    // replaced the long number of the case before it.
    for (const auto &c : cases) {
        PutIndexed("UserTagValue", {TVariant(std::string("$t")), TVariant(c.Value)});
        EXPECT_EQ(Call("UserTagValue", {TVariant(std::string("$t"))}).AsText(), c.Text) << c.Value;
    }
}

// The text limits of the user tags count characters: a Japanese text is not cut at a third.
TEST_F(Control, UserTagTextLimitsCountCharacters) {
    AdoptTables();
    int32_t t = Call("UserTagToID", {TVariant(std::string("$t"))}).AsInt32();
    ASSERT_GE(t, 0);
    auto repeat = [](const std::string &unit, size_t n) {
        std::string text;
        for (size_t i = 0; i < n; ++i)
            text += unit;
        return text;
    };
    // Each unit is one character of three UTF-8 bytes. The 300 characters are cut to 255, which is
    // 765 bytes; a limit of 255 bytes would have left only 85 characters.
    PutIndexed("UserTagText", {TVariant(t), TVariant(repeat("\xE3\x81\x82", 300))});
    EXPECT_EQ(Call("UserTagText", {TVariant(t)}).AsText(), repeat("\xE3\x81\x82", 255));
    PutIndexed("UserTagText", {TVariant(t), TVariant(repeat("a", 256))});
    EXPECT_EQ(Call("UserTagText", {TVariant(t)}).AsText(), repeat("a", 255));
    // UserTagValue has a smaller limit than UserTagText: 70 characters are cut to 64. The runs of
    // 256 and 65 single-byte characters test each limit at one past its end.
    PutIndexed("UserTagValue", {TVariant(std::string("$t")), TVariant(repeat("\xE6\xB0\xB4", 70))});
    EXPECT_EQ(Call("UserTagValue", {TVariant(std::string("$t"))}).AsText(), repeat("\xE6\xB0\xB4", 64));
    PutIndexed("UserTagValue", {TVariant(std::string("$t")), TVariant(repeat("b", 65))});
    EXPECT_EQ(Call("UserTagValue", {TVariant(std::string("$t"))}).AsText(), repeat("b", 64));
}

} // namespace

// Failed writes are logged, stamped with the control's clock, into the user's own folder and
// only while the log file is there.
TEST_F(Control, WriteErrorsGoToTheUserLogWhileItExists) {
    TTempFolder state;
    // The environment variable moves the user's folder into the temporary one. It holds for the
    // whole process and is therefore removed at the end.
    setenv("KORVANE_USER_APPDATA", state.Path().c_str(), 1);
    const std::string log = "KvRUN_WRITE_ERROR_LOG.txt";
    Ctrl->WriteLogClock = [] { return EncodeDate(2031, 1, 5) + EncodeTime(10, 20, 30); };
    ClearRecordedMessages();
    // This failed write must not create the log file; the same call is repeated below once the
    // file exists, and only that one is logged.
    EXPECT_EQ(Ctrl->WriteTag(nullptr, 1, 0, "", "", ""), -1);
    EXPECT_FALSE(std::filesystem::exists(state.File(log)));
    state.Write(log, "kept\n");
    EXPECT_EQ(Ctrl->WriteTag(nullptr, 1, 0, "", "", ""), -1);
    // Each failed WriteTag also shows a message, whether or not it is logged. The second message,
    // at index 1, is the one whose text the log repeats.
    ASSERT_EQ(RecordedMessages().size(), 2u);
    EXPECT_NE(Ctrl->WriteValues(1, 7, "", 2.5, 12), 0);
    // New lines are added after the existing content. The message text is converted because the
    // log is kept in ANSI, and the last argument of WriteValues, 12, appears in its line.
    EXPECT_EQ(state.Read(log), "kept\n" + Utf8ToAnsi("2031/01/05 10:20:30 " + RecordedMessages()[1].Text + "\n") +
                                   "2031/01/05 10:20:30 Write Error at 12 ::\n");
    unsetenv("KORVANE_USER_APPDATA");
}

// An action list the server does not take is reported like a single write, as the write-error
// log's line for its tags.
TEST_F(Control, AnActionListTheServerDoesNotTakeIsReported) {
    AdoptTables();
    // The indexes are set by hand because no session assigns them here. They differ from the table
    // positions 0 and 1, so the 7 in the log can only have come from FIndex.
    Ctrl->ServerTags()->Find("A")->FIndex = 7; // the ids a session would have given
    Ctrl->ServerTags()->Find("S")->FIndex = 8;
    TTempFolder state;
    setenv("KORVANE_USER_APPDATA", state.Path().c_str(), 1);
    const std::string log = "KvRUN_WRITE_ERROR_LOG.txt";
    // An empty file is enough to turn the logging on.
    state.Write(log, "");
    Ctrl->WriteLogClock = [] { return EncodeDate(2031, 1, 5) + EncodeTime(10, 20, 30); };
    std::string target = "[A]", value = "5";
    // RunActions is given raw pointers, so these owners must outlive the call. Both texts are
    // compiled against the control's own tables, which ties [A] to the tag that was given index 7
    // above.
    std::unique_ptr<CompiledExpression> compiledTarget, compiledValue;
    CompileExpression(target, compiledTarget, *Ctrl->ServerTags(), *Ctrl->UserTags(), cmBind);
    CompileExpression(value, compiledValue, *Ctrl->ServerTags(), *Ctrl->UserTags(), cmBind);
    ASSERT_TRUE(compiledTarget && compiledValue);
    // Without a server link nothing can be written.
    Ctrl->RunActions({{compiledTarget.get(), compiledValue.get(), "A"}}, {}, nullptr);
    // The action's tag is written as index and name, 7(A), and the missing link shows as code
    // 30001. S is not a target and does not appear.
    EXPECT_EQ(state.Read(log), "2031/01/05 10:20:30 Write Error at 30001 ::7(A) \n");
    unsetenv("KORVANE_USER_APPDATA");
}
