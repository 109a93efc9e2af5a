// The in-memory .kev2 document of one event manager: points, rules and every settings object,
// with the root flags, read from and written to the XML settings document. Files keep the
// format's first byte "@" in place of "<"; streams hold the plain XML.
#pragma once

#include "events/manager/rules/PointRecords.h"
#include "events/manager/rules/RuleRecords.h"
#include "events/manager/settings/ColorDef.h"
#include "events/manager/settings/ColsDef.h"
#include "events/manager/settings/ColsFormat.h"
#include "events/manager/settings/DBDef.h"
#include "events/manager/settings/FontDef.h"
#include "events/manager/settings/KevXml.h"
#include "events/manager/settings/LevelDef.h"
#include "events/manager/settings/SecurityDef.h"

#include <memory>
#include <string>

class TDomNode;

class TDataObject {
public:
    TDataObject();
    ~TDataObject();
    TDataObject(const TDataObject &) = delete;
    TDataObject &operator=(const TDataObject &) = delete;

    // The objects live as long as the document; loading replaces their contents in place.
    const std::unique_ptr<TColsDef> fColsDef;
    const std::unique_ptr<TColsFormat> fColsFmt;
    const std::unique_ptr<TColorDef> fColorDef;
    const std::unique_ptr<TPointRecords> fPointRec;
    const std::unique_ptr<TRuleRecords> fRuleRec;
    const std::unique_ptr<TDBDef> fDbDef;
    const std::unique_ptr<TLevelDef> fLevelDef;
    const std::unique_ptr<TFontDef> fFontDef;  // grid font
    const std::unique_ptr<TFontDef> fHFontDef; // header font
    const std::unique_ptr<TSecurityDef> fSecurityDef;

    bool fbShowHeaderS = true; // ShowHeader
    bool fbShowHeaderV = true; // ShowHeaderV
    bool fbShowGridV = true;   // ShowGridV
    bool fbSSSV_S = false;     // ScreenSaver
    bool fbSSSV_V = false;     // ScreenSaverV
    bool fbSoundS = true;      // SoundS
    bool fbSoundV = true;      // SoundV
    bool fbIndicator = true;   // GridIndicator
    bool fbHeader = true;      // GridHeader
    bool fbLuaMode = false;    // LuaExpMode
    int fiSilent = 0;          // SilentButton: -1 hides it; > 0 minutes until silencing ends
    int fiDblClick = 0;        // DblClickWindow

    // Writes the file form to Path when it is not empty, and the plain XML into *Stream when
    // given (replacing what it held). File errors raise std::system_error.
    void SaveToXML(const std::string &Path, std::string *Stream) const;

    // Reads the whole file and loads it as LoadFromStream does; a file that cannot be read
    // raises std::system_error and changes nothing.
    void LoadFromXML(const std::string &Path, std::string *Stream);
    // Replaces the settings by those of the document in Src (file form or plain XML); *Stream,
    // when given, receives Src in file form. A document that is not well-formed or breaks the
    // format raises EKevError and leaves the settings (and *Stream) as they were.
    void LoadFromStream(const std::string &Src, std::string *Stream);

private:
    std::string XMLText() const;
    void ReadRoot(const TDomNode *root);
    void ReadFlags(const TDomNode *root);
    void Swap(TDataObject &other);
};
