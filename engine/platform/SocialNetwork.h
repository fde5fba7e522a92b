#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qe {

// The platform's social-network login and friends service. The desktop
// build has none: `Init` reports that it is not available on this platform
// and a login answers at once with failure.
class SocialNetwork {
public:
    virtual ~SocialNetwork() = default;
    // Starts the service; `ready` runs once it is initialized. On failure
    // (the platform has no such service) `error` is set and `ready` never runs.
    virtual void Init(std::function<void()> ready, std::string* error) = 0;
    virtual bool isLoggedIn() const = 0;
    // The current access token's text and its user's id; empty without a login.
    virtual std::string accessToken() const = 0;
    virtual std::string userId() const = 0;
    // Asks the player to log in with `permissions`; `done` runs when the
    // service answers (success, failure or cancel alike).
    virtual void LogIn(const std::vector<std::string>& permissions, std::function<void()> done) = 0;
    virtual void ActivateApp() = 0;
    // The deferred app link's target address; empty when there is none.
    virtual void FetchDeferredAppLink(std::function<void(const std::string& url)> done) = 0;

    static SocialNetwork& current();
    // Replaces the provider (tests, platform start-up); null restores the default.
    static void SetCurrent(std::unique_ptr<SocialNetwork> provider);
};

// The desktop provider: no social network on this platform.
class UnavailableSocialNetwork final : public SocialNetwork {
public:
    void Init(std::function<void()>, std::string* error) override {
        if (error) *error = "the social-network service is not available on this platform";
    }
    bool isLoggedIn() const override { return false; }
    std::string accessToken() const override { return {}; }
    std::string userId() const override { return {}; }
    void LogIn(const std::vector<std::string>&, std::function<void()> done) override {
        if (done) done();
    }
    void ActivateApp() override {}
    void FetchDeferredAppLink(std::function<void(const std::string&)> done) override {
        if (done) done(std::string());
    }
};

}  // namespace qe
