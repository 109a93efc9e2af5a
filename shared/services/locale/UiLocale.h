// Which language the suite's user interface speaks. Only Qt Core is needed, so servers and
// libraries without forms ask here too; loading translations lives with the forms (UiLanguage).
#pragma once

#include <string>

// True when the locale is Japanese and HKLM\SOFTWARE\Ryx\Korvane "ENU" is not 1 (missing counts
// as not 1). The answer is kept and LastJapaneseUi gives it back.
bool IsJapaneseUi();
bool LastJapaneseUi();

// The per-user override (HKCU\SOFTWARE\Ryx\Korvane\Locales, a text value named by the module's
// full file name) decides when not empty: "JPN" or "ja-JP" is Japanese, anything else is not.
// Without it the user's locale decides.
bool IsJapaneseLocale();

// The file of the module (program or shared library) this code is linked into.
std::string ModuleFileName();
