#pragma once
// SIGTERM, SIGINT and SIGHUP (the terminal went away): the run ends through its normal shutdown.
// The handlers do only what is safe in a signal handler. The first signal calls the interrupt set
// below (which asks a running script to stop) and writes its number into a pipe that the event
// loop watches, where the program carries out the shutdown; a later one, while the shutdown of
// the first has not ended the run, ends the process at once with 128 + its number. A signal that
// another thread receives is handed to the thread that installed the handlers, so that the
// interrupt always runs on the thread whose script it stops.

namespace lvx::sys {

// Installs the handlers, on the calling thread (the program's main thread); false when the pipe
// or a handler could not be set up. A signal the process was started with ignored stays ignored.
// Once per process; a second call changes nothing.
bool InstallTerminationHandlers();
// The read end of the pipe; -1 before the handlers are installed.
int TerminationSignalFd();
// Empties the pipe and answers the number of the first signal that came, 0 when none did.
int TakeTerminationSignal();
// The number of the first signal that came, 0 when none did (the pipe is left as it is).
int PendingTerminationSignal();

// Called by the handler for the first signal, with `context`; it must be safe in a signal handler.
// Null: none.
using SignalInterrupt = void (*)(void* context);
void SetSignalInterrupt(SignalInterrupt interrupt, void* context);

}  // namespace lvx::sys
