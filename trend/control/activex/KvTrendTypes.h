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

enum TxKvGrapType : std::int32_t { gtxUni = 0, gtxMulti = 1 };
enum TxBevelCut : std::int32_t { bvxNone = 0, bvxLowered = 1, bvxRaised = 2, bvxSpace = 3 };
enum TxPenStyle : std::int32_t {
    psxSolid = 0,
    psxDash = 1,
    psxDot = 2,
    psxDashDot = 3,
    psxDashDotDot = 4,
    psxClear = 5,
    psxInsideFrame = 6
};
enum TxKvMarkerStyle : std::int32_t { mkxNone = 0, mkxRect, mkxRect2, mkxTri, mkxTri2, mkxCross, mkxPlus };
enum TxKvXValueType : std::int32_t { xtxTime = 0, xtxNum = 1 };
