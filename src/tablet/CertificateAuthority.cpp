#include "tablet/CertificateAuthority.h"

#include "settings/UserSettings.h"
#include "settings/tools.h"

#include <QDir>
#include <QFile>
#include <QSslKey>
#include <QSysInfo>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>

namespace {

const QString CertificateFile = QStringLiteral("merla-zweitgeraet-ca.pem");
const QString KeyFile = QStringLiteral("merla-zweitgeraet-ca.key");
constexpr long Day = 24L * 60 * 60;
constexpr long AuthorityDays = 10 * 365;
// Within what browsers accept for a server certificate of a private authority.
constexpr long ServerDays = 397;

// Only addresses of local networks: loopback, the private IPv4 ranges,
// link-local and unique local IPv6 addresses, and no host names at all.
const char* const NameConstraints =
    "critical,permitted;IP:127.0.0.0/255.0.0.0,permitted;IP:10.0.0.0/255.0.0.0,"
    "permitted;IP:172.16.0.0/255.240.0.0,permitted;IP:192.168.0.0/255.255.0.0,"
    "permitted;IP:169.254.0.0/255.255.0.0,"
    "permitted;IP:fe80:0:0:0:0:0:0:0/ffc0:0:0:0:0:0:0:0,permitted;IP:fc00:0:0:0:0:0:0:0/fe00:0:0:0:0:0:0:0,"
    "permitted;DNS:merla.invalid";

template <typename T, void (*Free)(T*)>
struct TDeleter {
    void operator()(T* p) const { Free(p); }
};
using TKey = std::unique_ptr<EVP_PKEY, TDeleter<EVP_PKEY, EVP_PKEY_free>>;
using TCert = std::unique_ptr<X509, TDeleter<X509, X509_free>>;
using TBio = std::unique_ptr<BIO, TDeleter<BIO, BIO_free_all>>;

[[noreturn]] void Fail(const QString& what)
{
    throw EMerlaError(QStringLiteral("Das Zertifikat für den Fragebogen am Zweitgerät kann nicht erstellt werden: %1")
                          .arg(what));
}

void Check(bool ok, const char* what)
{
    if (!ok)
        Fail(QString::fromLatin1(what));
}

TKey NewKey()
{
    TKey key(EVP_EC_gen("prime256v1"));
    Check(key != nullptr, "Schlüssel");
    return key;
}

QByteArray BioBytes(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, size);
}

QByteArray KeyToPem(EVP_PKEY* key)
{
    TBio bio(BIO_new(BIO_s_mem()));
    Check(PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1, "Schlüssel");
    return BioBytes(bio.get());
}

QByteArray CertToPem(X509* cert)
{
    TBio bio(BIO_new(BIO_s_mem()));
    Check(PEM_write_bio_X509(bio.get(), cert) == 1, "Zertifikat");
    return BioBytes(bio.get());
}

TKey KeyFromPem(const QByteArray& pem)
{
    TBio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    TKey key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    Check(key != nullptr, "Schlüssel unlesbar");
    return key;
}

TCert CertFromPem(const QByteArray& pem)
{
    TBio bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    TCert cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
    Check(cert != nullptr, "Zertifikat unlesbar");
    return cert;
}

void AddExtension(X509* cert, X509* issuer, int nid, const char* value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    Check(extension != nullptr, "Erweiterung");
    X509_add_ext(cert, extension, -1);
    X509_EXTENSION_free(extension);
}

// A certificate for key with the common name, valid for days from an hour
// ago (clocks of tablets are not always exact), not yet signed.
TCert NewCertificate(EVP_PKEY* key, const QString& commonName, long days)
{
    TCert cert(X509_new());
    Check(cert != nullptr, "Zertifikat");
    X509_set_version(cert.get(), 2);
    std::unique_ptr<BIGNUM, TDeleter<BIGNUM, BN_free>> serial(BN_new());
    Check(serial && BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) == 1, "Seriennummer");
    BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()));
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60 * 60);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), days * Day);
    X509_set_pubkey(cert.get(), key);
    const QByteArray name = commonName.toUtf8();
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("MERLA"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(name.constData()), -1, -1, 0);
    return cert;
}

