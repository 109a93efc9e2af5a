// CObject and CRuntimeClass: the root of the serializable objects of a screen document, with the
// run-time class (name, schema, base, factory) by which the archive stores and creates them.
#pragma once

#include <memory>
#include <string_view>

class CObject;
class CScreenArchive;

struct CRuntimeClass {
    const char *ClassName;
    int Schema;
    const CRuntimeClass *BaseClass;
    CObject *(*CreateObject)(); // none for classes the archive never creates

    bool IsDerivedFrom(const CRuntimeClass *base) const;
};

class CObject {
public:
    static const CRuntimeClass classCObject;

    virtual const CRuntimeClass *GetRuntimeClass() const;
    virtual ~CObject() = default;
    virtual void Serialize(CScreenArchive &ar);
    virtual void AssertValid() const;
    virtual void Dump() const;

    bool IsKindOf(const CRuntimeClass *cls) const { return GetRuntimeClass()->IsDerivedFrom(cls); }
};

// The classes the archive may create by name: the model's own (CData, CStrObject) from the
// start, others as their library registers them (RegisterShapeClasses); registering a class
// twice keeps one entry.
void RegisterRuntimeClass(const CRuntimeClass *cls);
const CRuntimeClass *FindRuntimeClass(std::string_view name);
