#pragma once
// Names of temporary files that a signal which ends the program (SIGINT, SIGTERM, SIGHUP)
// removes before the program ends, where the file system gives no unnamed files to write a
// copy into. A program that writes such files installs the handlers once; each file is
// named while it exists under its temporary name.

namespace brisquen {

// Installs the handlers: each removes the pending files, then ends the program by the same
// signal, as it would have ended without them.
void RemovePendingFilesOnSignals();

// Names a pending file; returns its place, or -1 when every place is taken (the file is then
// left to the usual removal only).
int AddPendingFile(const char* path);
// The file at `place` is no longer pending: it was removed or took its name.
void DropPendingFile(int place);

}  // namespace brisquen
