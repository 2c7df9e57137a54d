// The companion server's form reader: any query or body is read or refused as a whole,
// and every typed reader answers or says which field is wrong.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "server/form.h"

using glimmerly::server::BadField;
using glimmerly::server::Form;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const Form form = Form::parse(std::string_view(reinterpret_cast<const char*>(data), size));
        for (const auto& field : form.fields()) {
            const std::string& key = field.first;
            const std::string& value = field.second;
            auto read = [&](auto reader) {
                try {
                    reader();
                } catch (const BadField&) {
                }
            };
            read([&] { form.optionalText(key, 64); });
            read([&] { form.optionalWhole(key, -1000, 1000); });
            read([&] { form.flag(key, false); });
            read([&] { Form::parseWhole(key, value, INT64_MIN, INT64_MAX); });
            read([&] { glimmerly::server::parseLevelId(key, value); });
        }
    } catch (const BadField&) {
    }
    return 0;
}
