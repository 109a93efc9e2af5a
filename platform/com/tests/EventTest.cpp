// Events through connection points: several sinks, declared kinds, in/out arguments, and sinks
// that come and go while an event is being fired.
#include "platform/com/AutoObject.h"

#include <gtest/gtest.h>

namespace {

// Stands in for a control: its event table mixes converted dates and texts, an in/out number and
// an argument of any type, so the tests can reach each way an argument is passed.
class TSource : public TAutoObject {
public:
    // The table is a function static, built on the first call and shared by later ones, so the
    // returned reference stays valid for as long as callers need it.
    const TMemberTable &Members() const override {
        static const TMemberTable table = TMemberTable("ISource").Method("Raise", 1, &TSource::Raise, {"text"});
        return table;
    }
    // Returns the address of a function static, so pointers found in it, such as the result of
    // Find, outlive the call. The ids are given out of order on purpose of the test data: lookup
    // goes by name or id, not by position.
    const TEventTable *EventInterface() const override {
        static const TEventTable events =
            TEventTable("ISourceEvents")
                .Event("OnSetData", 1, {TParam::In("fromDate", TVarType::Date), TParam::In("toDate", TVarType::Date)})
                .Event("OnDoEvent", 210, {TParam::In("Event", TVarType::Text), TParam::In("UserDef", TVarType::Text)})
                .Event("OnKeyPress", 207, {TParam::InOut("Key", TVarType::Int16)})
                .Event("OnAny", 3, {TParam::Any("Value")});
        return &events;
    }
    int FSinkChanges = 0;

private:
    // The event declares two parameters and a wrong count throws, so the second one is passed as
    // an empty text instead of being left out.
    void Raise(const std::string &text) { Fire("OnDoEvent", text, ""); }
    void SinksChanged() override { ++FSinkChanges; }
};

struct TRecorded {
    std::string Name;
    TDispId Id;
    std::vector<TVariant> Args;
};

TEST(Events, ReachEverySinkWithDeclaredKinds) {
    TAutoPtr<TSource> source = MakeAuto<TSource>();
    std::vector<TRecorded> first, second;
    // The span only views the arguments of the running event, so the sink copies them into a
    // vector of its own before it returns.
    int a = source->Advise([&](const std::string &name, TDispId id, std::span<TVariant> args) {
        first.push_back({name, id, {args.begin(), args.end()}});
    });
    int b = source->Advise([&](const std::string &name, TDispId id, std::span<TVariant> args) {
        second.push_back({name, id, {args.begin(), args.end()}});
    });
    EXPECT_NE(a, b);
    EXPECT_EQ(source->FSinkChanges, 2);
    EXPECT_TRUE(source->HasEventSinks());

    // Both arguments become dates, whatever the caller passed: the number 45000.0 is taken as a
    // day count, and the text, noon of 2023/03/15, becomes day 45000 plus half a day, 45000.5.
    source->Fire("OnSetData", 45000.0, "2023/03/15 12:00:00");
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].Name, "OnSetData");
    EXPECT_EQ(first[0].Id, 1);
    EXPECT_EQ(first[0].Args, (std::vector<TVariant>{TVariant::FromDate(45000.0), TVariant::FromDate(45000.5)}));
    EXPECT_EQ(second.size(), 1u);

    std::vector<TVariant> args{TVariant(5), TVariant(true)};
    // Firing by id goes through the same table as firing by name: 210 finds OnDoEvent, whose
    // parameters are texts, so 5 arrives as "5" and true as "True".
    source->FireEvent(210, args);
    EXPECT_EQ(first.back().Name, "OnDoEvent");
    EXPECT_EQ(first.back().Args, (std::vector<TVariant>{TVariant("5"), TVariant("True")}));

    // A method that fires reaches the sinks during Invoke.
    EXPECT_EQ(source->Call("Raise", "jump"), TVariant());
    EXPECT_EQ(second.back().Args[0], TVariant("jump"));

    // The first Unadvise returns true and a repeat with the same id returns false, so detaching
    // twice is harmless.
    EXPECT_TRUE(source->Unadvise(a));
    EXPECT_FALSE(source->Unadvise(a));
    source->Fire("OnAny", TVariant::Null());
    // The first sink stays at three events, OnSetData and two OnDoEvent, because it left before
    // OnAny. The second has those three and OnAny, which makes four.
    EXPECT_EQ(first.size(), 3u);
    EXPECT_EQ(second.size(), 4u);
    // A parameter of any type is not converted, so Null arrives as Null.
    EXPECT_EQ(second.back().Args[0], TVariant::Null());
}

