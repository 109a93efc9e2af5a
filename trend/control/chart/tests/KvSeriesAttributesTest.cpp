/*
 * Checks what a pen gets from its number when a chart is new, and which fields a later Reset
 * restores or leaves alone.
 */
#include "trend/control/chart/KvSeriesAttributes.h"

#include <gtest/gtest.h>

TEST(KvSeriesAttributes, DefaultsOfANewChart) {
    TSerAttrs pens;
    EXPECT_EQ(pens[1].Caption, "系列01");
    EXPECT_EQ(pens[16].Caption, "系列16");
    EXPECT_EQ(pens[1].LineColor, RGB(0, 255, 255));
    EXPECT_EQ(pens[13].LineColor, RGB(0, 0, 0));
    EXPECT_EQ(pens[2].SpColor, pens[2].LineColor);
    EXPECT_EQ(pens[1].MarkerStyle, mkRect);
    // The marker styles run through six and start again, so pen 7 has the style of pen 1.
    EXPECT_EQ(pens[6].MarkerStyle, mkPlus);
    EXPECT_EQ(pens[7].MarkerStyle, mkRect);
    EXPECT_EQ(pens[4].FBitGrapPos, 20);
    EXPECT_FALSE(pens[1].IsTextPen());
    EXPECT_NE(pens[1].Data, pens[2].Data);
}

TEST(KvSeriesAttributes, ResetKeepsTheLiveBinding) {
    TKvSeriresAttibutes pen;
    pen.Reset(3);
    pen.KvTagPos = 7;
    pen.KvExp2 = "[A]*2";
    pen.FControlLineTagPos[1] = 4;
    pen.Caption = "Flow";
    pen.Data->AddXY(1, 1, kvAddPoint, 10, 10);
    // Caption and points go back to the defaults of pen 3, while the tag positions and the
    // expression survive.
    pen.Reset(3);
    EXPECT_EQ(pen.KvTagPos, 7);
    EXPECT_EQ(pen.KvExp2, "[A]*2");
    EXPECT_EQ(pen.FControlLineTagPos[1], 4);
    EXPECT_EQ(pen.Caption, "系列03");
    EXPECT_EQ(pen.Data->fUsedRec, 0);
}
