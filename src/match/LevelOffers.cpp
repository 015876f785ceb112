/*
 * Keeps the one current offers object, with a silent default so Get always has a target.
 */
#include "match/LevelOffers.h"

namespace pf {

namespace {
LevelOffers g_silent;
LevelOffers* g_offers = &g_silent;
}  // namespace

LevelOffers& LevelOffers::Get() {
    return *g_offers;
}
void LevelOffers::Install(LevelOffers* offers) {
    g_offers = offers ? offers : &g_silent;
}

}  // namespace pf
