/*
 * Reads and writes the registration settings as an INI file with the sections COMMON, DISP, DB and
 * MAIN. Reading starts from DefaultIntakeSettings, lays the file's values over it and throws
 * EIntakeSettings at the first value it cannot accept, so a caller gets a complete set or none.
 * Writing fills a temporary file and renames it. The key names must match in both directions, and
 * the password passes through UserPasswordProtector each way.
 */
#include "spc/tools/registration/IntakeSettings.h"

#include "platform/registry/IniFile.h"
#include "platform/system/CodePage.h"
#include "shared/services/secrets/PasswordProtection.h"
#include "shared/services/xml/DomHelpers.h"

#include <algorithm>
#include <filesystem>
#include <strings.h>
#include <unistd.h>

namespace {

// The order is that of IntakeDefaultTable and of the Tables array: the data table first, then the
// masters. Moving an entry would make existing files load their names into the wrong tables.
const char *const TableKeys[IntakeTables] = {"DATATABLE", "ITEMTABLE", "PROCTABLE",
                                             "EQUITABLE", "INSPTABLE", "CHARTABLE"};
const char *const SelectedKeys[IntakeMasters] = {"SEL_ITEM", "SEL_PROCESS", "SEL_EQUIPMENT", "SEL_INSPECTION",
                                                 "SEL_CHARGE"};

// At most 255 characters, never cut inside one.
std::string Cut(const std::string &text) {
    return Utf8Prefix(text, 255);
}

// A value the INI writer cannot store again (a CR or NUL inside it) refuses the file, so that
// what opens can always be saved.
std::string ReadText(const TIniFile &ini, const char *section, const std::string &key,
                     const std::string &fallback) {
    std::string text = ini.ReadString(section, key, fallback);
    // The length 2 is needed: without it the string would end at the NUL and only the CR would be
    // searched for.
    if (text.find_first_of(std::string("\r\0", 2)) != std::string::npos)
        throw EIntakeSettings("a CR or NUL inside the value of [" + std::string(section) + "] " + key);
    return text;
}

// A missing or empty value reads as 0; a text that is no whole number refuses the file and is
// quoted in the message.
int ReadInt(const TIniFile &ini, const char *section, const std::string &key) {
    const std::string text = ReadText(ini, section, key, "");
    int value = 0;
    if (text.empty())
        return 0;
    if (!TryWholeInt(text, value))
        throw EIntakeSettings("bad integer in [" + std::string(section) + "] " + key + ": \"" + text + "\"");
    return value;
}

// Only "1" switches a flag on. Other texts, "true" among them, switch it off, and a missing or
// empty value keeps the fallback.
bool ReadFlag(const TIniFile &ini, const std::string &key, bool fallback) {
    const std::string text = ReadText(ini, "DISP", key, "");
    return text.empty() ? fallback : text == "1";
}

} // namespace

// The index counts from 0 while the INI keys count from 1, so DATATITLE3 belongs to index 2,
// DATA1. An index out of range, a negative one included, throws std::out_of_range.
const std::string &IntakeColumnName(int index) {
    static const std::array<std::string, IntakeColumns> names = {"PTIME", "LOT",    "DATA1", "DATA2", "DATA3",
                                                                 "DATA4", "DATA5",  "DATA6", "DATA7", "DATA8",
                                                                 "DATA9", "DATA10", "CMT1",  "CMT2"};
    return names.at(static_cast<size_t>(index));
}

const std::string &IntakeMasterTitle(int index) {
    static const std::array<std::string, IntakeMasters> titles = {"品名", "工程", "設備", "検査項目", "担当者"};
    return titles.at(static_cast<size_t>(index));
}

const std::string &IntakeDefaultTable(int index) {
    static const std::array<std::string, IntakeTables> tables = {"KP_DATA_LOG",  "KP_ITEM",       "KP_PROCESS",
                                                                 "KP_EQUIPMENT", "KP_INSPECTION", "KP_CHARGE"};
    return tables.at(static_cast<size_t>(index));
}

TIntakeSettings DefaultIntakeSettings() {
    TIntakeSettings s;
    for (int i = 0; i < IntakeMasters; ++i)
        s.Masters[static_cast<size_t>(i)] = {IntakeMasterTitle(i), true};
    // All columns start as inputs, but only indexes 2 to 11, DATA1 to DATA10, start with the rule
    // check.
    for (int i = 0; i < IntakeColumns; ++i)
        s.Columns[static_cast<size_t>(i)] = {IntakeColumnName(i), true, i >= 2 && i <= 11};
    for (int i = 0; i < IntakeTables; ++i)
        s.Tables[static_cast<size_t>(i)] = IntakeDefaultTable(i);
    return s;
}

