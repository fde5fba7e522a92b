#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qe {

// The platform's advertising-identifier query. The answer carries the
// identifier, whether ad tracking is enabled, and an error text (none when
// the query succeeded). The desktop build has no advertising identifier: it
// answers at once with an error.
class AdvertisingIdentifier {
public:
    struct Answer {
        std::string identifier;
        bool trackingEnabled = false;
        std::optional<std::string> error;
    };
    virtual ~AdvertisingIdentifier() = default;
    virtual void Request(std::function<void(const Answer&)> done) = 0;

    static AdvertisingIdentifier& current();
    // Replaces the provider (tests, platform start-up); null restores the default.
    static void SetCurrent(std::unique_ptr<AdvertisingIdentifier> provider);
};

class UnavailableAdvertisingIdentifier final : public AdvertisingIdentifier {
public:
    void Request(std::function<void(const Answer&)> done) override {
        if (done) done(Answer{{}, false, std::string("no advertising identifier on this platform")});
    }
};

}  // namespace qe
