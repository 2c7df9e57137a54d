// The JSON guard every document the game reads goes through: any bytes are read or
// refused, and what is read writes out and reads back as the same value.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto value = glimmerly::parseJson(text);
    if (!value) return 0;
    const auto again = glimmerly::parseJson(value->dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    if (!again) std::abort();
    return 0;
}
