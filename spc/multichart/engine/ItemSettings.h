// The multi chart's reading of an item's settings document (the control chart's document):
// loading it without the control chart's notices, and copying it into the item's record with
// the defaults of documents written by older versions.
#pragma once

#include "spc/controlchart/panel/PFormat.h"
#include "spc/multichart/engine/ParamManager.h"

#include <string>

// Raises EPFormatError for a document that does not read; missing optional sections are quiet.
void LoadItemSettings(TPFormat &pf, const std::string &path);

// Copies the document into the item. withDbLogin: a web-database item takes the data-source
// login of the document too. A value that does not read ends the copy quietly.
void ApplyTo(const TPFormat &pf, PParamRec &p, bool withDbLogin);
