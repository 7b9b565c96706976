#include "tablet/HttpAdapter.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

QByteArray MethodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "OTHER";
    }
}

THttpRequest Translate(const QHttpServerRequest& request)
{
    THttpRequest translated;
    translated.Method = MethodName(request.method());
    translated.Path = request.url().path();
    translated.Headers = request.headers();
    translated.Body = request.body();
    translated.Peer = request.remoteAddress();
    return translated;
}

}  // namespace

THttpAdapter::THttpAdapter(THandler handler, QObject* parent) : QAbstractHttpServer(parent), Handler(std::move(handler))
{
}

void THttpAdapter::Serve(QTcpServer* listener) { bind(listener); }

bool THttpAdapter::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const THttpResponse response = Handler(Translate(request));
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(QHttpServerResponder::StatusCode(response.Status));
    for (const auto& [key, value] : ResponseHeaders(response))
        responder.writeHeader(key, value);
    responder.writeBody(response.Body);
    if (response.Close)
        socket->disconnectFromHost();
    return true;
}

void THttpAdapter::missingHandler(const QHttpServerRequest&, QTcpSocket*) {}
