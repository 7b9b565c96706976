#pragma once

// The certificate authority of this installation, which the practice
// installs once on its tablets, so that the questionnaire is served over
// HTTPS without a warning and without anything from outside. It is made on
// first use: the private key lies in the per-user settings folder, readable
// by its owner only. For every session it signs a short-lived server
// certificate for the chosen address. It may only certify addresses of a
// local network (name constraints), so its key could not stand in for a
// site on the internet even if it were copied.

#include <QByteArray>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

class TCertificateAuthority {
public:
    // The authority kept in folder; made there when there is none yet.
    // EMerlaError when it can be neither read nor made.
    static TCertificateAuthority InFolder(const QString& folder);
    // The folder of this user's authority.
    static QString DefaultFolder();

    QSslCertificate Certificate() const;
    QByteArray CertificatePem() const { return CertPem; }
    // Writes the authority's certificate (never its key) to path.
    void ExportCertificate(const QString& path) const;
    // A TLS configuration for a server on address, with a fresh key and a
    // certificate this authority signed, the address in its alternative
    // names.
    QSslConfiguration ServerConfiguration(const QHostAddress& address) const;

private:
    QByteArray CertPem;
    QByteArray KeyPem;
};
