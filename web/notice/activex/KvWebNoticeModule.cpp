// The control module KvWebNotice: serves the web message control. It opens no document type.
#include "platform/com/ControlModule.h"
#include "web/notice/activex/KvWebNotice.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvWebNotice>(
    {.ClassId = KvWebNoticeClassId, .ProgId = KvWebNoticeProgId, .Description = "KvWebNotice Control"}))
