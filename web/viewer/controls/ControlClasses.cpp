// Registration of the creatable live controls and hosts.
#include "web/viewer/controls/ControlClasses.h"

#include "web/viewer/controls/CKvCtlCmbBox.h"
#include "web/viewer/controls/CKvCtlEdit.h"
#include "web/viewer/controls/CKvCtlKv.h"
#include "web/viewer/controls/CKvCtlList.h"
#include "web/viewer/controls/CKvCtlPicture.h"
#include "web/viewer/controls/CKvCtlProgress.h"
#include "web/viewer/controls/CKvCtlPush.h"
#include "web/viewer/controls/CKvCtlScroll.h"
#include "web/viewer/controls/HostKinds.h"

// Hands the class record of each creatable control and host to RegisterRuntimeClass by address; no
// control is created here. The list is kept by hand, so a new control class needs its own line.
// Sharing a header is not enough: CKvCtlScroll and CKvCtlSlider come from one header and are still
// registered separately, because including it registers neither of them.
void RegisterControlClasses() {
    RegisterRuntimeClass(&CKvCtlCmbBox::classCKvCtlCmbBox);
    RegisterRuntimeClass(&CKvCtlEdit::classCKvCtlEdit);
    RegisterRuntimeClass(&CKvCtlEditNum::classCKvCtlEditNum);
    RegisterRuntimeClass(&CKvCtlList::classCKvCtlList);
    RegisterRuntimeClass(&CKvCtlPush::classCKvCtlPush);
    RegisterRuntimeClass(&CKvCtlScroll::classCKvCtlScroll);
    RegisterRuntimeClass(&CKvCtlSlider::classCKvCtlSlider);
    RegisterRuntimeClass(&CKvCtlProgress::classCKvCtlProgress);
    RegisterRuntimeClass(&CKvCtlPicture::classCKvCtlPicture);
    RegisterRuntimeClass(&CKvCtlTrend::classCKvCtlTrend);
    RegisterRuntimeClass(&CKvCtlPX::classCKvCtlPX);
    RegisterRuntimeClass(&CKvCtlJPG::classCKvCtlJPG);
    RegisterRuntimeClass(&CKvCtlBA::classCKvCtlBA);
    RegisterRuntimeClass(&CKvCtlKv::classCKvCtlKv);
}
