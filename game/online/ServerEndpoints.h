#pragma once
#include <optional>
#include <string>

namespace qx {

// The game server's two base addresses: the API ("…/api/simple") and the
// results service. Both come from the command line (`--server`, `--results`)
// or the environment (QX_SERVER, QX_RESULTS); with neither the game plays
// offline. HTTPS is required, except plain HTTP to a loopback host (a server
// on this machine, as in development and tests).
class ServerEndpoints {
public:
    std::string masterEndpoint;
    std::string resultsEndpoint;

    bool configured() const { return !masterEndpoint.empty(); }

    // Checks one base address; on failure `error` says why.
    static bool IsAllowed(const std::string& url, std::string* error = nullptr);
    // Builds the endpoints from the given values, falling back to the
    // environment for each one that is empty. The results base defaults to the
    // API base's scheme, host and port. None, with `error` set, when a given
    // address is not allowed; empty endpoints when nothing is configured.
    static std::optional<ServerEndpoints> Resolve(const std::string& server, const std::string& results,
                                                  std::string* error = nullptr);

    // The process's endpoints, set once at start.
    static const ServerEndpoints& Current();
    static void SetCurrent(const ServerEndpoints& endpoints);
};

}  // namespace qx
