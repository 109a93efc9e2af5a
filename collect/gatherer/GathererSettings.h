// The collector's settings document (root "KorSPCFieldLogGatherer" with Collect, DB, Datas and
// Etc): every setting with its default, the password kept protected, the progress mark
// LastTime, and the bytes written the same for an unchanged document.
#pragma once

#include "collect/gatherer/FieldDefinitions.h"
#include "platform/system/DateTime.h"

#include <stdexcept>
#include <string>
#include <vector>

class TPasswordProtector;

enum TStartMode { smAfterCollected = 0, smAfterNow = 1, smAll = 2 };

// A history file taken in the progress mark's second: its name and its last write, in seconds
// since 1970 and the nanoseconds within that second.
struct TTakenFile {
    std::string Name;
    long long Second = 0;
    long Nanosecond = 0;
    bool operator==(const TTakenFile &) const = default;
};

struct TGathererSettings {
    std::string DataDefinitionFile, MonitoringTarget, MonitoringFolder;
    int TimePeriod = 1;
    TDateTime LastTime = 0;
    // The files taken in LastTime's second (the Taken elements of Collect). None: that whole
    // second counts as taken, as a mark set by hand or saved by an older version says.
    std::vector<TTakenFile> LastTaken;
    int StartMode = smAll;
    std::string DSN, UID, PWD, Table;
    // The protected text read for PWD and the password it opened to: written again as it was
    // while the password stays the same.
    std::string StoredPWD, StoredClearPWD;
    std::vector<TFieldRow> Rows{TimeFieldRow()};
    TSqlTypeWords Words;
};

class EGathererSettings : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Fills settings from the document's bytes, starting from the blank settings. A missing
// element or attribute reads as its default, as does a value that does not read; EGathererSettings
// with the reason for bytes that are no XML, a root of another name, or a protected password
// this user cannot open; settings then hold what was read so far.
void ReadGathererSettings(const std::string &bytes, TGathererSettings &settings, TPasswordProtector &protector);
// The document, indented, UTF-8, with the declaration "1.0".
std::string WriteGathererSettings(const TGathererSettings &settings, TPasswordProtector &protector);

// LastTime as written: "yyyy/mm/dd hh:nn:ss", the time left out when it is 00:00:00.
std::string LastTimeText(TDateTime value);

// What the collector takes from a settings document of the SPC control-chart programs (root
// "DIZODODAREVER", element "Props"): the database settings and the field names, the time field
// (DBPTime) first, then the select list of DBSQL less its last accCnt entries.
struct TSpcImport {
    std::string DSN, UID, PWD, Table;
    std::vector<std::string> Fields;
};
// EGathererSettings with the reason when the bytes are no such document.
TSpcImport ReadSpcImport(const std::string &bytes, TPasswordProtector &protector);
