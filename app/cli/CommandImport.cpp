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
    TSongImporter importer(StartupSettings());
    std::string output;
    std::vector<std::string> inputs;

    while (!args.Empty()) {
        if (args.TakeFlag("--help") || args.TakeFlag("-h")) {
            PrintHelp();
            return kExitOk;
        }
        bool taken = false;
        for (const THeadingOption& option : kHeadingOptions) {
            std::string value;
            const TArgs::TOption found = args.TakeOption(option.name, value);
            if (found == TArgs::TOption::MissingValue)
                return UsageError(std::string(option.name) + " needs a value");
            if (found == TArgs::TOption::Taken) {
                importer.*option.field = DecodeUtf8(value);
                taken = true;
                break;
            }
        }
        if (taken)
            continue;
        if (args.TakeFlag("--comment-before")) {
            importer.commentBefore = true;
            continue;
        }
        std::string value;
        TArgs::TOption option = args.TakeOption("-o", value);
        if (option == TArgs::TOption::Absent)
            option = args.TakeOption("--output", value);
        if (option == TArgs::TOption::Taken) {
            output = value;
            continue;
        }
        if (option == TArgs::TOption::MissingValue)
            return UsageError("-o needs a file name");
        if (args.TakeFlag("--")) {
            while (!args.Empty())
                inputs.push_back(args.Take());
            break;
        }
        if (args.Peek().size() > 1 && args.Peek()[0] == '-')
            return UsageError("import: unknown option '" + args.Peek() + "'");
        inputs.push_back(args.Take());
    }
    if (inputs.empty())
        return UsageError("import: no chords-over-lyrics file given");
    if (inputs.size() > 1)
        return UsageError("import: one file at a time");
    if (output.empty())
        return UsageError("import: no output file given (-o OUT.cho)");

    const int32_t result = importer.ImportFile(TPath(DecodeFileName(inputs.front())));
    if (result == TSongImporter::kNothingImported)
        return Fail(kExitFailure,
                    "nothing imported from " + inputs.front() + ": " + EncodeUtf8(importer.FailureText()));
    if (result == TSongImporter::kImportedCheck)
        Warn(inputs.front() + ": chord line(s) " + LineList(importer.DoubtfulChordLines()) +
             " recognised only by the extended chord characters; check the result");
    errno = 0;
    if (!importer.WriteFile(TPath(DecodeFileName(output))))
        return Fail(kExitFailure,
                    "cannot write " + output + (errno ? ": " + ErrnoText(errno) : std::string()));
    return kExitOk;
}
