// The hosted controls the viewer embeds, one wrapper class each: the control's class id, the
// suite's own module that serves it (none for an outside control, which the hosts show as a
// placeholder while it is not installed) and the dispatch members the viewer calls.
#pragma once

#include "platform/com/MemberTable.h"

#include <span>
#include <string>

enum class TWrapperCall { PropertyPut, Method };
// Argument and result kinds of the members; a client site travels as a site object.
enum class TWrapperType { None, Text, Colour, Int32, Site, Boolean };

struct TWrapperMember {
    TDispId Id;
    const char *Name; // the type library's name, or "" for an outside control's unnamed member
    TWrapperCall Call;
    TWrapperType Args[6]; // None after the last
    TWrapperType Result;
};

struct TWrapperClass {
    const char *Wrapper;
    const char *Control;
    const char *ClassId;
    const char *SuiteModule; // nullptr: an outside control
    std::span<const TWrapperMember> Members;
};

std::span<const TWrapperClass> WrapperClasses();
// nullptr for a name that is not a wrapper.
const TWrapperClass *WrapperClassOf(const std::string &wrapper);
// The member of a wrapper by dispatch id and call, or nullptr.
const TWrapperMember *WrapperMemberOf(const TWrapperClass &wrapper, TDispId id, TWrapperCall call);
