/*
 * Builds controls from the panel wrapper class tables and registers them as class objects, so that
 * code under test creates them in place of the real ones. Each table member becomes a property or
 * method whose handler passes its arguments to Record. Record either throws a refusal planned for
 * that member or appends one line of text to the shared list of calls. Calls and refusals are
 * process-wide, so tests that read the list see the calls of all controls in order. A
 * TRecordingControls object must stay alive while controls are created.
 */
#include "RecordingControls.h"

#include "platform/com/Control.h"

#include <QWidget>

#include <map>

namespace {

// Planned failures by wrapper and dispatch id, each good for one call.
std::map<std::pair<std::string, TDispId>, std::string> &Refusals() {
    static std::map<std::pair<std::string, TDispId>, std::string> refusals;
    return refusals;
}

// Objects have no text to compare, so they are told apart only by whether they offer a client
// site. An empty variant reads as absent, which keeps an omitted argument visible in the line.
std::string ArgumentText(const TVariant &v) {
    if (v.Type() == TVarType::Object)
        return v.AsObject() && v.AsObject()->AsClientSite() ? "site" : "nosite";
    if (v.IsEmpty())
        return "absent";
    return v.AsText();
}

// A refused call throws before it is recorded, so it leaves no line. The text is copied first
// because erase destroys the map entry. Thrown inside a member handler, it reaches the caller of
// Invoke as DISP_E_EXCEPTION with this text.
void Record(const TPanelWrapperClass &cls, TDispId id, std::span<const TVariant> args) {
    auto it = Refusals().find({cls.Wrapper, id});
    if (it != Refusals().end()) {
        std::string text = it->second;
        Refusals().erase(it);
        throw std::runtime_error(text);
    }
    std::string line = std::string(cls.Wrapper) + " " + std::to_string(id);
    for (const TVariant &a : args)
        line += " " + ArgumentText(a);
    RecordedCalls().push_back(line);
}

class TRecordingControl : public TControl {
public:
    explicit TRecordingControl(const TPanelWrapperClass &cls) : FClass(cls), FTable(std::string("I") + cls.Control) {
        for (const TPanelMember &m : cls.Members) {
            TMember member;
            member.Name = *m.Name ? m.Name : "member" + std::to_string(m.Id);
            member.Id = m.Id;
            const int count = PanelArgCount(m);
            // The handlers keep a pointer to the class record and a copy of the id, so the record
            // has to outlive the control.
            const TPanelWrapperClass *c = &FClass;
            const TDispId id = m.Id;
            if (m.Call == TPanelCall::PropertyPut && count == 1) {
                member.Kind = TMemberKind::Property;
                member.CanPut = true;
                member.Put = [c, id](TAutoObject &, const TVariant &v) {
                    Record(*c, id, std::span<const TVariant>(&v, 1));
                };
            } else if (m.Call == TPanelCall::PropertyPut) {
                member.Kind = TMemberKind::Method;
                // The count includes the assigned value, which is not a parameter. With a count of
                // 3 the member gets p0 and p1, and InvokeMember then asks for three arguments.
                for (int i = 0; i + 1 < count; ++i)
                    member.Params.push_back(TParam::Any("p" + std::to_string(i)));
                member.PutWith = [c, id](TAutoObject &, std::span<TVariant> args) { Record(*c, id, args); };
            } else {
                member.Kind = TMemberKind::Method;
                for (int i = 0; i < count; ++i)
                    member.Params.push_back(TParam::Any("p" + std::to_string(i)));
                member.Call = [c, id](TAutoObject &, std::span<TVariant> args, TVariant &) { Record(*c, id, args); };
            }
            FTable.Add(std::move(member));
        }
    }
    const TMemberTable &Members() const override { return FTable; }

protected:
    QWidget *CreateControlWidget() override { return new QWidget(); }

private:
    const TPanelWrapperClass &FClass;
    TMemberTable FTable;
};

class TRecordingFactory : public TClassFactory {
public:
    explicit TRecordingFactory(const TPanelWrapperClass &cls)
        : TClassFactory(TClassInfo{cls.ClassId, std::string("KvPanelTest.") + cls.Control, cls.Control, true, {}}),
          FClass(cls) {}

protected:
    TAutoPtr<TAutoObject> Create() override { return TAutoPtr<TAutoObject>(new TRecordingControl(FClass)); }

private:
    const TPanelWrapperClass &FClass;
};

} // namespace

std::vector<std::string> &RecordedCalls() {
    static std::vector<std::string> calls;
    return calls;
}

TRecordingControls::TRecordingControls(const std::vector<std::string> &wrappers) {
    for (const std::string &name : wrappers) {
        FFactories.push_back(std::make_unique<TRecordingFactory>(*PanelWrapperClassOf(name)));
        RegisterClassObject(*FFactories.back());
    }
}

TRecordingControls::~TRecordingControls() {
    // The class objects are revoked while the factories still exist. Refusals that no call used up
    // are dropped so they cannot hit a later test; the recorded calls stay.
    for (auto &f : FFactories)
        RevokeClassObject(*f);
    Refusals().clear();
}

void TRecordingControls::Refuse(const std::string &wrapper, TDispId id, const std::string &text) {
    Refusals()[{wrapper, id}] = text;
}