void WriteIntakeSettings(const TIntakeSettings &s, const std::string &path) {
    // Written whole beside the file, then put in its place: the keys come in their order and a
    // failed write leaves the old file.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    std::error_code ignored;
    // Clears a leftover of the same name first, so that its keys cannot end up among the new ones.
    std::filesystem::remove(temporary, ignored);
    try {
        {
            // The inner block ends the life of ini before the rename, so whatever it still does on
            // destruction happens under the temporary name.
            TIniFile ini(temporary);
            ini.WriteString("COMMON", "XML", s.XmlFile);
            for (int n = 1; n <= IntakeMasters; ++n) {
                const TIntakeMaster &m = s.Masters[static_cast<size_t>(n - 1)];
                ini.WriteString("DISP", "KINDTITLE" + std::to_string(n), m.Title);
                ini.WriteString("DISP", "KINDVISIBLE" + std::to_string(n), m.Offered ? "1" : "0");
            }
            for (int n = 1; n <= IntakeColumns; ++n) {
                const TIntakeColumn &c = s.Columns[static_cast<size_t>(n - 1)];
                ini.WriteString("DISP", "DATATITLE" + std::to_string(n), c.Title);
                ini.WriteString("DISP", "DATAVISIBLE" + std::to_string(n), c.Input ? "1" : "0");
                ini.WriteString("DISP", "DATARULECHECK" + std::to_string(n), c.Rule ? "1" : "0");
            }
            ini.WriteString("DB", "DSN", s.DSN);
            ini.WriteString("DB", "USER", s.USER);
            // Stored in protected form; ReadIntakeSettings undoes it with the same protector.
            ini.WriteString("DB", "PWD", UserPasswordProtector().Protect(s.PWD));
            for (int i = 0; i < IntakeTables; ++i)
                ini.WriteString("DB", TableKeys[i], s.Tables[static_cast<size_t>(i)]);
            ini.WriteString("DB", "DATAPERIOD", std::to_string(s.DataPeriod));
            // The key is spelled this way in the reader too; changing it in one place would make
            // the reader fall back to type 0.
            ini.WriteString("DB", "DBTTYPE", std::to_string(s.DBType));
            for (int n = 1; n <= 20; ++n)
                ini.WriteString("DB", "COLSTYLE" + std::to_string(n), s.ColStyle[static_cast<size_t>(n - 1)]);
            for (int i = 0; i < IntakeMasters; ++i)
                ini.WriteString("MAIN", SelectedKeys[i], s.Selected[static_cast<size_t>(i)]);
        }
        // The temporary file lies in the same folder, so this is a plain rename that replaces an
        // existing file in one step.
        std::filesystem::rename(temporary, path);
    } catch (const std::exception &e) {
        // The error_code form does not throw, so a failed removal cannot hide the error that is
        // being reported.
        std::filesystem::remove(temporary, ignored);
        throw EIntakeSettings(e.what());
    }
}

TIntakeSettings ReadIntakeSettings(const std::string &path) {
    std::error_code code;
    // The error_code form returns false instead of throwing, so a folder or an unreachable path
    // gives the same message as a missing file.
    if (!std::filesystem::is_regular_file(path, code))
        throw EIntakeSettings("no such file");
    TIniFile ini(path);
    // Any bytes read as an INI file; one with none of the settings' sections is something else.
    const std::vector<std::string> sections = ini.ReadSections();
    // One known section in any letter case is enough: a file holding just [db] is accepted and the
    // remaining values take their fallbacks.
    if (std::none_of(sections.begin(), sections.end(), [](const std::string &name) {
            for (const char *own : {"COMMON", "DISP", "DB", "MAIN"})
                if (strcasecmp(name.c_str(), own) == 0)
                    return true;
            return false;
        }))
        throw EIntakeSettings("it holds none of the sections [COMMON], [DISP], [DB] and [MAIN]");
    // The defaults serve as fallbacks for titles and flags only. The values below read with ""
    // lose theirs, so a missing DATATABLE key gives an empty table name and not KP_DATA_LOG.
    TIntakeSettings s = DefaultIntakeSettings();
    s.XmlFile = ReadText(ini, "COMMON", "XML", "");
    for (int n = 1; n <= IntakeMasters; ++n) {
        TIntakeMaster &m = s.Masters[static_cast<size_t>(n - 1)];
        m.Title = Cut(ReadText(ini, "DISP", "KINDTITLE" + std::to_string(n), m.Title));
        m.Offered = ReadFlag(ini, "KINDVISIBLE" + std::to_string(n), m.Offered);
    }
    for (int n = 1; n <= IntakeColumns; ++n) {
        TIntakeColumn &c = s.Columns[static_cast<size_t>(n - 1)];
        c.Title = Cut(ReadText(ini, "DISP", "DATATITLE" + std::to_string(n), c.Title));
        c.Input = ReadFlag(ini, "DATAVISIBLE" + std::to_string(n), c.Input);
        c.Rule = ReadFlag(ini, "DATARULECHECK" + std::to_string(n), c.Rule);
    }
    s.DSN = ReadText(ini, "DB", "DSN", "");
    s.USER = ReadText(ini, "DB", "USER", "");
    try {
        s.PWD = UserPasswordProtector().Unprotect(ReadText(ini, "DB", "PWD", ""));
    } catch (const std::exception &e) {
        // Covers a value that ReadText refuses as well as one the protector cannot turn back.
        throw EIntakeSettings(std::string("the password cannot be read: ") + e.what());
    }
    for (int i = 0; i < IntakeTables; ++i)
        s.Tables[static_cast<size_t>(i)] = ReadText(ini, "DB", TableKeys[i], "");
    // The range is not limited here; RegisterIntakeEntry takes zero and negative periods as no
    // deletion.
    s.DataPeriod = ReadInt(ini, "DB", "DATAPERIOD");
    s.DBType = ReadInt(ini, "DB", "DBTTYPE");
    // An unknown type refuses the file here, whereas IntakeKindTypes would quietly take it as kind
    // 0 and propose that kind's column types.
    if (s.DBType < 0 || s.DBType > 3)
        throw EIntakeSettings("DBTTYPE out of 0 to 3: " + std::to_string(s.DBType));
    for (int n = 1; n <= 20; ++n)
        s.ColStyle[static_cast<size_t>(n - 1)] = Cut(ReadText(ini, "DB", "COLSTYLE" + std::to_string(n), ""));
    for (int i = 0; i < IntakeMasters; ++i)
        s.Selected[static_cast<size_t>(i)] = ReadText(ini, "MAIN", SelectedKeys[i], "");
    return s;
}
