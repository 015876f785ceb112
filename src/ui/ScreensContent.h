#pragma once
// The screens' authored tables (data/screens.json): the links, the level-end rewards
// (the fill-bar models and the level-up rows), the rank badges and the opponents'
// names and portraits, the power unlock levels and the screens' timings. Badges and
// portraits are drawn from shapes: their rows are colours and counts, not pictures.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pf {

struct ShopCatalogue;

class ContentDir;

// A model the reward fill bar grants once full.
struct RewardShopItemClass {
    std::string About;
    std::string ItemSaveString;          // its ownership key
    int levelFillAmount = 0;             // percent added per won level
    int itemIndex = 0;                   // the model it grants: its index over the shop's models pages
    int modelPage = 0, modelNumber = 0;  // that model's page and place on it
};

// Level-up reward by level number.
struct RankedUpDetails {
    bool isGiveReward = false;
};

// A rank badge (RankingImages), by level.
struct RankBadge {
    std::string name;
    Vec4 color{1.f};
    int stars = 1;  // 1..5
};

struct PortraitLook {
    Vec4 skin{1.f}, hair{0.f, 0.f, 0.f, 1.f}, shirt{1.f};
};

// The screen flow's waits (seconds).
struct ScreenTimings {
    float DelayAtContinue = 2;
    float DelayAtGOContinue = 2;
    float ReviveDelay = 4;
    float rewardscreenDelay = 0;
    float GameoveroffrewardonDelay = 0.5f;
    float BeforeFillDelay = 0.5f;
    float AfterFillDelay = 0.5f;
    float SliderfillTime = 0;
    float ButtonOnAnimationtime = 0.25f;
    float ConfettiDelay = 0.5f;
    float WaitForLosseRewardBtn = 0.5f;
    float waitforExtraFillNoThanksBtn = 0;
    float RewardRotationTime = 0;
    int RewardRotationLoopCount = 0;
    float RatingNothanksDelay = 1;
    float screenOfTime = 0;
};

struct HudTimings {
    float ContinueDelay = 1;
    float TryAgainDelay = 1;
    float ShieldTime = 2;
    float PowerOffOpacity = 0.5f;
    float powerGrowTime = 0.25f;
    int SwordActivatedLevel = 1;  // the level from which each power can be used in a match (powers.json)
    int shieldsActivatedLevel = 1;
};

struct MatchmakingTimings {
    float ScaleSpeed = 5;
    float mintime = 2;
    float maxtime = 5;
    float AIToGamePlayTime = 4;
    float matchingSpeedlerp = 1;
    float StartMatchDelay = 2;
    float FirstRoundSpeed = 2500;
    float OtherRoundSpeed = 1000;
    float matchingDelay = 1.5f;
};

struct ScreensContent {
    std::string ratingUrl;   // the store page
    std::string privacyUrl;  // the publisher's privacy page
    std::vector<RewardShopItemClass> fillerRewards;
    std::vector<RankedUpDetails> RankUpReward;
    std::vector<RankBadge> RankingImages;
    std::vector<std::string> dummyNameString;
    std::vector<PortraitLook> portraits;
    ScreenTimings screen;
    HudTimings hud;
    MatchmakingTimings matchmaking;

    // Throws ContentError naming data/screens.json, the place and the problem.
    static ScreensContent Load(const ContentDir& dir);
    // Each reward grants a model of the shop: its index names one and its key is that
    // model's, so the shop shows it owned; its page and place are taken from the shop.
    // Throws ContentError naming data/screens.json.
    void PlaceRewardModels(const ContentDir& dir, const ShopCatalogue& shop);
};

}  // namespace pf
