#include "tablet/CertificateAuthority.h"

#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QSslKey>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CertificateAuthorityTest, IsMadeOnceWithAKeyOnlyItsOwnerCanRead)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("MERLA"));
    const TCertificateAuthority made = TCertificateAuthority::InFolder(path);
    const QSslCertificate certificate = made.Certificate();
    ASSERT_FALSE(certificate.isNull());
    EXPECT_TRUE(certificate.isSelfSigned());
    EXPECT_GT(certificate.expiryDate(), QDateTime::currentDateTime().addYears(5));

    const QFileInfo key(path + QStringLiteral("/merla-zweitgeraet-ca.key"));
    ASSERT_TRUE(key.exists());
    EXPECT_EQ(key.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // The next use finds it and makes no other.
    EXPECT_EQ(TCertificateAuthority::InFolder(path).Certificate(), certificate);
}

TEST(CertificateAuthorityTest, TheExportHoldsTheCertificateAndNeverTheKey)
{
    QTemporaryDir folder;
    const TCertificateAuthority authority = TCertificateAuthority::InFolder(folder.path());
    const QString exported = folder.filePath(QStringLiteral("ca.pem"));
    authority.ExportCertificate(exported);
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pem = file.readAll();
    EXPECT_EQ(QSslCertificate(pem, QSsl::Pem), authority.Certificate());
    EXPECT_FALSE(pem.contains("PRIVATE KEY"));
}

TEST(CertificateAuthorityTest, ServerCertificatesNameTheirAddressAndChainToTheAuthority)
{
    QTemporaryDir folder;
    const TCertificateAuthority authority = TCertificateAuthority::InFolder(folder.path());
    for (const QString address : {QStringLiteral("192.168.178.20"), QStringLiteral("127.0.0.1"),
                                  QStringLiteral("fd00::1")}) {
        SCOPED_TRACE(address.toStdString());
        const QSslConfiguration configuration = authority.ServerConfiguration(QHostAddress(address));
        const QList<QSslCertificate> chain = configuration.localCertificateChain();
        ASSERT_EQ(chain.size(), 2);
        EXPECT_EQ(chain.front().subjectAlternativeNames().values(QSsl::IpAddressEntry), QStringList{address});
        EXPECT_EQ(chain.back(), authority.Certificate());
        EXPECT_FALSE(configuration.privateKey().isNull());
        EXPECT_LE(chain.front().expiryDate(), QDateTime::currentDateTime().addDays(398));
        // That a browser trusting the authority accepts it, the HTTPS rows
        // of the server's security table show.
        EXPECT_EQ(chain.front().issuerDisplayName(), authority.Certificate().subjectDisplayName());
    }
}

}  // namespace
