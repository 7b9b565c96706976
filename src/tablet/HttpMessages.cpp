#include "tablet/HttpMessages.h"

QByteArray THttpRequest::Header(const QByteArray& name) const
{
    for (const auto& [key, value] : Headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

bool THttpRequest::HasHeader(const QByteArray& name) const
{
    for (const auto& header : Headers)
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

THttpResponse THttpResponse::Json(int status, const QByteArray& json)
{
    THttpResponse response;
    response.Status = status;
    response.ContentType = "application/json; charset=utf-8";
    response.Body = json;
    return response;
}

THttpResponse THttpResponse::Text(int status, const QString& text)
{
    THttpResponse response;
    response.Status = status;
    response.ContentType = "text/plain; charset=utf-8";
    response.Body = text.toUtf8();
    return response;
}

const THttpHeaders& SecurityHeaders()
{
    static const THttpHeaders headers = {
        {"Cache-Control", "no-store"},
        {"Content-Security-Policy",
         "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
         "base-uri 'none'; form-action 'self'; frame-ancestors 'none'"},
        {"Referrer-Policy", "no-referrer"},
        {"X-Content-Type-Options", "nosniff"},
    };
    return headers;
}

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 410: return "Gone";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 429: return "Too Many Requests";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

THttpHeaders ResponseHeaders(const THttpResponse& response)
{
    THttpHeaders headers = SecurityHeaders();
    headers += response.Headers;
    if (!response.ContentType.isEmpty())
        headers.append(qMakePair(QByteArray("Content-Type"), response.ContentType));
    headers.append(qMakePair(QByteArray("Content-Length"), QByteArray::number(response.Body.size())));
    if (response.Close)
        headers.append(qMakePair(QByteArray("Connection"), QByteArray("close")));
    return headers;
}

QByteArray SerializeResponse(const THttpResponse& response)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.Status) + ' ' + ReasonPhrase(response.Status) + "\r\n";
    for (const auto& [key, value] : ResponseHeaders(response))
        bytes += key + ": " + value + "\r\n";
    bytes += "\r\n";
    bytes += response.Body;
    return bytes;
}
