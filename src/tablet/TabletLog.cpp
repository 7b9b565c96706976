#include "tablet/TabletLog.h"

#include "settings/tools.h"

#include <QFile>

TTabletLog::TTabletLog()
{
    Timer.setSingleShot(true);
    Timer.setInterval(1000);
    QObject::connect(&Timer, &QTimer::timeout, [this] { Flush(); });
}

TTabletLog::~TTabletLog() { Flush(); }

void TTabletLog::Add(const QString& event, const QHostAddress& peer)
{
    const QString where = peer.isNull() ? QString() : QStringLiteral(" (%1)").arg(peer.toString());
    Pending.append(LoggedEventLine(QStringLiteral("Zweitgerät: %1%2").arg(event, where)));
    // While the file cannot be written, the oldest lines give way.
    constexpr int MaxPending = 1000;
    if (Pending.size() > MaxPending)
        Pending.removeFirst();
    if (!Timer.isActive())
        Timer.start();
}

void TTabletLog::Flush()
{
    Timer.stop();
    if (Pending.isEmpty())
        return;
    const QString path = ErrorFileName();
    QByteArray content;
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly))
        content = existing.readAll();
    if (!content.isEmpty() && !content.endsWith('\n'))
        content += "\r\n";
    content += JoinAnsiLines(Pending);
    try {
        SaveFileAtomically(path, content);
        Pending.clear();
    } catch (const EMerlaError& error) {
        if (!FailureTold)
            ShowMessage(error.Message());
        FailureTold = true;
    }
}
