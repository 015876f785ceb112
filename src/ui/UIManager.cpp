// UIManager: the home screen's buttons and read-outs, the settings toggles and the rank
// badges. The powers are in UIManagerPowers.cpp, the round markers and the level-end
// details in UIManagerLevelEnd.cpp.

#include "ui/UIManager.h"

#include <algorithm>

#include "economy/DataHandler.h"
#include "economy/SaveKeys.h"
#include "economy/ScoreManager.h"
#include "economy/pointsManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "home/GridManager.h"
#include "levels/ArmyLevelManager.h"
#include "match/Globals.h"
#include "services/AdsManager.h"
#include "services/Analytics.h"
#include "ui/Icons.h"
#include "ui/ScreenManager.h"
#include "ui/ScreenStack.h"
#include "ui/SoundManager.h"
#include "ui/UiKit.h"

namespace pf {

// The first manager to wake keeps Instance; a later one does not replace it.
void UIManager::Awake() {
    if (!Instance) Instance = this;
}

// Only the manager that holds Instance clears it, so destroying another one leaves the pointer
// intact.
void UIManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

// Fills every read-out once, since LateUpdate refreshes only some of them and only on the home
// screen. PowerAvailabilityLoad comes last, after the availability flags are worked out and both
// power flags are cleared.
void UIManager::Start() {
    UpdatePrice();
    updateDiamondText();
    refreshPowerCount();
    OnGameStartHapticIcons();
    OnGameAutoCameraIcons();
    OnGameSoundIcons();
    SetLevelDetailsOnStartNew();
    CheckForAvaialabilitygridMenu();
    // The shop unlocks the powers by level; until it is open here, the unlock levels are
    // the screens' own.
    ApplyPowerAvailability();
    // A power works for one turn; none is at work when a level's scene starts.
    Globals.isShieldPower = Globals.isSwordPower = false;
    PowerAvailabilityLoad();
}

void UIManager::LateUpdate() {
    // While the home screen shows, its read-outs follow the board and the balance.
    ScreenManager* s = ScreenManager::Instance;
    if (!s || !s->stack || !s->stack->IsShown(ScreenManager::kStart)) return;
    updateDiamondText();
    UpdatePrice();
    CheckForAvaialabilitygridMenu();
}

// The unlock level itself counts: with the default of 1, a saved level of 1 has the power and 0
// does not.
void UIManager::ApplyPowerAvailability() {
    const int level = ScreenManager::SavedLevel();
    Globals.isSwordPowerAvailable = level >= SwordActivatedLevel;
    Globals.isShieldPowerAvailable = level >= shieldsActivatedLevel;
}

// [Home] ------------------------------------------------------------------------------

void UIManager::OnPlayButtonPressedBridge(int) {
    // Play acts once per load of the scene.
    if (playPressed_) return;
    GridManager* g = grid.Get();
    if (g && g->isMouseDragging) return;  // a pawn is in the player's hand
    // Set only after the drag check, so a press refused during a drag can be repeated. It also
    // stops updateDiamondText from writing the gameplay counter.
    playPressed_ = true;
    if (pointsManager* p = points.Get())
        if (GameObject* on = p->UIStartTurnOn.Get()) on->SetActive(false);
    // The screen manager is called twice, with the army's OnPlayPressed in between; keep this
    // order.
    if (ScreenManager* s = ScreenManager::Instance) s->OnPlayBridge();
    if (ArmyLevelManager* army = ArmyLevelManager::Instance) army->OnPlayPressed();
    if (ScreenManager* s = ScreenManager::Instance) s->OnPlay();
}

void UIManager::OnSettingPressed() {
    ScreenManager* s = ScreenManager::Instance;
    if (!s) return;
    // Whether the settings group is active in the hierarchy serves as the open or closed state; no
    // separate flag is kept.
    if (GameObject* h = Haptic.Get(); h && h->activeInHierarchy())
        s->TurnOffExtraSetting();
    else
        s->ExtraSettingScreenOn();
}

namespace {
// The toggles' looks: the icon and its plate's colour.
void ToggleLook(const Ref<ui::Text>& icon, bool on, const char* onGlyph, const char* offGlyph) {
    ui::Text* t = icon.Get();
    if (!t) return;
    t->text = on ? onGlyph : offGlyph;
    if (Transform* parent = t->transform().parent())
        if (auto* face = parent->gameObject().GetComponent<ui::Image>()) {
            // The plate runs from a lightened to a darkened shade of one colour: a channel of 0.5
            // becomes 0.59 in the face colour and 0.41 at the bottom.
            const Vec4 base = on ? kit::kGreen : kit::kGrey;
            face->color = glm::mix(base, Vec4(1.f), 0.18f);
            face->gradientBottom = Vec4(Vec3(base) * 0.82f, 1.f);
        }
    // The ON/OFF word is a sibling of the icon, found by the name "State"; a plate without one
    // just keeps its colours.
    if (Transform* parent = t->transform().parent())
        if (Transform* state = parent->Find("State"))
            if (auto* label = state->gameObject().GetComponent<ui::Text>()) label->text = on ? "ON" : "OFF";
}
}  // namespace

void UIManager::OnHapticPressed() {
    // 1 is muted: a press turns it the other way.
    save::isHapticOn.Set(save::isHapticOn.Get() == 1 ? 0 : 1);
    OnGameStartHapticIcons();
}

void UIManager::OnAutoCameraPressed() {
    // Stored the same way round as the haptic setting: 0 means on, and any value but 1 turns into
    // 1.
    save::isAutoCameraOn.Set(save::isAutoCameraOn.Get() == 1 ? 0 : 1);
    OnGameAutoCameraIcons();
}

void UIManager::OnGameStartHapticIcons() {
    // Saved 1 shows the off picture, 0 the on one.
    ToggleLook(HapticImg, save::isHapticOn.Get() == 0, icons::kPhone, icons::kPhone);
}

void UIManager::OnGameAutoCameraIcons() {
    ToggleLook(AutoCameraImage, save::isAutoCameraOn.Get() == 0, icons::kCamera, icons::kCamera);
}

void UIManager::OnSoundPressed() {
    SoundManager::OnPressedSound();
    OnGameSoundIcons();
}

void UIManager::OnMusicPressed() {
    SoundManager::OnPressedMusic();
    OnGameSoundIcons();
}

// Redraws all three toggles from their current settings, so each press handler must change its
// setting before calling this. Consent is stored the other way round from the haptic and camera
// settings: here 0 is off.
void UIManager::OnGameSoundIcons() {
    ToggleLook(SoundImg, SoundManager::isSoundOn(), icons::kSound, icons::kMute);
    ToggleLook(MusicImg, SoundManager::isMusicOn(), icons::kMusic, icons::kMusic);
    ToggleLook(AnalyticsImg, save::AnalyticsConsent.Get() != 0, icons::kUser, icons::kUser);
}

void UIManager::OnAnalyticsPressed() {
    // The new state is the opposite of the saved one, so any non-zero value turns into 0. It is
    // saved and passed to both services before the icons are redrawn.
    const bool on = save::AnalyticsConsent.Get() == 0;
    save::AnalyticsConsent.Set(on ? 1 : 0);
    Analytics::SetConsent(on);
    if (AdsManager* m = AdsManager::Instance) m->SetPersonalised(on);
    OnGameSoundIcons();
}

// The balance and prices are read again whether or not the purchase went through.
void UIManager::OnClickPawnButton() {
    if (GridManager* g = grid.Get()) g->BuyPawn();
    updateDiamondText();
    UpdatePrice();
}

void UIManager::OnClockGridButton() {
    if (GridManager* g = grid.Get()) g->BuyGrid();
    updateDiamondText();
    // Buying a cell can change what the button should offer next, so its look is refreshed along
    // with the prices.
    CheckForAvaialabilitygridMenu();
    UpdatePrice();
}

// At most one of the three objects shows, as each is tied to a different look. Without a grid
// everything keeps its last state.
void UIManager::CheckForAvaialabilitygridMenu() {
    GridManager* g = grid.Get();
    if (!g) return;
    const CellButton look = g->cellButton();
    if (GameObject* o = UnlockGridObject.Get()) o->SetActive(look == CellButton::Buy);
    if (GameObject* o = lockGridObject.Get()) o->SetActive(look == CellButton::Locked);
    if (GameObject* o = lockImageObject.Get()) o->SetActive(look == CellButton::Full);
    if (ui::Text* t = lockGridText.Get()) t->text = g->lockedCellText();
    if (ui::Button* b = cellButton.Get()) {
        auto* face = b->gameObject().GetComponent<ui::Image>();
        // Only the Buy look is green; every other look is grey, shaded the same way as the
        // settings toggles.
        const Vec4 base = look == CellButton::Buy ? kit::kGreen : kit::kGrey;
        face->color = glm::mix(base, Vec4(1.f), 0.18f);
        face->gradientBottom = Vec4(Vec3(base) * 0.82f, 1.f);
    }
}

void UIManager::UpdatePrice() {
    GridManager* g = grid.Get();
    if (!g) return;
    if (ui::Text* t = pawnPriceText.Get()) t->text = std::to_string(g->NewPawnValue());
    if (ui::Text* t = gridPriceText.Get()) t->text = std::to_string(g->NewGridValue());
}

// LateUpdate calls this every frame on the home screen, so the gameplay counter is written only
// when its text differs. Once Play is pressed that counter is left alone, or the balance would
// overwrite what the economy shows there.
void UIManager::updateDiamondText() {
    const std::string balance = std::to_string(DataHandler::DiamondValue());
    if (ui::Text* t = CoinTxt.Get()) t->text = balance;
    // The gameplay screen's counter starts from the balance too; the economy moves it later.
    if (ScoreManager* s = scoremanager.Get(); s && !playPressed_)
        if (ui::Text* t = s->coinText.Get(); t && t->text != balance) t->text = balance;
}

// Each count appears in two labels, and both are written from the same saved value so they cannot
// disagree.
void UIManager::refreshPowerCount() {
    const std::string swords = std::to_string(save::totalSwordAmount.Get());
    const std::string shields = std::to_string(save::totalShielAmount.Get());
    for (auto* t : {SwordsAmountText.Get(), SwordsAmountGameText.Get()})
        if (t) t->text = swords;
    for (auto* t : {ShieldAmountText.Get(), ShieldAmountGameText.Get()})
        if (t) t->text = shields;
}

// [Rank badges] -----------------------------------------------------------------------

const RankBadge* UIManager::BadgeFor(int level) const {
    // The empty test must come first, because clamping to an upper bound of -1 is undefined. In a
    // list of 5, level 9 gives the last badge (index 4) and level -2 the first.
    if (RankingImages.empty()) return nullptr;
    return &RankingImages[size_t(std::clamp(level, 0, int(RankingImages.size()) - 1))];
}

void UIManager::GamePlayAIRankUI(int level) {
    GameObject* holder = AIRankKImage.Get();
    const RankBadge* b = BadgeFor(level);
    if (holder && b) ShowBadge(*holder, *b);
}

// Walks a copy of the child list, so that destroying children cannot disturb the loop.
void UIManager::ShowBadge(GameObject& holder, const RankBadge& badge) {
    for (Transform* c : std::vector<Transform*>(holder.transform().children()))
        holder.scene().Destroy(&c->gameObject());
    // A shield-shaped plate in the rank's colour, its stars under the name.
    ui::Image* plate = kit::Panel(holder, "Badge", badge.color, 36);
    plate->gameObject().GetComponent<ui::RectTransform>()->Stretch(8, 8, 8, 8);
    plate->gradientBottom = Vec4(Vec3(badge.color) * 0.7f, 1);
    plate->borderWidth = 7;
    plate->borderColor = {1, 1, 1, 0.85f};
    // Gives a text a horizontal band of the plate, from and to being fractions of its height.
    // Stretch runs first so that the anchors set after it stand. The emblem takes 0.42 to 0.95,
    // the name 0.2 to 0.44 and the stars 0.04 to 0.21, so neighbours overlap slightly.
    auto band = [](ui::Text* t, float from, float to) {
        ui::RectTransform* rt = t->gameObject().GetComponent<ui::RectTransform>();
        rt->Stretch();
        rt->anchorMin = {0.06f, from};
        rt->anchorMax = {0.94f, to};
        t->bestFit = true;
        t->minFontSize = 8;
    };
    band(kit::Icon(plate->gameObject(), "Emblem", icons::kShield, 200, Vec4(1, 1, 1, 0.95f)), 0.42f, 0.95f);
    band(kit::Label(plate->gameObject(), "Name", badge.name, 200), 0.2f, 0.44f);
    std::string stars;
    // One glyph per star; a badge with no stars gets an empty label.
    for (int i = 0; i < badge.stars; ++i) stars += icons::kStar;
    band(kit::Icon(plate->gameObject(), "Stars", stars.c_str(), 200, kit::kGold), 0.04f, 0.21f);
}

}  // namespace pf
