// Root classes of the spreadsheet component. Objects of the component are owned by one owner
// (TZoduVerObject) or shared by reference count (TRefCountObject, held through std::shared_ptr).
#pragma once

#include <cstdint>
#include <string>

namespace sheet {

class TZoduVerObject {
public:
    virtual ~TZoduVerObject() = default;
    // The class name that messages print for an object argument.
    virtual std::u16string ClassName() const { return u"TZoduVerObject"; }
    virtual bool Equals(const TZoduVerObject *other) const { return this == other; }
    virtual int GetHashCode() const {
        auto bits = reinterpret_cast<std::uintptr_t>(this);
        return static_cast<int>(bits ^ (bits >> 32));
    }
};

// Shared objects: lifetime ends with the last std::shared_ptr holding them.
class TRefCountObject : public TZoduVerObject {};

// Base of the event-argument objects of the component's events.
class EventArgs : public TZoduVerObject {};

} // namespace sheet
