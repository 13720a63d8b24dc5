#include "platform/DataFolder.h"

#include "platform/Files.h"

namespace {

// bin/ of an install, or app/cx02/ and tests/ of a build tree, are at most
// this many folders below the folder that holds share/.
constexpr int kLevelsUp = 3;

} // namespace

std::wstring FindDataFolderFrom(std::wstring_view programFolder, std::wstring_view name)
{
    if (programFolder.empty() || name.empty())
        return {};
    std::wstring folder(programFolder);
    while (folder.size() > 1 && folder.back() == L'/')
        folder.pop_back();
    for (int level = 0; level <= kLevelsUp; ++level) {
        const std::wstring base = folder == L"/" ? std::wstring() : folder;
        const std::wstring candidate = base + L"/share/cantabrix/" + std::wstring(name);
        TFileStatus status;
        if (StatFile(candidate, status) && status.isDirectory)
            return candidate;
        const std::size_t slash = folder.rfind(L'/');
        if (slash == std::wstring::npos || folder == L"/")
            break;
        folder = slash == 0 ? std::wstring(L"/") : folder.substr(0, slash);
    }
    return {};
}

std::wstring FindDataFolder(std::wstring_view name)
{
    return FindDataFolderFrom(ProgramFolder(), name);
}
