// The screen description: a small text from which the suite's screen writer makes a screen
// document (.kda). One object per line, words separated by blanks, texts in double quotes, '#'
// starts a comment. Coordinates are display pixels at 100 %.
//
//   screen W H [background #RRGGBB] [blink MS]
//   rect X Y W H [look...]            ellipse CX CY R [look...]
//   text X Y W H "TEXT" [font...]     value X Y W H EXPRESSION [digits N] [decimals N] [font...]
//   trend X Y W H "DOCUMENT.kdt"      host X Y W H "DOCUMENT" (a document host: .kcam, .kgr, ...)
// looks:   fill #RRGGBB   line #RRGGBB WIDTH   when CONDITION #RRGGBB (fill while it holds)
//          level EXPRESSION LOW HIGH   blink CONDITION   name NAME
// fonts:   size N   bold   colour #RRGGBB   align left|centre|right
// clicks:  click write TARGET VALUE | click entry TARGET MIN MAX ["PROMPT"] | click momentary TARGET
//          confirm   secure RIGHT   (the write needs the user right RIGHT of the user-security service)
#pragma once

#include "web/viewer/control/ScreenDocument.h"

#include <stdexcept>
#include <string>

class EScreenDescription : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises EScreenDescription naming the line and the word that is wrong.
TScreenDocument BuildScreenDocument(const std::string &description);
