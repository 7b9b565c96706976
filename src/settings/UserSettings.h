#pragma once

// The per-user store beside the registration of the data directory (the
// same settings file), for choices that belong to the user and not to a data
// directory.

#include <QString>
#include <QVariant>

// The per-user settings folder; what the program keeps for the user alone
// (the certificate authority of the second device) lies there too.
QString UserSettingsFolder();
QVariant UserSetting(const QString& key, const QVariant& fallback = {});
void SetUserSetting(const QString& key, const QVariant& value);
