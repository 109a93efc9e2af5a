// Times bound into statements, on every road that hands SQL to an ODBC driver. A time goes
// to the driver as the text "yyyy-mm-dd hh:nn:ss.zzz" of its exact millisecond, which every
// driver reads as the time it names. SQLite keeps times as texts and compares them as texts,
// where a time kept without a fraction ("... 00:00:00") sorts below the same time kept with
// one ("... 00:00:00.000"); so a bound that opens a range at a whole second, or ends it
// before one, is written without the fraction, and both forms of a kept time fall on the
// same side of every bound.
#pragma once

#include "platform/system/DateTime.h"

#include <sql.h>
#include <sqlext.h>

#include <string>
#include <string_view>
#include <vector>

// The side a bound takes in the comparison around it.
enum class TStampSide {
    Value, // an equality, an inserted value, a function argument
    Low,   // must not sort above a time it equals: "t >= ?", "t < ?", BETWEEN's first
    High,  // must not sort below a time it equals: "t <= ?", "t > ?", BETWEEN's second
};

// The side of each "?" outside quotes and comments, in text order; a "?" before the column
// ("? <= t") takes the side of the mirrored comparison.
std::vector<TStampSide> PlaceholderStampSides(std::string_view sql);
// The same for a statement whose markers number count: all Value when the "?" do not (a
// marker the caller wrote as "?" would shift every side after it).
std::vector<TStampSide> PlaceholderStampSides(std::string_view sql, size_t count);

// "yyyy-mm-dd hh:nn:ss.zzz", rounded to the millisecond; without ".000" on the Low side.
std::string StampParameterText(TDateTime value, TStampSide side);
std::string StampParameterText(const SQL_TIMESTAMP_STRUCT &value, TStampSide side);
// The fields of a time, its milliseconds in the fraction.
SQL_TIMESTAMP_STRUCT DateTimeToTimestamp(TDateTime value);
// The calendar fields to the second (the fraction is not used).
SQL_TIMESTAMP_STRUCT CalendarToTimestamp(const TCalendarTime &t);

// The text of one bound time; it must stay in place until the statement has run.
struct TStampParameter {
    char Text[32] = {};
    SQLLEN Length = 0;
};
// Binds value to the marker at position as an input time stamp.
SQLRETURN BindStampParameter(SQLHSTMT stmt, SQLUSMALLINT position, TDateTime value, TStampSide side,
                             TStampParameter &slot);
SQLRETURN BindStampParameter(SQLHSTMT stmt, SQLUSMALLINT position, const SQL_TIMESTAMP_STRUCT &value,
                             TStampSide side, TStampParameter &slot);

// A column of times for an execution with parameter arrays (column-wise binding): the texts
// of the rows, each StampWidth bytes, and their lengths.
struct TStampColumn {
    static constexpr SQLLEN StampWidth = 32;
    std::vector<char> Texts;
    std::vector<SQLLEN> Lengths;
};
SQLRETURN BindStampColumn(SQLHSTMT stmt, SQLUSMALLINT position, const std::vector<double> &values, TStampSide side,
                          TStampColumn &column);
