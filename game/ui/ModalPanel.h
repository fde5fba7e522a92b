#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/render/DrawList.h"
#include "game/core/Price.h"
#include "game/menu/IKeyListener.h"
#include "game/ui/PriceTag.h"
#include "game/ui/CloseButtonTimer.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Button.h"

namespace qx {


// The one dialog of a scene: an optional title, message lines, an optional
// content panel lent by the caller, and up to three buttons (Yes with an
// optional price tag, No, and Close with an optional countdown). A new Show
// replaces whatever the panel showed before.
class ModalPanel final : public qe::Behaviour, public IKeyListener {
    QE_COMPONENT(ModalPanel)

    using Action = std::function<void(ModalPanel*)>;
    using CustomAction = std::function<void(ModalPanel*, int32_t)>;

    struct Options {
        qe::RectTransform* contentTransform = nullptr;
        std::optional<std::string> title;
        int32_t titleFontSize = 0;
        bool titleBold = true;
        std::optional<std::string> message;
        std::vector<std::optional<std::string>> messages;
        int32_t messageFontSize = 0;
        qe::TextAlign messageAlignment = qe::TextAlign::UpperCenter;
        Action yesAction;
        std::optional<Price> price;
        Action noAction;
        Action closeAction;
        float closeDelay = 0;
        CustomAction customAction;
    };

    qe::Ref<qe::GameObject> panelObject;
    qe::Ref<qe::RectTransform> popUpTransform;
    qe::Ref<qe::RectTransform> textsTransform;
    qe::Ref<qe::Text> titleText;
    qe::Ref<qe::RectTransform> messagesLayout;
    int32_t textsHeightLimit = 200;
    qe::Ref<qe::Button> yesButton, noButton, closeButton;
    qe::Ref<PriceTag> priceTag;
    qe::Ref<CloseButtonTimer> closeButtonTimer;
    CustomAction customAction;

    ModalPanel() = default;
    ModalPanel(const ModalPanel& o) : qe::Behaviour(o) {}

    // The scene's panel: the first active one, found on first use; none
    // (with an error logged) when the scene has none.
    static ModalPanel* instance();
    // The nearest panel on the object or its ancestors.
    static ModalPanel* getCurrent(qe::GameObject* object);
    // Ready-made dialogs.
    static void ShowFailed(std::function<void()> callback);
    struct Message {
        std::string title;
        std::vector<std::string> messages;
        std::string url;
    };
    static void ShowMessage(const Message& message);

    bool visible() const { return panelObject && panelObject->activeSelf(); }
    bool hiding() const { return hiding_; }
    ModalPanel* Show(const Options& options);
    void Dismiss(std::function<void()> callback = nullptr);
    void OnCustomAction(int32_t value);
    void OnShowAnimationEnd();
    void OnHideAnimationEnd();
    qe::RectTransform* content() const { return contentTransform_.get(); }
    // Preferred height of the title and the message lines as laid out now.
    float PreferredTextsHeight() const;
    // The message texts now in the layout.
    std::vector<qe::Text*> messageTexts() const;

    void Awake() override;
    void Update() override;
    bool OnKeyDown(const std::string& key) override;
    bool BlocksKeysBelow() const override { return visible(); }

private:
    void Layout();
    static qe::Ref<ModalPanel> _instance;
    qe::Ref<qe::RectTransform> contentTransform_;
    int32_t defaultTitleFontSize_ = 40, defaultMessageFontSize_ = 28;
    std::function<void()> dismissCallback_;
    bool hiding_ = false, showing_ = false;
    float hideElapsed_ = 0;
};

}  // namespace qx
