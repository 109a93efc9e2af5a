// Dispatch through member tables and event firing through the connection point.
#include "platform/com/AutoObject.h"

#include <atomic>

namespace {

// Atomic, so objects can be created and destroyed on different threads without losing count.
std::atomic<long> GLiveObjects{0};

// An argError of -1 means that no single argument is to blame.
TInvokeResult Failure(HRESULT code, std::string source, std::string description, int argError = -1) {
    TInvokeResult result;
    result.Code = code;
    result.Source = std::move(source);
    result.Description = std::move(description);
    result.ArgError = argError;
    return result;
}

// Words the accepted argument count for error messages: "1 argument" when one is required and none
// is optional, "1 to 3 arguments" when two more are optional.
std::string CountText(const TMember &member) {
    std::size_t low = member.RequiredCount(), high = member.Params.size();
    if (low == high)
        return std::to_string(low) + (low == 1 ? " argument" : " arguments");
    return std::to_string(low) + " to " + std::to_string(high) + " arguments";
}

} // namespace

long LiveObjectCount() {
    return GLiveObjects.load();
}

TAutoObject::TAutoObject() {
    GLiveObjects.fetch_add(1);
}
TAutoObject::~TAutoObject() {
    GLiveObjects.fetch_sub(1);
}

TDispId TAutoObject::GetIDOfName(std::string_view name) const {
    const TMember *member = Members().Find(name);
    return member ? member->Id : DISPID_UNKNOWN;
}

// The first name is the member and the others are its parameters, whose ids are their positions:
// for a member with parameters Row and Col, asking for the member and Col gives its dispatch id
// and 1. A parameter name that is not found keeps DISPID_UNKNOWN and makes the result an error,
// but the remaining names are still resolved.
HRESULT TAutoObject::GetIDsOfNames(const std::vector<std::string> &names, std::vector<TDispId> &ids) const {
    ids.assign(names.size(), DISPID_UNKNOWN);
    if (names.empty())
        return E_INVALIDARG;
    const TMember *member = Members().Find(names[0]);
    if (!member)
        return DISP_E_UNKNOWNNAME;
    ids[0] = member->Id;
    HRESULT result = S_OK;
    for (std::size_t i = 1; i < names.size(); ++i) {
        for (std::size_t p = 0; p < member->Params.size(); ++p)
            if (SameNameNoCase(member->Params[p].Name, names[i]))
                ids[i] = static_cast<TDispId>(p);
        if (ids[i] == DISPID_UNKNOWN)
            result = DISP_E_UNKNOWNNAME;
    }
    return result;
}

// An unknown id is reported as DISP_E_MEMBERNOTFOUND, while the overload below reports an unknown
// name as DISP_E_UNKNOWNNAME. Both hand over to InvokeMember once the member is found.
TInvokeResult TAutoObject::Invoke(TDispId id, TInvokeFlags flags, std::span<TVariant> args) {
    const TMember *member = Members().Find(id);
    if (!member)
        return Failure(DISP_E_MEMBERNOTFOUND, Members().InterfaceName(),
                       Members().InterfaceName() + " has no member with dispatch id " + std::to_string(id));
    return InvokeMember(*member, flags, args);
}

TInvokeResult TAutoObject::Invoke(std::string_view name, TInvokeFlags flags, std::span<TVariant> args) {
    const TMember *member = Members().Find(name);
    if (!member)
        return Failure(DISP_E_UNKNOWNNAME, Members().InterfaceName(),
                       Members().InterfaceName() + " has no member named " + std::string(name));
    return InvokeMember(*member, flags, args);
}

