#pragma once

// Advertising has no network in this build: every ask answers "nothing shown".

namespace glimmerly {

struct LibContext;

enum class AdMoment { startup, betweenLevels, exit };

class Ads {
public:
    explicit Ads(LibContext& app) {}
    // Whether an advertisement was shown at this moment.
    bool show(AdMoment moment) { return false; }
    // A level was won for the first time; nothing here listens.
    void levelFinished(int levelIndex) {}
};

}  // namespace glimmerly
