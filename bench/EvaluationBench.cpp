// One case's complete evaluation: reading and scoring the case file, then
// every evaluation 0..14 through the dispatcher with its comparison files.

#include "BenchSupport.h"

#include "case/DataClass.h"
#include "evaluation/Dispatcher.h"
#include "settings/tools.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// An inclusive range of 15 evaluations, shared by the set-up loop, the DenseRange registration and
// the complete-case benchmark.
constexpr int FirstEvaluation = 0;
constexpr int LastEvaluation = 14;
const QString CaseName = QStringLiteral("042mpre0.itm");
const QChar Field = QChar(0xA7);  // "§"

// A data directory with one full case, a norm pair (.mea/.dev), a sample
// profile and a KLA difficulty file, written once for the whole run.
struct TEvaluationEnvironment {
    // Members are built in declaration order, and the comma expression runs PrepareBenchProcess
    // while this bool is built, before Options is constructed.
    bool Prepared = (PrepareBenchProcess(), true);  // before any options object
    QTemporaryDir Data;
    QString Directory;
    TOptionsClass Options;
    QString NormPath, ProfilePath, KlaPath;

    TEvaluationEnvironment()
    {
        // File names are added straight onto Directory below, so it must end with a separator.
        Directory = WithSeparator(QDir::toNativeSeparators(Data.path()));
        Options.DataDir = Directory;
        NormPath = Directory + QStringLiteral("tw_norm.mea");
        ProfilePath = Directory + QStringLiteral("pr_stich.mea");
        KlaPath = Directory + QStringLiteral("kl_stich.kla");

        TDataClass data(Options);
        FillFullCase(data, CaseName, 42);
        // Saved through the case's own SaveCase, so LoadCase reads the format the program writes.
        data.SaveCase();
        // Norm values are 8 + r + c × 0.5 (r = 2, c = 4 gives 12.00); the .dev values are 1.5 +
        // ((r + c) % 5) × 0.25 (r = 3, c = 4 gives 2.00); the profile values are 5 + (7r + 3c) %
        // 11.
        WriteResultFile(NormPath, QStringLiteral("T-Werte Stichprobe"), [](int r, int c) { return 8.0 + r + c * 0.5; });
        WriteResultFile(CompanionPath(NormPath, QStringLiteral(".dev")), QStringLiteral("T-Werte Stichprobe"),
                        [](int r, int c) { return 1.5 + (r + c) % 5 * 0.25; });
        WriteResultFile(ProfilePath, QStringLiteral("Profil Stichprobe"),
                        [](int r, int c) { return 5.0 + (r * 7 + c * 3) % 11; });
        WriteKlaFile();
    }

    void Write(const QString& path, const QStringList& lines) const
    {
        QFile file(path);
        const QByteArray bytes = JoinOemLines(lines);
        // Fails when open fails or fewer bytes are written than JoinOemLines produced.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            BenchSetupFailed(QStringLiteral("cannot write ") + path);
    }

    template <typename TValue>
    void WriteResultFile(const QString& path, const QString& caption, TValue value) const
    {
        QStringList lines{QString(Field) + "2" + Field + "frei" + Field + caption,
                          QStringLiteral("Für die Messungen geschrieben"), QStringLiteral("$RDQ 0.75")};
        // Three header lines, then 18 rows each holding 18 values with two decimals.
        for (int r = 0; r <= 17; ++r) {
            QString line = QStringLiteral("Zeile %1").arg(r);
            for (int c = 0; c <= 17; ++c)
                line += Field + QString::number(value(r, c), 'f', 2);
            lines << line;
        }
        Write(path, lines);
    }

    // 17 dimensions of 4 items; each item line holds its text up to column
    // 57, then the first value and one difficulty per situation.
    void WriteKlaFile() const
    {
        QStringList lines{QString(Field) + "4" + Field + "frei" + Field + "KLA-Schwierigkeiten Stichprobe",
                          QStringLiteral("Schwierigkeiten je Situation"),
                          QStringLiteral("Item").leftJustified(53) + QStringLiteral("Wert A B C D E F")};
        // 17 dimensions of 4 item lines, each dimension followed by an empty line: 88 lines
        // including the three header lines.
        for (int d = 1; d <= 17; ++d) {
            for (int i = 1; i <= 4; ++i) {
                QString line = QStringLiteral("Dim %1 Item %2 Überprüfung").arg(d).arg(i).leftJustified(57);
                // Seven values per line, the first after "; " and the rest after " ; "; d = 1, i =
                // 1, slot = 0 give 0.5 + 8 × 0.2 = 2.10.
                for (int slot = 0; slot <= 6; ++slot)
                    line += (slot == 0 ? QStringLiteral("; ") : QStringLiteral(" ; "))
                            + QString::number(0.5 + (d * 5 + i * 3 + slot * 7) % 13 * 0.2, 'f', 2);
                lines << line;
            }
            lines << QString();
        }
        Write(KlaPath, lines);
    }

