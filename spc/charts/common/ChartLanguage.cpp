// The chart controls' switch to their English forms.
#include "spc/charts/common/ChartLanguage.h"

#include "shared/services/ui/UiLanguage.h"

void SwitchChartLanguageOnce() {
    static const bool switched = [] {
        SwitchUiLanguage("EN0");
        return true;
    }();
    (void)switched;
}