// Picks the handler from the member's kind and the flags, checks the argument count before calling
// it, and turns whatever the handler throws into a result. Callers therefore test the result and
// need no try block around a failing member.
TInvokeResult TAutoObject::InvokeMember(const TMember &member, TInvokeFlags flags, std::span<TVariant> args) {
    const std::string &source = Members().InterfaceName();
    // A member may drop the caller's last reference (a sink releasing the control); the object
    // stays until the call is over. An object nobody holds yet is not adopted here.
    TAutoPtr<TAutoObject> keep = RefCount() > 0 ? TAutoPtr<TAutoObject>(this) : nullptr;
    TInvokeResult result;
    result.Source = source;
    // Callers may combine flags. Where put and get are both set, a property is assigned and not
    // read, since the put branch is tested first.
    bool wantsPut = (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    bool wantsGet = (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0;
    try {
        // A method with PutWith is a property with indexes. The assigned value comes on top of the
        // parameters, so two indexes need exactly three arguments, and none of them may be left
        // out.
        if (member.Kind == TMemberKind::Method && wantsPut && member.PutWith) {
            if (args.size() != member.Params.size() + 1)
                return Failure(DISP_E_BADPARAMCOUNT, source,
                               member.Name + " takes " + CountText(member) + " and a value, not " +
                                   std::to_string(args.size()) + " arguments");
            member.PutWith(*this, args);
        } else if (member.Kind == TMemberKind::Method) {
            if (!wantsGet)
                return Failure(DISP_E_MEMBERNOTFOUND, source, member.Name + " is a method and cannot be assigned");
            if (!member.Call)
                return Failure(DISP_E_MEMBERNOTFOUND, source, member.Name + " can only be assigned");
            // Optional parameters may be missing at the end, so any count from the required one up
            // to the full list is accepted. The handler has to cope with the shorter span.
            if (args.size() < member.RequiredCount() || args.size() > member.Params.size())
                return Failure(DISP_E_BADPARAMCOUNT, source,
                               member.Name + " takes " + CountText(member) + ", not " + std::to_string(args.size()));
            member.Call(*this, args, result.Value);
        } else if (wantsPut) {
            if (!member.CanPut)
                return Failure(DISP_E_MEMBERNOTFOUND, source, "property " + member.Name + " is read-only");
            if (args.size() != 1)
                return Failure(DISP_E_BADPARAMCOUNT, source,
                               "property " + member.Name + " takes one value, not " + std::to_string(args.size()));
            member.Put(*this, args[0]);
        } else if (wantsGet) {
            if (!member.CanGet)
                return Failure(DISP_E_MEMBERNOTFOUND, source, "property " + member.Name + " is write-only");
            if (!args.empty())
                return Failure(DISP_E_BADPARAMCOUNT, source,
                               "property " + member.Name + " takes no arguments, not " + std::to_string(args.size()));
            // A property's getter is kept in Call, the same slot as a method's body, and gets an
            // empty argument list.
            member.Call(*this, args, result.Value);
        } else {
            return Failure(E_INVALIDARG, source, member.Name + ": no invoke kind given");
        }
    } catch (const EArgumentError &error) {
        // Handled apart from other exceptions because it knows which argument was wrong, and that
        // position is passed on in the result.
        return Failure(DISP_E_TYPEMISMATCH, source, member.Name + ": " + error.what(),
                       static_cast<int>(error.Position()));
    } catch (const std::exception &error) {
        return Failure(DISP_E_EXCEPTION, source, error.what());
    } catch (...) {
        // Catches what is not a std::exception, so that nothing a handler throws passes through
        // Invoke. There is no text to report, so the member's name has to do.
        return Failure(DISP_E_EXCEPTION, source, member.Name + " raised an unknown exception");
    }
    return result;
}

namespace {

// Turns a failed result back into an exception for Get, Put and CallWith. The general text for the
// code is used only when the member gave no description.
[[noreturn]] void ThrowResult(const TInvokeResult &result) {
    throw EAutomationError(result.Code, result.Description.empty() ? ResultText(result.Code) : result.Description);
}

} // namespace

TVariant TAutoObject::Get(std::string_view property) {
    TInvokeResult result = Invoke(property, DISPATCH_PROPERTYGET);
    if (!result.Ok())
        ThrowResult(result);
    return result.Value;
}

void TAutoObject::Put(std::string_view property, const TVariant &value) {
    // Invoke takes a span of changeable variants, so the caller's constant value is copied first.
    TVariant argument = value;
    TInvokeResult result = Invoke(property, DISPATCH_PROPERTYPUT, std::span<TVariant>(&argument, 1));
    if (!result.Ok())
        ThrowResult(result);
}

// Passes both flags because a call by name may mean a method or a property read; InvokeMember
// decides by the member's kind. The arguments are the caller's own vector, so a value that the
// member writes into one of them is seen by the caller afterwards.
TVariant TAutoObject::CallWith(std::string_view method, std::vector<TVariant> &args) {
    TInvokeResult result = Invoke(method, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args);
    if (!result.Ok())
        ThrowResult(result);
    return result.Value;
}

int TAutoObject::Advise(TEventCallback sink) {
    int cookie = FEvents.Advise(std::move(sink));
    // Called after the sink has been added, so code that reacts to it already finds the new sink
    // in place.
    SinksChanged();
    return cookie;
}

bool TAutoObject::Unadvise(int cookie) {
    // A cookie that is not connected changes nothing, so SinksChanged is not called.
    if (!FEvents.Unadvise(cookie))
        return false;
    SinksChanged();
    return true;
}

// An object without an event table is treated like one that lacks the event. Both are mistakes in
// the firing class, hence a logic_error and not an automation result.
void TAutoObject::FireEvent(std::string_view name, std::vector<TVariant> &args) {
    const TEventTable *events = EventInterface();
    const TEventInfo *event = events ? events->Find(name) : nullptr;
    if (!event)
        throw std::logic_error(Members().InterfaceName() + " fires undeclared event " + std::string(name));
    FireInfo(*event, args);
}

void TAutoObject::FireEvent(TDispId id, std::vector<TVariant> &args) {
    const TEventTable *events = EventInterface();
    const TEventInfo *event = events ? events->Find(id) : nullptr;
    if (!event)
        throw std::logic_error(Members().InterfaceName() + " fires undeclared event id " + std::to_string(id));
    FireInfo(*event, args);
}

// Count and types are checked before looking for sinks, so a wrongly fired event fails even when
// nobody listens. The converted values replace the caller's arguments, and the sinks receive those
// same variants.
void TAutoObject::FireInfo(const TEventInfo &event, std::vector<TVariant> &args) {
    if (args.size() != event.Params.size())
        throw std::logic_error(event.Name + " fired with " + std::to_string(args.size()) + " arguments; it has " +
                               std::to_string(event.Params.size()));
    for (std::size_t i = 0; i < args.size(); ++i)
        args[i] = event.Params[i].Convert(args[i]);
    if (!HasEventSinks())
        return;
    // A sink may release the object while the event is being delivered. With a count of zero no
    // reference is taken, because giving it back would destroy an object that its creator has yet
    // to hold.
    TAutoPtr<TAutoObject> keep = RefCount() > 0 ? TAutoPtr<TAutoObject>(this) : nullptr;
    FEvents.Fire(event, args);
}
