#include "tablet/RequestScanner.h"

#include <QList>

#include <algorithm>

namespace {

bool IsTokenChar(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

bool IsToken(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

// A request target is printable ASCII without blanks.
bool IsTarget(QByteArrayView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

// Header values may hold any byte but the controls (tabs excepted).
bool IsFieldValue(QByteArrayView text)
{
    return std::all_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u == '\t' || (u >= ' ' && u != 0x7F);
    });
}

QByteArrayView WithoutCarriageReturn(QByteArrayView line)
{
    return line.endsWith('\r') ? line.chopped(1) : line;
}

// The head's end: the first empty line, after CR LF or LF as the HTTP
// library accepts both. Returns the length of the head with that line, or
// -1 when it has not come yet.
qsizetype HeadEnd(const QByteArray& head)
{
    for (qsizetype from = 0;;) {
        const qsizetype newline = head.indexOf('\n', from);
        if (newline < 0)
            return -1;
        const qsizetype next = newline + 1;
        if (next < head.size() && head[next] == '\n')
            return next + 1;
        if (next + 1 < head.size() && head[next] == '\r' && head[next + 1] == '\n')
            return next + 2;
        from = next;
    }
}

}  // namespace

TRequestScanner::TRequestScanner(qint64 maxBody, qint64 maxHead) : MaxBody(maxBody), MaxHead(maxHead) {}

TRequestScanner::TResult TRequestScanner::Feed(QByteArrayView bytes)
{
    TResult result;
    while (!Refused && !bytes.isEmpty()) {
        if (BodyLeft > 0) {
            const qint64 skipped = std::min<qint64>(BodyLeft, bytes.size());
            BodyLeft -= skipped;
            bytes = bytes.sliced(skipped);
            continue;
        }
        // Empty lines between requests are allowed (and ignored) by the
        // library's parser; they never start a head.
        if (Head.isEmpty()) {
            while (!bytes.isEmpty() && (bytes.front() == '\r' || bytes.front() == '\n'))
                bytes = bytes.sliced(1);
            if (bytes.isEmpty())
                break;
        }
        const qsizetype before = Head.size();
        const qsizetype room = qsizetype(MaxHead) - before;
        Head.append(bytes.first(std::min<qsizetype>(bytes.size(), room + 1)));
        const qsizetype end = HeadEnd(Head);
        if (end < 0) {
            if (Head.size() > MaxHead)
                Refused = 431;
            bytes = bytes.sliced(Head.size() - before);
            continue;
        }
        bytes = bytes.sliced(end - before);
        Head.truncate(end);
        ++result.Heads;
        Refused = CheckHead();
        Head.clear();
    }
    result.Refusal = Refused;
    return result;
}

int TRequestScanner::CheckHead()
{
    QList<QByteArrayView> lines;
    for (qsizetype from = 0; from < Head.size();) {
        const qsizetype newline = Head.indexOf('\n', from);
        lines.append(WithoutCarriageReturn(QByteArrayView(Head).sliced(from, newline - from)));
        from = newline + 1;
    }
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return 400;

    const QList<QByteArrayView> parts = [&] {
        QList<QByteArrayView> result;
        const QByteArrayView line = lines.front();
        for (qsizetype from = 0; from <= line.size();) {
            qsizetype blank = line.indexOf(' ', from);
            if (blank < 0)
                blank = line.size();
            result.append(line.sliced(from, blank - from));
            from = blank + 1;
        }
        return result;
    }();
    if (parts.size() != 3 || !IsToken(parts[0]) || !IsTarget(parts[1])
        || (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0"))
        return 400;

    qint64 length = -1;
    for (qsizetype n = 1; n < lines.size(); ++n) {
        const QByteArrayView line = lines[n];
        const qsizetype colon = line.indexOf(':');
        // A line folded onto the one before is refused: parsers disagree on it.
        if (colon <= 0 || !IsToken(line.first(colon)))
            return 400;
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (!IsFieldValue(value))
            return 400;
        const QByteArrayView name = line.first(colon);
        if (name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            return 411;
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            if (value.isEmpty() || value.size() > 18
                || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return 400;
            const qint64 given = value.toLongLong();
            if (length >= 0 && given != length)
                return 400;
            length = given;
        }
    }
    if (length > MaxBody)
        return 413;
    BodyLeft = std::max<qint64>(length, 0);
    return 0;
}
