// SIGTERM and SIGINT as a request to stop: a server that catches them ends through its own clean
// stop (connections closed, settings saved) and exits 0, as it does on its stop event, instead
// of being ended by the signal.
#pragma once

// Catches both signals from now on (once per process; safe to call again).
void CatchStopSignals();
// A stop signal has arrived since CatchStopSignals.
bool StopSignalled();
// Becomes readable at the first stop signal and stays so: for poll loops and socket notifiers.
int StopSignalDescriptor();
