// Test support: a document object with every setting away from its default, and a field by
// field comparison of two document objects.
#pragma once

#include "events/manager/settings/DataObject.h"

// The password FillEverything stores; it must never appear in a message.
extern const char *const FixturePassword;

void FillEverything(TDataObject &doc);
void ExpectSameDocument(const TDataObject &a, const TDataObject &b);
