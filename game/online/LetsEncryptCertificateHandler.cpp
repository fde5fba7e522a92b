/*
 * Checks a server certificate by name, dates and chain. `host` must be set and
 * LoadShippedCertificates run beforehand, because the checks compare against both.
 */
#include "game/online/LetsEncryptCertificateHandler.h"

#include "engine/net/CertificateChain.h"
#include "engine/platform/ContentStore.h"

namespace qx {

void LetsEncryptCertificateHandler::LoadShippedCertificates() {
    certificates = qe::CertificateChain::LoadFolder((qe::ContentStore::root() / ResourceFolder).string());
}

bool LetsEncryptCertificateHandler::ValidateCertificate(const std::vector<uint8_t>& certificate) const {
    return ValidateCertificate(certificate, std::time(nullptr));
}

bool LetsEncryptCertificateHandler::ValidateCertificate(const std::vector<uint8_t>& certificate,
                                                        std::time_t now) const {
    auto info = qe::CertificateChain::Read(certificate);
    if (!info || info->commonName != host) return false;
    if (now < info->notBefore || now > info->notAfter) return false;
    auto length = qe::CertificateChain::Verify(certificate, certificates, now);
    // No result and a wrong length are both refused: a chain of 2 fails here even when Verify
    // accepted it.
    return length && *length == 3;
}

}  // namespace qx
