// The formats of the export program that draw with Qt.
#include <cstdio>
#include <cstring>
#include <string>

#include <malloc.h>

#include <QGuiApplication>
#include <QtGlobal>

#include "cli/ExportFormats.h"
#include "render/qt/PrintSongbook.h"

namespace {

// Qt's own remarks (a runtime folder it would make, fonts it found without
// some table) are about Qt, not about the export: the tool says only what
// concerns the user's files, and a failed export says why itself.
void DropQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "cantabrix: %s\n", message.toLocal8Bit().constData());
}

// The pages as the printer would print them, on the paper asked for or the
// locale's, in the orientation of the printer settings.
bool ExportPdf(const TExportJob& job, std::string& error)
{
    QPageSize::PageSizeId paper = LocalePaper();
    if (!job.paper.empty() && !PaperFromName(job.paper, paper)) {
        error = "unknown paper '" + job.paper + "'";
        return false;
    }
    TPrintRequest request;
    request.fromPage = job.fromPage;
    request.toPage = job.toPage;
    request.tableOfContents = job.tableOfContents;
    request.tableOfContentsOnly = job.tableOfContentsOnly;
    request.documentTitle = job.title;
    const TPrintResult result = WritePdf(job.songs, job.prefs, job.output.NativeText(), paper, request);
    if (!result.ok)
        error = result.error;
    return result.ok;
}

} // namespace

bool WriteQtExport(const TExportFormat& format, const TExportJob& job, int& argc, char** argv, std::string& error)
{
    if (std::strcmp(format.name, "pdf") != 0) {
        error = std::string("no writer for the format '") + format.name + "'";
        return false;
    }
    // Qt's PDF writer takes and lets go of large buffers for every page. The
    // C library would take the first one it lets go as a sign to keep that
    // much freed memory from then on, and a long songbook would hold it all
    // the way; fixed thresholds give freed memory back.
    ::mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 1024 * 1024);
    qInstallMessageHandler(&DropQtMessages);
    // Fonts only, never a window: no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication application(argc, argv);
    return ExportPdf(job, error);
}
