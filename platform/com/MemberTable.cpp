// Lookup and checks of member and event tables; the binding templates live in the header.
#include "platform/com/MemberTable.h"

// Keeps the tables that dispatch looks members and events up in, and rejects faulty declarations
// while a table is being built. The binding templates fill a TMember, have ApplySpecs name its
// parameters, and pass it to Add, which keeps names and ids unique so that a lookup has one
// answer. Declaration mistakes surface as std::logic_error, which names the interface or the
// member. Lookups scan in declaration order and return pointers into the vector, which a later
// addition can invalidate.
bool SameNameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Folds only A to Z, independent of the locale: "src" matches "SRC", but bytes above 127
        // must be identical.
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

std::string TParam::KindText() const {
    std::string text = AnyType ? "Variant" : VarTypeName(Type);
    return ByRef ? text + "&" : text;
}

TVariant TParam::Convert(const TVariant &value) const {
    return AnyType ? value : value.ConvertTo(Type);
}

// Counts up to the first optional parameter, relying on optional ones being last, as ApplySpecs
// ensures. For Find(text, [start = 0]) the result is 1.
std::size_t TMember::RequiredCount() const {
    std::size_t count = 0;
    while (count < Params.size() && !Params[count].Optional)
        ++count;
    return count;
}

std::string TMember::Signature() const {
    if (Kind == TMemberKind::Property)
        return Name + ": " + Value.KindText() + (CanPut ? " (get/put)" : " (get)");
    std::string text = Name + "(";
    for (std::size_t i = 0; i < Params.size(); ++i) {
        const TParam &param = Params[i];
        if (i)
            text += ", ";
        std::string one = param.Name + ": " + param.KindText();
        // Brackets mark a parameter the caller may leave out, with the default used instead.
        if (param.Optional)
            one = "[" + one + " = " + param.Default.Literal() + "]";
        text += one;
    }
    text += ")";
    if (HasValue)
        text += ": " + Value.KindText();
    return text;
}

const TMember *TMemberTable::Find(TDispId id) const {
    for (const TMember &member : FMembers)
        if (member.Id == id)
            return &member;
    return nullptr;
}

const TMember *TMemberTable::Find(std::string_view name) const {
    for (const TMember &member : FMembers)
        if (SameNameNoCase(member.Name, name))
            return &member;
    return nullptr;
}

TMemberTable &TMemberTable::Add(TMember member) {
    if (member.Name.empty())
        throw std::logic_error(FInterfaceName + ": a member needs a name");
    if (Find(member.Name))
        throw std::logic_error(FInterfaceName + ": member name " + member.Name + " is declared twice");
    // Members left at DISPID_UNKNOWN collide here too, so a table holds at most one of them.
    if (Find(member.Id))
        throw std::logic_error(FInterfaceName + ": dispatch id " + std::to_string(member.Id) + " of " + member.Name +
                               " is taken by " + Find(member.Id)->Name);
    FMembers.push_back(std::move(member));
    return *this;
}

TMember *TMemberTable::FindMethodForPut(std::string_view name, std::size_t putArgs) {
    for (TMember &member : FMembers)
        if (SameNameNoCase(member.Name, name)) {
            // The put takes the method's parameters plus the value, so a method with two
            // parameters needs a put with three. Only the count is compared, not the kinds.
            if (member.Kind != TMemberKind::Method || member.Params.size() + 1 != putArgs)
                throw std::logic_error(FInterfaceName + ": the put of " + member.Name +
                                       " must take the method's parameters and a value");
            return &member;
        }
    throw std::logic_error(FInterfaceName + ": no method " + std::string(name) + " to give a put");
}

// Copies go through Add, so a clash with a member already declared throws, and those copied before
// it stay. The copied calls still cast the object to the class they were bound for, so the table's
// owner must derive from it.
TMemberTable &TMemberTable::Inherit(const TMemberTable &base) {
    for (const TMember &member : base.FMembers)
        Add(member);
    return *this;
}

// Must run before BindMethod copies Params into the call, because missing arguments are filled
// from that copy's defaults.
void TMemberTable::ApplySpecs(TMember &member, std::vector<TParamSpec> specs) {
    if (specs.size() > member.Params.size())
        throw std::logic_error(member.Name + ": " + std::to_string(specs.size()) + " parameter names for " +
                               std::to_string(member.Params.size()) + " parameters");
    bool optional = false;
    for (std::size_t i = 0; i < member.Params.size(); ++i) {
        TParam &param = member.Params[i];
        // Names may be fewer than parameters: one name for three gives that name, then Param2 and
        // Param3.
        param.Name = i < specs.size() ? specs[i].Name : "Param" + std::to_string(i + 1);
        if (i < specs.size() && specs[i].HasDefault) {
            optional = true;
            param.Optional = true;
            try {
                // Converting now gives the default the parameter's own kind and reports a bad one
                // while the table is built, not at the first call.
                param.Default = param.Convert(specs[i].Default);
            } catch (const EVariantError &error) {
                throw std::logic_error(member.Name + ": default of " + param.Name + ": " + error.what());
            }
        } else if (optional) {
            // An unnamed parameter counts as required, so a default on the second of three
            // parameters throws here unless the third has one as well.
            throw std::logic_error(member.Name + ": required parameter " + param.Name + " follows an optional one");
        }
    }
}

// In/out parameters show an ampersand, as in "OnKeyPress(Key: Int16&)".
std::string TEventInfo::Signature() const {
    std::string text = Name + "(";
    for (std::size_t i = 0; i < Params.size(); ++i)
        text += (i ? ", " : "") + Params[i].Name + ": " + Params[i].KindText();
    return text + ")";
}

const TEventInfo *TEventTable::Find(TDispId id) const {
    for (const TEventInfo &event : FEvents)
        if (event.Id == id)
            return &event;
    return nullptr;
}

const TEventInfo *TEventTable::Find(std::string_view name) const {
    for (const TEventInfo &event : FEvents)
        if (SameNameNoCase(event.Name, name))
            return &event;
    return nullptr;
}

// Both checks come before name is moved into the table, since their messages still need it.
TEventTable &TEventTable::Event(std::string name, TDispId id, std::vector<TParam> params) {
    if (Find(name))
        throw std::logic_error(FInterfaceName + ": event " + name + " is declared twice");
    if (Find(id))
        throw std::logic_error(FInterfaceName + ": dispatch id " + std::to_string(id) + " of " + name +
                               " is taken by " + Find(id)->Name);
    FEvents.push_back({std::move(name), id, std::move(params)});
    return *this;
}
