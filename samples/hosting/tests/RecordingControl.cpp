// The recording control of the sample hosts' tests.
#include "samples/hosting/tests/RecordingControl.h"

#include "platform/com/ClassFactory.h"

#include <QLabel>

#include <map>

namespace {

class TRecordingFactory : public TClassFactory {
public:
    TRecordingFactory(TClassInfo info, std::shared_ptr<const TMemberTable> table)
        : TClassFactory(std::move(info)), FTable(std::move(table)) {}

protected:
    TAutoPtr<TAutoObject> Create() override { return TAutoPtr<TAutoObject>(new TRecordingControl(FTable)); }

private:
    std::shared_ptr<const TMemberTable> FTable;
};

std::shared_ptr<const TMemberTable> RecordingTable(const TMemberTable &interface) {
    auto table = std::make_shared<TMemberTable>(interface.InterfaceName());
    for (TMember member : interface.Members()) {
        const TDispId id = member.Id;
        const std::string name = member.Name;
        const TInvokeFlags flags = member.Kind == TMemberKind::Property ? DISPATCH_PROPERTYGET : DISPATCH_METHOD;
        if (member.Call)
            member.Call = [id, name, flags](TAutoObject &, std::span<TVariant> args, TVariant &result) {
                TRecordedCall call{id, name, flags, {args.begin(), args.end()}};
                if (TRecordingControl::Answer())
                    TRecordingControl::Answer()(call, args, result);
                TRecordingControl::Calls().push_back(std::move(call));
            };
        if (member.Put)
            member.Put = [id, name](TAutoObject &, const TVariant &value) {
                TRecordingControl::Calls().push_back({id, name, DISPATCH_PROPERTYPUT, {value}});
            };
        if (member.PutWith)
            member.PutWith = [id, name](TAutoObject &, std::span<TVariant> args) {
                TRecordingControl::Calls().push_back({id, name, DISPATCH_PROPERTYPUT, {args.begin(), args.end()}});
            };
        table->Add(std::move(member));
    }
    return table;
}

} // namespace

std::vector<TRecordedCall> &TRecordingControl::Calls() {
    static std::vector<TRecordedCall> calls;
    return calls;
}

std::function<void(const TRecordedCall &, std::span<TVariant>, TVariant &)> &TRecordingControl::Answer() {
    static std::function<void(const TRecordedCall &, std::span<TVariant>, TVariant &)> answer;
    return answer;
}

void TRecordingControl::Serve(const std::string &progId, const TMemberTable &interface) {
    static std::map<std::string, std::unique_ptr<TClassFactory>> factories;
    if (factories.count(progId))
        return;
    const std::string classId = "{7E57C0DE-0000-4000-8000-00000000000" + std::to_string(factories.size() % 10) + "}";
    auto factory = std::make_unique<TRecordingFactory>(TClassInfo{.ClassId = classId, .ProgId = progId},
                                                       RecordingTable(interface));
    RegisterClassObject(*factory);
    factories[progId] = std::move(factory);
}

QWidget *TRecordingControl::CreateControlWidget() {
    return new QLabel("recording control");
}
