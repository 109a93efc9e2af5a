// The desktop's screen saver, reached through the session's freedesktop screen-saver service.
// Without a session bus or a service every call does nothing and no saver counts as running.
#pragma once

// True while the screen saver is active.
bool ScreenSaverRunning();

// Counts as user activity, so that the display neither blanks nor locks for the idle time.
void KeepDisplayAwake();

// Ends a running screen saver and brings the display back, as a key press would.
void WakeFromScreenSaver();
