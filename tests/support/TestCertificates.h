#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace qxtest {

// Generates X.509 certificates for tests: a self-signed root, and certificates
// signed by another one, with their validity window relative to now.
class TestCertificate {
public:
    ~TestCertificate();
    TestCertificate(const TestCertificate&) = delete;
    TestCertificate& operator=(const TestCertificate&) = delete;

    // A self-signed certificate authority.
    static std::unique_ptr<TestCertificate> Root(const std::string& commonName);
    // A certificate for `commonName` signed by `issuer`; `ca` makes it an
    // intermediate authority. Valid from now + `fromSeconds` to now + `toSeconds`.
    static std::unique_ptr<TestCertificate> Issue(const TestCertificate& issuer, const std::string& commonName,
                                                  bool ca, long fromSeconds = -3600, long toSeconds = 86400);

    std::vector<uint8_t> der() const;
    std::string pem() const;
    std::string keyPem() const;
    // Writes the certificate (PEM) and its key (PEM) into `folder`.
    void Write(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) const;

private:
    TestCertificate() = default;
    void* cert_ = nullptr;  // X509*
    void* key_ = nullptr;   // EVP_PKEY*
};

}  // namespace qxtest
