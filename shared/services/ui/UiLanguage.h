// The language of the suite's user interface. Forms and texts are written in Japanese; an English
// edition lives in a Qt translation file beside the module, named like it with the extension "ENU"
// (or "EN"), and replaces the texts of every open form when the setting or the locale asks for it.
#pragma once

#include "shared/services/locale/UiLocale.h"

#include <string>

class QTranslator;

// Loads "<module with its extension replaced by .extension>" as the UI's translation, falling back
// to the first two characters of the extension; a previous translation is dropped. Answers the
// installed translator or null, in which case nothing changes.
QTranslator *LoadLanguageModule(const std::string &extension);
QTranslator *LoadLanguageModuleFor(const std::string &moduleFile, const std::string &extension);

// Makes every open form take the texts of the current translation (a language-change event to
// each top-level widget and its children; forms rebuild their texts from the same code).
void ReloadAllForms();

// Start-up: English forms when IsJapaneseUi is false and the English module (by default "ENU";
// the SPC chart controls name theirs "EN0") exists.
bool SwitchUiLanguage(const std::string &extension = "ENU");
