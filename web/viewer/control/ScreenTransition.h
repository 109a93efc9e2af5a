// The transition effects of a screen change: the new picture is copied over the old one in
// 41 steps, strip by strip from one side or as a rectangle growing from the centre.
#pragma once

#include <QRect>

#include <vector>

inline constexpr int TransitionSteps = 41;
inline constexpr int TransitionStepMs = 5;

// The areas copied, one per step, in order (effects 1 left, 2 right, 3 top, 4 bottom, 5 centre;
// any other effect one plain copy of the whole).
std::vector<QRect> TransitionAreas(int effect, const QRect &update);
