// Every fuzz program, the libFuzzer one and the replay alike, runs in places of its own from
// before the targets' own start-up: what a target writes to the temporary folder (its input as
// a file, a workbook to import, a key folder) goes when the program ends, by a signal too, and
// a program that crashed leaves its folder to the next one, which removes it.
#include "testing/PrivatePlaces.h"

namespace {

__attribute__((constructor(200))) void UseFuzzPlaces() {
    UsePrivatePlaces("kvfuzz");
}

} // namespace
