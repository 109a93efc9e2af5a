// The control module KvMailSender: serves the mail control. It opens no document type.
#include "mail/control/KvMailSender.h"
#include "platform/com/ControlModule.h"

KV_CONTROL_MODULE(MakeClassFactory<TKvMailSender>(
    {.ClassId = KvMailSenderClassId, .ProgId = KvMailSenderProgId, .Description = "KvMailSender コントロール"}))