void WriteOwnerOnly(const QString& path, const QByteArray& content)
{
    SaveFileAtomically(path, content);
    if (!QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        Fail(QStringLiteral("%1 lässt sich nicht schützen").arg(QDir::toNativeSeparators(path)));
}

}  // namespace

QString TCertificateAuthority::DefaultFolder() { return UserSettingsFolder(); }

TCertificateAuthority TCertificateAuthority::InFolder(const QString& folder)
{
    const QDir dir(folder);
    TCertificateAuthority authority;
    QFile cert(dir.filePath(CertificateFile));
    QFile key(dir.filePath(KeyFile));
    if (cert.exists() && key.exists()) {
        Check(cert.open(QIODevice::ReadOnly) && key.open(QIODevice::ReadOnly), "Datei unlesbar");
        authority.CertPem = cert.readAll();
        authority.KeyPem = key.readAll();
        CertFromPem(authority.CertPem);
        KeyFromPem(authority.KeyPem);
        return authority;
    }

    const QString host = QSysInfo::machineHostName();
    TKey caKey = NewKey();
    TCert caCert = NewCertificate(caKey.get(), QStringLiteral("MERLA Zweitgerät %1").arg(host).left(64), AuthorityDays);
    X509_set_issuer_name(caCert.get(), X509_get_subject_name(caCert.get()));
    AddExtension(caCert.get(), caCert.get(), NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    AddExtension(caCert.get(), caCert.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    AddExtension(caCert.get(), caCert.get(), NID_subject_key_identifier, "hash");
    AddExtension(caCert.get(), caCert.get(), NID_name_constraints, NameConstraints);
    Check(X509_sign(caCert.get(), caKey.get(), EVP_sha256()) > 0, "Signatur");
    authority.CertPem = CertToPem(caCert.get());
    authority.KeyPem = KeyToPem(caKey.get());
    EnsureDirectory(folder);
    // The key first: a certificate without its key would be taken as
    // complete by the next start.
    WriteOwnerOnly(dir.filePath(KeyFile), authority.KeyPem);
    SaveFileAtomically(dir.filePath(CertificateFile), authority.CertPem);
    return authority;
}

QSslCertificate TCertificateAuthority::Certificate() const { return QSslCertificate(CertPem, QSsl::Pem); }

void TCertificateAuthority::ExportCertificate(const QString& path) const { SaveFileAtomically(path, CertPem); }

QSslConfiguration TCertificateAuthority::ServerConfiguration(const QHostAddress& address) const
{
    TKey caKey = KeyFromPem(KeyPem);
    TCert caCert = CertFromPem(CertPem);
    TKey key = NewKey();
    // Not the address as common name: a name that looks like a host would
    // be held against the name constraints too.
    TCert cert = NewCertificate(key.get(), QStringLiteral("MERLA Zweitgerät"), ServerDays);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(caCert.get()));
    AddExtension(cert.get(), caCert.get(), NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), caCert.get(), NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), caCert.get(), NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), caCert.get(), NID_authority_key_identifier, "keyid:always");
    const QByteArray alternative = "IP:" + address.toString().toLatin1();
    AddExtension(cert.get(), caCert.get(), NID_subject_alt_name, alternative.constData());
    Check(X509_sign(cert.get(), caKey.get(), EVP_sha256()) > 0, "Signatur");

    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificateChain({QSslCertificate(CertToPem(cert.get()), QSsl::Pem), Certificate()});
    configuration.setPrivateKey(QSslKey(KeyToPem(key.get()), QSsl::Ec, QSsl::Pem));
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    configuration.setProtocol(QSsl::TlsV1_2OrLater);
    return configuration;
}
