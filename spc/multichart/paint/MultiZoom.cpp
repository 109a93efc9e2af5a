// Zoom and shift of the multi chart's X chart and second chart: the shown item keeps the
// scale as its current one.
#include "spc/multichart/paint/MControlChartPaint.h"

// Halves the X chart's span about an unchanged centre. A span that would fall to 1e-12 or less is
// kept, so repeated zooming does not reach zero.
void TMControlChartPaint::Button16Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    if (FXGrapValHight / 2 > 1e-12) {
        FXGrapValHight /= 2;
        p->CurXSpan = FXGrapValHight;
    }
    StoreScale(*p);
    SPCsize();
}

// Doubles the span about the same centre, the reverse of Button16Click.
void TMControlChartPaint::Button17Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    FXGrapValHight *= 2;
    p->CurXSpan = FXGrapValHight;
    StoreScale(*p);
    SPCsize();
}

// Goes back to the fixed scale's range or the item's XScalVal, and leaves the centre where a shift
// has put it.
void TMControlChartPaint::Button18Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    if (p->bXYScaleFixed)
        FXGrapValHight = p->XYScaleMaxValue - p->XYScaleMinValue;
    else
        p->CurXSpan = FXGrapValHight = p->XScalVal;
    AutoScaleCheck();
    SPCsize();
}

// A higher centre moves the visible range up, so the curve moves down on the page. Item and page
// get the same centre before the page is laid out.
void TMControlChartPaint::Button5Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    p->CurXCentre += FXGrapValRengi;
    FXGrapCenter = p->CurXCentre;
    SPCsize();
}

void TMControlChartPaint::Button6Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    p->CurXCentre -= FXGrapValRengi;
    FXGrapCenter = p->CurXCentre;
    SPCsize();
}

// Resets span and centre together. A fixed scale from 10 to 20 gives span 10 and centre 15;
// otherwise the centre is the average FXAvl.
void TMControlChartPaint::Button14Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    if (p->bXYScaleFixed) {
        p->CurXSpan = p->XYScaleMaxValue - p->XYScaleMinValue;
        p->CurXCentre = (p->XYScaleMaxValue + p->XYScaleMinValue) / 2;
    } else {
        p->CurXSpan = p->XScalVal;
        p->CurXCentre = FXAvl;
    }
    FXGrapValHight = p->CurXSpan;
    FXGrapCenter = p->CurXCentre;
    p->AutoScale = false;
    AutoScaleCheck();
    SPCsize();
}

void TMControlChartPaint::Button19Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    // The second chart keeps its zero base: span and centre change together.
    if (FRGrapValHight / 2 > 1e-12) {
        // Span 8 with centre 4 shows 0 to 8; halving both gives 4 and 2, which shows 0 to 4.
        FRGrapValHight /= 2;
        FRGrapCenter /= 2;
        p->CurRSSpan = FRGrapValHight;
        p->CurRSCentre = FRGrapCenter;
    }
    StoreScale(*p);
    SPCsize();
}

// Doubling both values keeps the lower edge at zero when it was there: 0 to 4 becomes 0 to 8.
void TMControlChartPaint::Button20Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    FRGrapValHight *= 2;
    FRGrapCenter *= 2;
    p->CurRSSpan = FRGrapValHight;
    p->CurRSCentre = FRGrapCenter;
    StoreScale(*p);
    SPCsize();
}

void TMControlChartPaint::Button21Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    // The lower edge is kept while the span changes. Span 8 with centre 5 starts at 1; a scale of
    // 4 then gives centre 3 and the range 1 to 5.
    const double bottom = FRGrapCenter - FRGrapValHight / 2;
    if (FVisibleGrap == KGrapS || FVisibleGrap == KGrapR) {
        const double scale = FVisibleGrap == KGrapS ? p->SScalVal : p->YScalVal;
        p->CurRSSpan = scale;
        p->CurRSCentre = bottom + scale / 2;
    }
    // With neither R nor S visible, the span and centre already stored in the item are used.
    FRGrapValHight = p->CurRSSpan;
    FRGrapCenter = p->CurRSCentre;
    p->AutoScale = false;
    AutoScaleCheck();
    SPCsize();
}

// Shifts the second chart's range up by FRGrapValRengi; Button9Click takes the same amount off.
void TMControlChartPaint::Button8Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    p->CurRSCentre += FRGrapValRengi;
    FRGrapCenter = p->CurRSCentre;
    SPCsize();
}

void TMControlChartPaint::Button9Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    p->CurRSCentre -= FRGrapValRengi;
    FRGrapCenter = p->CurRSCentre;
    SPCsize();
}

void TMControlChartPaint::Button15Click() {
    PParamRec *p = SelectedItem();
    if (!p)
        return;
    // A centre of half the span puts the lower edge back at zero after a shift, with the zoom
    // unchanged.
    p->CurRSCentre = FRGrapValHight / 2;
    FRGrapCenter = p->CurRSCentre;
    AutoScaleCheck();
    SPCsize();
}
