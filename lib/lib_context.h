#pragma once

// What a module of lib/ may reach: the runtime, the configuration, the device, the game's
// constants and the library's modules. The App owns all of it in start-up order; a context
// only refers to the App's members, so a module made early finds one made after it.
// Each layer above extends the context of the layer below with its own modules.

#include <memory>
#include <random>

#include "lib/config.h"
#include "lib/device_profile.h"
#include "lib/globals.h"

namespace engine {
class GameNetwork;
class Runtime;
}  // namespace engine

namespace glimmerly {

class Accessibility;
class Ads;
class Analytics;
class AndroidBackButton;
class Bsi;
class Buttons;
class Fonts;
class KiipUtils;
class Language;
class Log;
class Popups;
class Saver;
class Screen;
class Server;
class SmartFileLoader;
class Sounds;
class Toast;
class Utils;

struct LibContext {
    engine::Runtime& runtime;
    Config& config;
    DeviceProfile& device;
    Globals& globals;
    std::mt19937& cosmeticRandom;  // never for what is dealt

    std::unique_ptr<Log>& log;
    std::unique_ptr<Fonts>& fonts;
    std::unique_ptr<Screen>& screen;
    std::unique_ptr<Saver>& saver;
    std::unique_ptr<Bsi>& bsi;
    std::unique_ptr<Server>& server;
    std::unique_ptr<Toast>& toast;
    std::unique_ptr<Utils>& utils;
    std::unique_ptr<Sounds>& sounds;
    std::unique_ptr<Accessibility>& accessibility;
    std::unique_ptr<Buttons>& buttons;
    std::unique_ptr<Popups>& popups;
    std::unique_ptr<SmartFileLoader>& smartFileLoader;
    std::unique_ptr<Language>& language;
    std::unique_ptr<AndroidBackButton>& androidBackButton;
    std::unique_ptr<Ads>& ads;
    std::unique_ptr<Analytics>& analytics;
    std::unique_ptr<KiipUtils>& kiipUtils;
    // The platform's game network (the local one on the desktop).
    std::unique_ptr<engine::GameNetwork>& gameNetwork;
};

}  // namespace glimmerly
