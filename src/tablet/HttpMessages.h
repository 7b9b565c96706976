#pragma once

// Requests and responses of the second device's server as the program sees
// them, apart from the HTTP library that parses and writes them.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

using THttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct THttpRequest {
    QByteArray Method;  // "GET", "POST", ...
    QString Path;       // decoded, without the query
    THttpHeaders Headers;
    QByteArray Body;
    QHostAddress Peer;

    // The value of the first header of that name, letter case ignored;
    // empty when there is none.
    QByteArray Header(const QByteArray& name) const;
    bool HasHeader(const QByteArray& name) const;
};

struct THttpResponse {
    int Status = 200;
    QByteArray ContentType;
    QByteArray Body;
    THttpHeaders Headers;  // beside the ones every response carries
    bool Close = false;    // the connection ends after this response

    static THttpResponse Json(int status, const QByteArray& json);
    static THttpResponse Text(int status, const QString& text);
};

// Carried by every response: nothing is kept by the browser or a proxy,
// nothing is loaded from anywhere but this server, no address leaks to
// another site, and no file is read as another type than it says.
const THttpHeaders& SecurityHeaders();

QByteArray ReasonPhrase(int status);

// Every header of the response: the security headers, its own, its type and
// length.
THttpHeaders ResponseHeaders(const THttpResponse& response);

// The whole response on the wire, for refusals written before a request
// reaches the HTTP library.
QByteArray SerializeResponse(const THttpResponse& response);
