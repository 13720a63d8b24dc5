/*
 * Stores window layout bytes, list column widths and dialog folders under one settings key. Each
 * read loads the hive afresh and each write goes through a single hive update, so no state is held
 * between calls. Column widths are packed into bytes here and then pass through the same two
 * functions as other binary values.
 */
#include "settings/LayoutProfile.h"

#include "platform/Files.h"
#include "platform/Registry.h"
#include "platform/WinTypes.h"

#include <string>

namespace {

std::wstring LayoutKeyPath()
{
    return std::wstring(kProductKeyPath) + L"\\Layout";
}

} // namespace

bool ReadLayoutValue(std::wstring_view name, std::vector<uint8_t>& bytes)
{
    TRegHive hive;
    hive.Load();
    const TRegKey* key = hive.Root().OpenKey(LayoutKeyPath());
    // A missing key and a missing value both give false.
    return key && key->QueryBinary(name, bytes);
}

void WriteLayoutValue(std::wstring_view name, const std::vector<uint8_t>& bytes)
{
    TRegHive hive;
    hive.Update([&](TRegKey& root) { root.CreateKey(LayoutKeyPath()).SetBinary(name, bytes); });
}

std::vector<int> ReadColumnWidths(std::wstring_view name)
{
    std::vector<uint8_t> bytes;
    std::vector<int> widths;
    if (!ReadLayoutValue(name, bytes) || bytes.size() <= 3)
        return widths;
    // Stops at the last whole entry: 10 bytes give two widths and the final 2 bytes are ignored.
    // Masking turns a stored 0x00010050 into 80.
    for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4)
        widths.push_back(int(DwordFromBytes(&bytes[i]) & 0xFFFF));
    return widths;
}

void WriteColumnWidths(std::wstring_view name, const std::vector<int>& widths)
{
    std::vector<uint8_t> bytes;
    for (int width : widths) {
        const auto four = DwordToBytes(uint32_t(width));
        bytes.insert(bytes.end(), four.begin(), four.end());
    }
    WriteLayoutValue(name, bytes);
}

namespace {

std::wstring LastFolderValue(std::wstring_view kind)
{
    return L"Last Folder " + std::wstring(kind);
}

} // namespace

std::wstring ReadLastFolder(std::wstring_view kind)
{
    TRegHive hive;
    hive.Load();
    const TRegKey* key = hive.Root().OpenKey(LayoutKeyPath());
    std::wstring folder;
    if (!key || !key->QueryString(LastFolderValue(kind), folder))
        return {};
    // Checked at reading time, since the folder may have vanished after it was stored.
    TFileStatus status;
    // A folder that went away (an unplugged drive) is no place to start.
    if (folder.empty() || !StatFile(folder, status) || !status.isDirectory)
        return {};
    return folder;
}

void WriteLastFolder(std::wstring_view kind, std::wstring_view fileOrFolder)
{
    std::wstring folder(fileOrFolder);
    TFileStatus status;
    // Whatever is not an existing directory is treated as a file path, so a file still to be
    // created works too. "/home/a/x.txt" keeps "/home/a", and "/x.txt" keeps "/" instead of an
    // empty string. A bare name without a slash leaves the stored folder unchanged.
    if (!StatFile(folder, status) || !status.isDirectory) {
        const std::size_t slash = folder.rfind(L'/');
        if (slash == std::wstring::npos)
            return;
        folder.resize(slash == 0 ? 1 : slash);
    }
    TRegHive hive;
    hive.Update([&](TRegKey& root) { root.CreateKey(LayoutKeyPath()).SetString(LastFolderValue(kind), folder); });
}
