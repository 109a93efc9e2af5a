// The control module KspcAlarmRoll: serves the SPC alarm list control KorSPCAlarmListX and opens
// its settings documents (.ksal) full-page.
#include "platform/com/ControlModule.h"
#include "spc/charts/alarmlist/activex/KorSPCAlarmListX.h"

KV_CONTROL_MODULE(MakeClassFactory<TKorSPCAlarmListX>({.ClassId = KorSPCAlarmListXClassId,
                                                       .ProgId = KorSPCAlarmListXProgId,
                                                       .Description = "KorSPCAlarmListX Control",
                                                       .Documents = {{KorSPCAlarmListXExtension,
                                                                      KorSPCAlarmListXMimeType, "SPC alarm list"}}}))
