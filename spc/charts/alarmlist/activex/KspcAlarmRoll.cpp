// The control module KspcAlarmRoll: serves the SPC alarm list control KorSPCAlarmListX. It
// opens no document type of its own.
#include "platform/com/ControlModule.h"
#include "spc/charts/alarmlist/activex/KorSPCAlarmListX.h"

KV_CONTROL_MODULE(MakeClassFactory<TKorSPCAlarmListX>(
    {.ClassId = KorSPCAlarmListXClassId, .ProgId = KorSPCAlarmListXProgId, .Description = "KorSPCAlarmListX Control"}))
