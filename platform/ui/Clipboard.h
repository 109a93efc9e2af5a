// TClipboard: the system clipboard for text and pictures (chart copies, preview pages).
#pragma once

#include <string>

class TBitmap;

enum TClipboardFormat { CF_TEXT = 1, CF_BITMAP = 2, CF_DIB = 8, CF_UNICODETEXT = 13 };

class TClipboard {
public:
    std::string AsText() const;
    void SetAsText(const std::string &text);
    void Assign(const TBitmap &bitmap); // the picture as drawn
    bool HasFormat(TClipboardFormat format) const;
    // The clipboard's picture into bitmap; false when there is none.
    bool GetBitmap(TBitmap &bitmap) const;
    void Clear();
};

TClipboard &Clipboard();
