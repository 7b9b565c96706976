#include "tablet/TabletSettings.h"

#include "settings/UserSettings.h"
#include "tablet/CertificateAuthority.h"

namespace {

const QString AddressKey = QStringLiteral("Zweitgeraet/Adresse");
const QString PortKey = QStringLiteral("Zweitgeraet/Port");
const QString HttpKey = QStringLiteral("Zweitgeraet/OhneHTTPS");

}  // namespace

const QString UnencryptedWarning =
    QStringLiteral("Achtung: ohne HTTPS gehen die Antworten unverschlüsselt durch das Netz.");

TTabletSettings TTabletSettings::Load()
{
    TTabletSettings settings;
    const QHostAddress saved(UserSetting(AddressKey).toString());
    if (!saved.isNull() && TabletAddresses().contains(saved))
        settings.Address = saved;
    bool number = false;
    const uint port = UserSetting(PortKey, DefaultTabletPort).toUInt(&number);
    if (number && port <= 65535)
        settings.Port = quint16(port);
    settings.Http = UserSetting(HttpKey, false).toBool();
    return settings;
}

void TTabletSettings::Save() const
{
    SetUserSetting(AddressKey, Address.isNull() ? QString() : Address.toString());
    SetUserSetting(PortKey, Port);
    SetUserSetting(HttpKey, Http);
}

QHostAddress TTabletSettings::EffectiveAddress() const { return Address.isNull() ? DefaultTabletAddress() : Address; }

TTabletServerOptions TTabletSettings::ServerOptions() const
{
    TTabletServerOptions options;
    options.Address = EffectiveAddress();
    options.Port = Port;
    if (!Http)
        options.Tls = TCertificateAuthority::InFolder(TCertificateAuthority::DefaultFolder())
                          .ServerConfiguration(options.Address);
    return options;
}
