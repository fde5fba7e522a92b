#pragma once
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace qe {

// X.509 helpers on OpenSSL: read certificates, and build and verify a chain
// from a server certificate to a given set of roots.
class CertificateChain {
public:
    struct Info {
        std::string commonName;  // the subject's common name, or empty
        int64_t notBefore = 0;   // Unix seconds
        int64_t notAfter = 0;
    };
    // Reads one certificate, DER or PEM; none when it is neither.
    static std::optional<Info> Read(const std::vector<uint8_t>& certificate);
    // Reads every certificate file in `folder` (DER or PEM, one per file).
    static std::vector<std::vector<uint8_t>> LoadFolder(const std::string& folder);

    // Builds the chain from `leaf` using `pool` as further certificates: the
    // self-signed ones in the pool are the only trust anchors, the others may
    // serve as intermediates. Returns the chain's length when every signature
    // and validity window (at `now`) checks out, else none with `error` set.
    static std::optional<int> Verify(const std::vector<uint8_t>& leaf, const std::vector<std::vector<uint8_t>>& pool,
                                     std::time_t now, std::string* error = nullptr);
};

}  // namespace qe
