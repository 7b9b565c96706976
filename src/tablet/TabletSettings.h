#pragma once

// How this user offers the questionnaire to a second device: on which of
// the computer's addresses, on which port, and whether without HTTPS. The
// choice belongs to the user and the computer, not to a data directory, so
// it lies in the per-user settings.

#include "tablet/TabletServer.h"

#include <QHostAddress>

struct TTabletSettings {
    QHostAddress Address;  // null: the default address of the day
    quint16 Port = DefaultTabletPort;  // 0: any free port
    bool Http = false;

    // What was saved. An address the computer no longer has (a laptop in
    // another network) counts as none.
    static TTabletSettings Load();
    void Save() const;

    // The address a session is offered on now.
    QHostAddress EffectiveAddress() const;
    // The server's options for a session: under HTTPS with a certificate
    // of this installation's authority for the address, which is made on
    // first use (EMerlaError when it cannot be).
    TTabletServerOptions ServerOptions() const;
};

// The warning a session without HTTPS carries.
extern const QString UnencryptedWarning;
