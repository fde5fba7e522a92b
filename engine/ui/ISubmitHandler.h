#pragma once

namespace qe {

// Activated by Return or the game pad's confirm button while selected.
class ISubmitHandler {
public:
    virtual ~ISubmitHandler() = default;
    virtual void OnSubmit() = 0;
};

}  // namespace qe
