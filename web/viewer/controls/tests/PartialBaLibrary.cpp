// A BA viewer library that exports one drawing form only (DrawPoint with KV_BA_DRAW_POINT, else
// DrawPoint2), so that the bridge's choice between the two forms can be seen.
#include <cstdint>

#ifdef KV_BA_DRAW_POINT
extern "C" __attribute__((visibility("default"))) int32_t DrawPoint(intptr_t, void *, int32_t left, int32_t top,
                                                                    int32_t right, int32_t bottom, const char *,
                                                                    const char *, int32_t *bounds, uint8_t *) {
    bounds[0] = left;
    bounds[1] = top;
    bounds[2] = right;
    bounds[3] = bottom;
    return 7;
}
#else
extern "C" __attribute__((visibility("default"))) int32_t DrawPoint2(intptr_t, void *, int32_t, int32_t, int32_t,
                                                                     int32_t, const char *, const char *, int32_t *,
                                                                     uint8_t *, int32_t *redraw) {
    *redraw = 1;
    return 9;
}
#endif
