#include "energy/report/EnergyDocument.h"

#include "platform/system/NumberText.h"
#include "shared/services/xml/Dom.h"
#include "shared/services/xml/DomHelpers.h"
#include "shared/services/xml/Encoding.h"
#include "shared/services/xml/XMLParser.h"

#include <memory>
#include <optional>

namespace Energy {

namespace {

std::optional<std::string> Attr(const TDomElement *e, const char *name) {
    std::string value;
    if (!ReadAttr(e, name, value))
        return std::nullopt;
    return value;
}

std::optional<int> IntAttr(const TDomElement *e, const char *name) {
    std::optional<std::string> text = Attr(e, name);
    int value = 0;
    if (!text || !TryWholeInt(*text, value))
        return std::nullopt;
    return value;
}

std::optional<double> FloatAttr(const TDomElement *e, const char *name) {
    std::optional<std::string> text = Attr(e, name);
    double value = 0;
    if (!text || !TryTextToFloat(*text, value))
        return std::nullopt;
    return value;
}

std::optional<bool> BoolAttr(const TDomElement *e, const char *name) {
    std::optional<std::string> text = Attr(e, name);
    if (!text)
        return std::nullopt;
    std::string lower;
    for (char c : *text)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

[[noreturn]] void Missing(const std::string &element, const char *name) {
    throw EEnergyDocumentError("the element " + element + " has no usable attribute " + name);
}

std::string Required(const TDomElement *e, const char *name) {
    std::optional<std::string> value = Attr(e, name);
    if (!value)
        Missing("DB", name);
    return *value;
}

// Reads the members of a group in order until the first that fails; true when all were read.
template <class... F> bool Group(F &&...steps) {
    return (steps() && ...);
}

template <class T, class V> bool Take(std::optional<V> value, T &target) {
    if (!value)
        return false;
    target = static_cast<T>(*value);
    return true;
}

} // namespace

TEnergySettings ReadEnergyDocument(const std::string &bytes) {
    std::unique_ptr<TDomDocument> doc;
    try {
        TXMLParser parser;
        parser.SetText(DecodeText(bytes, DetectEncoding(bytes)));
        doc = parser.CreateDocument();
    } catch (const std::exception &e) {
        throw EEnergyDocumentError(std::string("the document is not well-formed XML: ") + e.what());
    }
    const TDomElement *root = RootOf(doc.get());
    if (!root || root->NodeName() != "KvEMS")
        throw EEnergyDocumentError("the root element is " + (root ? root->NodeName() : std::string("missing")) +
                                   ", not KvEMS");
    TEnergySettings s;
    const TDomElement *db = FindChild(root, "DB");
    if (!db)
        throw EEnergyDocumentError("the document has no DB element");
    s.fstrDBDSN = Required(db, "DSN");
    s.fstrDBUID = Required(db, "UID");
    s.fstrDBPWD = Required(db, "PWD");
    s.fstrDBTabDef = Required(db, "TabDef");
    s.fstrDBTabH = Required(db, "TabHour");
    s.fstrDBConv = Required(db, "TabConv");
    if (!Take(IntAttr(db, "ID"), s.fDBID))
        Missing("DB", "ID");
    s.fDBIDs = Attr(db, "SIDs").value_or("");

    Group([&] { return Take(IntAttr(db, "Period"), s.fiPeriod); },
          [&] { return Take(IntAttr(db, "Convert"), s.fiConv); });
    if (!Group([&] { return Take(IntAttr(db, "REFRESH"), s.fiRefresh); },
               [&] { return Take(BoolAttr(db, "AUTO_REFRESH"), s.fbAutoRefresh); })) {
        s.fiRefresh = 0;
        s.fbAutoRefresh = false;
    }

    for (const TDomElement *meter : ChildElements(FindChild(root, "Items"))) {
        if (s.fMeterL.size() >= MaxMeters)
            break;
        std::optional<std::string> data = Attr(meter, "DATA");
        if (!data)
            throw EEnergyDocumentError("meter " + std::to_string(s.fMeterL.size() + 1) + " of Items has no DATA");
        s.fMeterL.push_back(*data);
    }

    const TDomElement *look = FindChild(root, "Look");
    Group([&] { return Take(IntAttr(look, "BackMode"), s.fBackMode); },
          [&] { return Take(IntAttr(look, "ColorMode"), s.fColorMode); },
          [&] { return Take(IntAttr(look, "ControlMode"), s.fControlMode); },
          [&] { return Take(IntAttr(look, "FontSize"), s.fiFont); });

    int index = 0;
    for (const TDomElement *item : ChildElements(FindChild(root, "Compare"))) {
        ++index;
        std::optional<int> type = IntAttr(item, "ReportType"), row = IntAttr(item, "Row"), diff = IntAttr(item, "Diff");
        std::optional<bool> enable = BoolAttr(item, "Enable");
        if (!type || !row || !enable || !diff)
            throw EEnergyDocumentError("compare item " + std::to_string(index) +
                                       " lacks one of ReportType, Row, Enable and Diff");
        if (*type < 0 || *type > 2 || *row < 0 || *row >= CompareRows)
            continue;
        s.fDateComp[*type * CompareRows + *row] = {*enable, *diff};
    }

    const TDomElement *options = FindChild(root, "OPTIONS");
    Group([&] { return Take(IntAttr(options, "Hour1"), s.fiHour1); },
          [&] { return Take(IntAttr(options, "Hour2"), s.fiHour2); },
          [&] { return Take(IntAttr(options, "DayStart"), s.fiDay); },
          [&] { return Take(BoolAttr(options, "Integrate"), s.fbIntegrate); });

    const TDomElement *stacked = FindChild(root, "STACKED");
    Group([&] { return Take(Attr(stacked, "CAOTION"), s.fstrCaption0); },
          [&] { return Take(Attr(stacked, "UNIT"), s.fstrUnit0); },
          [&] { return Take(FloatAttr(stacked, "MAX_D"), s.fMaxs[0]); },
          [&] { return Take(FloatAttr(stacked, "MAX_M"), s.fMaxs[1]); },
          [&] { return Take(FloatAttr(stacked, "MAX_Y"), s.fMaxs[2]); });

    if (s.fiPeriod < 0 || s.fiPeriod > 2)
        s.fiPeriod = 0;
    if (s.fiConv < 0 || s.fiConv > 4)
        s.fiConv = 0;
    return s;
}

} // namespace Energy
