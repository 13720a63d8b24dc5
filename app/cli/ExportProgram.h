#pragma once

// "cantabrix export" of a format drawn with Qt (PDF) runs as a program of its
// own, cantabrix-export: loading Qt takes longer than listing a songs folder
// or writing a text export does, so the tool itself never loads it.

// Replaces this process with the export program, given the same arguments
// (argv as main received it, ending in a null pointer). Returns only on
// failure, with the exit status after a message.
int RunExportProgram(char** argv);
