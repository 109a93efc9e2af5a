// The data registration program's settings file (.kpdr, an INI file): the chart settings file, the
// five masters and fourteen data columns with their titles and flags, the data source, the table
// names, the keep period, the database kind, the column styles and the masters last selected.
#pragma once

#include <array>
#include <stdexcept>
#include <string>

inline constexpr int IntakeMasters = 5;
inline constexpr int IntakeColumns = 14; // PTIME, LOT, DATA1 to DATA10, CMT1, CMT2
inline constexpr int IntakeTables = 6;   // data, item, process, equipment, inspection, person

class EIntakeSettings : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TIntakeMaster {
    std::string Title;
    bool Offered = true;
};

struct TIntakeColumn {
    std::string Title;
    bool Input = true;
    bool Rule = false;
};

struct TIntakeSettings {
    std::string XmlFile;
    std::array<TIntakeMaster, IntakeMasters> Masters;
    std::array<TIntakeColumn, IntakeColumns> Columns;
    std::string DSN, USER, PWD; // PWD clear in memory, protected in the file
    std::array<std::string, IntakeTables> Tables;
    int DataPeriod = 0;
    int DBType = 0; // 0 MDB, 1 SQLServer, 2 Oracle, 3 KvDB
    std::array<std::string, 20> ColStyle;
    std::array<std::string, IntakeMasters> Selected;
};

// "PTIME", "LOT", "DATA1" .. "DATA10", "CMT1", "CMT2".
const std::string &IntakeColumnName(int index);
// "品名", "工程", "設備", "検査項目", "担当者".
const std::string &IntakeMasterTitle(int index);
// "KP_DATA_LOG", "KP_ITEM", "KP_PROCESS", "KP_EQUIPMENT", "KP_INSPECTION", "KP_CHARGE".
const std::string &IntakeDefaultTable(int index);
TIntakeSettings DefaultIntakeSettings();

void WriteIntakeSettings(const TIntakeSettings &settings, const std::string &path);
// EIntakeSettings naming the cause: a number that does not read, a database kind out of 0 to 3,
// a protected password this user cannot open.
TIntakeSettings ReadIntakeSettings(const std::string &path);
