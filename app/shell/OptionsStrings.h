#pragma once
// Texts of the string table that the options sheet and its dialogs show.

#include <QString>

// The text of string-table entry `id`; an unknown id gives an empty text.
QString OptionsText(int id);

// A file-dialog filter of the form "Name (*.a;*.b)|*.a;*.b|All|*.*||" in the
// form QFileDialog reads ("Name (*.a *.b);;All (*)"). "*.*" becomes "*",
// since files without a dot are common here.
QString FileDialogFilter(const QString& pipeFilter);
