// The .kev2 elements of the settings objects: each Save fills its element (attributes and
// children), each Load replaces the object's settings from one element as the format's reading
// rules say. Loads raise EKevError for missing required attributes and bad numbers.
#pragma once

#include "events/manager/settings/ColorDef.h"
#include "events/manager/settings/ColsDef.h"
#include "events/manager/settings/ColsFormat.h"
#include "events/manager/settings/DBDef.h"
#include "events/manager/settings/FontDef.h"
#include "events/manager/settings/LevelDef.h"
#include "events/manager/settings/SecurityDef.h"

#include <string>

class TDomElement;
class TDomNode;

void SaveDBDef(const TDBDef &def, TDomElement *element);
void LoadDBDef(TDBDef &def, const TDomNode *element);

void SaveColsFormat(const TColsFormat &format, TDomElement *element);
void LoadColsFormat(TColsFormat &format, const TDomNode *element);

void SaveColorDef(const TColorDef &colors, TDomElement *element);
void LoadColorDef(TColorDef &colors, const TDomNode *element);

void SaveColsDef(const TColsDef &cols, TDomElement *element);
void LoadColsDef(TColsDef &cols, const TDomNode *element);

void SaveLevelDef(const TLevelDef &levels, TDomElement *element);
void LoadLevelDef(TLevelDef &levels, const TDomNode *element);

// Where names the element in messages ("FontDef" or "HeaderFontDef").
void SaveFontDef(const TFontDef &font, TDomElement *element);
void LoadFontDef(TFontDef &font, const TDomNode *element, const std::string &where);

void SaveSecurityDef(const TSecurityDef &security, TDomElement *element);
void LoadSecurityDef(TSecurityDef &security, const TDomNode *element);
