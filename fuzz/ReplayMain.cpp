// Runs a fuzz target's entry point on given inputs without libFuzzer, so the
// normal build compiles every target and the test suite replays the seeds and
// the inputs of crashes found earlier. Arguments are files or directories;
// a directory stands for every file in it. Without any input the run fails: a
// test that replays nothing would pass whatever the target does.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// The files an argument stands for, in a fixed order.
QStringList InputsOf(const QString& argument)
{
    const QFileInfo info(argument);
    if (info.isFile())
        return {info.filePath()};
    QStringList inputs;
    if (info.isDir()) {
        const QDir dir(argument);
        for (const QString& name : dir.entryList(QDir::Files, QDir::Name))
            inputs << dir.filePath(name);
    }
    return inputs;
}

void Replay(const QString& path)
{
    std::fprintf(stderr, "Running: %s\n", qPrintable(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("replay: cannot read %s", qPrintable(path));
    const QByteArray bytes = file.readAll();
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                           static_cast<std::size_t>(bytes.size()));
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    LLVMFuzzerInitialize(&argc, &argv);
    qsizetype replayed = 0;
    for (const QString& argument : arguments) {
        const QStringList inputs = InputsOf(argument);
        if (inputs.isEmpty()) {
            std::fprintf(stderr, "replay: no input in %s\n", qPrintable(argument));
            return 1;
        }
        for (const QString& input : inputs)
            Replay(input);
        replayed += inputs.size();
    }
    if (replayed == 0) {
        std::fprintf(stderr, "usage: %s FILE_OR_DIRECTORY...\n", argv[0]);
        return 1;
    }
    std::fprintf(stderr, "Replayed %lld inputs\n", static_cast<long long>(replayed));
    return 0;
}
