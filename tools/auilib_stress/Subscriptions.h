#pragma once

#include "World.h"

// Subscribes the run's handlers to every event a control offers: each public
// EventSignal of its class, OnDestroyed and the event procedure (the toolkit
// events the event bridge makes of Qt's). Each signal gets two or three
// subscribers, direct and bound mixed (a bound one runs later from the
// control's event processing), with the oracle last or in the middle.
namespace Subscriptions {

void subscribe(World &world, World::Control &control);

} // namespace Subscriptions
