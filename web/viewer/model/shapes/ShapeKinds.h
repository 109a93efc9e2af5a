// Telling this library's own shapes from the other objects of a screen.
#pragma once

class CData;

// True when the object is one of this library's shapes, texts only when textsToo, or a group of
// nothing else at any depth.
bool IsPlainShape(const CData &object, bool textsToo);
