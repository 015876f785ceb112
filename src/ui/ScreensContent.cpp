/*
 * Turns data/screens.json into a ScreensContent and stops at the first row that breaks a rule. It
 * works in two passes. Load parses and checks the file on its own; PlaceRewardModels, which also
 * needs the shop's catalogue, then opens the file again and ties each reward to a shop model.
 * Between the two passes modelPage and modelNumber still hold 0. The checks count on Fail
 * throwing, because the code after it goes on as if the value were good.
 */
#include "ui/ScreensContent.h"

#include <set>

#include "economy/SaveKeys.h"
#include "engine/content/ContentDir.h"
#include "engine/content/JsonView.h"
#include "services/LinkService.h"
#include "shop/ShopContent.h"
#include "shop/ShopNew.h"

namespace pf {

namespace {

constexpr float kMaxWait = 30;  // seconds

// The count is checked first, so indexes 0 to 3 exist and a fifth item is not silently dropped.
// Components are fractions of 1, not 0 to 255.
Vec4 Color(const JsonView& v) {
    if (v.size() != 4) v.Fail("must be a colour [r, g, b, a], got " + std::to_string(v.size()) + " items");
    return {v[0].Float(0, 1), v[1].Float(0, 1), v[2].Float(0, 1), v[3].Float(0, 1)};
}

std::string Link(const JsonView& v) {
    std::string url = v.NonEmptyString();
    if (!LocalLinks::IsSafeHttps(url)) v.Fail("must be an https address, got " + JsonView::Quoted(url));
    return url;
}

// out is both the fallback and the target: with the key absent, the default set in the header
// stays. Without a ReviveDelay in the file, t.ReviveDelay remains 4.
void Wait(const JsonView& obj, std::string_view key, float& out) {
    out = obj.Get(key, out, 0.f, kMaxWait);
}

}  // namespace

ScreensContent ScreensContent::Load(const ContentDir& dir) {
    ScreensContent c;
    const JsonView root = dir.Load("screens.json");
    root.AllowMembers({"about", "links", "fillerRewards", "RankUpReward", "RankingImages", "dummyNameString",
                       "portraits", "screens", "hud", "matchmaking"});

    const JsonView links = root["links"];
    links.AllowMembers({"rating", "privacy"});
    c.ratingUrl = Link(links["rating"]);
    c.privacyUrl = Link(links["privacy"]);

    // Keys seen so far. It lives outside the loop so that each reward is compared with all the
    // rows before it.
    std::set<std::string> keys;
    for (JsonView row : root["fillerRewards"].NonEmptyList()) {
        row.AllowMembers({"About", "ItemSaveString", "levelFillAmount", "itemIndex"});
        RewardShopItemClass r;
        r.About = row.Get("About", "");
        r.ItemSaveString = row["ItemSaveString"].NonEmptyString();
        // Its ownership is saved under this name: it must not be one of the game's own keys,
        // nor another reward's.
        if (save::IsCatalogueKey(r.ItemSaveString))
            row["ItemSaveString"].Fail("is a key the game saves for itself: " +
                                       JsonView::Quoted(r.ItemSaveString));
        if (r.ItemSaveString.size() > 64)
            row["ItemSaveString"].Fail("must be at most 64 characters, got " +
                                       std::to_string(r.ItemSaveString.size()));
        // insert both tests and records: its second is false when the key was already in the set.
        if (!keys.insert(r.ItemSaveString).second)
            row["ItemSaveString"].Fail("is used by another reward: " + JsonView::Quoted(r.ItemSaveString));
        // At least 1, so a won level always moves the bar. At 25 percent it takes four wins to
        // fill, at 100 a single one.
        r.levelFillAmount = row["levelFillAmount"].Int(1, 100);
        // Only a first bound. The real limit is the number of models in the shop, which
        // PlaceRewardModels checks.
        r.itemIndex = row["itemIndex"].Int(0, 63);
        c.fillerRewards.push_back(std::move(r));
    }

    // This list may be empty, unlike the others. A row's position is its level, so the order of
    // the rows matters; About is accepted but not kept.
    for (JsonView row : root["RankUpReward"].List()) {
        row.AllowMembers({"About", "isGiveReward"});
        c.RankUpReward.push_back({row["isGiveReward"].Bool()});
    }
    if (c.RankUpReward.size() > 501)
        root["RankUpReward"].Fail("must have at most 501 rows (levels 0 to 500)");

    for (JsonView row : root["RankingImages"].NonEmptyList()) {
        row.AllowMembers({"name", "color", "stars"});
        RankBadge b;
        b.name = row["name"].NonEmptyString();
        b.color = Color(row["color"]);
        b.stars = row["stars"].Int(1, 5);
        c.RankingImages.push_back(std::move(b));
    }
    if (c.RankingImages.size() > 501) root["RankingImages"].Fail("must have at most 501 badges");

    // The matchmaking screen draws from these: an empty list could not name anyone.
    for (JsonView name : root["dummyNameString"].NonEmptyList()) {
        std::string n = name.NonEmptyString();
        if (n.size() > 24) name.Fail("must be at most 24 characters, got " + std::to_string(n.size()));
        c.dummyNameString.push_back(std::move(n));
    }
    for (JsonView row : root["portraits"].NonEmptyList()) {
        row.AllowMembers({"skin", "hair", "shirt"});
        c.portraits.push_back({Color(row["skin"]), Color(row["hair"]), Color(row["shirt"])});
    }

    // The three timing sections are optional. When one is absent, its struct keeps the header's
    // defaults.
    if (auto s = root.Opt("screens")) {
        ScreenTimings& t = c.screen;
        s->AllowMembers({"DelayAtContinue", "DelayAtGOContinue", "ReviveDelay", "rewardscreenDelay",
                         "GameoveroffrewardonDelay", "BeforeFillDelay", "AfterFillDelay", "SliderfillTime",
                         "ButtonOnAnimationtime", "ConfettiDelay", "WaitForLosseRewardBtn",
                         "waitforExtraFillNoThanksBtn", "RewardRotationTime", "RewardRotationLoopCount",
                         "RatingNothanksDelay", "screenOfTime"});
        Wait(*s, "DelayAtContinue", t.DelayAtContinue);
        Wait(*s, "DelayAtGOContinue", t.DelayAtGOContinue);
        Wait(*s, "ReviveDelay", t.ReviveDelay);
        Wait(*s, "rewardscreenDelay", t.rewardscreenDelay);
        Wait(*s, "GameoveroffrewardonDelay", t.GameoveroffrewardonDelay);
        Wait(*s, "BeforeFillDelay", t.BeforeFillDelay);
        Wait(*s, "AfterFillDelay", t.AfterFillDelay);
        Wait(*s, "SliderfillTime", t.SliderfillTime);
        Wait(*s, "ButtonOnAnimationtime", t.ButtonOnAnimationtime);
        Wait(*s, "ConfettiDelay", t.ConfettiDelay);
        Wait(*s, "WaitForLosseRewardBtn", t.WaitForLosseRewardBtn);
        Wait(*s, "waitforExtraFillNoThanksBtn", t.waitforExtraFillNoThanksBtn);
        Wait(*s, "RewardRotationTime", t.RewardRotationTime);
        // A number of loops rather than a wait, hence a whole number with its own range instead of
        // Wait.
        t.RewardRotationLoopCount = s->Get("RewardRotationLoopCount", t.RewardRotationLoopCount, 0, 100);
        Wait(*s, "RatingNothanksDelay", t.RatingNothanksDelay);
        t.screenOfTime = s->Get("screenOfTime", t.screenOfTime, 0.f, 5.f);
    }
    if (auto h = root.Opt("hud")) {
        // SwordActivatedLevel and shieldsActivatedLevel are not read here and leave Load at their
        // default of 1.
        HudTimings& t = c.hud;
        // The powers' unlock levels are data/powers.json's (the shop's), copied in with the content.
        h->AllowMembers({"ContinueDelay", "TryAgainDelay", "ShieldTime", "PowerOffOpacity", "powerGrowTime"});
        Wait(*h, "ContinueDelay", t.ContinueDelay);
        Wait(*h, "TryAgainDelay", t.TryAgainDelay);
        // The lower bound is above zero, so a shield cannot be authored to last no time.
        t.ShieldTime = h->Get("ShieldTime", t.ShieldTime, 0.1f, kMaxWait);
        t.PowerOffOpacity = h->Get("PowerOffOpacity", t.PowerOffOpacity, 0.f, 1.f);
        t.powerGrowTime = h->Get("powerGrowTime", t.powerGrowTime, 0.f, 5.f);
    }
    if (auto m = root.Opt("matchmaking")) {
        MatchmakingTimings& t = c.matchmaking;
        m->AllowMembers({"ScaleSpeed", "mintime", "maxtime", "AIToGamePlayTime", "matchingSpeedlerp",
                         "StartMatchDelay", "FirstRoundSpeed", "OtherRoundSpeed", "matchingDelay"});
        t.ScaleSpeed = m->Get("ScaleSpeed", t.ScaleSpeed, 0.1f, 100.f);
        Wait(*m, "mintime", t.mintime);
        Wait(*m, "maxtime", t.maxtime);
        // This compares the values after the defaults are filled in. A file that sets only mintime
        // to 6 fails, since maxtime is still 5; raising one may mean writing both.
        if (t.maxtime < t.mintime) m->Fail("maxtime must not be below mintime");
        Wait(*m, "AIToGamePlayTime", t.AIToGamePlayTime);
        t.matchingSpeedlerp = m->Get("matchingSpeedlerp", t.matchingSpeedlerp, 0.05f, 20.f);
        Wait(*m, "StartMatchDelay", t.StartMatchDelay);
        // The scroll must end within its screen's time: it slows from these speeds at
        // matchingSpeedlerp, so a speed far past them would still race when the match starts.
        t.FirstRoundSpeed = m->Get("FirstRoundSpeed", t.FirstRoundSpeed, 850.f, 20000.f);
        t.OtherRoundSpeed = m->Get("OtherRoundSpeed", t.OtherRoundSpeed, 850.f, 20000.f);
        Wait(*m, "matchingDelay", t.matchingDelay);
    }
    return c;
}

// Call it after Load, whose checks it relies on: itemIndex is not negative and keys are unique. It
// fills the rewards in order, so a throw midway leaves the earlier ones placed and the later ones
// not.
void ScreensContent::PlaceRewardModels(const ContentDir& dir, const ShopCatalogue& shop) {
    struct Model {
        std::string key;
        int page, number;
    };
    std::vector<Model> models;
    // Without a models tab the list stays empty, and the first reward then fails the index check
    // below.
    if (size_t(ShopNew::kModels) < shop.ShopItemPacks.size()) {
        const auto& pages = shop.ShopItemPacks[size_t(ShopNew::kModels)].itempacks;
        // Flattens the pages in shop order, which defines what itemIndex means. With pages of 4
        // and 3 models, index 5 is page 1, place 1, both counted from 0. Reordering the shop's
        // pages or models therefore shifts the indexes.
        for (size_t p = 0; p < pages.size(); ++p)
            for (size_t n = 0; n < pages[p].itempacks.size(); ++n)
                models.push_back({pages[p].itempacks[n].ItemDataSaveName, int(p), int(n)});
    }
    // Read again only so that errors can point at the row. fillerRewards was filled in file order,
    // so index i means the same row in both.
    const JsonView rows = dir.Load("screens.json")["fillerRewards"];
    for (size_t i = 0; i < fillerRewards.size(); ++i) {
        RewardShopItemClass& r = fillerRewards[i];
        if (size_t(r.itemIndex) >= models.size())
            rows[i]["itemIndex"].Fail("names no model of the shop (it has " + std::to_string(models.size()) +
                                      ")");
        const Model& m = models[size_t(r.itemIndex)];
        // The index and the key must agree, which catches an index left behind when the shop
        // changes. As Load refuses repeated keys, two rewards cannot share an index either.
        if (r.ItemSaveString != m.key)
            rows[i]["ItemSaveString"].Fail("must be the key of model " + std::to_string(r.itemIndex) + ", " +
                                           JsonView::Quoted(m.key) + ", got " +
                                           JsonView::Quoted(r.ItemSaveString));
        r.modelPage = m.page;
        r.modelNumber = m.number;
    }
}

}  // namespace pf
