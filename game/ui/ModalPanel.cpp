/*
 * Runs one reusable dialog. Show fills the widgets, fits the texts, sizes the frame and wires the
 * buttons, then raises a flag that the next Update turns into the end-of-show event. Dismiss
 * stores a callback and starts a short fade that Update advances; the callback runs when the fade
 * is over, or at once if the panel is already hidden. Both events pass through the nested
 * component when the panel object has one, and end in the same two handlers here.
 */
#include "game/ui/ModalPanel.h"
#include "game/ui/ModalNestedPanel.h"

#include <algorithm>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/audio/AudioManager.h"
#include "game/hud/HudText.h"
#include "game/menu/MenuSeams.h"
#include "game/ui/CloseButtonTimer.h"
#include "game/ui/PriceTag.h"

namespace qx {

QE_REGISTER_COMPONENT(ModalPanel);

qe::Ref<ModalPanel> ModalPanel::_instance;

namespace {
constexpr float kHideTime = 0.15f;
constexpr float kLineGap = 6.0f;
}  // namespace

ModalPanel* ModalPanel::instance() {
    // A cached panel is returned without asking again whether it is active; the scene is searched
    // only while the reference is empty.
    if (_instance) return _instance.get();
    for (ModalPanel* panel : qe::FindObjectsOfType<ModalPanel>())
        if (panel->gameObject()->activeInHierarchy()) {
            _instance = panel;
            return panel;
        }
    qe::Log::Error("ModalPanel: one active modal panel is required in the scene");
    return nullptr;
}

ModalPanel* ModalPanel::getCurrent(qe::GameObject* object) {
    // The walk starts at the object itself, so its own panel wins over one on an ancestor, and a
    // null object gives null.
    for (qe::Transform* t = object ? object->transform() : nullptr; t; t = t->parent())
        if (auto* panel = t->gameObject()->GetComponent<ModalPanel>()) return panel;
    return nullptr;
}

void ModalPanel::Awake() {
    // The font sizes set up in the scene become the defaults that Show uses when the options give
    // 0. The first child of the message layout stands for all lines.
    if (titleText) defaultTitleFontSize_ = static_cast<int32_t>(titleText->fontSize);
    if (messagesLayout && messagesLayout->transform()->childCount() > 0)
        if (auto* t = messagesLayout->transform()->GetChild(0)->gameObject()->GetComponent<qe::Text>())
            defaultMessageFontSize_ = static_cast<int32_t>(t->fontSize);
}

std::vector<qe::Text*> ModalPanel::messageTexts() const {
    std::vector<qe::Text*> out;
    if (!messagesLayout) return out;
    for (int i = 0; i < messagesLayout->transform()->childCount(); ++i) {
        auto* go = messagesLayout->transform()->GetChild(i)->gameObject();
        if (go->IsAlive())
            if (auto* t = go->GetComponent<qe::Text>()) out.push_back(t);
    }
    return out;
}

float ModalPanel::PreferredTextsHeight() const {
    // Layout uses the same fallback width; the two must agree, or the texts would wrap differently
    // when measured and when placed.
    float width = textsTransform ? textsTransform->sizeDelta.x : 560.0f;
    float h = 0;
    // These gaps repeat the steps in Layout, so the sum matches what it stacks. A title 48 high
    // and two lines of 30 give 58 + 36 + 36 = 130.
    if (titleText && titleText->gameObject()->activeSelf()) h += titleText->Measure(titleText->fontSize, width).y + 10;
    if (messagesLayout && messagesLayout->gameObject()->activeSelf())
        for (qe::Text* t : messageTexts()) h += t->Measure(t->fontSize, width).y + kLineGap;
    return h;
}

// Title at the top of the text block, the lines stacked under it.
void ModalPanel::Layout() {
    float y = 0;
    float width = textsTransform ? textsTransform->sizeDelta.x : 560.0f;
    if (titleText && titleText->gameObject()->activeSelf()) {
        float h = titleText->Measure(titleText->fontSize, width).y;
        if (auto* r = titleText->rectTransform()) {
            r->anchoredPosition = {0, -y};
            r->sizeDelta = {width, h + 4};
        }
        y += h + 10;
    }
    if (messagesLayout) {
        messagesLayout->anchoredPosition = {0, -y};
        // Counts from zero again because the lines are children of the layout, which has already
        // been moved below the title.
        float my = 0;
        for (qe::Text* t : messageTexts()) {
            float h = t->Measure(t->fontSize, width).y;
            if (auto* r = t->rectTransform()) {
                r->anchoredPosition = {0, -my};
                r->sizeDelta = {width, h + 2};
            }
            my += h + kLineGap;
        }
    }
}

ModalPanel* ModalPanel::Show(const Options& o) {
    // A finished fade leaves alpha at 0 and scale at 0.94, and a new dialog may also arrive in the
    // middle of one, so the flag, scale and alpha are all reset first.
    hiding_ = false;
    if (popUpTransform) popUpTransform->transform()->SetLocalScale({1, 1, 1});
    if (auto* group = panelObject ? panelObject->GetComponent<qe::CanvasGroup>() : nullptr) group->alpha = 1;

    // Content lent by the caller.
    if (contentTransform_ && contentTransform_.get() != o.contentTransform) contentTransform_->gameObject()->SetActive(false);
    contentTransform_ = o.contentTransform;
    if (o.contentTransform && popUpTransform) {
        // The content stays under the pop-up afterwards: Dismiss switches it off and drops the
        // reference, but does not return it to its earlier parent.
        o.contentTransform->transform()->SetParent(popUpTransform->transform(), false);
        o.contentTransform->anchoredPosition = {0, 0};
        o.contentTransform->transform()->SetSiblingIndex(1);
        o.contentTransform->gameObject()->SetActive(true);
        if (auto* image = o.contentTransform->gameObject()->GetComponent<qe::Image>()) image->raycastTarget = false;
    }

    // Title.
    if (titleText) {
        // Only a missing title hides the text object; an empty string still counts as a title.
        titleText->gameObject()->SetActive(o.title.has_value());
        if (o.title) {
            titleText->text = *o.title;
            titleText->fontSize = static_cast<float>(o.titleFontSize > 0 ? o.titleFontSize : defaultTitleFontSize_);
            titleText->font = o.titleBold ? "DejaVuSans-Bold" : "DejaVuSans";
        }
    }

    // Lines.
    std::vector<std::string> lines;
    // The single message comes before the list. Missing entries are skipped, while empty strings
    // stay as lines.
    if (o.message) lines.push_back(*o.message);
    for (const auto& m : o.messages)
        if (m) lines.push_back(*m);
    if (messagesLayout) {
        messagesLayout->gameObject()->SetActive(!lines.empty());
        qe::Transform* layout = messagesLayout->transform();
        qe::GameObject* templ = layout->childCount() > 0 ? layout->GetChild(0)->gameObject() : nullptr;
        for (size_t i = 0; i < lines.size() && templ; ++i) {
            qe::GameObject* line = static_cast<int>(i) < layout->childCount()
                                       ? layout->GetChild(static_cast<int>(i))->gameObject()
                                       : qe::Instantiate(templ, layout);
            if (auto* t = line->GetComponent<qe::Text>()) {
                t->text = lines[i];
                t->fontSize = static_cast<float>(o.messageFontSize > 0 ? o.messageFontSize : defaultMessageFontSize_);
                t->alignment = o.messageAlignment;
            }
        }
        // Surplus lines of an earlier dialog go (the template stays).
        for (int i = layout->childCount() - 1; i >= std::max<int>(1, static_cast<int>(lines.size())); --i)
            qe::DestroyImmediate(layout->GetChild(i)->gameObject());
    }

    // Fitting: only a dialog with an explicit title size is shrunk.
    if (o.title || !lines.empty()) {
        Layout();
        if (o.titleFontSize >= 2 && titleText) {
            // Shrinks one point at a time until the texts fit, or stops at 2 even if they do not.
            // Lines keep their ratio to the title in whole numbers: with a title of 40 and a
            // default line size of 28, n = 30 gives 30 * 28 / 40 = 21.
            for (int32_t n = o.titleFontSize; n >= 2; --n) {
                if (PreferredTextsHeight() <= static_cast<float>(textsHeightLimit)) break;
                titleText->fontSize = static_cast<float>(n);
                for (qe::Text* t : messageTexts())
                    t->fontSize = static_cast<float>(n * defaultMessageFontSize_ / o.titleFontSize);
                Layout();
            }
        }
    }

    // The frame grows with what it shows: texts at the top, the content under them, buttons at the bottom.
    if (popUpTransform) {
        Layout();
        float texts = (o.title || !lines.empty()) ? PreferredTextsHeight() : 0.0f;
        float contentHeight = o.contentTransform ? o.contentTransform->sizeDelta.y : 0.0f;
        // Texts of 130 and content of 100 give 44 + 130 + 116 + 130 = 420, and the content then
        // sits at 210 - 44 - 130 - 8 - 50 = -22. Short dialogs are held at 250 and tall ones at
        // 640.
        float height = std::clamp(44 + texts + (contentHeight > 0 ? contentHeight + 16 : 0) + 130, 250.0f, 640.0f);
        popUpTransform->sizeDelta.y = height;
        if (o.contentTransform)
            o.contentTransform->anchoredPosition = {0, height / 2 - 44 - texts - (texts > 0 ? 8 : 0) - contentHeight / 2};
    }

    Action yes = o.yesAction, no = o.noAction, close = o.closeAction;
    // A dialog given no action at all still gets a Yes button that closes it.
    if (!yes && !no && !close) yes = [](ModalPanel* p) { p->Dismiss(); };
    auto wire = [this](const qe::Ref<qe::Button>& button, const Action& action) {
        if (!button) return;
        button->gameObject()->SetActive(static_cast<bool>(action));
        // The buttons outlive each dialog, so without this a click would also run the actions of
        // earlier ones.
        button->onClick.RemoveAllListeners();
        if (!action) return;
        // The listener holds a reference it can test and its own copy of the action, since the
        // options belong to the caller and may be gone by the time of the click.
        qe::Ref<ModalPanel> self(this);
        button->onClick.AddListener([self, action] {
            if (!self) return;
            AudioManager::PlayClick();
            action(self.get());
        });
    };
    wire(yesButton, yes);
    if (priceTag) priceTag->SetPrice(yes ? o.price : std::nullopt);
    // The Yes caption: "OK" alone, "Yes" beside a No.
    if (yesButton)
        if (auto* label = yesButton->transform()->Find("Label"))
            if (auto* t = label->gameObject()->GetComponent<qe::Text>())
                t->text = o.price ? std::string()
                          : no    ? HudText::GetUpper("dialog.yes", "Yes")
                                  : HudText::GetUpper("dialog.ok", "OK");
    wire(noButton, no);
    wire(closeButton, close);
    // This only sets the countdown up; it is started from OnShowAnimationEnd.
    if (closeButtonTimer) closeButtonTimer->SetupTimer(close ? o.closeDelay : 0);
    // Buttons side by side along the bottom.
    std::vector<qe::Button*> row;
    // No comes first and so takes the left place at -135, with Yes at 135; a single button is
    // centred. Close keeps its own position.
    for (auto* b : {noButton.get(), yesButton.get()})
        if (b && b->gameObject()->activeSelf()) row.push_back(b);
    for (size_t i = 0; i < row.size(); ++i)
        if (auto* r = row[i]->gameObject()->GetComponent<qe::RectTransform>())
            r->anchoredPosition.x = row.size() == 1 ? 0.0f : (i == 0 ? -135.0f : 135.0f);

    customAction = o.customAction;
    if (panelObject) panelObject->SetActive(true);
    // Update clears this on its next run with the panel visible, so the end of the show is
    // reported once per Show.
    showing_ = true;
    // The focus goes into the dialog, so keys and the pad act on it.
    if (auto* events = qe::EventSystem::current()) {
        qe::Button* first = yes && yesButton ? yesButton.get() : no && noButton ? noButton.get() : closeButton.get();
        if (first) events->SetSelectedGameObject(first->gameObject());
    }
    return this;
}

void ModalPanel::Dismiss(std::function<void()> callback) {
    if (contentTransform_) {
        contentTransform_->gameObject()->SetActive(false);
        contentTransform_ = nullptr;
    }
    // Stored even when null, so that a callback from an earlier dismissal cannot run at the end of
    // this one. Calling Dismiss again during the fade replaces the callback and starts the fade
    // over.
    dismissCallback_ = std::move(callback);
    if (!visible()) {
        OnHideAnimationEnd();
        return;
    }
    hiding_ = true;
    hideElapsed_ = 0;
}

void ModalPanel::OnCustomAction(int32_t value) {
    if (customAction) customAction(this, value);
}

void ModalPanel::OnShowAnimationEnd() {
    if (closeButtonTimer) closeButtonTimer->StartTimer();
}

void ModalPanel::OnHideAnimationEnd() {
    if (dismissCallback_) {
        // Runs from a copy because the callback may call Dismiss, which would replace the stored
        // function while it is executing.
        auto callback = dismissCallback_;  // stays stored until the next dismissal
        callback();
    }
}

void ModalPanel::Update() {
    auto* nested = panelObject ? panelObject->GetComponent<ModalNestedPanel>() : nullptr;
    if (showing_ && visible()) {
        showing_ = false;
        if (nested) nested->OnShowAnimationEnd();
        else OnShowAnimationEnd();
    }
    if (!hiding_) return;
    // Unscaled time lets the fade finish while the game is paused. Halfway, at 0.075 s, alpha is
    // 0.5 and the scale 0.97.
    hideElapsed_ += qe::Time::unscaledDeltaTime();
    float t = std::clamp(hideElapsed_ / kHideTime, 0.0f, 1.0f);
    if (panelObject)
        if (auto* group = panelObject->GetComponent<qe::CanvasGroup>()) group->alpha = 1 - t;
    if (popUpTransform) popUpTransform->transform()->SetLocalScale({1 - 0.06f * t, 1 - 0.06f * t, 1});
    if (t < 1) return;
    // Cleared before the callback runs: it may show and dismiss another dialog, and the flag set
    // by that must survive.
    hiding_ = false;
    // The animated child puts itself away and runs the callback.
    if (nested) {
        nested->OnHideAnimationEnd();
        return;
    }
    // Off before the callback, so that a Show made inside it stays visible.
    if (panelObject) panelObject->SetActive(false);
    OnHideAnimationEnd();
}

bool ModalPanel::OnKeyDown(const std::string& key) {
    if (!visible() || hiding_) return false;
    if (key == "escape") {
        // Back leaves the dialog the way its gentlest button would.
        for (auto* b : {noButton.get(), closeButton.get(), yesButton.get()})
            if (b && b->gameObject()->activeSelf() && b->IsInteractable()) {
                b->Press();
                return true;
            }
        // Escape is consumed even when no button can be pressed.
        return true;
    }
    // Arrows and confirm move and press the dialog's buttons; nothing else gets through.
    return !(key == "left" || key == "right" || key == "up" || key == "down" || key == "return" || key == "enter");
}

void ModalPanel::ShowFailed(std::function<void()> callback) {
    ModalPanel* panel = instance();
    if (!panel) return;
    Options o;
    o.title = HudText::Get("store.failed", "Something went wrong. Please try again.");
    // The callback goes through Dismiss, so it runs after the dialog has faded out and not on the
    // click itself.
    o.yesAction = [callback](ModalPanel* p) { p->Dismiss(callback); };
    panel->Show(o);
}

void ModalPanel::ShowMessage(const Message& message) {
    ModalPanel* panel = instance();
    if (!panel) return;
    Options o;
    // An empty title is left unset, which hides the title text instead of reserving room for it.
    if (!message.title.empty()) o.title = message.title;
    for (const auto& line : message.messages) o.messages.emplace_back(line);
    std::string url = message.url;
    o.yesAction = [url](ModalPanel* p) {
        if (!url.empty()) MenuSeams::OpenUrl(url);
        p->Dismiss();
    };
    // With a link, No lets the player close the dialog without opening it; otherwise Yes stands
    // alone and reads "OK".
    if (!url.empty()) o.noAction = [](ModalPanel* p) { p->Dismiss(); };
    panel->Show(o);
}

}  // namespace qx
