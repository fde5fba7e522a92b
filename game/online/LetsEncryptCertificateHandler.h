#pragma once
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace qx {

// Certificate check for devices whose own trust store lacks the server's
// current root: the server certificate must name `host` exactly, be inside
// its validity window, and chain through the shipped certificates (server,
// intermediate, root: exactly three) to one of the shipped roots.
class LetsEncryptCertificateHandler {
public:
    // Content folder holding the shipped root and intermediate certificates.
    static constexpr const char* ResourceFolder = "Let's Encrypt";

    std::string host;
    std::vector<std::vector<uint8_t>> certificates;  // the shipped folder's files

    // Loads `certificates` from the content folder.
    void LoadShippedCertificates();

    bool ValidateCertificate(const std::vector<uint8_t>& certificate) const;
    bool ValidateCertificate(const std::vector<uint8_t>& certificate, std::time_t now) const;
};

}  // namespace qx
