// The type library of the trend control: its identifiers and the enumerations its interface
// names, with the values hosts and screen documents store.
#pragma once

#include <cstdint>

inline constexpr const char *KvPlotLibraryId = "{5535BD46-88E5-4F15-9877-B1CAA2AE88E7}";
inline constexpr const char *IKvTrendId = "{64266266-298B-4BD1-8C36-3BB08820BAA3}";
inline constexpr const char *IKvTrendEventsId = "{16636247-78B7-479F-963B-38A442DB5A4D}";
inline constexpr const char *KvTrendClassId = "{CDCDDE5C-9770-44A2-81A7-E2CC3616D865}";
inline constexpr const char *KvTrendProgId = "KvPlotControl.KvTrend";
inline constexpr const char *KvTrendMimeType = "application/ryx-kdt";
inline constexpr const char *KvTrendExtension = ".kdt";

// Scoped: the chart's own enumerations use the same value names.
enum class TxKvGrapType : std::int32_t { gtUni = 0, gtMulti = 1 };
enum class TxBevelCut : std::int32_t { bvNone = 0, bvLowered = 1, bvRaised = 2, bvSpace = 3 };
enum class TxPenStyle : std::int32_t {
    psSolid = 0,
    psDash = 1,
    psDot = 2,
    psDashDot = 3,
    psDashDotDot = 4,
    psClear = 5,
    psInsideFrame = 6
};
enum class TxKvMarkerStyle : std::int32_t { mkNone = 0, mkRect, mkRect2, mkTri, mkTri2, mkCross, mkPlus };
enum class TxKvXValueType : std::int32_t { xtTime = 0, xtNum = 1 };
