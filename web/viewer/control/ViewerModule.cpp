// The class list of the KvWebScreen module.
#include "web/viewer/control/ViewerModule.h"

#include "web/viewer/control/KorvaneCtrl.h"
#include "web/viewer/control/KvWebScreenPropPage.h"
#include "web/viewer/control/ViewerIdentity.h"

// Builds the two class factories in a function-local static on the first call, so later calls
// return the same object and the reference stays valid until process exit. The document type goes
// with the control alone; the property page has none and sets IsControl to false.
const TControlModule &ViewerModule() {
    static const TControlModule module{
        MakeClassFactory<CKorvaneCtrl>({.ClassId = KvWebScreenClassId,
                                        .ProgId = KvWebScreenProgId,
                                        .Description = KvWebScreenTypeName,
                                        .Documents = {{KdaExtension, KdaMimeType, "Screen document"}}}),
        MakeClassFactory<CKvWebScreenPropPage>({.ClassId = KvWebScreenPropPageClassId,
                                                .ProgId = KvWebScreenPropPageProgId,
                                                .Description = KvWebScreenPropPageTypeName,
                                                .IsControl = false})};
    return module;
}
