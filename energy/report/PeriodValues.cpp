/*
 * Reads the meter values of one period from the hourly table and reduces them to one value per
 * hour, day or month. LoadPeriodValues plans each meter's site, column, factor and method, runs
 * one PeriodStatement per site, and folds the rows into slots through Combine. Averages are
 * finished after all sites are read, and the total of the stacked meters goes to row 0 last. Meter
 * n of the selection, counted from 1, owns row n of the result.
 */
#include "energy/report/PeriodValues.h"

#include "platform/system/ProblemReport.h"
#include "platform/system/NumberText.h"
#include "shared/remote/sql/SqlText.h"
#include "shared/services/db/SqlStatement.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace Energy {

namespace {

// Times are fractions of a day, so a full hour may come out slightly early or late; comparing with
// this margin keeps it in its own period.
constexpr double HalfMillisecond = 0.5 / 86400000.0;
constexpr double OneSecond = 1.0 / 86400;

// Table names come from the settings document: only plain names reach a statement.
bool IsPlainTableName(const std::string &name) {
    if (name.empty())
        return false;
    // The name is joined to the statement unquoted, so blanks, quotes and semicolons are refused.
    // Bytes from 0x80 let names in other scripts through.
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '_' || c == '.' || c >= 0x80))
            return false;
    return !std::isdigit(static_cast<unsigned char>(name[0]));
}

// What the row loop needs for one meter, worked out once before any statement runs.
struct TMeterPlan {
    int Site = 0, Number = 0;
    int Method = 0;
    double Factor = 1;
};

// Where meter id "site-number" or "number" points.
void MeterSiteAndNumber(const std::string &id, int defaultSite, int &site, int &number) {
    // Only a single dash splits the id: "3-12" is meter 12 of site 3, while "12" belongs to the
    // default site.
    size_t dash = id.find('-');
    if (dash != std::string::npos && id.find('-', dash + 1) == std::string::npos) {
        site = LeadingInt(id.substr(0, dash));
        number = LeadingInt(id.substr(dash + 1));
        return;
    }
    site = defaultSite;
    number = LeadingInt(id);
}

// Slots count from 0: the 5th of a month is slot 4, March is slot 2. LoadData adds 6 to get the
// grid row.
int SlotOf(int reportType, TDateTime time) {
    TCalendarTime t = DecodeDateTime(time);
    switch (reportType) {
    case rtDay:
        return t.Hour;
    case rtMonth:
        return t.Day - 1;
    default:
        return t.Month - 1;
    }
}

// Folds one reading into a slot; rows must arrive in time order for methods 1 and 2. Readings 4,
// 9, 2 give 2 (last), 4 (first), 9 (largest), 2 (smallest) for methods 1 to 4, and 15 for 5 and 6.
// Method 5 is divided later to an average of 5. Any other number leaves the slot without a value.
void Combine(double &slot, double value, int method) {
    switch (method) {
    case 1:
        slot = value;
        break;
    case 2:
        if (slot == NoValue)
            slot = value;
        break;
    case 3:
    case 4:
        if (slot == NoValue)
            slot = value;
        slot = method == 3 ? std::max(slot, value) : std::min(slot, value);
        break;
    case 5:
    case 6:
        if (slot == NoValue)
            slot = 0;
        slot += value;
        break;
    default:
        break;
    }
}

std::array<double, 101> ConversionCoefficients(TAbstractSQL &connection, const TEnergySettings &settings,
                                               int conversion) {
    // A coefficient of 0 means the type cannot be converted, which is also the result when no
    // conversion is chosen.
    std::array<double, 101> coefficients{};
    if (conversion <= 0 || !IsPlainTableName(settings.fstrDBConv))
        return coefficients;
    try {
        connection.Exec("SELECT KvEMS_FROM, KvEMS_Coefficient FROM " + settings.fstrDBConv +
                            " WHERE KvEMS_TO = " + std::to_string(100 + conversion),
                        0);
        ThrowOnOdbcError(connection);
        while (connection.FetchNext() == 0) {
            int from = LeadingInt(connection.FieldString(0));
            double value = 0;
            // The range check keeps the index inside the array; unreadable coefficients stay 0.
            if (from >= 1 && from <= 100 && TryTextToFloat(connection.FieldString(1), value))
                coefficients[from] = value;
        }
        connection.Final();
    } catch (const std::exception &e) {
        // A failure here does not stop the report: it goes on with the coefficients read so far.
        ReportProblem("data source \"" + settings.fstrDBDSN + "\": conversion table: " + e.what());
    }
    return coefficients;
}

} // namespace

