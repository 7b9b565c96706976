#pragma once

// The second device's events in the error file of the data directory:
// pairing, connections, refusals, pauses and ends, each with its time and
// the device's address, never with an answer. Lines are gathered and added
// to the file at most once a second, so a flood of refusals does not turn
// into a flood of writes; the file is replaced atomically as every file the
// program writes.

#include <QHostAddress>
#include <QStringList>
#include <QTimer>

class TTabletLog {
public:
    TTabletLog();
    ~TTabletLog();  // writes what is still gathered
    TTabletLog(const TTabletLog&) = delete;
    TTabletLog& operator=(const TTabletLog&) = delete;

    void Add(const QString& event, const QHostAddress& peer = {});
    // Writes the gathered lines now; a failure is told through ShowMessage
    // once, the lines are kept for the next try.
    void Flush();

private:
    QStringList Pending;
    QTimer Timer;
    bool FailureTold = false;
};
