#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/IKeyHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/SceneLoader.h"
#include "game/localization/LocalizedBehaviour.h"
#include "game/menu/DriverStyleButton.h"
#include "game/menu/HeadgearButton.h"
#include "game/vehicles/Driver.h"
#include "game/vehicles/HeadCollisionScript.h"

namespace qx {

// The dressing room: the driver on the chosen vehicle, and every driver
// style and hat to choose from on two tabs. A choice is stored at once and
// shown on the driver. Looks with a gem price are tried on first and kept
// after they are bought (the store opens when gems are short).
class DressingRoom : public LocalizedBehaviour, public qe::IKeyHandler {
    QE_COMPONENT(DressingRoom)

    // Stored preference: the bought looks, "style/<id>" and "headgear/<id>" in a JSON array.
    static constexpr const char* OwnedLooksKey = "OwnedLooks";
    // The choice of no hat.
    static constexpr const char* NoHeadgear = "none";
    // Gem prices of the looks that are not free.
    static constexpr const char* PricesPath = "Dressing Room/Prices";

    // Builds the scene "DressingRoom".
    static void BuildScene(qe::Scene& scene);

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    void OnLanguageChanged() override;
    void OnEnable() override;
    void OnDisable() override;
    // Escape, Android's Back and the pad's cancel button leave the room.
    bool OnKey(const std::string& key, bool down) override;

    void Exit();
    void SelectedTab(qe::GameObject* tab);
    void SetDriverStyleActive(bool setActiveDriverStyle);
    void OnSelectedDriverStyle(DriverStyleButton* button);
    void OnSelectHeadgear(HeadgearButton* button);
    // Buys the look being tried on; true when it is owned now.
    bool BuyTriedOn();

    static int32_t PriceOf(const std::string& kind, const std::string& id);
    // The stored bought looks ("style/neon"); none from unreadable text.
    static std::set<std::string> ReadOwnedLooks(const std::string& text);
    // A prices document: {"style": {"neon": 30}, "headgear": {...}} as
    // "kind/id" → gems; entries that are not whole gems above 0 are left out.
    static std::map<std::string, int32_t> ReadPrices(const std::string& text);
    static bool Owns(const std::string& kind, const std::string& id);

    // The scene's parts (set by the builder).
    qe::Ref<Driver> driver;
    qe::Ref<qe::GameObject> driverStylesPanel;
    qe::Ref<qe::GameObject> headgearPanel;
    qe::Ref<qe::Button> styleButton;
    qe::Ref<qe::Button> headgearButton;
    qe::Ref<qe::GameObject> preview;
    qe::Ref<qe::Camera> previewCamera;
    qe::Ref<qe::Text> lookName;
    qe::Ref<qe::Button> buyButton;
    qe::Ref<qe::Text> buyPrice;
    qe::Ref<qe::Text> balance;
    qe::Ref<qe::Button> backButton;
    // The free area the vehicle is shown in.
    qe::Ref<qe::RectTransform> stage;

    DriverStyleButton* selectedStyle() const { return selectedDriverStyleButton.get(); }
    HeadgearButton* selectedHat() const { return selectedHeadgearButton.get(); }
    const std::string& triedOn() const { return triedOnKind_; }

private:
    void BuildButtons();
    qe::Button* MakeChoice(qe::GameObject* parent, const std::string& name);
    void ShowLook(const std::string& kind, const std::string& id, bool focusBuy = true);
    void ApplyStyle(const DriverStyle* style);
    void ApplyHat(const Headgear* hat);
    void RefreshBalance();
    static void AddOwned(const std::string& kind, const std::string& id);

    qe::Ref<DriverStyleButton> selectedDriverStyleButton;
    qe::Ref<HeadgearButton> selectedHeadgearButton;
    qe::Ref<HeadCollisionScript> driverHead;
    qe::Ref<SceneLoader> sceneLoader;
    std::string chosenStyle_, chosenHeadgear_;
    // The unowned look shown on the driver, waiting to be bought.
    std::string triedOnKind_, triedOnId_;
    int stateHandler_ = 0;
    bool keysRegistered_ = false;
};

}  // namespace qx
