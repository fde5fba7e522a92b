#pragma once
#include "engine/platform/AdvertService.h"

namespace qe {

// A device without adverts: nothing is supported, nothing is ever ready.
class UnavailableAdvertService final : public AdvertService {
public:
    bool isSupported() const override { return false; }
    void Initialize(const std::string&, bool) override {}
    void SetListener(AdvertListener*) override {}
    bool isReady(const std::string&) const override { return false; }
    AdvertPlacementState GetPlacementState(const std::string&) const override {
        return AdvertPlacementState::Disabled;
    }
    void Show(const std::string&) override {}
};

}  // namespace qe
