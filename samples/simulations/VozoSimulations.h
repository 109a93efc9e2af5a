// The five generators of the demo feeder on one random sequence and one clock.
#pragma once

#include "samples/feeder/DtForm.h"
#include "samples/simulations/SimulationSources.h"

TVozoGenerators MakeVozoGenerators(TVozoRandom &random, TVozoClock &clock);
