// The comparison of two measurements of one person: the differences post −
// pre of a main evaluation and the computations that follow on them. The
// other measurement is read into a private case object for each step, so the
// open case is never changed.

#include "case/DataClass.h"

#include "evaluation/ComparableMethods.h"
#include "evaluation/ComparisonFiles.h"
#include "evaluation/FloatGuard.h"

#include <QDir>
#include <QFileInfo>

#include <array>

namespace {

const QString OnlyCaseFilesMessage = QStringLiteral("TDataClass.PrePostAusw: Only .itm-files allowed!");
const QString MissingCompareFileMessage =
    QStringLiteral("Für diese Berechnung sind nicht alle Vergleichsdateien ausgewählt.");

const QString DeviationExtension = QStringLiteral(".dev");

constexpr char IntercorrelationKind = 'i';

// Entry 0 of the comparison files is the other case, then the comparison
// files of the step in the order they were chosen.
const QString& CompareFile(const QStringList& files, int index)
{
    if (index >= files.size())
        throw EMerlaError(MissingCompareFileMessage);
    return files[index];
}

// The other measurement is always looked for by its file name in the data
// directory itself. A file that is not there stops the step: its answers
// would all count as unanswered and every difference would be wrong.
void LoadMeasurement(TDataClass& other, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    if (!QFileInfo(other.DataDirectory + name).isFile())
        throw EMerlaError(QStringLiteral("Die Datei %1 ist im Datenverzeichnis %2 nicht vorhanden.")
                              .arg(name, QDir::toNativeSeparators(other.DataDirectory)));
    other.LoadCase(name);
}

void LoadScoredMeasurement(TDataClass& other, const QString& path)
{
    LoadMeasurement(other, path);
    other.ScoreCase();
}

tpResultMatrix EmptyResult(const TDataClass& data)
{
    tpResultMatrix out;
    FillMatrix(out, data.MissingMark);
    return out;
}

// The matrix of a case that the main evaluation of the comparison shows.
tpResultMatrix TransformOf(const TDataClass& data, QChar kind) { return ComparableMethodOfLetter(kind).Compute(data); }

struct TMeasurements {
    tpResultMatrix Pre;
    tpResultMatrix Post;
};

TMeasurements InOrder(const tpResultMatrix& open, const tpResultMatrix& other, bool otherIsPost)
{
    return otherIsPost ? TMeasurements{open, other} : TMeasurements{other, open};
}

tpResultMatrix ReadResult(const TDataClass& data, const QString& path)
{
    tpResultMatrix m;
    data.ReadResultFile(path, m);
    return m;
}

tpResultMatrix ReadDeviations(const TDataClass& data, const QString& meansPath)
{
    return ReadResult(data, CompanionPath(meansPath, DeviationExtension));
}

}  // namespace

void TDataClass::ComputePrePostDifference(tpResultMatrix& out, const QString& path, bool otherIsPost, int method) const
{
    if (!IsCaseFile(path))
        throw EMerlaError(OnlyCaseFilesMessage);
    const QChar kind = ComparableMethodOf(method).Letter;
    TDataClass other(Options);
    LoadScoredMeasurement(other, path);

    out = RunGuarded([&] {
        TMeasurements measured = InOrder(TransformOf(*this, kind), TransformOf(other, kind), otherIsPost);
        // Correlations are subtracted on Fisher's z scale and shown again as
        // a correlation: 0.5 to 0.8 is a change of about 0.5, not 0.3.
        const bool correlations = kind == QLatin1Char(IntercorrelationKind);
        if (correlations) {
            FisherZ(measured.Pre);
            FisherZ(measured.Post);
        }
        tpResultMatrix difference = EmptyResult(*this);
        MatrixDifference(measured.Post, measured.Pre, difference);
        if (correlations)
            InverseFisherZ(difference);
        return difference;
    });
}

void TDataClass::ComputeResidualCorrection(tpResultMatrix& out, const tpResultMatrix& difference, bool otherIsPost,
                                           QChar kind, const QStringList& files) const
{
    const QString& preMeansPath = CompareFile(files, 1);
    const QString& postMeansPath = CompareFile(files, 2);
    const QString& reliabilitiesPath = CompareFile(files, 3);
    // The pre means themselves do not enter the correction, only their deviations.
    const tpResultMatrix postMeans = ReadResult(*this, postMeansPath);
    const tpResultMatrix preDeviations = ReadDeviations(*this, preMeansPath);
    const tpResultMatrix postDeviations = ReadDeviations(*this, postMeansPath);
    const tpResultMatrix reliabilities = ReadResult(*this, reliabilitiesPath);

    tpResultMatrix pre;
    if (otherIsPost) {
        pre = TransformOf(*this, kind);
    } else {
        TDataClass other(Options);
        LoadScoredMeasurement(other, CompareFile(files, 0));
        pre = TransformOf(other, kind);
    }

    // diff − (Mpost − pre) × (1 − Rel × Spost / Spre)
    out = RunGuarded([&] {
        tpResultMatrix regression = EmptyResult(*this);
        MatrixDifference(postMeans, pre, regression);
        tpResultMatrix factor = EmptyResult(*this);
        MatrixQuotient(postDeviations, preDeviations, factor);
        MatrixProduct(factor, reliabilities, factor);
        MatrixScale(factor, -1.0f);
        MatrixShift(factor, 1.0f);
        MatrixProduct(regression, factor, regression);
        tpResultMatrix corrected = EmptyResult(*this);
        MatrixDifference(difference, regression, corrected);
        return corrected;
    });
}

void TDataClass::ComputePseudoT(tpResultMatrix& out, const QStringList& files, bool otherIsPost) const
{
    // Loading alone brings the answers into the stored sign convention.
    TDataClass other(Options);
    LoadMeasurement(other, CompareFile(files, 0));
    const tpAnswers& post = otherIsPost ? other.Answers : Answers;
    const tpAnswers& pre = otherIsPost ? Answers : other.Answers;
    out = RunGuarded([&] {
        tpResultMatrix levels = EmptyResult(*this);
        TestAnswerDifferences(post, pre, levels);
        return levels;
    });
}

void TDataClass::ComputeSteyerEffectSize(tpResultMatrix& out, const QStringList& files, bool otherIsPost,
                                         QChar kind) const
{
    TDataClass other(Options);
    LoadScoredMeasurement(other, CompareFile(files, 0));
    const QString& preMeansPath = CompareFile(files, 1);
    const tpResultMatrix preMeans = ReadResult(*this, preMeansPath);
    const tpResultMatrix preDeviations = ReadDeviations(*this, preMeansPath);
    const tpResultMatrix reliabilities = ReadResult(*this, CompareFile(files, 2));

    // ((post − Mpre) − Rel × (pre − Mpre)) / Spre
    out = RunGuarded([&] {
        const TMeasurements measured = InOrder(TransformOf(*this, kind), TransformOf(other, kind), otherIsPost);
        tpResultMatrix change = EmptyResult(*this);
        MatrixDifference(measured.Post, preMeans, change);
        tpResultMatrix expected = EmptyResult(*this);
        MatrixDifference(measured.Pre, preMeans, expected);
        MatrixProduct(reliabilities, expected, expected);
        MatrixDifference(change, expected, change);
        tpResultMatrix effect = EmptyResult(*this);
        MatrixQuotient(change, preDeviations, effect);
        return effect;
    });
}

void TDataClass::ComputePrePostProfile(tpResultMatrix& out, const tpResultMatrix& difference, const QString& path) const
{
    ProfileCorrelation(out, difference, ReadProfile(path));
}
