// The collection's progress for one settings document (LastTime, the files taken in its second,
// StartMode 取込済以降), kept for the user beside the document rather than in it: a document
// shared by several users or lying in a checkout is then never rewritten by a run, and each user
// goes on from where their own last run ended.
#pragma once

#include "collect/gatherer/GathererSettings.h"

#include <string>

// The file of a document's progress: UserAppDataFolder()/FieldLogGatherer/<file name>-<hash of
// the document's full path>.xml.
std::string GathererProgressPath(const std::string &document);
// LastTime, LastTaken and StartMode of the stored progress into settings; false (settings left
// as they are) when none is stored, or when it does not read, with problem saying why.
bool ReadGathererProgress(const std::string &document, TGathererSettings &settings, std::string *problem = nullptr);
// Replaces the stored progress with that of settings, whole; false with why.
bool WriteGathererProgress(const std::string &document, const TGathererSettings &settings, std::string &why);
// Forgets the stored progress, once the document itself holds it again.
void RemoveGathererProgress(const std::string &document);
