#pragma once

// How an objective counts the gameEvents of a play and when it is met or lost.

#include <optional>

#include "core/game_event.h"
#include "core/level.h"

namespace glimmerly {

// The rules of an objective on its record, the play scene's and the simulator's alike.
// The event passes the filters (colour, minimum length, height, width) or is turned
// away whole; an event that passes adds its amount to the count, which is returned.
std::optional<double> countGameEvent(ObjectiveSpec& spec, const GameEvent& event);
bool isObjectiveCompleted(const ObjectiveSpec& spec);
bool hasObjectiveFailedPermanently(const ObjectiveSpec& spec);
// An objective of one colour only (else any colour counts).
bool objectiveHasColor(const ObjectiveSpec& spec);

}  // namespace glimmerly
