// Writes the demonstration data directory (examples/): a few invented cases,
// a pre/post pair and invented comparison files (norms, samples,
// reliabilities, KLA difficulties) with which every evaluation and every
// pre/post function of the program can be tried. Every number comes from a
// fixed seed, so running it again gives the same bytes. The cases are
// written by the program's own SaveCase, the settings by its own options
// writer; the comparison files are computed by the program's own evaluations
// over an invented sample.
//
//   make-examples OUTDIR [--escapes]
//
// --escapes writes a variant whose names and labels hold umlauts, "&" and
// "<": the material of the browser test of the reports.

#include "case/DataClass.h"
#include "evaluation/Dispatcher.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>

#include <cmath>
#include <cstdio>
#include <random>

namespace {

const QString Invented = QStringLiteral("ERFUNDENE DEMONSTRATIONSDATEN - NICHT FÜR DIE KLINISCHE ANWENDUNG");
const QString Mark = QStringLiteral(" (erfunden, nur zur Demonstration)");

// mt19937 is specified to the bit, unlike the standard distributions, so the
// numbers are drawn from its raw output.
class TDraw {
public:
    explicit TDraw(unsigned seed) : Engine(seed) {}
    int Below(int n) { return int(Engine() % unsigned(n)); }
    double Unit() { return double(Engine()) / 4294967296.0; }

private:
    std::mt19937 Engine;
};

// A person's answers: a resource and a deficit tendency per dimension, some
// noise per situation. shift moves the answers towards resources (a
// measurement after a treatment).
void DrawAnswers(TDataClass& data, TDraw& draw, double shift)
{
    const int situations = data.GetSituationCount();
    const int dimensions = data.GetDimensionCount();
    const int items = data.GetItemCount();
    for (int d = 1; d <= dimensions; ++d) {
        const double tendency = 0.3 + 2.4 * draw.Unit();
        for (int s = 1; s <= situations; ++s) {
            const double situation = tendency + 0.6 * (draw.Unit() - 0.5);
            for (int i = 1; i <= items; ++i) {
                const bool resource = data.ItemIsResource[d][i] != 0;
                const double mean = resource ? situation + shift : 3.0 - situation - shift;
                const int answer = int(std::lround(mean + 1.2 * (draw.Unit() - 0.5)));
                data.Answers[s][d][i] = std::int8_t(std::clamp(answer, 0, 3));
            }
        }
    }
    data.ApplySignConvention();
}

struct TCase {
    QString FileName;
    QString LastName;
    QString FirstName;
    QDate Birth;
    QDate Interview;
    unsigned Seed;
    double Shift;
    int Criteria;  // criteria 1..Criteria are filled in
    bool Questionnaires;
};

void WriteCase(TDataClass& data, const TCase& c)
{
    data.ClearCase();
    data.PersData = tpPersData();
    data.PersData.FileName = c.FileName;
    data.PersData.SourceFileName = c.FileName;
    data.PersData.LastName = c.LastName;
    data.PersData.FirstName = c.FirstName;
    data.PersData.Gender = TDataClass::GenderOf(c.FileName);
    data.PersData.DoB = QDate(1899, 12, 30).daysTo(c.Birth);
    data.PersData.DoI = QDate(1899, 12, 30).daysTo(c.Interview);
    TDraw draw(c.Seed);
    DrawAnswers(data, draw, c.Shift);
    if (c.Criteria > 0) {
        for (int n = 1; n <= c.Criteria; ++n) {
            data.CriterionTexts[n] = QString::number(1 + draw.Below(4));
            data.CriterionPresent[n] = true;
        }
        data.HasCriteria = true;
    }
    if (c.Questionnaires) {
        for (int kind = 1; kind < QuestionnaireKinds; ++kind) {
            TZAClass& table = data.Questionnaire(kind);
            table.ResetView();
            for (int row = 0; row < table.RowCount; ++row)
                for (int col = 0; col < table.ColCount; ++col)
                    if (table.IsEditable(row, col))
                        table.SetText(row, col, QString::number(30 + draw.Below(41)));
            table.Validate();
        }
    }
    data.SaveCase();
}

// The rows of the criteria and additional questionnaires (7 on): the
// invented sample has none, so its files leave them empty.
constexpr int FirstCriteriaRow = 7;

// Mean and standard deviation per cell over a sample of matrices; a cell
// that is empty in any of them stays empty. The deviations have a floor, so
// no T-value divides by zero.
void MeanAndDeviation(const QList<tpResultMatrix>& sample, float missing, tpResultMatrix& mean,
                      tpResultMatrix& deviation, float floor)
{
    for (int r = 0; r <= (ResultRows - 1); ++r)
        for (int c = 0; c <= (ResultColumns - 1); ++c) {
            double sum = 0, squares = 0;
            bool empty = r >= FirstCriteriaRow;
            for (const tpResultMatrix& m : sample) {
                if (empty || m[r][c] == missing || !std::isfinite(m[r][c])) {
                    empty = true;
                    break;
                }
                sum += m[r][c];
                squares += double(m[r][c]) * m[r][c];
            }
            if (empty) {
                mean[r][c] = deviation[r][c] = missing;
                continue;
            }
            const double n = double(sample.size());
            const double average = sum / n;
            const double variance = std::max(0.0, (squares - n * average * average) / (n - 1));
            mean[r][c] = float(average);
            deviation[r][c] = float(std::max(double(floor), std::sqrt(variance)));
        }
}

QString Number(float value)
{
    if (value == std::nearbyint(value))
        return QString::number(qint64(value));
    return QString::number(double(value), 'f', 4);
}

// A result file: header, a free second line, the RDQ, the matrix rows.
void WriteResultFile(const QString& path, const QString& description, const tpResultMatrix& m, int lastRow)
{
    QStringList lines;
    lines << QStringLiteral("§2§Demo§") + description + QStringLiteral("§");
    lines << Invented;
    lines << QStringLiteral("$RDQ ") + QString::number(double(m[0][0]), 'f', 2);
    for (int r = 0; r <= lastRow; ++r) {
        QString line = QStringLiteral("Zeile %1").arg(r);
        for (int c = 0; c <= (ResultColumns - 1); ++c)
            line += QStringLiteral("§") + Number(m[r][c]);
        lines << line;
    }
    SaveFileAtomically(path, JoinOemLines(lines));
}

void WriteKlaFile(const QString& path, const QString& description, const TDataClass& data, TDraw& draw)
{
    QStringList lines;
    lines << QStringLiteral("§4§Demo§") + description + QStringLiteral("§");
    lines << Invented;
    lines << QStringLiteral("Itemschwierigkeiten je Situation");
    for (int d = 1; d <= data.GetDimensionCount(); ++d) {
        for (int i = 1; i <= data.GetItemCount(); ++i) {
            QString text = QStringLiteral("Dimension %1 Item %2").arg(d, 2).arg(i, 2);
            text = text.leftJustified(57, QLatin1Char(' '), true);
            QStringList values;
            for (int s = 0; s <= data.GetSituationCount(); ++s)
                values << QString::number(0.4 + 2.2 * draw.Unit(), 'f', 3);
            lines << text + QStringLiteral("; ") + values.join(QStringLiteral(" ; "));
        }
        lines << QString();
    }
    SaveFileAtomically(path, JoinOemLines(lines));
}

void WriteOptions(TOptionsClass& options, bool escapes)
{
    if (escapes) {
        options.SituationTexts[1] = QStringLiteral("Schule & Ausbildung <Prüfung>");
        options.SituationShorts[1] = QStringLiteral("Schule & <Prüfung>");
        options.SituationTexts[2] = QStringLiteral("Familie \"zu Hause\" & Größeres");
        options.ItemTexts[1][0] = QStringLiteral("Ängste & <Sorgen>");
        options.DimensionShorts[1] = QStringLiteral("<Ä");
        options.DimensionShorts[2] = QStringLiteral("&ß");
    }
    options.ComputeDimensionCharacters();
    SaveFileAtomically(options.DataDir + QStringLiteral("optio.dll"),
                       JoinOemLines(options.OptionsText(QDate(2024, 1, 15))));
}

QString Letter(int method) { return QString(TEvaluationDispatcher::PrePostKindOf(method)); }

int Run(const QString& outDir, bool escapes)
{
    QDir().mkpath(outDir);
    const QString dataDir = QDir::toNativeSeparators(QFileInfo(outDir).absoluteFilePath());
    OverrideDataDirectory(dataDir);
    TOptionsClass options;
    options.LoadDefaults();
    WriteOptions(options, escapes);
    TDataClass data(options);
    data.ApplyOptions();
    const QString dir = options.DataDir;

    const QList<TCase> cases =
        escapes ? QList<TCase>{{QStringLiteral("004wpre.itm"), QStringLiteral("Weiß & <b>Söhne</b>"),
                                QStringLiteral("Jürgen <i>\"Jü\"</i> & Co"), QDate(1984, 2, 29), QDate(2024, 3, 4), 404,
                                0.0, 12, true}}
                : QList<TCase>{
                    {QStringLiteral("001mpre.itm"), QStringLiteral("Beispiel"), QStringLiteral("Jürgen"),
                     QDate(1990, 5, 17), QDate(2024, 1, 10), 101, 0.0, 12, true},
                    {QStringLiteral("001mpost.itm"), QStringLiteral("Beispiel"), QStringLiteral("Jürgen"),
                     QDate(1990, 5, 17), QDate(2024, 4, 12), 102, 0.5, 12, true},
                    {QStringLiteral("002wpre.itm"), QStringLiteral("Muster"), QStringLiteral("Käthe"),
                     QDate(1978, 11, 3), QDate(2024, 2, 1), 201, -0.2, 12, false},
                    {QStringLiteral("003mpre.itm"), QStringLiteral("Probe"), QStringLiteral("Özgür"),
                     QDate(2001, 8, 23), QDate(2024, 2, 20), 301, 0.2, 4, false},
                };
    for (const TCase& c : cases)
        WriteCase(data, c);

    // An invented sample of 40 persons measured twice, evaluated by the
    // program itself; the comparison files are its means and deviations.
    const float missing = data.MissingMark;
    const QList<int> methods = {0, 2, 3, 9, 13};
    std::map<int, QList<tpResultMatrix>> pre, post, differences;
    TDraw sampleDraw(4711);
    for (int person = 0; person < 40; ++person) {
        const unsigned seed = 10000u + unsigned(sampleDraw.Below(1000000));
        for (int measurement = 0; measurement < 2; ++measurement) {
            TDraw draw(seed);
            data.ClearCase();
            DrawAnswers(data, draw, measurement == 0 ? 0.0 : 0.2 + 0.6 * sampleDraw.Unit());
            data.ScoreCase();
            TEvaluationDispatcher dispatcher(data, options);
            for (const int method : methods) {
                const TEvaluationResult result = dispatcher.RunEvaluation(method, QString());
                (measurement == 0 ? pre : post)[method].append(*result.Matrix);
            }
        }
        for (const int method : methods) {
            tpResultMatrix difference;
            const tpResultMatrix& a = pre[method].last();
            const tpResultMatrix& b = post[method].last();
            for (int r = 0; r <= (ResultRows - 1); ++r)
                for (int c = 0; c <= (ResultColumns - 1); ++c)
                    difference[r][c] = (a[r][c] == missing || b[r][c] == missing) ? missing : b[r][c] - a[r][c];
            differences[method].append(difference);
        }
    }
    const int lastRow = options.LastResultRow;
    auto writePair = [&](const QString& stem, const QString& description, const QList<tpResultMatrix>& sample,
                         float floor) {
        tpResultMatrix mean, deviation;
        MeanAndDeviation(sample, missing, mean, deviation, floor);
        WriteResultFile(dir + stem + QStringLiteral(".mea"), description + Mark, mean, lastRow);
        WriteResultFile(dir + stem + QStringLiteral(".dev"), description + QStringLiteral(" (Streuungen)") + Mark,
                        deviation, lastRow);
    };
    writePair(QStringLiteral("tw_demo"), QStringLiteral("Demo-Normen Rohwerte"), pre[0], 0.5f);
    writePair(QStringLiteral("sw_demo"), QStringLiteral("Demo-Normen Schwächen & Stärken"), pre[3], 0.05f);
    writePair(QStringLiteral("ic_demo"), QStringLiteral("Demo-Normen Interkorrelationen"), pre[9], 0.05f);
    WriteKlaFile(dir + QStringLiteral("demo.kla"), QStringLiteral("Demo-Itemschwierigkeiten") + Mark, data, sampleDraw);
    const std::map<QChar, QString> names = {{QLatin1Char('t'), QStringLiteral("Rohwerte")},
                                            {QLatin1Char('k'), QStringLiteral("KLA-Personenparameter")},
                                            {QLatin1Char('s'), QStringLiteral("Schwächen & Stärken")},
                                            {QLatin1Char('i'), QStringLiteral("Interkorrelationen")},
                                            {QLatin1Char('g'), QStringLiteral("Situationengebundenheit")}};
    for (const int method : methods) {
        const QString p = Letter(method);
        const QString what = names.at(p.at(0));
        const float floor = method == 0 ? 0.5f : 0.05f;
        writePair(p + QStringLiteral("r_demo"), QStringLiteral("Demo-Mittelwerte prä ") + what, pre[method], floor);
        writePair(p + QStringLiteral("o_demo"), QStringLiteral("Demo-Mittelwerte post ") + what, post[method], floor);
        writePair(p + QStringLiteral("d_demo"), QStringLiteral("Demo-Normen Differenzen ") + what, differences[method],
                  floor);
        tpResultMatrix reliability;
        TDraw draw(900u + unsigned(method));
        for (int r = 0; r <= (ResultRows - 1); ++r)
            for (int c = 0; c <= (ResultColumns - 1); ++c)
                reliability[r][c] = r >= FirstCriteriaRow || pre[method].first()[r][c] == missing
                                        ? missing
                                        : float(std::lround((0.70 + 0.2 * draw.Unit()) * 100)) / 100.0f;
        WriteResultFile(dir + p + QStringLiteral("r_demo.cor"), QStringLiteral("Demo-Reliabilitäten ") + what + Mark,
                        reliability, lastRow);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ApplyProcessConventions();
    QStringList arguments = app.arguments();
    arguments.removeFirst();
    const bool escapes = arguments.removeAll(QStringLiteral("--escapes")) > 0;
    if (arguments.size() != 1) {
        std::fprintf(stderr, "Aufruf: make-examples VERZEICHNIS [--escapes]\n");
        return 2;
    }
    try {
        return Run(arguments.first(), escapes);
    } catch (const EMerlaError& error) {
        std::fprintf(stderr, "%s\n", error.Message().toUtf8().constData());
        return 1;
    }
}