bool IsStackingType(int type) {
    return (type >= 1 && type <= 9) || (type >= 101 && type <= 104);
}

TDateTime PeriodStart(const TEnergySettings &settings, const TPeriodRequest &request, int k) {
    TCalendarTime t = DecodeDateTime(request.Date);
    // Cut to the first day of the period before stepping. For 17 May 2024 in a monthly report, a
    // compare difference of -1 gives 1 April 2024.
    TDateTime start = EncodeDate(t.Year, request.ReportType == rtYear ? 1 : t.Month,
                                 request.ReportType == rtDay ? t.Day : 1);
    if (k > 0 && request.ReportType >= rtDay && request.ReportType <= rtYear)
        start = StepPeriodDate(request.ReportType, settings.fDateComp[request.ReportType * CompareRows + k - 1].Diff,
                               start);
    return start;
}

// Returns an empty text when the table name is refused or no selected meter belongs to the site;
// the caller then skips the site.
std::string PeriodStatement(const TEnergySettings &settings, int site, TDateTime start, TDateTime end) {
    if (!IsPlainTableName(settings.fstrDBTabH))
        return {};
    std::string columns;
    for (size_t i = 0; i < settings.fMeterL.size() && i + 1 < ValueRows; ++i) {
        int meterSite = 0, number = 0;
        MeterSiteAndNumber(SplitMeterLine(settings.fMeterL[i])[mfId], settings.fDBID, meterSite, number);
        if (meterSite != site)
            continue;
        char column[48];
        // Meter 7 in third place of the selection gives METER007 AS C3. Columns follow the order
        // of the selection, which LoadPeriodValues relies on.
        std::snprintf(column, sizeof column, ", METER%.03d AS C%zu", number, i + 1);
        columns += column;
    }
    if (columns.empty())
        return {};
    return "SELECT KvEMS_PTIME" + columns + " FROM " + settings.fstrDBTabH + " WHERE KvEMS_SID = " +
           std::to_string(site) + " AND KvEMS_PTIME >= #" + FormatSlashDateTime(start) + "# AND KvEMS_PTIME < #" +
           FormatSlashDateTime(end) + "# ORDER BY KvEMS_PTIME";
}

