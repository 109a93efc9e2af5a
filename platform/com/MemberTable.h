// Member tables: the dispatch interface of an automation object (its properties and methods
// with names, dispatch ids and parameter kinds) and the event interface it fires. A class binds
// its C++ member functions into a table once; the parameter kinds come from the C++ types, so
// argument checks and conversions are the same for every control.
//
//   const TMemberTable &TMyControl::Members() const {
//       static const TMemberTable table = TMemberTable("IMyControl")
//           .Method("Init", 1, &TMyControl::Init)
//           .Property("SRC", 6, &TMyControl::GetSRC, &TMyControl::SetSRC)
//           .ReadOnly("Connected", 55, &TMyControl::Connected)
//           .Method("AddXY", 60, &TMyControl::AddXY, {"se", "x", "y"})
//           .Method("Find", 61, &TMyControl::Find, {"text", {"start", 0}}); // start optional, 0
//       return table;
//   }
//
// C++ parameter and result types and the kinds they stand for: std::int16_t Int16, std::int32_t
// (int) Int32, std::int64_t Int64, float Single, double Double, bool Boolean, std::string Text,
// TCurrency Currency, TVarDate Date, TVariantArray Array, TAutoPtr<TAutoObject> Object (a result
// may also be TAutoPtr<TSomeObject>), an enum Int32, TVariant any kind unchanged. A non-const lvalue reference
// parameter (double &) is in/out: the value the method leaves in it is written back into the caller's argument.
#pragma once

#include "platform/com/ComResult.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

using TDispId = std::int32_t;

inline constexpr TDispId DISPID_UNKNOWN = -1;
inline constexpr TDispId DISPID_VALUE = 0;
inline constexpr TDispId DISPID_BACKCOLOR = -501;
inline constexpr TDispId DISPID_FONT = -512;
inline constexpr TDispId DISPID_FORECOLOR = -513;
inline constexpr TDispId DISPID_ENABLED = -514;
inline constexpr TDispId DISPID_TEXT = -517;
inline constexpr TDispId DISPID_CAPTION = -518;

// Invoke flags; a caller that does not know whether a name is a method or a property passes
// DISPATCH_METHOD | DISPATCH_PROPERTYGET, as scripting hosts do.
using TInvokeFlags = unsigned;
inline constexpr TInvokeFlags DISPATCH_METHOD = 1;
inline constexpr TInvokeFlags DISPATCH_PROPERTYGET = 2;
inline constexpr TInvokeFlags DISPATCH_PROPERTYPUT = 4;
inline constexpr TInvokeFlags DISPATCH_PROPERTYPUTREF = 8;

class TAutoObject;

struct TParam {
    std::string Name;
    TVarType Type = TVarType::Empty;
    bool AnyType = false; // a TVariant: any kind, passed unchanged
    bool ByRef = false;   // in/out
    bool Optional = false;
    TVariant Default; // for an optional parameter that the caller leaves out

    static TParam In(std::string name, TVarType type) { return {std::move(name), type, false, false, false, {}}; }
    static TParam InOut(std::string name, TVarType type) { return {std::move(name), type, false, true, false, {}}; }
    static TParam Any(std::string name) { return {std::move(name), TVarType::Empty, true, false, false, {}}; }

    // "Int32", "Variant", "Int16&": the kind as a listing shows it.
    std::string KindText() const;
    // Converts an argument to the parameter's kind (any kind stays as it is).
    TVariant Convert(const TVariant &value) const;
};

// The name of a bound parameter and, for an optional one, its default.
struct TParamSpec {
    TParamSpec(const char *name) : Name(name) {}
    TParamSpec(std::string name) : Name(std::move(name)) {}
    TParamSpec(const char *name, TVariant defaultValue)
        : Name(name), Default(std::move(defaultValue)), HasDefault(true) {}
    std::string Name;
    TVariant Default;
    bool HasDefault = false;
};

enum class TMemberKind { Method, Property };

