// The chart controls' language at start: when the user's interface is not Japanese (the locale,
// or the machine's English setting), the English resource module ("EN0", else "EN") of the
// control's library and the forms reloaded from it, once.
#pragma once

void SwitchChartLanguageOnce();
