#pragma once
// SIGTERM, SIGINT and SIGHUP (a desktop logout) quit the application through its event loop,
// so the normal quit path runs and objects are destroyed as on any quit (temporary folders
// removed, files flushed); a second signal while quitting ends the process at once. Call
// once the application object exists; later calls do nothing.
namespace platform {
void quitOnSignals();
}  // namespace platform
