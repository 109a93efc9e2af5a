#include "energy/report/EnergyDocument.h"

#include "shared/services/xml/AttrValues.h"
#include "shared/services/xml/DomHelpers.h"

#include <memory>
#include <optional>

namespace Energy {

namespace {

[[noreturn]] void Missing(const std::string &element, const char *name) {
    throw EEnergyDocumentError("the element " + element + " has no usable attribute " + name);
}

std::string Required(const TDomElement *e, const char *name) {
    std::optional<std::string> value = AttrText(e, name);
    if (!value)
        Missing("DB", name);
    return *value;
}

// Reads the members of a group in order until the first that fails; true when all were read.
template <class... F> bool Group(F &&...steps) {
    return (steps() && ...);
}

} // namespace

TEnergySettings ReadEnergyDocument(const std::string &bytes) {
    if (bytes.find_first_not_of(" \t\r\n") == std::string::npos)
        throw EEnergyDocumentError("the document is empty");
    std::unique_ptr<TDomDocument> doc;
    try {
        doc = ParseSettingsBytes(bytes);
    } catch (const std::exception &e) {
        throw EEnergyDocumentError(std::string("the document is not well-formed XML: ") + e.what());
    }
    const TDomElement *root = RootOf(doc.get());
    if (!root || root->NodeName() != "KvEMS")
        throw EEnergyDocumentError("the root element is " + (root ? root->NodeName() : std::string("missing")) +
                                   ", not KvEMS");
    TEnergySettings s;
    const TDomElement *db = XMLFindChild(root, "DB");
    if (!db)
        throw EEnergyDocumentError("the document has no DB element");
    s.fstrDBDSN = Required(db, "DSN");
    s.fstrDBUID = Required(db, "UID");
    s.fstrDBPWD = Required(db, "PWD");
    s.fstrDBTabDef = Required(db, "TabDef");
    s.fstrDBTabH = Required(db, "TabHour");
    s.fstrDBConv = Required(db, "TabConv");
    if (!TakeAttr(AttrInt(db, "ID"), s.fDBID))
        Missing("DB", "ID");
    s.fDBIDs = AttrText(db, "SIDs").value_or("");
    try {
        ParseSidList(s.fDBID, s.fDBIDs);
    } catch (const ESiteListError &e) {
        throw EEnergyDocumentError(std::string("the attribute SIDs of DB is refused: ") + e.what());
    }

    Group([&] { return TakeAttr(AttrInt(db, "Period"), s.fiPeriod); },
          [&] { return TakeAttr(AttrInt(db, "Convert"), s.fiConv); });
    if (!Group([&] { return TakeAttr(AttrInt(db, "REFRESH"), s.fiRefresh); },
               [&] { return TakeAttr(AttrBool(db, "AUTO_REFRESH"), s.fbAutoRefresh); })) {
        s.fiRefresh = 0;
        s.fbAutoRefresh = false;
    }

    for (const TDomElement *meter : ChildElements(XMLFindChild(root, "Items"))) {
        if (s.fMeterL.size() >= MaxMeters)
            break;
        std::optional<std::string> data = AttrText(meter, "DATA");
        if (!data)
            throw EEnergyDocumentError("meter " + std::to_string(s.fMeterL.size() + 1) + " of Items has no DATA");
        s.fMeterL.push_back(*data);
    }

    const TDomElement *look = XMLFindChild(root, "Look");
    Group([&] { return TakeAttr(AttrInt(look, "BackMode"), s.fBackMode); },
          [&] { return TakeAttr(AttrInt(look, "ColorMode"), s.fColorMode); },
          [&] { return TakeAttr(AttrInt(look, "ControlMode"), s.fControlMode); },
          [&] { return TakeAttr(AttrInt(look, "FontSize"), s.fiFont); });

    int index = 0;
    for (const TDomElement *item : ChildElements(XMLFindChild(root, "Compare"))) {
        ++index;
        std::optional<int> type = AttrInt(item, "ReportType"), row = AttrInt(item, "Row"), diff = AttrInt(item, "Diff");
        std::optional<bool> enable = AttrBool(item, "Enable");
        if (!type || !row || !enable || !diff)
            throw EEnergyDocumentError("compare item " + std::to_string(index) +
                                       " lacks one of ReportType, Row, Enable and Diff");
        if (*type < 0 || *type > 2 || *row < 0 || *row >= CompareRows)
            continue;
        s.fDateComp[*type * CompareRows + *row] = {*enable, *diff};
    }

    const TDomElement *options = XMLFindChild(root, "OPTIONS");
    Group([&] { return TakeAttr(AttrInt(options, "Hour1"), s.fiHour1); },
          [&] { return TakeAttr(AttrInt(options, "Hour2"), s.fiHour2); },
          [&] { return TakeAttr(AttrInt(options, "DayStart"), s.fiDay); },
          [&] { return TakeAttr(AttrBool(options, "Integrate"), s.fbIntegrate); });

    const TDomElement *stacked = XMLFindChild(root, "STACKED");
    Group([&] { return TakeAttr(AttrText(stacked, "CAOTION"), s.fstrCaption0); },
          [&] { return TakeAttr(AttrText(stacked, "UNIT"), s.fstrUnit0); },
          [&] { return TakeAttr(AttrFloat(stacked, "MAX_D"), s.fMaxs[0]); },
          [&] { return TakeAttr(AttrFloat(stacked, "MAX_M"), s.fMaxs[1]); },
          [&] { return TakeAttr(AttrFloat(stacked, "MAX_Y"), s.fMaxs[2]); });

    if (s.fiPeriod < 0 || s.fiPeriod > 2)
        s.fiPeriod = 0;
    if (s.fiConv < 0 || s.fiConv > 4)
        s.fiConv = 0;
    return s;
}

} // namespace Energy
