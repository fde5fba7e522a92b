/*
 * Parses X.509 certificates with OpenSSL and verifies chains against roots the caller supplies.
 * Read, LoadFolder and Verify all turn bytes into a certificate through Parse, so they accept the
 * same two encodings. What LoadFolder returns can be passed on as Verify's pool, where each entry
 * is parsed again and sorted by SelfSigned into anchors and intermediates. No state is kept
 * between calls.
 */
#include "engine/net/CertificateChain.h"

#include <openssl/asn1.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace qe {

namespace {

struct X509Free { void operator()(X509* x) const { X509_free(x); } };
using X509Ptr = std::unique_ptr<X509, X509Free>;

// Tries DER first, then PEM over the same bytes. d2i_X509 advances the pointer it is given, hence
// the copy `p`. Only the first certificate is read; whatever follows it is ignored.
X509Ptr Parse(const std::vector<uint8_t>& bytes) {
    if (bytes.empty()) return nullptr;
    const unsigned char* p = bytes.data();
    X509* der = d2i_X509(nullptr, &p, static_cast<long>(bytes.size()));
    if (der) return X509Ptr(der);
    BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
    if (!bio) return nullptr;
    X509* pem = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return X509Ptr(pem);
}

// Reads the time as UTC: 700102000000Z gives 86400. A missing or unreadable time gives 0.
int64_t ToUnix(const ASN1_TIME* t) {
    std::tm tm{};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1) return 0;
    return static_cast<int64_t>(timegm(&tm));
}

bool SelfSigned(X509* x) { return X509_check_issued(x, x) == X509_V_OK; }

}  // namespace

std::optional<CertificateChain::Info> CertificateChain::Read(const std::vector<uint8_t>& certificate) {
    X509Ptr x = Parse(certificate);
    if (!x) return std::nullopt;
    Info info;
    X509_NAME* subject = X509_get_subject_name(x.get());
    int index = subject ? X509_NAME_get_index_by_NID(subject, NID_commonName, -1) : -1;
    if (index >= 0) {
        ASN1_STRING* data = X509_NAME_ENTRY_get_data(X509_NAME_get_entry(subject, index));
        unsigned char* utf8 = nullptr;
        // Allocates `utf8` and returns its length, negative on failure; the pointer is then still
        // null, which OPENSSL_free accepts.
        int n = ASN1_STRING_to_UTF8(&utf8, data);
        if (n >= 0) info.commonName.assign(reinterpret_cast<char*>(utf8), static_cast<size_t>(n));
        OPENSSL_free(utf8);
    }
    info.notBefore = ToUnix(X509_get0_notBefore(x.get()));
    info.notAfter = ToUnix(X509_get0_notAfter(x.get()));
    return info;
}

std::vector<std::vector<uint8_t>> CertificateChain::LoadFolder(const std::string& folder) {
    std::vector<std::vector<uint8_t>> out;
    std::error_code ec;
    // With `ec` given, a folder that cannot be opened yields an empty loop instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        // When file_size fails it returns the largest value, so such a file is skipped like one
        // over 1 MiB (1048576 bytes).
        if (!entry.is_regular_file(ec) || entry.file_size(ec) > (1u << 20)) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (Parse(bytes)) out.push_back(std::move(bytes));
    }
    return out;
}

std::optional<int> CertificateChain::Verify(const std::vector<uint8_t>& leaf,
                                            const std::vector<std::vector<uint8_t>>& pool, std::time_t now,
                                            std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<int> {
        if (error) *error = why;
        return std::nullopt;
    };
    X509Ptr server = Parse(leaf);
    if (!server) return fail("not a certificate");

    std::unique_ptr<X509_STORE, decltype(&X509_STORE_free)> store(X509_STORE_new(), &X509_STORE_free);
    std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509)*)> untrusted(
        sk_X509_new_null(), [](STACK_OF(X509)* s) { sk_X509_pop_free(s, X509_free); });
    if (!store || !untrusted) return fail("out of memory");
    int anchors = 0;
    for (const auto& bytes : pool) {
        X509Ptr x = Parse(bytes);
        if (!x) continue;
        if (SelfSigned(x.get())) {
            // The store takes its own reference, so `x` still frees its own; the stack below takes
            // ownership instead, hence the release.
            X509_STORE_add_cert(store.get(), x.get());
            ++anchors;
        } else {
            sk_X509_push(untrusted.get(), x.release());
        }
    }
    if (anchors == 0) return fail("no root certificate");

    // Declared last so that it is destroyed first: it borrows the store, the leaf and the stack.
    std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> ctx(X509_STORE_CTX_new(), &X509_STORE_CTX_free);
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), server.get(), untrusted.get()) != 1)
        return fail("out of memory");
    X509_STORE_CTX_set_time(ctx.get(), 0, now);
    if (X509_verify_cert(ctx.get()) != 1)
        return fail(X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx.get())));
    // Counts both ends: leaf, one intermediate and root give 3.
    return sk_X509_num(X509_STORE_CTX_get0_chain(ctx.get()));
}

}  // namespace qe
