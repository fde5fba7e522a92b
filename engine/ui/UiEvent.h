#pragma once
#include <functional>
#include <utility>
#include <vector>

namespace qe {

// A list of callbacks. Copies start empty: a copied UI object (Instantiate)
// does not call its original's listeners.
template <class... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;
    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    int AddListener(Listener l) {
        listeners_.push_back({++nextId_, std::move(l)});
        return nextId_;
    }
    void RemoveListener(int id) { std::erase_if(listeners_, [id](auto& e) { return e.first == id; }); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t size() const { return listeners_.size(); }
    // Calls a snapshot of the listeners, so they may add or remove listeners.
    void Invoke(Args... args) const {
        auto copy = listeners_;
        for (auto& [id, l] : copy)
            if (l) l(args...);
    }

private:
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 0;
};

}  // namespace qe
