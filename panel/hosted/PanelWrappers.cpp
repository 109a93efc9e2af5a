/*
 * Ties a wrapper to one row of the class table, creates the control from that row's class id and
 * passes member calls to it by dispatch id. The constructor fixes the row, Create supplies the
 * control, and InvokeHelper needs both: the row to check a call, the control to carry it out. A
 * mismatch with the table throws std::logic_error, a refusal by the control EDispatchException.
 */
#include "panel/hosted/PanelWrappers.h"

#include "platform/com/AutoObject.h"

#include <stdexcept>

namespace Panel {

CPanelWrapper::CPanelWrapper(const char *wrapper) : FClass(PanelWrapperClassOf(wrapper)) {
    if (!FClass)
        throw std::logic_error(std::string("no panel wrapper ") + wrapper);
}

bool CPanelWrapper::IsKindOf(const char *wrapper) const {
    return std::string(FClass->Wrapper) == wrapper;
}

bool CPanelWrapper::Create(const char *, const std::string &windowName, bool visible, const TRect &rect,
                           QWidget *parent, int id, std::string &error) {
    if (!FControl.Create(FClass->ClassId, parent, rect, windowName, id, error))
        return false;
    FControl.Widget()->setVisible(visible);
    return true;
}

TVariant CPanelWrapper::Site(const std::shared_ptr<TClientSite> &site) {
    // A missing site still travels as an argument, an empty object pointer, so the argument count
    // stays right.
    if (!site)
        return TVariant(TAutoPtr<TAutoObject>());
    return TVariant(TAutoPtr<TAutoObject>(MakeAuto<TClientSiteObject>(site)));
}

TVariant CPanelWrapper::InvokeHelper(TDispId id, TPanelCall call, std::vector<TVariant> args) {
    const TPanelMember *member = PanelMemberOf(*FClass, id, call);
    // This check comes before the test for a control, so a wrong id, kind or count throws even
    // when no control exists.
    if (!member || PanelArgCount(*member) != int(args.size()))
        throw std::logic_error(std::string(FClass->Wrapper) + " has no member " + std::to_string(id) + " of " +
                               std::to_string(args.size()) + " arguments");
    TAutoObject *object = FControl.Object();
    if (!object)
        return TVariant();
    const TInvokeFlags flags = call == TPanelCall::PropertyPut ? DISPATCH_PROPERTYPUT
                               : call == TPanelCall::Method    ? DISPATCH_METHOD
                                                               : TInvokeFlags(DISPATCH_METHOD | DISPATCH_PROPERTYPUT);
    const TInvokeResult result = object->Invoke(id, flags, std::span<TVariant>(args));
    if (!result.Ok()) {
        // The result code supplies the text when the control gives no description.
        std::string text = result.Description.empty() ? ResultText(result.Code) : result.Description;
        throw EDispatchException(std::string(FClass->Control) + " member " + std::to_string(id) + ": " + text,
                                 result.Code, text);
    }
    return result.Value;
}

} // namespace Panel
