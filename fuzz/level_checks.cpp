// The level checks and the level builder beneath the catalogue: any document is judged,
// and every entry the checks pass builds into a level spec.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/json.h"
#include "core/level.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto document = glimmerly::parseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!document) return 0;
    // A bare list is judged as the catalogue's levels too, so the fuzzer need not find the envelope.
    const auto* levels = document->is_array() ? &*document : glimmerly::catalogueLevels(*document);
    glimmerly::reportProblems(glimmerly::validateCatalogueDocument(*document));
    if (!levels || !levels->is_array()) return 0;
    if (!glimmerly::validateCatalogue(*levels).empty()) return 0;
    const auto built = glimmerly::buildLevelList(*levels);
    for (const auto& level : built) {
        if (!level) std::abort();
        glimmerly::levelId(*level);
        glimmerly::starsEarned(*level, 1e6);
    }
    return 0;
}
