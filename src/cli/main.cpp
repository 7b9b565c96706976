#include "cli/CliCommands.h"
#include "settings/tools.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

int main(int argc, char** argv)
{
    // Only the report command draws (its pictures need fonts). It draws on
    // images, so the tool needs no display and shows no window.
    const bool pictures = argc > 1 && std::strcmp(argv[1], "report") == 0;
    if (pictures) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // The offscreen platform's remarks about what it cannot do (no
        // runtime directory) are no concern of a report and would break the
        // rule that a successful call is quiet.
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtCriticalMsg || type == QtFatalMsg)
                std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        });
    }
    std::unique_ptr<QCoreApplication> application;
    if (pictures)
        application = std::make_unique<QGuiApplication>(argc, argv);
    else
        application = std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication& app = *application;
    ApplyProcessConventions();
    // What the desktop program shows in a message box without ending the
    // action (a damaged norm file, for one) goes to standard error here, so
    // a script sees it and standard output stays one document.
    SetMessageHandler([](const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); });
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    try {
        if (IsTabletCommand(arguments))
            return RunTabletCommand(arguments);
        // The document is built completely before anything is printed, so a
        // failing call leaves standard output empty.
        const TCliOutput output = RunCliCommandOutput(arguments);
        std::fwrite(output.Bytes.constData(), 1, size_t(output.Bytes.size()), stdout);
        if (!output.Notice.isEmpty())
            std::fprintf(stderr, "%s\n", output.Notice.toUtf8().constData());
        return 0;
    } catch (const EUsageError& usage) {
        std::fprintf(stderr, "%s\n\n%s\n", usage.Reason.toUtf8().constData(), CliUsage().toUtf8().constData());
        return 2;
    } catch (const EMerlaError& error) {
        std::fprintf(stderr, "%s\n", error.Message().toUtf8().constData());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
