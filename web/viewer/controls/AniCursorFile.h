// Animated cursor files (.ani): a RIFF "ACON" file whose frames are icon or cursor files, shown
// in the order of its sequence, each step for its own time.
#pragma once

#include <string>
#include <vector>

struct TAniCursor {
    // Each frame's bytes: an icon or cursor file of its own.
    std::vector<std::string> Frames;
    // The steps in the order shown: the frame of each and its time in jiffies (1/60 s).
    std::vector<int> StepFrames;
    std::vector<int> StepJiffies;
};

// The frames and steps of an animated cursor file's bytes; false with the cause in error when
// they are not one (the frames themselves are not read).
bool ReadAniCursor(const std::string &bytes, TAniCursor &out, std::string &error);
