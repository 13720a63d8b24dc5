// cantabrix import: a song written as chord lines over lyric lines, converted
// to a ChordPro song file, as the main program's "Import Song" does.
#include <cerrno>
#include <string>
#include <vector>

#include "cli/Cli.h"
#include "cli/SongsFolder.h"
#include "import/SongImporter.h"
#include "platform/Codepage.h"
#include "platform/FileNames.h"

namespace {

// Ties an option to the string member of the importer that its value fills, so a further heading
// option needs only a row in the table below.
struct THeadingOption
{
    const char* name;
    std::wstring TSongImporter::*field;
};

const THeadingOption kHeadingOptions[] = {
    {"--title", &TSongImporter::title},   {"--subtitle", &TSongImporter::subtitle},
    {"--artist", &TSongImporter::artist}, {"--copyright", &TSongImporter::copyright},
    {"--key", &TSongImporter::key},       {"--comment", &TSongImporter::comment},
};

// Joins the numbers for a message: 3, 7 and 12 become "3, 7, 12".
std::string LineList(const std::vector<std::size_t>& lines)
{
    std::string list;
    for (const std::size_t line : lines)
        list += (list.empty() ? "" : ", ") + std::to_string(line);
    return list;
}

} // namespace

int RunImport(TArgs& args)
{
    // Built before the parser because the option handlers write straight into it.
    TSongImporter importer(StartupSettings());
    std::string output;
    std::vector<std::string> inputs;

    TOptionParser parser("import");
    // The handlers run later, inside Parse, when the loop variable is gone; each therefore carries
    // its own copy of the member pointer.
    for (const THeadingOption& option : kHeadingOptions)
        parser.Option({option.name}, std::string(option.name) + " needs a value",
                      [&importer, field = option.field](const std::string& value) {
                          importer.*field = DecodeUtf8(value);
                          return std::string();
                      });
    parser.Flag({"--comment-before"}, [&importer] { importer.commentBefore = true; });
    parser.Option({"-o", "--output"}, "-o needs a file name", [&output](const std::string& value) {
        output = value;
        return std::string();
    });
    parser.Arguments([&inputs](const std::string& input) {
        inputs.push_back(input);
        return true;
    });
    if (const std::optional<int> status = parser.Parse(args))
        return *status;
    if (inputs.empty())
        return UsageError("import: no chords-over-lyrics file given");
    if (inputs.size() > 1)
        return UsageError("import: one file at a time");
    if (output.empty())
        return UsageError("import: no output file given (-o OUT.cho)");

    // A result of kNothingImported ends the command before the output is touched. kImportedCheck
    // only adds a warning that names the doubtful lines, and the song is still written.
    const int32_t result = importer.ImportFile(TPath(DecodeFileName(inputs.front())));
    if (result == TSongImporter::kNothingImported)
        return Fail(kExitFailure,
                    "nothing imported from " + inputs.front() + ": " + EncodeUtf8(importer.FailureText()));
    if (result == TSongImporter::kImportedCheck)
        Warn(inputs.front() + ": chord line(s) " + LineList(importer.DoubtfulChordLines()) +
             " recognised only by the extended chord characters; check the result");
    // Cleared so that an old error is not blamed on the write. If WriteFile fails and errno is
    // still 0, the message is printed without a reason.
    errno = 0;
    if (!importer.WriteFile(TPath(DecodeFileName(output))))
        return Fail(kExitFailure,
                    "cannot write " + output + (errno ? ": " + ErrnoText(errno) : std::string()));
    return kExitOk;
}
