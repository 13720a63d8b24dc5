/*
 * Reads a whole file in binary, so tests can compare exact bytes.
 */
#include "ImporterTestSupport.h"

#include <fstream>
#include <iterator>

std::string FileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
