// The empty member table of the property page.
#include "panel/control/KvOperatorPanelPropPage.h"

const TMemberTable &CKvOperatorPanelPropPage::Members() const {
    static const TMemberTable table("KvOperatorPanelPropPage");
    return table;
}
