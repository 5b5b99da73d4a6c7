/*
 * Maps the platform's random number onto a range: 0.5 between 1.25 and 1.75 gives 1.5.
 */
#include "game/items/ItemHelpers.h"

#include "tessomar/Context.h"

namespace pb::items {

double uniform(double a, double b) {
    return a + tessomar::ctx().platform.random() * (b - a);
}

}  // namespace pb::items
