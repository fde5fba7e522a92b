#pragma once
#include <functional>
#include <memory>
#include <string>

namespace qe {

// The platform's games-services login (sign-in with server sign-in codes and
// achievements). The desktop build has none: `isAvailable()` is false and
// every request answers at once with failure.
class GamesServices {
public:
    virtual ~GamesServices() = default;
    virtual bool isAvailable() const = 0;
    virtual bool isSignedIn() const = 0;
    // Ends by calling `done(success)`.
    virtual void SignIn(bool silent, std::function<void(bool)> done) = 0;
    // A one-time code the game server exchanges for the player's identity;
    // empty on failure.
    virtual void RequestServerAuthCode(bool forceRefresh, std::function<void(const std::string&)> done) = 0;
    virtual void ReportProgress(const std::string& achievement, double percent) = 0;

    static GamesServices& current();
    // Replaces the provider (tests, platform start-up); null restores the default.
    static void SetCurrent(std::unique_ptr<GamesServices> provider);
};

// The desktop provider: games services are not available on this platform.
class UnavailableGamesServices final : public GamesServices {
public:
    bool isAvailable() const override { return false; }
    bool isSignedIn() const override { return false; }
    void SignIn(bool, std::function<void(bool)> done) override {
        if (done) done(false);
    }
    void RequestServerAuthCode(bool, std::function<void(const std::string&)> done) override {
        if (done) done(std::string());
    }
    void ReportProgress(const std::string&, double) override {}
};

}  // namespace qe
