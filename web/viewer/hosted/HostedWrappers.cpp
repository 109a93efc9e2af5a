/*
 * Creates hosted controls from the class entry that belongs to a wrapper's name and passes the
 * typed member calls on to them. The constructor looks the entry up, Create uses its class id to
 * make the control, and after that each call goes through InvokeHelper, which turns failures into
 * exceptions. Create must therefore succeed before a member is called. Events run the other way,
 * from the control through a handler to the owner's callback.
 */
#include "web/viewer/hosted/HostedWrappers.h"

#include "platform/com/AutoObject.h"

#include <stdexcept>

CHostedWrapper::CHostedWrapper(const char *wrapper) : FClass(WrapperClassOf(wrapper)) {
    if (!FClass)
        throw std::logic_error(std::string("no hosted wrapper ") + wrapper);
}

CHostedWrapper::~CHostedWrapper() = default;

bool CHostedWrapper::Create(const std::string &windowName, bool visible, QWidget *parent, const TRect &rect, int id,
                            std::string &error) {
    if (!FControl.Create(FClass->ClassId, parent, rect, windowName, id, error))
        return false;
    FControl.Widget()->setVisible(visible);
    return true;
}

TVariant CHostedWrapper::Site(const std::shared_ptr<TClientSite> &site) {
    return TVariant(TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(site)));
}

// Only PropertyPut selects a property write; other call kinds go out as methods. The error text
// prefers the control's own description and falls back to the text of the result code.
TVariant CHostedWrapper::InvokeHelper(TDispId id, TWrapperCall call, std::vector<TVariant> args) {
    TAutoObject *object = FControl.Object();
    const std::string member = std::string(FClass->Wrapper) + " member " + std::to_string(id);
    if (!object)
        throw EDispatchException(member + ": the control has no window", E_FAIL);
    const TInvokeResult result = object->Invoke(
        id, call == TWrapperCall::PropertyPut ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD, std::span<TVariant>(args));
    if (!result.Ok())
        throw EDispatchException(member + ": " + (result.Description.empty() ? ResultText(result.Code) : result.Description),
                                 result.Code);
    return result.Value;
}

int32_t CipropsapiCtrl::Int(TDispId id, std::initializer_list<int32_t> args) {
    std::vector<TVariant> list;
    for (int32_t a : args)
        list.emplace_back(a);
    return InvokeHelper(id, TWrapperCall::Method, std::move(list)).AsInt32();
}

// Hides the base's Create, which is not virtual: called through a CHostedWrapper reference, the
// control would come up without its event handler.
bool CKvGWHelp::Create(const std::string &windowName, bool visible, QWidget *parent, const TRect &rect, int id,
                       std::string &error) {
    if (!CHostedWrapper::Create(windowName, visible, parent, rect, id, error))
        return false;
    Object()->Advise([this](const std::string &, TDispId event, std::span<TVariant> args) {
        // Other events, and an event 1 with fewer than four arguments, are dropped.
        if (event == 1 && args.size() >= 4)
            OnControlEvent(args[0].AsInt32(), args[1].AsInt32(), args[2].AsText(), args[3].AsText());
    });
    return true;
}

bool CKvGWHelp::OnControlEvent(int32_t owner, int32_t value, const std::string &a, const std::string &b) {
    if (owner == FOwnerId && FCallback)
        FCallback(GetSafeHwnd() ? GetSafeHwnd()->parentWidget() : nullptr, value, a, b);
    return true;
}
