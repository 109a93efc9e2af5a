// The numbers of the operation dialogs' edits and texts, and their stepper buttons. An empty
// edit reads as 0; anything else must be the whole number (or finite real) it shows.
#pragma once

#include <string>

class QWidget;
class TButton;

std::string TrimBlanks(const std::string &text);
bool ReadWholeNumber(const std::string &text, int &value);
bool ReadRealNumber(const std::string &text, double &value);
// The whole number a text starts with, as far as it goes; 0 when it starts with none.
int LeadingWhole(const std::string &text);

// An up or down stepper, as narrow as its arrow allows.
TButton *NewStepper(QWidget *parent, const std::string &name, bool up);
