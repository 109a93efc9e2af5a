// The cells a live sheet brings to life (tag, event and database input cells), the cache of the
// distinct tags they show, and the modes and targets of the view.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sheet {

// Every numeric field that can lack a value holds this; anything above 1e200 counts as none.
constexpr double NoValue = 1e201;
inline bool IsNoValue(double x) {
    return x > 1e200;
}

enum TTarget { taTag, taDB };
enum TMode { mdReal, mdViewer, mdUpdate };
enum TInputDirection { idNone, idHorizontal, idVertical };
using TDoEventNotify = std::function<void(const std::string &p1, const std::string &p2)>;

struct TCellRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
};

struct TDynaTag {
    int32_t ARow = 0, ACol = 0;
    TCellRect ARect;
    std::string ATag;
    int32_t AIndex = 0;
};

struct TDynaEvent {
    int32_t ARow = 0, ACol = 0;
    TCellRect ARect;
    std::string AText;
    std::string AParam1, AParam2;
};

enum TDBType {
    tyNone,
    tyText,
    tyMemo,
    tyNum,
    tyCheck,
    tyDate,
    tyTime,
    tyDateTime,
    tyExcelText,
    tyExcelNum,
    tyExcelDate,
    tyExcelTime,
    tyExcelDateTime
};

inline bool IsEditableDBType(TDBType type) {
    return type >= tyText && type <= tyDateTime;
}
inline bool IsExcelDBType(TDBType type) {
    return type >= tyExcelText;
}

struct TDynaDB {
    int32_t ARow = 0, ACol = 0;
    TCellRect ARect;
    TDBType AType = tyNone;
    std::string AColumn;
    std::string AText;
    int32_t AIndex = -1;
    double fDbl = 0;
    std::string fStr = " ";
    double fDateTime = 0;
    bool fbChange = false;
    std::string fchgText;
    double fchgDbl = NoValue;
    std::string fchgStr = " ";
    double fchgDateTime = NoValue;
    int32_t fDefXF = 0;
    bool fbFirst = true;
    bool fbError = false;
};

struct TTagCache {
    int32_t fId = -1;
    uint8_t fType = 0;
    double fDbl = NoValue;
    std::string fStr;
    bool fbChange = false;
    double fchgDbl = NoValue;
    std::string fchgStr;
    bool fbError = false;

    bool IsText() const { return fType == 5 || fType == 8; }
};

// The web server's service that takes the live sheet's tag writes.
inline constexpr const char *LiveSheetWritePath = "KvWebScreenWriteLS";

// The tag record of the core API's id lookup: id, type code, 256 bytes of ANSI name.
constexpr int TagRecordSize = 261;
constexpr int TagRecordIdOffset = 0;
constexpr int TagRecordTypeOffset = 4;
constexpr int TagRecordNameOffset = 5;

} // namespace sheet
