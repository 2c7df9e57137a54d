// Each saved record's reader, on one game started once: the first byte picks the record,
// the rest is its text, signed as if the game had written it, and the record's owner reads
// it as it does at a start. Quick enough to run millions of inputs.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "engine/util.h"
#include "lib/accessibility.h"
#include "lib/saver.h"
#include "lib/sounds.h"
#include "meta/gamenetwork_utils.h"
#include "meta/progress.h"
#include "meta/rating.h"
#include "meta/settings.h"
#include "social/fb_friends.h"
#include "social/fb_utils.h"
#include "support/test_app.h"

namespace {

using glimmerly::App;

struct Reader {
    const char* file;
    std::function<void(App&)> read;
};

const Reader kReaders[] = {
    {"scores.txt", [](App& app) { glimmerly::Progress(app).getTotalStars(); }},
    {"settings.txt", [](App& app) { glimmerly::Settings(app).getMinutes("lives_rengeration_timer"); }},
    {"rating.txt", [](App& app) { glimmerly::Rating{app}; }},
    {"gn.txt", [](App& app) { glimmerly::GamenetworkUtils{app}; }},
    {"friends.txt", [](App& app) { glimmerly::FbFriends{app}; }},
    {"fb.txt", [](App& app) { glimmerly::FbUtils(app).getUserId(); }},
    {"accessibility.txt", [](App& app) { glimmerly::Accessibility{app}; }},
    {"sound.txt", [](App& app) { glimmerly::Sounds{app}; }},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Reader& reader = kReaders[data[0] % std::size(kReaders)];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto& t = testing_support::startedForTheProcess();
    const auto& config = t.app->config;
    t.app->saver->flush();  // no write of the last input lands over this one
    std::ofstream(t.documents.path() / reader.file, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(t.documents.path() / glimmerly::Saver::digestName(reader.file), std::ios::trunc)
        << engine::md5Hex(config.saveDigestPrefix + text + config.saveDigestSuffix);
    reader.read(*t.app);
    return 0;
}
