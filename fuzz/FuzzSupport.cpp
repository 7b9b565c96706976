#include "FuzzSupport.h"

#include "settings/tools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

struct TFuzzEnvironment {
    QTemporaryDir* Root = nullptr;
    QString DataDir;
};

TFuzzEnvironment& Environment()
{
    static TFuzzEnvironment environment;
    return environment;
}

}  // namespace

// libFuzzer calls this once before the first input; every target links it.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    TFuzzEnvironment& env = Environment();
    // QCoreApplication keeps the reference to argc, so it must outlive it.
    static int appArgc = 1;
    static char* appArgv[] = {(*argc > 0) ? (*argv)[0] : const_cast<char*>("fuzz"), nullptr};
    // Never destroyed: at exit Qt's own globals may already be gone, and the
    // application object's destructor would then touch freed state.
    new QCoreApplication(appArgc, appArgv);
    // Every saved case is synced to disk before it is renamed; in memory that
    // costs nothing, on a disk it would bound the whole run.
    const QString memory = QStringLiteral("/dev/shm");
    env.Root = QFileInfo(memory).isWritable() ? new QTemporaryDir(memory + QStringLiteral("/merla-fuzz-XXXXXX"))
                                              : new QTemporaryDir();
    // Registered after Qt's globals exist, so it runs before they are torn down.
    std::atexit([] { delete Environment().Root; });
    const QString root = env.Root->path();
    // Nothing of the real user's home or registration is read or written.
    QDir().mkpath(root + "/home");
    QDir().mkpath(root + "/data");
    qputenv("HOME", QFile::encodeName(root + "/home"));
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root + "/user");
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, root + "/system");
    SetMessageHandler([](const QString&) {});
    ApplyProcessConventions();
    env.DataDir = WithSeparator(QDir::toNativeSeparators(root + "/data"));
    // Registered, so settings objects derive their directories from it.
    SetDataDirectory(WithoutSeparator(env.DataDir));
    return 0;
}

const QString& FuzzDataDir() { return Environment().DataDir; }

void WriteFuzzFile(const QString& name, const QByteArray& bytes)
{
    QFile file(FuzzDataDir() + name);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("fuzz: cannot write %s", qPrintable(file.fileName()));
}

void RemoveFuzzFile(const QString& name) { QFile::remove(FuzzDataDir() + name); }

void ApplyDefaultLayout(TOptionsClass& options)
{
    options.LoadDefaults();
    options.DeriveDirectories();
}

void ApplyOtherLayout(TOptionsClass& options)
{
    ApplyDefaultLayout(options);
    options.SituationCount = 4;
    options.DimensionCount = 9;
    options.ItemCount = 7;
    options.Bipolar = true;
    options.FreeSlotsEnabled = true;
    options.FreeSlotCount = 3;
    for (int k = 1; k <= options.FreeSlotCount; ++k)
        options.FreeSlotNames[k] = QStringLiteral("Frei %1").arg(k);
    options.ComputeDimensionCharacters();
}

void ForEachLayout(const std::function<void(TFuzzLayout& layout)>& body)
{
    static TFuzzLayout* layouts[2] = {};
    if (!layouts[0]) {
        int index = 0;
        for (const auto apply : {&ApplyDefaultLayout, &ApplyOtherLayout}) {
            auto* layout = new TFuzzLayout;
            layout->Index = index;
            apply(layout->Options);
            layout->Case = std::make_unique<TDataClass>(layout->Options);
            layout->Other = std::make_unique<TDataClass>(layout->Options);
            layouts[index++] = layout;
        }
    }
    for (TFuzzLayout* layout : layouts) {
        // The counts of the case model are process-wide; each case object
        // sets them from its settings.
        layout->Case->ApplyOptions();
        body(*layout);
    }
}
