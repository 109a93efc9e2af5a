// The language of the suite's user interface. Forms and texts are written in Japanese; an English
// edition lives in a Qt translation file beside the module, named like it with the extension "ENU"
// (or "EN"), and replaces the texts of every open form when the setting or the locale asks for it.
#pragma once

#include <string>

class QTranslator;

// True when the locale is Japanese and HKLM\SOFTWARE\Ryx\Korvane "ENU" is not 1 (missing counts
// as not 1). The answer is kept and LastJapaneseUi gives it back.
bool IsJapaneseUi();
bool LastJapaneseUi();

// The per-user override (HKCU\SOFTWARE\Ryx\Korvane\Locales, a text value named by the module's
// full file name) decides when not empty: "JPN" or "ja-JP" is Japanese, anything else is not.
// Without it the user's locale decides.
bool IsJapaneseLocale();

// Loads "<module with its extension replaced by .extension>" as the UI's translation, falling back
// to the first two characters of the extension; a previous translation is dropped. Answers the
// installed translator or null, in which case nothing changes.
QTranslator *LoadLanguageModule(const std::string &extension);
QTranslator *LoadLanguageModuleFor(const std::string &moduleFile, const std::string &extension);

// Makes every open form take the texts of the current translation (a language-change event to
// each top-level widget and its children; forms rebuild their texts from the same code).
void ReloadAllForms();

// Start-up: English forms when IsJapaneseUi is false and the English module exists.
bool SwitchUiLanguage();

// The file of the module (program or shared library) this code is linked into.
std::string ModuleFileName();
