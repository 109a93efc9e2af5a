// The row tables of the control chart: the input table that a loader (an added subgroup, a CSV
// file, a query result) fills, and the row cache that VozoFeeder builds from it. A row is one
// key (a lot text on lot-axis charts, a time otherwise), its sample values in input order and
// its accessory texts; rows with the same key in a row form one subgroup.
#pragma once

#include "platform/system/DateTime.h"

#include <string>
#include <vector>

// Texts of a cell as the table columns keep them: lots up to 64 characters, accessory texts 32.
constexpr size_t KLotLength = 64;
constexpr size_t KAccLength = 32;

struct TSpcRow {
    std::string Lot;
    TDateTime PTime = 0;
    std::vector<double> Dat;
    std::vector<std::string> Acc;
};

class TSpcRowTable {
public:
    TSpcRowTable(bool lotKey, int valueColumns, int accColumns);

    bool LotKey() const { return FLotKey; }
    int ValueColumns() const { return FValueColumns; }
    int AccColumns() const { return FAccColumns; }
    int Count() const { return static_cast<int>(FRows.size()); }
    TSpcRow &Row(int i) { return FRows[static_cast<size_t>(i)]; }
    const TSpcRow &Row(int i) const { return FRows[static_cast<size_t>(i)]; }
    TSpcRow &Last() { return FRows.back(); }
    void DropLast() { FRows.pop_back(); }

    // A new last row: every value fill, every text empty, the key empty (or time 0).
    TSpcRow &Append(double fill);
    void SetLot(TSpcRow &row, const std::string &lot) const;
    void SetAcc(TSpcRow &row, int column, const std::string &text) const;
    // Orders the rows by time, rows of one time keeping their order.
    void SortByTime();

private:
    bool FLotKey;
    int FValueColumns;
    int FAccColumns;
    std::vector<TSpcRow> FRows;
};
