// The controls a panel window hosts, one wrapper class each: the control's class id, the suite
// module that serves it (none for the outside controls and the system web browser) and the
// dispatch members the panel calls, with their call kind and argument types.
#pragma once

#include "platform/com/MemberTable.h"

#include <span>
#include <string>

// MethodOrPut: a method of the type library that the suite's control serves as a property (the
// BA viewer's SRC); the call reaches either form.
enum class TPanelCall { PropertyPut, Method, MethodOrPut };

enum class TPanelArg {
    None,
    Text,
    Int16,
    Int32,
    Boolean,
    Unknown,    // a client site as an object
    SiteNumber, // a client site where the type library has a 32-bit number; travels as an object
    Int32Ref,   // a pointer to a 32-bit integer
    Absent,     // an optional variant passed as absent
};

struct TPanelMember {
    TDispId Id;
    const char *Name; // "" for the unnamed members of the outside controls
    TPanelCall Call;
    TPanelArg Args[5]; // None after the last
    TPanelArg Result;
};

struct TPanelWrapperClass {
    const char *Wrapper; // the runtime class name the document host tests with IsKindOf
    const char *Control;
    const char *ClassId;
    const char *SuiteModule; // nullptr: not a module of the suite
    std::span<const TPanelMember> Members;
};

std::span<const TPanelWrapperClass> PanelWrapperClasses();
// nullptr for a name that is no panel wrapper.
const TPanelWrapperClass *PanelWrapperClassOf(const std::string &wrapper);
// The member of a wrapper by dispatch id and call kind, or nullptr.
const TPanelMember *PanelMemberOf(const TPanelWrapperClass &wrapper, TDispId id, TPanelCall call);
// The number of arguments a member takes.
int PanelArgCount(const TPanelMember &member);
