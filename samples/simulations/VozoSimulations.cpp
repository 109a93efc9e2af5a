#include "samples/simulations/VozoSimulations.h"

#include "samples/simulations/BuildingAlarmSim.h"
#include "samples/simulations/LineSim.h"
#include "samples/simulations/MixingPlantSim.h"
#include "samples/simulations/TreatmentPlantSim.h"
#include "samples/simulations/TrendSim.h"

TVozoGenerators MakeVozoGenerators(TVozoRandom &random, TVozoClock &clock) {
    TVozoGenerators generators;
    generators.Building = std::make_unique<TBuildingAlarmSim>(random);
    generators.Mixing = std::make_unique<TMixingPlantSim>(random);
    generators.Treatment = std::make_unique<TTreatmentPlantSim>(random);
    generators.Line = std::make_unique<TLineSim>(random);
    generators.Trend = std::make_unique<TTrendSim>(random, clock);
    return generators;
}
