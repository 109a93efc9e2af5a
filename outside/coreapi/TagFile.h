// The tag-definition CSV of the core API stand-in: one tag per line, in UTF-8,
//   name,type,value,simulation,period_ms,low,high,cycle_s
// type: double, byte, text or alarm (a byte whose rise from 0 raises an alarm event); value: the
// initial value (empty: 0 or ""); simulation (optional): ramp, sine, randomwalk or square between
// low and high, recomputed every period_ms; cycle_s is the period of ramp, sine and square and
// the largest step of randomwalk. Lines starting with '#' and blank lines are skipped; a first
// line starting with "name" is the header. Fields may be quoted ("a ""b"", c").
#pragma once

#include "outside/coreapi/TagCatalog.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

enum class TSimulationKind { None, Ramp, Sine, RandomWalk, Square };

struct TSimulationDrive {
    TSimulationKind Kind = TSimulationKind::None;
    int PeriodMs = 0;
    double Low = 0;
    double High = 0;
    double Cycle = 0;
};

struct TTagDef {
    TTagEntry Entry;
    TStoredTagValue Initial;
    TSimulationDrive Simulation;
    int Line = 0;
};

class ETagFileError : public std::runtime_error {
public:
    ETagFileError(const std::string &message, int line) : std::runtime_error(message), FLine(line) {}
    int Line() const { return FLine; }

private:
    int FLine;
};

// The error text names the file and the line: "plant.csv line 7: unknown type "flaot"".
bool TryParseTagFile(std::string_view text, const std::string &fileName, std::vector<TTagDef> &defs, std::string &error,
                     int *errorLine = nullptr);
std::vector<TTagDef> ParseTagFile(std::string_view text, const std::string &fileName);

bool TryLoadTagFile(const std::string &path, std::vector<TTagDef> &defs, std::string &error, int *errorLine = nullptr);
std::vector<TTagDef> LoadTagFile(const std::string &path);
