// The chart controls' language at start: when the user's interface is not Japanese, the English
// resource module ("EN0") of the control's library and the forms reloaded from it, once.
#pragma once

void SwitchChartLanguageOnce();
