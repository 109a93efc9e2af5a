// The live control classes of this library in the archive's object table, so that a screen
// document that stores them reads back; a reader of screen documents calls this before it reads.
#pragma once

void RegisterControlClasses();
