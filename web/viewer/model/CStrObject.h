// CStrObject: a name with a list of strings, as the group member lists built from touch actions
// keep them (a group name and its member texts).
#pragma once

#include "web/viewer/model/RuntimeClass.h"

#include <string>
#include <vector>

class CStrObject : public CObject {
public:
    static const CRuntimeClass classCStrObject;
    const CRuntimeClass *GetRuntimeClass() const override { return &classCStrObject; }

    void Serialize(CScreenArchive &ar) override;

    std::string FName;
    std::vector<std::string> FStrings;
};
