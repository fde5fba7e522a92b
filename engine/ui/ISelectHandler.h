#pragma once

namespace qe {

// Told when the event system's selection moves to or away from the object.
class ISelectHandler {
public:
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
    virtual void OnDeselect() = 0;
};

}  // namespace qe
