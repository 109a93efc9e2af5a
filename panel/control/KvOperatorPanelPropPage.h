// CKvOperatorPanelPropPage: the operator panel's property page. It has no fields of its own; it
// is registered so that a container that asks for the control's pages finds it.
#pragma once

#include "platform/com/AutoObject.h"

class CKvOperatorPanelPropPage : public TAutoObject {
public:
    const TMemberTable &Members() const override;
};
