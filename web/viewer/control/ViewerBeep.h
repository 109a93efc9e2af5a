// The click tone of the viewer (section RUN, BEEP=1): 440 Hz for 200 ms on the machine's sound
// output, or on the output a test puts in its place.
#pragma once

#include <memory>
#include <string>

class TWaveOut;
struct TWaveFormatEx;

// 16-bit mono PCM samples of a sine tone.
std::string ToneSamples(int hertz, int milliseconds, TWaveFormatEx &format);
void PlayClickTone();
// None: the machine's default output.
void SetClickToneOutput(std::shared_ptr<TWaveOut> output);
