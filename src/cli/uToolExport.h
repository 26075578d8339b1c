// `TavloTool export FILE --format png|jpg|bmp|pdf --out DIR [--note N] [--overwrite]`: the notes
// of a project (".tvp") or contents (".tvc") file as pictures or as one PDF, drawn as the canvas
// shows them (background, objects in list order, the logo stored in "TVP.dat"), for teachers who
// hand out their boards.
//
// The file is opened with every check of the program's own open into a private work folder that
// is removed afterwards. Each output is written to a hidden temporary file in the output folder
// and renamed to its name only when every output of the run was written, so a failure leaves no
// finished-looking file behind. Existing files are not replaced unless asked to.
#pragma once

#include "uDocument.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <atomic>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tavlo::cli {

enum class TExportFormat { Png, Jpg, Bmp, Pdf };

// "png", "jpg" (or "jpeg"), "bmp", "pdf", in any letter case.
std::optional<TExportFormat> ExportFormatByName(std::string_view name);

struct TExportOptions {
    QString File;
    TExportFormat Format = TExportFormat::Png;
    QString OutFolder; // created when missing
    int Note = 0;      // 1-based; 0: every note
    bool Overwrite = false;
    int Threads = 0; // picture notes rendered at once; 0: one per core
    // Set from outside (a signal) to stop at the next note or page; the export then fails as
    // any failure does, leaving no new file.
    const std::atomic<bool>* Stop = nullptr;
};

// What an export could not do; what() is one line naming the file.
class TExportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The output names: "<stem>_001.png" for note 1 of "<stem>.tvp" (at least three digits); the PDF
// of every note is "<stem>.pdf", of one note "<stem>_001.pdf".
QString ExportFileName(const QString& stem, TExportFormat format, int note);

// The size a note is drawn at: the base size of its first background object (the note bitmap it
// was made on); failing that, of its first drawing object; failing that, of its background
// picture in `workFolder`. An invalid size when there is none.
QSize NoteBaseSize(const TDocument& doc, int noteNo, const QString& workFolder);

// Writes the notes and returns the files written (absolute paths, in note order). Throws
// TExportError or TArchiveError. Every output is written and flushed before the first one takes
// its name, so a failure leaves the output folder as it was (only the final renames, which do
// not fail on a folder that took the files, come after).
QStringList ExportNotes(const TExportOptions& options);

// Ctrl+C, SIGTERM and SIGHUP stop a running export cleanly: it exits with 128 + the signal's
// number and leaves no new file and no private folder behind.
int RunExport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace tavlo::cli
