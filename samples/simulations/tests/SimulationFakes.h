// A tag-access component that keeps what is put and logs every call, and scripted sources.
#pragma once

#include "samples/feeder/KvComApi.h"
#include "samples/simulations/SimulationSources.h"

#include <map>
#include <string>
#include <vector>

class TSlotTable : public TKvComApi {
public:
    void SetNodeName(const std::string &) override {}
    void SetTagName(std::int32_t, const std::string &) override {}
    void Connect() override {}
    TVariant Value(std::int16_t slot) override;
    void SetValue(std::int16_t slot, const TVariant &value) override;
    void SetBlockWrite(bool on) override { Log.push_back(on ? "BlockWrite" : "BlockWrite false"); }
    void Flush() override { Log.push_back("Flush"); }
    void Disconnect() override {}

    // The value in a slot as a number (Empty: 0).
    double Number(int slot) const;
    const TVariant &At(int slot) const;
    // "Put SLOT" and "Get SLOT" lines besides the block calls.
    std::vector<std::string> Log;
    std::map<int, TVariant> Values;
};

// Next() gives the values in turn, from the start again when they run out.
class TScriptedRandom : public TVozoRandom {
public:
    explicit TScriptedRandom(std::vector<float> values) : FValues(std::move(values)) {}
    void Reseed() override { ++Reseeds; }
    float Next() override;
    int Reseeds = 0;
    int Draws = 0;

private:
    std::vector<float> FValues;
    size_t FNext = 0;
};

class TSetClock : public TVozoClock {
public:
    double TimeOfDay() override { return Now; }
    double Now = 0;
};
