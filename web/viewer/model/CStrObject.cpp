// The stored form of a named string list: the name, then the archive's string-list form.
#include "web/viewer/model/CStrObject.h"

#include "web/viewer/model/ScreenArchive.h"

static CObject *CreateStrObject() {
    return new CStrObject;
}

const CRuntimeClass CStrObject::classCStrObject = {"CStrObject", 0, &CObject::classCObject, CreateStrObject};

void CStrObject::Serialize(CScreenArchive &ar) {
    if (ar.IsStoring()) {
        ar.WriteString(FName);
        ar.WriteStringList(FStrings);
    } else {
        FName = ar.ReadString();
        FStrings = ar.ReadStringList();
    }
}
