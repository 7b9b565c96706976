#pragma once

#include <QString>

// What a call of "merla-cli tablet" asks for.
struct TTabletCliChoices {
    QString DataDir;
    QString CaseFile;
    QString Address;  // empty: the default address
    quint16 Port = 8421;
    bool Http = false;
    QString ExportCa;  // set: only write the authority's certificate there
};

// Serves the questionnaire of the case until it is over; prints one JSON
// line once it listens and the progress on standard error. Returns the
// exit status: 0 completed, 1 pairing expired or session timed out,
// 128 + the signal's number after SIGINT or SIGTERM (the answers saved).
int RunTabletSession(const TTabletCliChoices& choices);
