#include "cli/CliCommands.h"
#include "settings/tools.h"

#include <QCoreApplication>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ApplyProcessConventions();
    // What the desktop program shows in a message box without ending the
    // action (a damaged norm file, for one) goes to standard error here, so
    // a script sees it and standard output stays one document.
    SetMessageHandler([](const QString& text) { std::fprintf(stderr, "%s\n", text.toUtf8().constData()); });
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    try {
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