    QString PathFor(int evaluation) const
    {
        // Evaluations 1, 4 and 11 compare against the norm pair, 8 against the profile and 12
        // against the KLA file; every other number gets an empty path.
        switch (evaluation) {
        case 1:
        case 4:
        case 11: return NormPath;
        case 8: return ProfilePath;
        case 12: return KlaPath;
        default: return QString();
        }
    }
};

TEvaluationEnvironment& Environment()
{
    // Built by the first benchmark that asks for it, outside its timed loop, and shared by the
    // rest of the run.
    static TEvaluationEnvironment environment;
    return environment;
}

// A case object on the benchmark's data directory, loaded once and checked:
// a set-up that reports problems would measure an error path.
struct TOpenCase {
    // Declared first, so the environment exists before Data and Dispatcher are built from
    // Env.Options.
    TEvaluationEnvironment& Env = Environment();
    TDataClass Data{Env.Options};
    TEvaluationDispatcher Dispatcher{Data, Env.Options};

    TOpenCase()
    {
        SetDataDirectory(WithoutSeparator(Env.Directory));
        Data.ApplyOptions();
        Load();
        // Every evaluation runs once here: this warms them up and proves that none of them shows a
        // message before any timing starts.
        const int before = ShownMessageCount();
        for (int n = FirstEvaluation; n <= LastEvaluation; ++n)
            Dispatcher.RunEvaluation(n, Env.PathFor(n));
        if (ShownMessageCount() != before)
            BenchSetupFailed(QStringLiteral("an evaluation showed a message"));
    }

    void Load()
    {
        TErrorListClass errors;
        Data.LoadCase(CaseName, &errors);
        if (!errors.isEmpty())
            BenchSetupFailed(errors.join(QLatin1Char('\n')));
        // Scored straight after loading, so the evaluations and BM_ScoreCase start from a scored
        // case.
        Data.ScoreCase();
    }
};

void BM_LoadCase(benchmark::State& state)
{
    TOpenCase open;
    for (auto _ : state) {
        TErrorListClass errors;
        // Times loading alone; errors in the loop are not checked, because the set-up already
        // loaded the same file cleanly.
        open.Data.LoadCase(CaseName, &errors);
        benchmark::DoNotOptimize(errors.size());
    }
}

void BM_ScoreCase(benchmark::State& state)
{
    TOpenCase open;
    for (auto _ : state) {
        open.Data.ScoreCase();
        benchmark::DoNotOptimize(open.Data.RawScores()[0][0]);
    }
}

void BM_Evaluation(benchmark::State& state)
{
    TOpenCase open;
    // The evaluation number comes from DenseRange, one registered run for each of 0 to 14.
    const int n = int(state.range(0));
    const QString path = open.Env.PathFor(n);
    for (auto _ : state) {
        TEvaluationResult result = open.Dispatcher.RunEvaluation(n, path);
        benchmark::DoNotOptimize(result.Matrix.get());
    }
}

// The whole work for one case, as a batch run does it.
void BM_EvaluateCaseComplete(benchmark::State& state)
{
    TOpenCase open;
    for (auto _ : state) {
        // Each iteration reloads and rescores before all 15 evaluations, so read, score and
        // evaluate are all timed.
        open.Load();
        for (int n = FirstEvaluation; n <= LastEvaluation; ++n) {
            TEvaluationResult result = open.Dispatcher.RunEvaluation(n, open.Env.PathFor(n));
            benchmark::DoNotOptimize(result.Matrix.get());
        }
    }
}

BENCHMARK(BM_LoadCase)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScoreCase)->Unit(benchmark::kMicrosecond);
// DenseRange registers 15 separate runs, one for each evaluation number.
BENCHMARK(BM_Evaluation)->DenseRange(FirstEvaluation, LastEvaluation)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EvaluateCaseComplete)->Unit(benchmark::kMicrosecond);

}  // namespace
