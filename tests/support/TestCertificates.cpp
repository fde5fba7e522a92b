/*
 * Creates P-256 keys and X.509 certificates in memory with OpenSSL. Root signs itself with its own
 * key, while Issue takes its issuer name and signature from another TestCertificate, so chains are
 * built from the root downwards. Both fill in names, validity and public key, then add extensions,
 * and sign last. The finished pair can be exported as DER or PEM, or written to two files.
 */
#include "support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <fstream>

namespace qxtest {

namespace {

// Takes ownership of the BIO. The text is copied out first because the data pointer refers to
// memory that BIO_free releases.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<size_t>(n));
    BIO_free(bio);
    return out;
}

// The context names both certificates because values such as "hash" and "keyid:always" are
// computed from the subject's key and the issuer's identifier. X509_add_ext stores a copy, so the
// extension is freed here; -1 appends it.
void AddExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// Shared by Root and Issue, so certificates from the same issuer get different serial numbers
// within a process.
long serial = 1;

}  // namespace

TestCertificate::~TestCertificate() {
    // Both free functions accept null, so a partly filled object can be destroyed too.
    X509_free(static_cast<X509*>(cert_));
    EVP_PKEY_free(static_cast<EVP_PKEY*>(key_));
}

std::unique_ptr<TestCertificate> TestCertificate::Root(const std::string& commonName) {
    std::unique_ptr<TestCertificate> self(new TestCertificate());
    self->key_ = EVP_EC_gen("P-256");
    X509* x = X509_new();
    self->cert_ = x;
    // The version field counts from zero: 2 means X.509 v3, which extensions require.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
    X509_gmtime_adj(X509_getm_notBefore(x), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x), 10L * 365 * 86400);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    X509_set_issuer_name(x, name);
    // Has to precede the subject key identifier, whose "hash" value is taken from this public key.
    X509_set_pubkey(x, static_cast<EVP_PKEY*>(self->key_));
    AddExtension(x, x, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(x, x, NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(x, x, NID_subject_key_identifier, "hash");
    // The signature covers the fields and extensions above, so a change after this point would
    // invalidate it.
    X509_sign(x, static_cast<EVP_PKEY*>(self->key_), EVP_sha256());
    return self;
}

std::unique_ptr<TestCertificate> TestCertificate::Issue(const TestCertificate& issuer, const std::string& commonName,
                                                        bool ca, long fromSeconds, long toSeconds) {
    std::unique_ptr<TestCertificate> self(new TestCertificate());
    self->key_ = EVP_EC_gen("P-256");
    X509* x = X509_new();
    self->cert_ = x;
    auto* issuerCert = static_cast<X509*>(issuer.cert_);
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial++);
    X509_gmtime_adj(X509_getm_notBefore(x), fromSeconds);
    // Both offsets count from now, so negative ones give an expired certificate: -7200 and -3600
    // make it end an hour ago.
    X509_gmtime_adj(X509_getm_notAfter(x), toSeconds);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>(commonName.c_str()),
                               -1, -1, 0);
    // Verifiers link a chain by matching this name to the issuer's subject.
    X509_set_issuer_name(x, X509_get_subject_name(issuerCert));
    X509_set_pubkey(x, static_cast<EVP_PKEY*>(self->key_));
    AddExtension(x, issuerCert, NID_basic_constraints, ca ? "critical,CA:TRUE" : "critical,CA:FALSE");
    AddExtension(x, issuerCert, NID_key_usage, ca ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    AddExtension(x, issuerCert, NID_subject_key_identifier, "hash");
    // Copies the issuer's subject key identifier, which Root and Issue both add to what they
    // create.
    AddExtension(x, issuerCert, NID_authority_key_identifier, "keyid:always");
    // Leaf certificates are limited to server use and carry the name as a DNS entry too, where TLS
    // clients look for the host name.
    if (!ca) {
        AddExtension(x, issuerCert, NID_ext_key_usage, "serverAuth");
        AddExtension(x, issuerCert, NID_subject_alt_name, ("DNS:" + commonName).c_str());
    }
    X509_sign(x, static_cast<EVP_PKEY*>(issuer.key_), EVP_sha256());
    return self;
}

std::vector<uint8_t> TestCertificate::der() const {
    auto* x = static_cast<X509*>(cert_);
    // With a null target i2d_X509 just returns the length. The second call writes and moves its
    // pointer past the end, hence the separate p.
    int n = i2d_X509(x, nullptr);
    std::vector<uint8_t> out(static_cast<size_t>(n));
    unsigned char* p = out.data();
    i2d_X509(x, &p);
    return out;
}

std::string TestCertificate::pem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, static_cast<X509*>(cert_));
    return BioText(bio);
}

std::string TestCertificate::keyPem() const {
    BIO* bio = BIO_new(BIO_s_mem());
    // The null cipher leaves the private key unencrypted, so no passphrase is needed to load it.
    PEM_write_bio_PrivateKey(bio, static_cast<EVP_PKEY*>(key_), nullptr, nullptr, 0, nullptr, nullptr);
    return BioText(bio);
}

void TestCertificate::Write(const std::filesystem::path& certFile, const std::filesystem::path& keyFile) const {
    std::ofstream(certFile, std::ios::binary) << pem();
    std::ofstream(keyFile, std::ios::binary) << keyPem();
}

}  // namespace qxtest
