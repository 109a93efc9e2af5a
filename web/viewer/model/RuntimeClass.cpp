// Run-time classes of the screen model and the registry by which the archive finds a stored
// class name again.
#include "web/viewer/model/RuntimeClass.h"

#include "web/viewer/model/CData.h"
#include "web/viewer/model/CStrObject.h"

#include <vector>

// Describes classes by static records linked through BaseClass and finds them by name in a list
// that starts with CData and CStrObject.
const CRuntimeClass CObject::classCObject = {"CObject", 0xFFFF, nullptr, nullptr};

bool CRuntimeClass::IsDerivedFrom(const CRuntimeClass *base) const {
    // The walk starts at the class itself, so a class counts as derived from itself.
    for (const CRuntimeClass *c = this; c; c = c->BaseClass)
        if (c == base)
            return true;
    return false;
}

const CRuntimeClass *CObject::GetRuntimeClass() const {
    return &classCObject;
}

void CObject::Serialize(CScreenArchive &) {}
void CObject::AssertValid() const {}
void CObject::Dump() const {}

static std::vector<const CRuntimeClass *> &Registry() {
    // Built on first use, so a registration made during static initialisation finds the list
    // ready.
    static std::vector<const CRuntimeClass *> classes{&CData::classCData, &CStrObject::classCStrObject};
    return classes;
}

void RegisterRuntimeClass(const CRuntimeClass *cls) {
    // The first record of a name stays. Only the pointer is kept, so the record must outlive later
    // lookups.
    if (!FindRuntimeClass(cls->ClassName))
        Registry().push_back(cls);
}

const CRuntimeClass *FindRuntimeClass(std::string_view name) {
    for (const CRuntimeClass *cls : Registry())
        if (name == cls->ClassName)
            return cls;
    return nullptr;
}
