// What the demo feeder's simulations take from the machine: random numbers, re-seeded from the
// clock where a simulation says so, and the time of day. Tests hand in scripted ones.
#pragma once

#include <random>

class TVozoRandom {
public:
    virtual ~TVozoRandom() = default;
    // Seeds the sequence from the clock.
    virtual void Reseed() = 0;
    // Uniform in [0, 1), at single precision.
    virtual float Next() = 0;
};

class TVozoClock {
public:
    virtual ~TVozoClock() = default;
    // Seconds since local midnight, fractions included.
    virtual double TimeOfDay() = 0;
};

class TClockRandom : public TVozoRandom {
public:
    TClockRandom();
    void Reseed() override;
    float Next() override;

private:
    std::mt19937 FEngine;
};

class TSystemClock : public TVozoClock {
public:
    double TimeOfDay() override;
};
