// The kinds of sheet a workbook holds, as the workbook API and the record model both name them.
#pragma once

namespace sheet {

enum TSheetKind : int { skWorksheet = 0, skChart = 1, skDialog = 2, skMacro = 3, skUnsupported = 4 };

} // namespace sheet
