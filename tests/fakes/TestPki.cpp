/*
 * Builds a test CA and one server certificate per CertKind in memory, the first time TestPki::Get
 * is called. Every certificate goes through MakeCert, and the results are kept as PEM text for the
 * TLS listener to load. The CA certificate is also written to a temporary folder, because clients
 * take it as a file path. Any failure to make a key, extension or signature throws.
 */
#include "tests/fakes/TestPki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace fakes {

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

// In seconds, the unit X509_gmtime_adj adds to the current time; a negative offset lies in the
// past.
constexpr long DAY = 24 * 3600;

KeyPtr NewKey() {
    KeyPtr k(EVP_EC_gen("P-256"), EVP_PKEY_free);
    if (!k) throw std::runtime_error("EC key generation failed");
    return k;
}

// The value uses OpenSSL's configuration syntax, such as "critical,CA:TRUE"; text it cannot parse
// throws.
void AddExt(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) throw std::runtime_error("bad certificate extension " + value);
    // The certificate stores its own copy, so the extension is still ours to free.
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// issuer == nullptr: self-signed with `key`.
CertPtr MakeCert(EVP_PKEY* key, const std::string& cn, long serial, long notBefore, long notAfter, bool isCa,
                 const std::string& san, X509* issuer, EVP_PKEY* issuerKey) {
    CertPtr c(X509_new(), X509_free);
    X509* x = c.get();
    // Versions count from zero, so 2 means X.509 v3, the version that allows extensions.
    X509_set_version(x, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x), serial);
    X509_gmtime_adj(X509_getm_notBefore(x), notBefore);
    X509_gmtime_adj(X509_getm_notAfter(x), notAfter);
    // Must come before the extensions: the "hash" key identifier is computed from this key.
    X509_set_pubkey(x, key);
    X509_NAME* name = X509_get_subject_name(x);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("Tessaryn tests"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()),
                               -1, -1, 0);
    // A self-signed certificate is its own issuer, so its subject name must be complete before it
    // is copied as the issuer name.
    X509* signer = issuer ? issuer : x;
    X509_set_issuer_name(x, X509_get_subject_name(signer));
    AddExt(x, signer, NID_basic_constraints, isCa ? "critical,CA:TRUE" : "critical,CA:FALSE");
    AddExt(x, signer, NID_key_usage, isCa ? "critical,keyCertSign,cRLSign" : "critical,digitalSignature");
    AddExt(x, signer, NID_subject_key_identifier, "hash");
    if (!isCa) AddExt(x, signer, NID_ext_key_usage, "serverAuth");
    if (!san.empty()) AddExt(x, signer, NID_subject_alt_name, san);
    // Signing comes last because the signature covers all the fields above; changing one
    // afterwards would invalidate it.
    if (!X509_sign(x, issuerKey ? issuerKey : key, EVP_sha256()))
        throw std::runtime_error("X509_sign failed");
    return c;
}

std::string CertPem(X509* x) {
    BIO* b = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(b, x);
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    // The pointer refers to the BIO's own memory, so the text is copied before the BIO is freed.
    std::string s(data, static_cast<std::size_t>(n));
    BIO_free(b);
    return s;
}

std::string KeyPem(EVP_PKEY* k) {
    BIO* b = BIO_new(BIO_s_mem());
    // No cipher or passphrase is given, so the key is written unencrypted and loads without a
    // password.
    PEM_write_bio_PrivateKey(b, k, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(b, &data);
    std::string s(data, static_cast<std::size_t>(n));
    BIO_free(b);
    return s;
}

std::string GoodSan() {
    std::string san = "IP:127.0.0.1,IP:::1";
    for (const auto& h : TestPki::ServerHosts())
        san += ",DNS:" + h;
    return san;
}

} // namespace

const std::vector<std::string>& TestPki::ServerHosts() {
    static const std::vector<std::string> hosts = {"localhost", "api.deepseek.com",
                                                   "openspeech.bytedance.com"};
    return hosts;
}

const TestPki& TestPki::Get() {
    // Built once even if several threads ask together; if the constructor throws, the next call
    // tries again.
    static const TestPki pki;
    return pki;
}

TestPki::TestPki() {
    // A private folder for the CA file, removed when the process ends.
    static const struct Dir {
        std::filesystem::path path;
        Dir() {
            std::string pattern = (std::filesystem::temp_directory_path() / "tessaryn-pki-XXXXXX").string();
            // mkdtemp replaces the X's in the string itself, so the path is taken from it
            // afterwards.
            if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
            path = pattern;
        }
        ~Dir() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    } dir;
    KeyPtr caKey = NewKey();
    CertPtr ca = MakeCert(caKey.get(), "Tessaryn Test CA", 1, -DAY, 30 * DAY, true, "", nullptr, nullptr);
    caPem_ = CertPem(ca.get());
    caFile_ = (dir.path / "test-ca.pem").string();
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path can be used.
    std::ofstream(caFile_) << caPem_;

    // One slot per CertKind, indexed by the enum's value; a new kind needs a larger size and its
    // own add call.
    servers_.resize(4);
    auto add = [&](CertKind kind, long serial, long from, long to, const std::string& san, bool selfSigned) {
        KeyPtr key = NewKey();
        CertPtr c =
            selfSigned
                ? MakeCert(key.get(), "localhost", serial, from, to, false, san, nullptr, nullptr)
                : MakeCert(key.get(), "localhost", serial, from, to, false, san, ca.get(), caKey.get());
        servers_[static_cast<int>(kind)] = {CertPem(c.get()), KeyPem(key.get())};
    };
    add(CertKind::Good, 2, -DAY, 30 * DAY, GoodSan(), false);
    add(CertKind::WrongHost, 3, -DAY, 30 * DAY, "DNS:wrong-host.invalid", false);
    add(CertKind::SelfSigned, 4, -DAY, 30 * DAY, GoodSan(), true);
    // Valid from three days ago until one day ago, so only the dates differ in kind from the good
    // certificate.
    add(CertKind::Expired, 5, -3 * DAY, -DAY, GoodSan(), false);
}

} // namespace fakes
