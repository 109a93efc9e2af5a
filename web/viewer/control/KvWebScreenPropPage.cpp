// The empty member table of the property page.
#include "web/viewer/control/KvWebScreenPropPage.h"

const TMemberTable &CKvWebScreenPropPage::Members() const {
    static const TMemberTable table("KvWebScreenPropPage");
    return table;
}
