#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/platform/AdvertService.h"

namespace qxtest {

// An advertising service whose placement states and advert outcomes the test
// sets by hand. Install it with qe::AdvertService::SetCurrent.
class HudAdverts : public qe::AdvertService {
public:
    bool supported = true;
    std::map<std::string, qe::AdvertPlacementState> states;  // missing: NotAvailable
    std::vector<std::string> shown;                           // placements shown, in order
    qe::AdvertListener* listener = nullptr;

    bool isSupported() const override { return supported; }
    void Initialize(const std::string&, bool) override {}
    void SetListener(qe::AdvertListener* l) override { listener = l; }
    bool isReady(const std::string& placement) const override {
        return GetPlacementState(placement) == qe::AdvertPlacementState::Ready;
    }
    qe::AdvertPlacementState GetPlacementState(const std::string& placement) const override {
        auto it = states.find(placement);
        return it == states.end() ? qe::AdvertPlacementState::NotAvailable : it->second;
    }
    void Show(const std::string& placement) override {
        shown.push_back(placement);
        if (listener) listener->OnAdvertStart(placement);
    }
    // Ends the advert showing now.
    void Finish(qe::AdvertResult result) {
        if (listener && !shown.empty()) listener->OnAdvertFinish(shown.back(), result);
    }
    void ReadyAll(std::initializer_list<const char*> placements) {
        for (auto* p : placements) states[p] = qe::AdvertPlacementState::Ready;
    }
};

}  // namespace qxtest
