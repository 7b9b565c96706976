#pragma once

// The one place that knows Qt's HTTP server (a technology preview whose
// interface changes between Qt versions): it parses the requests of the
// connections a listener of ours hands it, and writes our responses with
// the headers every response carries.

#include "tablet/HttpMessages.h"

#include <QAbstractHttpServer>

#include <functional>

class QTcpServer;

class THttpAdapter : public QAbstractHttpServer {
public:
    using THandler = std::function<THttpResponse(const THttpRequest&)>;

    explicit THttpAdapter(THandler handler, QObject* parent = nullptr);

    // Serves the connections of listener, which must already listen; the
    // adapter takes it over as a child.
    void Serve(QTcpServer* listener);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    THandler Handler;
};
