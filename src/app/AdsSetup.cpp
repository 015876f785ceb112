/*
 * Sets up simulated ads, analytics and outgoing links in two steps. Prepare checks the options,
 * opens analytics and installs the link service; Start then builds the ads manager in a scene from
 * what Prepare stored. The destructor detaches the callbacks, uninstalls the links and closes
 * analytics.
 */
#include "app/AdsSetup.h"

#include <cstdio>

#include "app/GameScene.h"
#include "app/Options.h"
#include "economy/GameTrace.h"
#include "economy/SaveKeys.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "services/RemoteConfig.h"

namespace pf {

namespace fs = std::filesystem;

// Returns an exit code when startup must stop, 2 for a bad ads mode and 1 for a requested
// analytics file that won't open; nullopt means carry on.
std::optional<int> AdsSetup::Prepare(const Options& o, const fs::path& dataDir, const GameContent& content,
                                     uint64_t seed) {
    // Only the address is kept, so content must still exist when Start reads its ads settings.
    content_ = &content;
    seed_ = seed;
    // A player of a windowed build sees the videos; headless runs are bots' and tests', which ask.
    const std::string mode = !o.ads.empty() ? o.ads : o.headless ? "never" : "always";
    std::string error;
    mode_ = SimulatedAdNetwork::ParseMode(mode, error);
    if (!mode_) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    remoteConfig_ = o.remoteConfig.empty() ? (dataDir / "remote_config.json").string() : o.remoteConfig;
    const std::string analytics =
        o.analyticsFile.empty() ? (dataDir / "analytics.jsonl").string() : o.analyticsFile;
    if (!Analytics::Open(analytics, error)) {
        // A file asked for must be there; the default one never stops play.
        if (!o.analyticsFile.empty()) {
            std::fprintf(stderr, "pawnfall: --analytics: %s\n", error.c_str());
            return 1;
        }
        Log::Warning("analytics: " + error + "; the lines are not kept");
    }
    Analytics::SetConsent(save::AnalyticsConsent.Get() != 0);
    links.Allow({content.screens.ratingUrl, content.screens.privacyUrl, content.ads.partnersUrl});
    LinkService::Install(&links);
    return std::nullopt;
}

void AdsSetup::Start(Scene& scene) {
    // Does nothing on a second call or before a successful mode parse. The flag is set before
    // Create, so a null result is not retried.
    if (started_ || !mode_ || !content_) return;
    started_ = true;
    auto network = std::make_unique<SimulatedAdNetwork>(*mode_, seed_);
    network->SetPersonalised(save::AnalyticsConsent.Get() != 0);
    AdsManager* m = AdsManager::Create(scene, content_->ads, std::move(network),
                                       std::make_unique<LocalRemoteConfig>(remoteConfig_));
    if (!m) return;
    m->saveVariants = [](int popupType, int booster) {
        // Lives until the lambda returns, so both Set calls fall within one batch.
        PlayerPrefs::Batch together;
        save::PopupType.Set(popupType);
        save::SelectedBoosterIndex.Set(booster);
    };
    m->trace = [](const char* event, nlohmann::json fields) { GameTrace::Emit(event, std::move(fields)); };
}

AdsSetup::~AdsSetup() {
    if (started_ && AdsManager::Instance) {
        AdsManager::Instance->trace = nullptr;
        AdsManager::Instance->saveVariants = nullptr;
    }
    // Withdraws the address that Prepare installed, so the service is not left pointing at a
    // destroyed object.
    LinkService::Install(nullptr);
    Analytics::Close();
}

}  // namespace pf
