#pragma once
#include <functional>
#include <string>

#include "engine/ui/IKeyHandler.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/ISubmitHandler.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace qe {

class Text;

// One line of text entry. Clicking (or submitting) focuses it; typed text
// arrives through EventSystem::InjectText; Backspace deletes, Return ends
// the edit, Escape ends it and restores the text it started with. While
// focused it consumes every key, so game keys do not fire while typing.
class InputField final : public Selectable, public IPointerClickHandler, public ISubmitHandler, public IKeyHandler {
    QE_COMPONENT(InputField)

    enum class ContentType { Standard = 0, IntegerNumber = 1, DecimalNumber = 2, Alphanumeric = 3 };

    Ref<Text> textComponent;
    Ref<Graphic> placeholder;  // shown while the text is empty
    // Blinks after the last character while editing; a child of the text
    // object, anchored at its left middle.
    Ref<Graphic> caret;
    float caretBlinkRate = 1.0f;  // blinks per second
    int characterLimit = 0;    // code points; 0 is unlimited
    ContentType contentType = ContentType::Standard;

    // Called for each typed character with the text so far and the insertion
    // index (bytes); returns the character to insert, or 0 to reject it.
    std::function<char32_t(const std::string& text, size_t index, char32_t c)> onValidateInput;
    UiEvent<const std::string&> onValueChanged;
    UiEvent<const std::string&> onEndEdit;

    InputField() = default;
    InputField(const InputField& o);

    const std::string& text() const { return text_; }
    // Sets the text from code (cut at the character limit), notifying listeners.
    void SetText(const std::string& value);
    bool isFocused() const { return focused_; }
    void ActivateInputField();
    void DeactivateInputField();
    void AppendText(const std::string& utf8);

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerClick(const PointerEventData& e) override;
    void OnSubmit() override;
    void OnDeselect() override;
    bool OnKey(const std::string& key, bool down) override;
    void Fields(FieldVisitor& v) override;

private:
    void Refresh();
    std::string text_, original_;
    bool focused_ = false;
    float caretSince_ = 0.0f;  // unscaled time the caret last restarted
    void PlaceCaret();
};

}  // namespace qe