TPeriodResult LoadPeriodValues(TAbstractSQL &connection, const TEnergySettings &settings,
                               const TPeriodRequest &request, int k) {
    const int type = request.ReportType;
    const int c = request.Conversion;
    TPeriodResult result;
    std::array<double, 101> coefficients = ConversionCoefficients(connection, settings, c);

    // Marks slots as unread, so a missing reading differs from a measured 0. Row 0 is a sum and
    // starts at 0 instead.
    for (auto &row : result.Values)
        row.fill(NoValue);
    result.Values[0].fill(0);
    std::array<std::array<int, SlotCount>, ValueRows> counters{};

    std::vector<int> sites = ParseSidList(settings.fDBID, settings.fDBIDs);
    if (sites.empty())
        sites.push_back(settings.fDBID);

    result.Start = PeriodStart(settings, request, k);
    result.End = StepPeriodDate(type, 1, result.Start);

    const size_t meterCount = std::min<size_t>(settings.fMeterL.size(), ValueRows - 1);
    const int firstType = meterCount ? LeadingInt(SplitMeterLine(settings.fMeterL[0])[mfDataType]) : 0;
    // The first meter decides for the whole report: if its type has no coefficient, nothing is
    // converted.
    const bool convertible = c > 0 && firstType >= 1 && firstType <= 9 && coefficients[firstType] > 0;
    std::vector<TMeterPlan> plans(meterCount);
    for (size_t i = 0; i < meterCount; ++i) {
        std::vector<std::string> fields = SplitMeterLine(settings.fMeterL[i]);
        TMeterPlan &plan = plans[i];
        MeterSiteAndNumber(fields[mfId], settings.fDBID, plan.Site, plan.Number);
        int own = LeadingInt(fields[mfDataType]);
        result.EffectiveType[i + 1] = own;
        // With conversion 3 and a coefficient of 0.5, a reading of 10 becomes 5 and the type 103.
        // Meters without a coefficient keep their type and so stay out of the stack.
        if (convertible && own >= 1 && own <= 100 && coefficients[own] > 0) {
            plan.Factor = coefficients[own];
            result.EffectiveType[i + 1] = 100 + c;
        }
        // Daily reports take the first reading of each hour; the meter's own method counts for
        // months and years.
        plan.Method = type == rtDay ? 2 : LeadingInt(fields[mfMonthMethod]);
    }

    for (int site : sites) {
        // A second before the start: a driver that binds the bound as "00:00:00.000" (the SQLite
        // one) would leave out a time kept as "00:00:00", the period's own first hour.
        std::string statement = PeriodStatement(settings, site, result.Start - OneSecond, result.End);
        if (statement.empty())
            continue;
        // Maps result columns back to meters; it must pick them in the same order as
        // PeriodStatement does. Column 0 is the time, hence the + 1 when reading.
        std::vector<size_t> meterOfColumn;
        for (size_t i = 0; i < meterCount; ++i)
            if (plans[i].Site == site)
                meterOfColumn.push_back(i);
        try {
            connection.Exec(statement, 0);
            ThrowOnOdbcError(connection);
            while (connection.FetchNext() == 0) {
                const TDateTime time = connection.FieldDateTime(0);
                // The second before the start, and with such a driver the next period's first
                // hour, are not this period's.
                if (time < result.Start - HalfMillisecond || time >= result.End - HalfMillisecond)
                    continue;
                int slot = SlotOf(type, time);
                if (slot < 0 || slot >= SlotCount)
                    continue;
                for (size_t column = 0; column < meterOfColumn.size(); ++column) {
                    std::string text = connection.FieldString(static_cast<int>(column) + 1);
                    if (text.empty())
                        continue;
                    double value = 0;
                    // A reading that is no number, or a fault marker of 1e200 and more, is no reading.
                    if (!TryTextToFloat(text, value) || !std::isfinite(value) || std::fabs(value) >= HugeValue)
                        continue;
                    size_t meter = meterOfColumn[column];
                    // Converted before combining, so maximum, average and sum are all in the
                    // target unit.
                    Combine(result.Values[meter + 1][slot], value * plans[meter].Factor, plans[meter].Method);
                    ++counters[meter + 1][slot];
                }
            }
            connection.Final();
        } catch (const std::exception &e) {
            // One failing site does not stop the others, and values it already gave are kept. The
            // caller gets the first problem; each one is reported.
            const std::string problem =
                "data source \"" + settings.fstrDBDSN + "\": site " + std::to_string(site) + ": " + e.what();
            ReportProblem(problem);
            if (result.Problem.empty())
                result.Problem = problem;
            // Ends the failed statement before the next site uses the connection; an error in
            // doing so is dropped, as the cause is already recorded.
            try {
                connection.Final();
            } catch (...) {
            }
        }
    }

    // The sums are complete only now. Slots without readings are passed over, which avoids
    // dividing by 0.
    for (size_t i = 0; i < meterCount; ++i)
        if (plans[i].Method == 5)
            for (int s = 0; s < SlotCount; ++s)
                if (counters[i + 1][s] > 0)
                    result.Values[i + 1][s] /= counters[i + 1][s];

    // Runs after averaging, so the total adds finished values.
    const int stackType = meterCount ? result.EffectiveType[1] : 0;
    if (IsStackingType(stackType))
        for (size_t i = 0; i < meterCount; ++i) {
            if (result.EffectiveType[i + 1] != stackType)
                continue;
            for (double &value : result.Values[i + 1]) {
                if (value == NoValue)
                    continue;
                // The pointer difference is the slot index. Negative values are left out of the
                // total and blanked: 5, -2 and 3 in one slot add up to 8.
                if (value >= 0)
                    result.Values[0][&value - result.Values[i + 1].data()] += value;
                else
                    value = NoValue;
            }
        }
    return result;
}

} // namespace Energy
