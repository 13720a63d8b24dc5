// The settings file reader on arbitrary bytes: it must never crash, and what
// it accepts must survive being written and read again unchanged.
#include "platform/Registry.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    TRegHive hive;
    if (!hive.Parse(text)) {
        if (hive.Root().SubKeyCount() != 0 || hive.Root().ValueCount() != 0)
            std::abort(); // a rejected file must read as no values
        return 0;
    }
    const std::string written = hive.Serialize();
    TRegHive again;
    if (!again.Parse(written) || !(again.Root() == hive.Root()) || again.Serialize() != written)
        std::abort();
    return 0;
}