TEST(Events, ReturnInOutArgumentsToTheControl) {
    TAutoPtr<TSource> source = MakeAuto<TSource>();
    // The sinks write into the span itself, so a later sink sees what an earlier one left there.
    source->Advise([](const std::string &, TDispId, std::span<TVariant> args) {
        args[0] = TVariant(std::int16_t(args[0].AsInt16() + 1));
    });
    source->Advise([](const std::string &, TDispId, std::span<TVariant> args) {
        args[0] = TVariant(std::int16_t(args[0].AsInt16() * 10));
    });
    std::vector<TVariant> key{TVariant(6)};
    source->FireEvent("OnKeyPress", key);
    // The steps are 6 + 1 = 7, then 7 * 10 = 70. The reverse order would give 61, so the result
    // also pins that sinks run in the order they were attached.
    EXPECT_EQ(key[0], TVariant(std::int16_t{70}));
}

TEST(Events, SurviveSinksDetachingAndAttachingDuringAFire) {
    TAutoPtr<TSource> source = MakeAuto<TSource>();
    std::vector<std::string> calls;
    // Declared before the sinks because the lambdas capture them by reference; the ids are filled
    // in when Advise returns and are read when the event fires.
    int second = 0, third = 0;
    source->Advise([&](const std::string &, TDispId, std::span<TVariant>) {
        calls.push_back("first");
        source->Unadvise(second); // detaches a sink not yet called
        source->Advise([&](const std::string &, TDispId, std::span<TVariant>) { calls.push_back("late"); });
    });
    second = source->Advise([&](const std::string &, TDispId, std::span<TVariant>) { calls.push_back("second"); });
    // Detaches itself while it is running and then throws, so one call covers both a sink list
    // that shrinks under the loop and a failure that must not reach the code that fired.
    third = source->Advise([&](const std::string &, TDispId, std::span<TVariant>) {
        calls.push_back("third");
        source->Unadvise(third); // detaches itself
        throw std::runtime_error("sink failure stays in the sink");
    });
    source->Fire("OnAny", 1);
    // "second" is missing because it was detached before its turn, and "late" because a sink
    // attached during a fire waits for the next one. "third" still ran after the list had changed.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));
    calls.clear();
    source->Fire("OnAny", 2);
    // The first sink attaches another "late" during this fire as well, yet one is recorded: the
    // new one again has to wait.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "late"}));
}

TEST(Events, KeepTheSourceAliveWhenASinkDropsIt) {
    TAutoPtr<TSource> holder = MakeAuto<TSource>();
    // A plain pointer that holds no reference. Once the sink resets holder, nothing in the test
    // keeps the object, so Fire needs a reference of its own until it returns, and source must not
    // be used after that.
    TSource *source = holder.Get();
    bool called = false;
    source->Advise([&](const std::string &, TDispId, std::span<TVariant>) {
        holder.Reset(); // the container lets go of the control inside the event
        called = true;
    });
    source->Fire("OnAny", 1);
    EXPECT_TRUE(called);
    EXPECT_FALSE(holder);
}

TEST(Events, RefuseUndeclaredEventsAndWrongCounts) {
    TAutoPtr<TSource> source = MakeAuto<TSource>();
    EXPECT_THROW(source->Fire("OnMissing"), std::logic_error);
    // One argument for two parameters is refused as a logic error, just like an unknown name or
    // id.
    EXPECT_THROW(source->Fire("OnSetData", 1.0), std::logic_error);
    std::vector<TVariant> none;
    EXPECT_THROW(source->FireEvent(99, none), std::logic_error);
    // The count is right here but the texts are no dates, so the failure is the conversion's
    // EVariantError and not a logic error.
    EXPECT_THROW(source->Fire("OnSetData", "soon", "later"), EVariantError);
    EXPECT_EQ(source->EventInterface()->Find("OnSetData")->Signature(), "OnSetData(fromDate: Date, toDate: Date)");
}

} // namespace
