/*
 * Runs a single-line text field: keys and typed UTF-8 come in, text_ is edited at its end, and the
 * label, placeholder and caret are brought up to date through Refresh. Typing and key handling
 * work between ActivateInputField, which saves the starting text in original_, and
 * DeactivateInputField, which fires onEndEdit. Edits fire onValueChanged. SetText works with or
 * without focus. The caret is re-placed each Update, since blinking depends on time as well as on
 * edits.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace qe {
namespace {
// Decodes UTF-8; malformed bytes come out as U+FFFD.
std::u32string Decode(const std::string& s) {
    std::u32string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The lead byte gives the sequence length; 0 marks a stray continuation byte or an invalid
        // lead. For example C3 A9 has 0xC3 >> 5 == 6, so n is 2, and (3 << 6) | 0x29 gives U+00E9.
        int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + static_cast<size_t>(n) > s.size()) { out.push_back(0xFFFD); ++i; continue; }
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        bool ok = true;
        for (int k = 1; k < n; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((cc & 0xC0) != 0x80) { ok = false; break; }
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Skipping one byte rather than n lets decoding pick up again at the next valid lead: C3
        // 41 yields U+FFFD, then 'A'.
        if (!ok) { out.push_back(0xFFFD); ++i; continue; }
        out.push_back(cp);
        i += static_cast<size_t>(n);
    }
    return out;
}
void Encode(char32_t c, std::string& out) {
    if (c < 0x80) out += static_cast<char>(c);
    else if (c < 0x800) { out += static_cast<char>(0xC0 | (c >> 6)); out += static_cast<char>(0x80 | (c & 0x3F)); }
    else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}
// Counts the bytes that are not continuation bytes (10xxxxxx), which equals the code points in
// well-formed UTF-8.
size_t CountCodePoints(const std::string& s) {
    size_t n = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}
bool IsAsciiAlnum(char32_t c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
}  // namespace

// Listeners, the validator, focus and original_ are not copied, so a copy starts out of focus with
// its own empty events.
InputField::InputField(const InputField& o)
    : Selectable(o), IPointerClickHandler(o), ISubmitHandler(o), IKeyHandler(o), textComponent(o.textComponent),
      placeholder(o.placeholder), caret(o.caret), caretBlinkRate(o.caretBlinkRate), characterLimit(o.characterLimit),
      contentType(o.contentType), text_(o.text_) {}

void InputField::Awake() {
    Selectable::Awake();
    Refresh();
}

// The limit counts code points, not bytes: with a limit of 3, "héllo" becomes "hél", 4 bytes long.
// Content type and onValidateInput are not applied here. Setting the same text again notifies
// nobody.
void InputField::SetText(const std::string& value) {
    std::string cut;
    size_t n = 0;
    for (char32_t c : Decode(value)) {
        if (characterLimit > 0 && n >= static_cast<size_t>(characterLimit)) break;
        Encode(c, cut);
        ++n;
    }
    if (cut == text_) return;
    text_ = cut;
    Refresh();
    onValueChanged.Invoke(text_);
}

void InputField::AppendText(const std::string& utf8) {
    if (!focused_ || !IsInteractable()) return;
    bool changed = false;
    for (char32_t c : Decode(utf8)) {
        if (c == '\n' || c == '\r' || c < 0x20 || c == 0x7F) continue;
        // Counted afresh for each character because text_ grows inside this loop. Reaching the
        // limit drops the rest of the input.
        if (characterLimit > 0 && CountCodePoints(text_) >= static_cast<size_t>(characterLimit)) break;
        // Characters join at the end, so a minus sign is accepted just while the text is empty. In
        // DecimalNumber, "-1.2.3" typed into an empty field leaves "-1.23".
        switch (contentType) {
            case ContentType::Standard: break;
            case ContentType::IntegerNumber:
                if (!((c >= '0' && c <= '9') || (c == '-' && text_.empty()))) c = 0;
                break;
            case ContentType::DecimalNumber:
                if (!((c >= '0' && c <= '9') || (c == '-' && text_.empty()) || (c == '.' && text_.find('.') == std::string::npos))) c = 0;
                break;
            case ContentType::Alphanumeric:
                if (!IsAsciiAlnum(c)) c = 0;
                break;
        }
        // The validator sees characters that passed the content type, and its replacement is not
        // checked against that type again.
        if (c && onValidateInput) c = onValidateInput(text_, text_.size(), c);
        if (!c) continue;
        Encode(c, text_);
        changed = true;
    }
    if (!changed) return;
    Refresh();
    onValueChanged.Invoke(text_);
}

// focused_ is set before Select(), so a nested call returns at the first test.
void InputField::ActivateInputField() {
    if (focused_ || !IsInteractable() || !isActiveAndEnabled()) return;
    focused_ = true;
    original_ = text_;
    if (Engine::Get().GetSubsystem<EventSystem>().selectedGameObject() != gameObject()) Select();
    Refresh();
}

// Focus is cleared before onEndEdit runs, so a listener that calls this again does not fire the
// event twice.
void InputField::DeactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    Refresh();
    onEndEdit.Invoke(text_);
}

// Ends a running edit first, so onEndEdit still fires when the field is disabled while typing.
void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }
void InputField::OnSubmit() { ActivateInputField(); }

void InputField::OnDeselect() {
    DeactivateInputField();
    Selectable::OnDeselect();
}

bool InputField::OnKey(const std::string& key, bool down) {
    if (!focused_) return false;
    // Releases are consumed too, but edit nothing.
    if (!down) return true;
    if (key == "backspace") {
        if (!text_.empty()) {
            // Steps back over continuation bytes to the lead byte, so a multi-byte character is
            // removed whole.
            size_t i = text_.size() - 1;
            while (i > 0 && (static_cast<unsigned char>(text_[i]) & 0xC0) == 0x80) --i;
            text_.erase(i);
            Refresh();
            onValueChanged.Invoke(text_);
        }
    } else if (key == "return" || key == "enter" || key == "keypad enter") {
        DeactivateInputField();
    } else if (key == "escape") {
        // Listeners hear of the restored text before onEndEdit; the label follows from the Refresh
        // inside DeactivateInputField.
        bool changed = text_ != original_;
        text_ = original_;
        if (changed) onValueChanged.Invoke(text_);
        DeactivateInputField();
    }
    return true;
}

void InputField::Refresh() {
    if (textComponent) textComponent->text = text_;
    if (placeholder) placeholder->SetEnabled(text_.empty());
    caretSince_ = Time::unscaledTime();  // solid while typing
    PlaceCaret();
}

void InputField::PlaceCaret() {
    if (!caret) return;
    bool on = focused_ && isActiveAndEnabled();
    if (on && caretBlinkRate > 0) {
        // At a rate of 1 the caret shows for half a second, then hides for half a second, counted
        // from the last Refresh.
        float phase = std::fmod((Time::unscaledTime() - caretSince_) * caretBlinkRate, 1.0f);
        on = phase < 0.5f;
    }
    if (caret->enabled() != on) caret->SetEnabled(on);
    if (!on || !textComponent) return;
    auto* rt = caret->rectTransform();
    auto* box = textComponent->rectTransform();
    if (!rt || !box) return;
    float width = textComponent->Measure(textComponent->resolvedFontSize(), 0.0f).x;
    float room = box->rect().width();
    int column = static_cast<int>(textComponent->alignment) % 3;  // left, centre, right
    // Finds the right end of the text from the box's left edge. With width 60 and room 200 that is
    // 60 when left-aligned, 130 when centred and 200 when right-aligned.
    float x = column == 0 ? width : column == 1 ? (room + width) * 0.5f : room;
    rt->anchoredPosition.x = x;
}

void InputField::Update() {
    Selectable::Update();
    PlaceCaret();
}

void InputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    QE_FIELD(v, textComponent);
    QE_FIELD(v, placeholder);
    QE_FIELD(v, caret);
    QE_FIELD(v, caretBlinkRate);
    QE_FIELD(v, characterLimit);
    QE_FIELD(v, contentType);
    VisitField(v, "text", text_);
}

QE_REGISTER_COMPONENT(InputField);

}  // namespace qe
