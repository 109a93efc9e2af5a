// TAutoObject: the base of every automation object and control. Its dispatch interface is its
// member table (reached by name or dispatch id through GetIDsOfNames and Invoke), its event
// interface an event table with a connection point. Invoke never throws: a wrong argument
// count, an argument that does not convert and an exception raised by the member all come
// back as an error result with a text, as EXCEPINFO does.
#pragma once

#include "platform/com/AutoPtr.h"
#include "platform/com/ComResult.h"
#include "platform/com/ConnectionPoint.h"
#include "platform/com/MemberTable.h"
#include "platform/com/Variant.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TClientSite;
class TControl;

struct TInvokeResult {
    HRESULT Code = S_OK;
    TVariant Value;          // the result of a method or property get
    int ArgError = -1;       // with DISP_E_TYPEMISMATCH: the argument's position, 0 = first
    std::string Description; // what went wrong, for the caller's message
    std::string Source;      // the interface that answered
    bool Ok() const { return Succeeded(Code); }
};

class TAutoObject : public TRefCounted {
public:
    TAutoObject();
    ~TAutoObject() override;

    virtual const TMemberTable &Members() const = 0;
    // The event interface, or nullptr for an object without events.
    virtual const TEventTable *EventInterface() const { return nullptr; }
    // The control behind this object, or nullptr (a plain automation object).
    virtual TControl *AsControl() { return nullptr; }
    // The client site this object stands for, or nullptr: how a site handed over as an
    // automation object argument (SetClientSite2 and the like) is recognised.
    virtual std::shared_ptr<TClientSite> AsClientSite() const { return nullptr; }

    // DISPID_UNKNOWN for a name the object does not have.
    TDispId GetIDOfName(std::string_view name) const;
    // names[0] is a member, the others its parameters (ids are their positions); answers
    // DISP_E_UNKNOWNNAME, with DISPID_UNKNOWN in place of each name not found.
    HRESULT GetIDsOfNames(const std::vector<std::string> &names, std::vector<TDispId> &ids) const;

    // args in call order (the first parameter first); in/out arguments are updated in place.
    TInvokeResult Invoke(TDispId id, TInvokeFlags flags, std::span<TVariant> args = {});
    TInvokeResult Invoke(std::string_view name, TInvokeFlags flags, std::span<TVariant> args = {});

    // Conveniences for C++ callers: EAutomationError with the result's description on failure.
    TVariant Get(std::string_view property);
    void Put(std::string_view property, const TVariant &value);
    TVariant CallWith(std::string_view method, std::vector<TVariant> &args);
    template <class... A> TVariant Call(std::string_view method, A &&...args) {
        std::vector<TVariant> list{TVariant(std::forward<A>(args))...};
        return CallWith(method, list);
    }

    // The connection point of EventInterface(); see TConnectionPoint.
    int Advise(TEventCallback sink);
    bool Unadvise(int cookie);
    bool HasEventSinks() const { return FEvents.SinkCount() > 0; }

    // Fires a declared event synchronously to every sink, its arguments converted to the
    // declared kinds; afterwards args hold what the sinks left in in/out parameters.
    // std::logic_error for an event the interface does not declare or a wrong argument count
    // (a fault of the control), EVariantError for an argument that does not convert.
    void FireEvent(std::string_view name, std::vector<TVariant> &args);
    void FireEvent(TDispId id, std::vector<TVariant> &args);
    template <class... A> void Fire(std::string_view name, A &&...args) {
        std::vector<TVariant> list{TVariant(std::forward<A>(args))...};
        FireEvent(name, list);
    }

protected:
    // Called after a sink was attached or detached.
    virtual void SinksChanged() {}

private:
    TInvokeResult InvokeMember(const TMember &member, TInvokeFlags flags, std::span<TVariant> args);
    void FireInfo(const TEventInfo &event, std::vector<TVariant> &args);

    TConnectionPoint FEvents;
};

// The automation objects alive in this module (each module links its own copy of the layer);
// DllCanUnloadNow answers from it.
long LiveObjectCount();
