#pragma once

#include <cstdint>

// What a print job or a preview tells the renderer about the pages wanted,
// and what the renderer tells back (the highest page it opened).
struct TPrintInfo
{
    // A preview draws only the requested page and lays out the others.
    bool preview = false;
    std::uint32_t requestedPage = 1;
    // Print range; 0 and 0 print everything.
    std::uint32_t fromPage = 0;
    std::uint32_t toPage = 0;
    std::uint32_t minPage = 1;
    // Raised to at least every page number that is opened.
    std::uint32_t maxPage = 0;
};