struct TMember {
    std::string Name;
    TDispId Id = DISPID_UNKNOWN;
    TMemberKind Kind = TMemberKind::Method;
    std::vector<TParam> Params; // a method's parameters
    bool HasValue = false;      // a method with a result, or a property
    TParam Value;               // the kind of the result or of the property
    bool CanGet = false;
    bool CanPut = false;
    // A method or a property get: converts the arguments, calls, stores the result.
    std::function<void(TAutoObject &, std::span<TVariant>, TVariant &)> Call;
    // A property put: one argument.
    std::function<void(TAutoObject &, const TVariant &)> Put;
    // The put of a parameterised property (a method with a put): the parameters, then the value.
    std::function<void(TAutoObject &, std::span<TVariant>)> PutWith;

    std::size_t RequiredCount() const;
    // "Find(text: Text, [start: Int32 = 0]): Int32" or "SRC: Text (get/put)".
    std::string Signature() const;
};

// Raised while converting the arguments of a bound member; Invoke answers DISP_E_TYPEMISMATCH
// with the position.
class EArgumentError : public std::runtime_error {
public:
    EArgumentError(std::size_t position, const std::string &message)
        : std::runtime_error(message), FPosition(position) {}
    std::size_t Position() const { return FPosition; }

private:
    std::size_t FPosition;
};

namespace NComBinding {

template <class T> inline constexpr bool AlwaysFalse = false;

template <class T> constexpr bool IsAny = std::is_same_v<T, TVariant>;

template <class T> struct TIsAutoPtr : std::false_type {};
template <class U> struct TIsAutoPtr<TAutoPtr<U>> : std::true_type {};

template <class T> constexpr TVarType KindOf() {
    if constexpr (std::is_enum_v<T>)
        return TVarType::Int32;
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return TVarType::Int16;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return TVarType::Int32;
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return TVarType::Int64;
    else if constexpr (std::is_same_v<T, float>)
        return TVarType::Single;
    else if constexpr (std::is_same_v<T, double>)
        return TVarType::Double;
    else if constexpr (std::is_same_v<T, bool>)
        return TVarType::Boolean;
    else if constexpr (std::is_same_v<T, std::string>)
        return TVarType::Text;
    else if constexpr (std::is_same_v<T, TCurrency>)
        return TVarType::Currency;
    else if constexpr (std::is_same_v<T, TVarDate>)
        return TVarType::Date;
    else if constexpr (std::is_same_v<T, TVariantArray>)
        return TVarType::Array;
    else if constexpr (TIsAutoPtr<T>::value)
        return TVarType::Object; // results may name the object's class; parameters take TAutoObject
    else if constexpr (IsAny<T>)
        return TVarType::Empty;
    else
        static_assert(AlwaysFalse<T>, "this C++ type has no automation kind");
}

template <class T> T FromVariant(const TVariant &value) {
    if constexpr (std::is_enum_v<T>)
        return static_cast<T>(value.AsInt32());
    else if constexpr (std::is_same_v<T, std::int16_t>)
        return value.AsInt16();
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return value.AsInt32();
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return value.AsInt64();
    else if constexpr (std::is_same_v<T, float>)
        return value.AsSingle();
    else if constexpr (std::is_same_v<T, double>)
        return value.AsDouble();
    else if constexpr (std::is_same_v<T, bool>)
        return value.AsBoolean();
    else if constexpr (std::is_same_v<T, std::string>)
        return value.AsText();
    else if constexpr (std::is_same_v<T, TCurrency>)
        return value.AsCurrency();
    else if constexpr (std::is_same_v<T, TVarDate>)
        return TVarDate{value.AsDate()};
    else if constexpr (std::is_same_v<T, TVariantArray>)
        return value.AsArray();
    else if constexpr (std::is_same_v<T, TAutoPtr<TAutoObject>>)
        return value.AsObject();
    else if constexpr (IsAny<T>)
        return value;
    else
        static_assert(AlwaysFalse<T>, "object parameters are TAutoPtr<TAutoObject>");
}

template <class T> TVariant ToVariant(const T &value) {
    if constexpr (std::is_enum_v<T>)
        return TVariant(static_cast<std::int32_t>(value));
    else
        return TVariant(value);
}

template <class T> TParam ParamOf(std::string name) {
    using D = std::decay_t<T>;
    static_assert(!std::is_rvalue_reference_v<T>, "automation parameters are values or lvalue references");
    TParam param;
    param.Name = std::move(name);
    param.Type = KindOf<D>();
    param.AnyType = IsAny<D>;
    param.ByRef = std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>;
    return param;
}

template <class T> std::decay_t<T> Argument(const TVariant &value, std::size_t index, const TParam &param) {
    try {
        return FromVariant<std::decay_t<T>>(value);
    } catch (const EVariantError &error) {
        throw EArgumentError(index, "argument " + std::to_string(index + 1) + " (" + param.Name + "): " + error.what());
    }
}

template <class T, class V> void WriteBack(std::span<TVariant> args, std::size_t index, const V &value) {
    if constexpr (std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>) {
        if (index < args.size())
            args[index] = ToVariant(value);
    }
}

template <class C, class R, class... A, class F, std::size_t... I>
void CallBound(C &self, const F &call, std::span<TVariant> args, const std::vector<TParam> &params, TVariant &result,
               std::index_sequence<I...>) {
    // Braced initialisation converts the arguments left to right.
    std::tuple<std::decay_t<A>...> values{Argument<A>(I < args.size() ? args[I] : params[I].Default, I, params[I])...};
    if constexpr (std::is_void_v<R>)
        call(self, std::get<I>(values)...);
    else
        result = ToVariant<std::decay_t<R>>(call(self, std::get<I>(values)...));
    (WriteBack<A>(args, I, std::get<I>(values)), ...);
}

} // namespace NComBinding

