#pragma once

// "cantabrix export" runs as a program of its own, cantabrix-export: the
// writers lay out pages with Qt, and loading Qt would take longer than
// listing a songs folder does, so the other commands start without it.

// Replaces this process with the export program, given the same arguments
// (argv as main received it, ending in a null pointer). Returns only on
// failure, with the exit status after a message.
int RunExportProgram(char** argv);
