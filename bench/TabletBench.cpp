// The questionnaire on a second device: from an answer posted by the device
// to the confirmation it gets back, with the case file saved in between, on
// loopback and with the largest layout (6 x 17 x 20 items). The target is
// the same as for the dialog: at most 50 ms (median).

#include "BenchSupport.h"
#include "case/DataClass.h"
#include "evaluation/ResultMatrix.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"
#include "tablet/TabletServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <functional>

namespace {

// Runs a nested event loop in 1 ms slices until done returns true; there is no time limit.
void RunEventsUntil(const std::function<bool()>& done)
{
    while (!done()) {
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

QNetworkReply* Request(QNetworkAccessManager& network, const QString& url, const QByteArray& cookie,
                       const QByteArray& body = {}, const QString& origin = {})
{
    QNetworkRequest request{QUrl(url)};
    // Manual redirects, so each reply is the server's first response with its own headers, not one
    // reached after a redirect.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (!cookie.isEmpty())
        request.setRawHeader("Cookie", cookie);
    // An empty body means a GET; otherwise a JSON POST carrying the extra header and the Origin.
    if (body.isEmpty())
        return network.get(request);
    request.setRawHeader("X-Merla-Request", "1");
    request.setRawHeader("Origin", origin.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return network.post(request, body);
}

void BM_TabletAnswerPostedSavedConfirmed(benchmark::State& state)
{
    PrepareBenchProcess();
    QTemporaryDir folder;
    TOptionsClass options;
    options.DataDir = WithSeparator(QDir::toNativeSeparators(folder.path()));
    options.SituationCount = MaxSituations;
    options.DimensionCount = MaxDimensions;
    options.ItemCount = MaxItems;
    TDataClass data(options);
    data.ApplyOptions();
    FillFullCase(data, QStringLiteral("042mtab.itm"), 42);
    // Every answer is cleared, so 2040 items (6 × 17 × 20) stay open for the 40 posted answers.
    for (auto& situation : data.Answers)
        for (auto& dimension : situation)
            dimension.fill(NotAnswered);
    data.SaveCase();

    TTabletServerOptions serverOptions;
    // No fixed port; the addresses come from PairingUrl() and Origin() instead.
    serverOptions.Port = 0;
    TTabletServer server(data, serverOptions);
    server.Start();
    QNetworkAccessManager network;
    QNetworkReply* paired = Request(network, server.PairingUrl().toString(), {});
    RunEventsUntil([paired] { return paired->isFinished(); });
    // Keeps only the name=value part in front of the first ';'.
    const QByteArray cookie = paired->rawHeader("Set-Cookie").split(';').front();
    paired->deleteLater();
    QNetworkReply* first = Request(network, server.Origin() + QStringLiteral("/api/state"), cookie);
    RunEventsUntil([first] { return first->isFinished(); });
    // The id of the first item to answer.
    QString item = QJsonDocument::fromJson(first->readAll()).object().value(QStringLiteral("id")).toString();
    first->deleteLater();

    QElapsedTimer sinceLast;
    sinceLast.start();
    for (auto _ : state) {
        // The device keeps under the limit of ten requests a second.
        RunEventsUntil([&] { return sinceLast.elapsed() >= 110; });
        sinceLast.restart();
        const QByteArray body = QStringLiteral(R"({"item":"%1","value":2})").arg(item).toUtf8();
        QElapsedTimer clock;
        clock.start();
        QNetworkReply* reply =
            Request(network, server.Origin() + QStringLiteral("/api/answer"), cookie, body, server.Origin());
        RunEventsUntil([reply] { return reply->isFinished(); });
        // Only the time from the post to the finished reply is reported; the wait above is left
        // out.
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // A refused answer ends the whole run, since later timings would only measure errors.
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200)
            BenchSetupFailed(QStringLiteral("answer refused: ") + QString::fromUtf8(reply->readAll()));
        // The reply names the next item, so each iteration answers a different one.
        item = QJsonDocument::fromJson(reply->readAll()).object().value(QStringLiteral("id")).toString();
        reply->deleteLater();
    }
}
// One answer per repetition, 40 repetitions, reporting only the aggregates such as the median, all
// using the time passed to SetIterationTime.
BENCHMARK(BM_TabletAnswerPostedSavedConfirmed)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace
