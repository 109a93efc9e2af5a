/*
 * Holds constant tables of the dispatch members the viewer calls on its hosted controls, and looks
 * entries up in them. The member arrays are defined ahead of the class table because its rows
 * refer to them through spans. A caller finds a row by wrapper name, then passes that row with a
 * dispatch id and a call kind to get one member. The tables have static storage, so the returned
 * pointers and spans stay valid for the whole run.
 */
#include "web/viewer/hosted/WrapperClasses.h"

#include <iterator>

namespace {

using C = TWrapperCall;
using T = TWrapperType;

// Argument slots left out of the braces are zero-initialised, and zero is TWrapperType::None, so
// None has to stay the first enumerator for these short lists to end correctly.
constexpr TWrapperMember TrendMembers[] = {
    {6, "SRC", C::PropertyPut, {T::Text}, T::None},
    {12, "BackColor", C::PropertyPut, {T::Colour}, T::None},
    {214, "SetClientSite2", C::Method, {T::Site}, T::None},
    {215, "ShowCSVButton", C::Method, {T::Int32}, T::None},
};
constexpr TWrapperMember EvGridMembers[] = {
    {217, "SRC", C::PropertyPut, {T::Text}, T::None},
    {225, "SetOleClientSite", C::Method, {T::Site}, T::None},
};
constexpr TWrapperMember EmsMembers[] = {
    {229, "SRC", C::PropertyPut, {T::Text}, T::None},
    {230, "SetClientSite2", C::Method, {T::Site}, T::None},
};
// Shared by the rows of CKvGrid, CKvGantt and CKvExcel, so an edit here changes three controls at
// once.
constexpr TWrapperMember DocumentMembers[] = {
    {229, "SRC", C::PropertyPut, {T::Text}, T::None},
    {231, "SetClientSite", C::Method, {T::Site}, T::None},
};
// The names are empty, so a member here is told apart by id and call alone. Member 92 fills the
// six argument slots and leaves no None behind it, so a reader has to stop at six as well as at
// None.
constexpr TWrapperMember PsApiMembers[] = {
    {1, "", C::PropertyPut, {T::Text}, T::None},   {2, "", C::PropertyPut, {T::Int32}, T::None},
    {8, "", C::PropertyPut, {T::Text}, T::None},   {9, "", C::PropertyPut, {T::Text}, T::None},
    {13, "", C::PropertyPut, {T::Int32}, T::None}, {14, "", C::PropertyPut, {T::Int32}, T::None},
    {15, "", C::PropertyPut, {T::Int32}, T::None}, {16, "", C::PropertyPut, {T::Int32}, T::None},
    {29, "", C::PropertyPut, {T::Int32}, T::None}, {41, "", C::PropertyPut, {T::Int32}, T::None},
    {71, "", C::PropertyPut, {T::Int32}, T::None}, {80, "", C::Method, {}, T::Int32},
    {82, "", C::Method, {}, T::None},              {85, "", C::Method, {T::Int32, T::Int32}, T::Int32},
    {92, "", C::Method, {T::Int32, T::Int32, T::Int32, T::Int32, T::Int32, T::Int32}, T::Int32},
    {95, "", C::Method, {T::Int32, T::Int32, T::Int32, T::Int32}, T::Int32},
};
constexpr TWrapperMember PxMembers[] = {
    {1, "", C::PropertyPut, {T::Text}, T::None},
};
constexpr TWrapperMember NestedMembers[] = {
    {1, "", C::Method, {T::Text, T::Text, T::Int32}, T::None},
    {2, "", C::Method, {T::Site}, T::Boolean},
};

constexpr TWrapperClass Classes[] = {
    {"CKvTrend", "KvTrend", "{CDCDDE5C-9770-44A2-81A7-E2CC3616D865}", "KvPlotControl", TrendMembers},
    {"CKvEvGrid", "KvEvGrid", "{3F0FB5A9-0A90-4112-9946-26C8D590EA7F}", "KvAlarmBoard", EvGridMembers},
    {"CKvEmsControl", "KvEmsControl", "{41749F9B-9BF4-42EA-A8F7-CFAF819488E8}", "KvEnergyBoard", EmsMembers},
    {"CKvGrid", "KvGrid", "{5E22791A-F667-49B2-A624-F67823A17DDA}", "KvSheetGrid", DocumentMembers},
    {"CKvGantt", "KvGantt", "{A9BB2278-102E-4CA9-8FC0-219670B68B6B}", "KvTimeline", DocumentMembers},
    {"CKvExcel", "KvExcel", "{F7032371-7198-49C4-9CB5-6002A96D2FAD}", "KvSheetReport", DocumentMembers},
    {"CipropsapiCtrl", "PS-API camera control", "{69ADBDBE-2035-4144-B52E-14753EB07CE9}", nullptr, PsApiMembers},
    {"CFBDQFP", "PX control", "{8D1EA8C8-2A42-45DF-BFC4-E29C12D69CC9}", nullptr, PxMembers},
    {"CKvGWHelp", "nested-screen control", "{A5F7CFB8-3054-43FA-B882-73E7CA91FD13}", nullptr, NestedMembers},
};

} // namespace

std::span<const TWrapperClass> WrapperClasses() {
    return Classes;
}

// The comparison is exact, case included.
const TWrapperClass *WrapperClassOf(const std::string &wrapper) {
    for (const TWrapperClass &c : Classes)
        if (wrapper == c.Wrapper)
            return &c;
    return nullptr;
}

// Both keys have to match: in CKvTrend id 6 with PropertyPut gives SRC, while id 6 with Method
// gives nullptr.
const TWrapperMember *WrapperMemberOf(const TWrapperClass &wrapper, TDispId id, TWrapperCall call) {
    for (const TWrapperMember &m : wrapper.Members)
        if (m.Id == id && m.Call == call)
            return &m;
    return nullptr;
}
