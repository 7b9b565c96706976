#include "gui/main/uStartup.h"
#include "settings/tools.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (!DisplayAvailable()) {
        std::fprintf(stderr,
                     "merla: Es ist kein Bildschirm verfügbar (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt).\n");
        return 1;
    }
    StartReadingSystemFonts();
    QApplication app(argc, argv);
    return RunProgram();
}
