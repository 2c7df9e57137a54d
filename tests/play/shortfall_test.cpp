/*
 * Checks the wording for an unmet objective, then which shortfall is reported when a play has
 * several objectives and a score. The first test feeds single objectives to describeShortfall; the
 * second passes lists to whatWasMissing, where an unmet objective comes before the score.
 */
#include "core/shortfall.h"

#include <gtest/gtest.h>

#include "core/level.h"

namespace {

using glimmerly::ObjectiveSpec;

TEST(Shortfall, SaysHowFarEachKindOfObjectiveFell) {
    struct Case {
        int type, color, kind;
        double current, target;
        bool minLength;
        const char* said;
    };
    // Kind 1 reads as a minimum, 2 as an exact count and 3 as a maximum. An exact count has two
    // wordings: 0 of 1 is short, while 3 against 1 is over. Color 0 adds no color word.
    for (const Case& c : {Case{ObjectiveSpec::kTypeChains, 0, 1, 8, 12, true, "8 of 12 long chains"},
                          Case{ObjectiveSpec::kTypeDots, 4, 1, 20, 35, false, "20 of 35 red dots"},
                          Case{ObjectiveSpec::kTypeLoops, 1, 2, 0, 1, false, "0 of exactly 1 blue loops"},
                          Case{ObjectiveSpec::kTypeLoops, 0, 2, 3, 1, false, "3 loops, exactly 1"},
                          Case{ObjectiveSpec::kTypeChains, 0, 3, 6, 5, false, "6 chains, at most 5"},
                          Case{ObjectiveSpec::kTypeCaptures, 0, 1, 1, 4, false, "1 of 4 animals rescued"},
                          Case{ObjectiveSpec::kTypeDrops, 0, 1, 2, 3, false, "2 of 3 cupcakes"}}) {
        ObjectiveSpec spec;
        spec.type = c.type;
        spec.color = c.color;
        spec.targetValueType = c.kind;
        spec.currentValue = c.current;
        spec.targetValue = c.target;
        if (c.minLength) spec.minChainLength = 4;
        EXPECT_EQ(glimmerly::describeShortfall(spec), c.said);
    }
}

TEST(Shortfall, TheFirstObjectiveNotMetElseTheScoreShortOfAStar) {
    glimmerly::LevelSpec level;
    level.starThresholds = {100, 200, 300};
    ObjectiveSpec dots, chains;
    dots.type = ObjectiveSpec::kTypeDots;
    dots.targetValue = 30;
    dots.currentValue = 31;
    chains.type = ObjectiveSpec::kTypeChains;
    chains.targetValue = 12;
    chains.minChainLength = 4;
    chains.currentValue = 8;
    // Dots are met at 31 of 30 and so skipped; the chains are named although 80 also misses the
    // first star.
    EXPECT_EQ(glimmerly::whatWasMissing({dots, chains}, level, 80), "8 of 12 long chains");
    EXPECT_EQ(glimmerly::whatWasMissing({dots}, level, 80), "Score 80 of 100");
    // 150 passes the first threshold, so nothing is missing even though 200 is not reached.
    EXPECT_EQ(glimmerly::whatWasMissing({dots}, level, 150), "");
}

}  // namespace