class TMemberTable {
public:
    explicit TMemberTable(std::string interfaceName) : FInterfaceName(std::move(interfaceName)) {}

    const std::string &InterfaceName() const { return FInterfaceName; }
    const std::vector<TMember> &Members() const { return FMembers; }
    // By dispatch id; by name without regard to ASCII case. nullptr when there is none.
    const TMember *Find(TDispId id) const;
    const TMember *Find(std::string_view name) const;

    // std::logic_error when the name or the dispatch id is taken.
    TMemberTable &Add(TMember member);
    // Takes over every member of a base class's table.
    TMemberTable &Inherit(const TMemberTable &base);

    template <class C, class R, class... A>
    TMemberTable &Method(std::string name, TDispId id, R (C::*method)(A...), std::vector<TParamSpec> params = {}) {
        return BindMethod<C, R, A...>(
            std::move(name), id, [method](C &self, auto &...args) -> R { return (self.*method)(args...); },
            std::move(params));
    }
    template <class C, class R, class... A>
    TMemberTable &Method(std::string name, TDispId id, R (C::*method)(A...) const,
                         std::vector<TParamSpec> params = {}) {
        return BindMethod<C, R, A...>(
            std::move(name), id, [method](C &self, auto &...args) -> R { return (self.*method)(args...); },
            std::move(params));
    }

    template <class C, class G, class S>
    TMemberTable &Property(std::string name, TDispId id, G (C::*get)() const, void (C::*set)(S)) {
        return BindProperty<C, G, S>(
            std::move(name), id, [get](C &self) -> G { return (self.*get)(); },
            [set](C &self, auto &value) { (self.*set)(value); });
    }
    template <class C, class G, class S>
    TMemberTable &Property(std::string name, TDispId id, G (C::*get)(), void (C::*set)(S)) {
        return BindProperty<C, G, S>(
            std::move(name), id, [get](C &self) -> G { return (self.*get)(); },
            [set](C &self, auto &value) { (self.*set)(value); });
    }
    template <class C, class G> TMemberTable &ReadOnly(std::string name, TDispId id, G (C::*get)() const) {
        return BindProperty<C, G, void>(
            std::move(name), id, [get](C &self) -> G { return (self.*get)(); }, nullptr);
    }
    template <class C, class G> TMemberTable &ReadOnly(std::string name, TDispId id, G (C::*get)()) {
        return BindProperty<C, G, void>(
            std::move(name), id, [get](C &self) -> G { return (self.*get)(); }, nullptr);
    }
    // Makes the method of that name a parameterised property that can also be put: put takes
    // the method's parameters followed by the value. std::logic_error when there is no such method.
    template <class C, class... A> TMemberTable &PutWith(std::string_view name, void (C::*put)(A...)) {
        TMember *member = FindMethodForPut(name, sizeof...(A));
        member->PutWith = [put, params = std::vector<TParam>{NComBinding::ParamOf<A>("")...}](
                              TAutoObject &object, std::span<TVariant> args) {
            TVariant unused;
            NComBinding::CallBound<C, void, A...>(
                static_cast<C &>(object), [put](C &self, auto &...values) { (self.*put)(values...); }, args, params,
                unused, std::index_sequence_for<A...>{});
        };
        return *this;
    }
    // A property kept in a plain field, read and written unchanged.
    template <class C, class V> TMemberTable &Field(std::string name, TDispId id, V C::*field) {
        return BindProperty<C, const V &, V>(
            std::move(name), id, [field](C &self) -> const V & { return self.*field; },
            [field](C &self, auto &value) { self.*field = value; });
    }

private:
    template <class C, class R, class... A, class F>
    TMemberTable &BindMethod(std::string name, TDispId id, F call, std::vector<TParamSpec> specs) {
        static_assert(std::is_base_of_v<TAutoObject, C>, "members belong to automation objects");
        TMember member;
        member.Name = std::move(name);
        member.Id = id;
        member.Kind = TMemberKind::Method;
        member.Params = {NComBinding::ParamOf<A>("")...};
        ApplySpecs(member, std::move(specs));
        if constexpr (!std::is_void_v<R>) {
            member.HasValue = true;
            member.Value = NComBinding::ParamOf<std::decay_t<R>>("result");
        }
        member.Call = [call, params = member.Params](TAutoObject &object, std::span<TVariant> args, TVariant &result) {
            NComBinding::CallBound<C, R, A...>(static_cast<C &>(object), call, args, params, result,
                                               std::index_sequence_for<A...>{});
        };
        return Add(std::move(member));
    }

