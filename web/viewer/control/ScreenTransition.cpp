/*
 * Turns an effect number into the rectangles to copy, in playing order; the caller keeps the time
 * between them. The side effects end with the whole area, the centre effect with a rectangle that
 * covers it.
 */
#include "web/viewer/control/ScreenTransition.h"

#include <algorithm>

std::vector<QRect> TransitionAreas(int effect, const QRect &update) {
    const int left = update.left(), top = update.top();
    const int w = update.width(), h = update.height();
    // One past the last pixel, unlike QRect::right() and bottom().
    const int right = left + w, bottom = top + h;
    std::vector<QRect> areas;
    switch (effect) {
    case 1:
        for (int i = 0; i < TransitionSteps; ++i)
            areas.emplace_back(left + i * (w / 40), top, w / 40, h);
        break;
    case 2:
        for (int i = 0; i < TransitionSteps; ++i)
            areas.emplace_back(right - i * (w / 40), top, w / 40, h);
        break;
    case 3:
        for (int i = 0; i < TransitionSteps; ++i)
            areas.emplace_back(left, top + i * (h / 40), w, h / 40);
        break;
    case 4: {
        const int s = h / 40 + 1;
        for (int i = 0; i < TransitionSteps; ++i)
            areas.emplace_back(left, bottom - i * s, w, s);
        break;
    }
    case 5: {
        // Rounded up so that 41 steps reach the edges. At width 640, u is 9: x goes from 321 down
        // to 0 while the width grows from 18 to 738.
        const int u = (w / 2 + 1) / 40 + 1, t = (h / 2 + 1) / 40 + 1;
        int x = left + w / 2 + 1, y = top + h / 2 + 1, sw = 2 * u, sh = 2 * t;
        for (int i = 0; i < TransitionSteps; ++i) {
            areas.emplace_back(x, y, sw, sh);
            x = std::max(x - u, left);
            y = std::max(y - t, top);
            sw += 2 * u;
            sh += 2 * t;
        }
        return areas;
    }
    default:
        break;
    }
    // Fills what integer division leaves: at width 679, 41 strips of 16 cover 656 pixels.
    areas.push_back(update);
    return areas;
}
