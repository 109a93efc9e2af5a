// The hook through which the configuration sheet's reader plugs into the report run.
#pragma once

#include <functional>

namespace sheet {

class TZoduVerReport;

using TConfigSheetReader = std::function<void(TZoduVerReport &report, int sheet)>;
void RegisterConfigSheetReader(TConfigSheetReader reader);
// Reads the configuration sheet with the registered reader (ReadTemplateConfigSheet unless another
// is registered); with none a template that has one gets a clear error instead of a report made
// without its definitions.
void ReadConfigSheet(TZoduVerReport &report, int sheet);

} // namespace sheet