    template <class C, class G, class S, class FGet, class FSet>
    TMemberTable &BindProperty(std::string name, TDispId id, FGet get, FSet set) {
        static_assert(std::is_base_of_v<TAutoObject, C>, "members belong to automation objects");
        TMember member;
        member.Name = std::move(name);
        member.Id = id;
        member.Kind = TMemberKind::Property;
        member.HasValue = true;
        member.Value = NComBinding::ParamOf<std::decay_t<G>>(member.Name);
        member.CanGet = true;
        member.Call = [get](TAutoObject &object, std::span<TVariant>, TVariant &result) {
            result = NComBinding::ToVariant<std::decay_t<G>>(get(static_cast<C &>(object)));
        };
        if constexpr (!std::is_same_v<S, void>) {
            using V = std::decay_t<S>;
            member.CanPut = true;
            member.Put = [set, param = NComBinding::ParamOf<V>(member.Name)](TAutoObject &object,
                                                                             const TVariant &value) {
                V converted = NComBinding::Argument<V>(value, 0, param);
                set(static_cast<C &>(object), converted);
            };
        }
        return Add(std::move(member));
    }

    // Names the parameters ("Param1" .. where no name is given) and makes the trailing ones
    // with defaults optional; std::logic_error for more names than parameters, a required
    // parameter after an optional one, or a default that does not convert.
    static void ApplySpecs(TMember &member, std::vector<TParamSpec> specs);
    TMember *FindMethodForPut(std::string_view name, std::size_t putArgs);

    std::string FInterfaceName;
    std::vector<TMember> FMembers;
};

struct TEventInfo {
    std::string Name;
    TDispId Id = DISPID_UNKNOWN;
    std::vector<TParam> Params;
    // "OnSetData(fromDate: Date, toDate: Date)".
    std::string Signature() const;
};

// The source interface of an object: the events it fires, with their dispatch ids and
// parameter kinds (the arguments of a fired event are converted to these kinds).
//
//   static const TEventTable events = TEventTable("IKvTrendEvents")
//       .Event("OnSetData", 1, {TParam::In("fromDate", TVarType::Date), TParam::In("toDate", TVarType::Date)});
class TEventTable {
public:
    explicit TEventTable(std::string interfaceName) : FInterfaceName(std::move(interfaceName)) {}

    const std::string &InterfaceName() const { return FInterfaceName; }
    const std::vector<TEventInfo> &Events() const { return FEvents; }
    const TEventInfo *Find(TDispId id) const;
    const TEventInfo *Find(std::string_view name) const;

    // std::logic_error when the name or the dispatch id is taken.
    TEventTable &Event(std::string name, TDispId id, std::vector<TParam> params = {});

private:
    std::string FInterfaceName;
    std::vector<TEventInfo> FEvents;
};

// ASCII case-insensitive comparison, as OLE compares member names.
bool SameNameNoCase(std::string_view a, std::string_view b);
