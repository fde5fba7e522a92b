#pragma once
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"

namespace qx {

// Base of the cards of a snapping list: the centred card is the one chosen.
class SelectableScript : public qe::Behaviour {
public:
    virtual std::optional<std::string> ButtonCaptionText() = 0;
    virtual void Select() = 0;
    virtual std::string identifier() const { return identifier_; }
    virtual void SetIdentifier(const std::string& value) { identifier_ = value; }

protected:
    SelectableScript() = default;
    SelectableScript(const SelectableScript&) = default;

private:
    std::string identifier_;
};

}  // namespace qx
