#pragma once

// Reads the byte stream of one connection as the HTTP library will see it,
// before it does, so that the limits hold whatever the library would do:
// a head longer than allowed, a body over the limit or of unknown length,
// and anything that is not a plain request line with headers is refused.
// Bodies are skipped by their length; several requests in a row on one
// connection are each counted. Once something was refused the scanner
// refuses everything after it.

#include <QByteArray>
#include <QByteArrayView>

class TRequestScanner {
public:
    static constexpr qint64 DefaultMaxBody = 16 * 1024;
    static constexpr qint64 DefaultMaxHead = 8 * 1024;

    explicit TRequestScanner(qint64 maxBody = DefaultMaxBody, qint64 maxHead = DefaultMaxHead);

    struct TResult {
        int Heads = 0;    // requests whose head ended within these bytes
        int Refusal = 0;  // the status to refuse with, 0 when all is well
    };
    TResult Feed(QByteArrayView bytes);

    int Refusal() const { return Refused; }
    // A head has begun and not ended yet.
    bool InHead() const { return !Head.isEmpty(); }

private:
    qint64 MaxBody;
    qint64 MaxHead;
    QByteArray Head;  // the head read so far
    qint64 BodyLeft = 0;
    int Refused = 0;

    // The status a complete head is refused with, 0 when it is fine; sets
    // BodyLeft to the length of its body.
    int CheckHead();
};
