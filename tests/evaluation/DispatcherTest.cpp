/*
 * Checks TEvaluationDispatcher, which runs an evaluation by number, picks its result format, and
 * keeps the state of a pre/post comparison. A difference number (100 and up below 150) stores
 * PrePostDifference and PrePostKind. The follow-up steps 150..157 build on it, with 150 and 155
 * filling ResidualCorrected and EffectSizes and setting their ready flags. CheckPrePostStep
 * refuses a follow-up step whose prerequisite is missing. Start saves the other measurement as a
 * case file and writes constant-valued norm files into the data directory before it creates the
 * open case and the dispatcher. Later tests check that failing runs leave this comparison state
 * untouched.
 */
#include "evaluation/DimensionSumsSupport.h"

#include "evaluation/Dispatcher.h"
#include "evaluation/FloatGuard.h"
#include "results/ResultFormats.h"

#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace {

// File name under which Start saves the other measurement. The difference evaluations are given it
// as their path.
const QString OtherName = QStringLiteral("001mpost.itm");
// Expected texts that CheckPrePostStep throws: a step not offered for the compared method, no
// residual correction yet, no effect size yet, and no comparison at all.
const QString NotAvailable =
    QStringLiteral("Diese Berechnung steht in der gewählten Auswertungsmethode nicht zur Verfügung.");
const QString CorrectionFirst = QStringLiteral("Bitte führen Sie zuerst die Residualkorrektur durch!");
const QString EffectSizeFirst = QStringLiteral("Bitte berechnen Sie zuerst die Effektstärke nach Steyer!");
const QString ComparisonFirst = QStringLiteral("Bitte führen Sie zuerst einen Datenvergleich durch!");

// Three dimensions that vary over the six situations (so correlations exist);
// the other measurement is the same profile a little higher.
const TDimensionSums CaseSums{{0, 0, 0, 1, 1, 2}, {0, 0, 0, 2, 5, 5}, {1, 2, 3, 4, 5, 6}};
// Each sum is one higher than in CaseSums, so the raw-score difference post − pre is 1; the
// difference test checks this at cell 1,1.
const TDimensionSums OtherSums{{1, 1, 1, 2, 2, 3}, {1, 1, 1, 3, 6, 6}, {2, 3, 4, 5, 6, 7}};

class DispatcherTest : public DimensionSumsTest {
protected:
    std::unique_ptr<TDataClass> Data;
    // Both are built in Start, after the options are set up, because the dispatcher is created
    // with references to the open case and the options.
    std::unique_ptr<TEvaluationDispatcher> Dispatcher;

    DispatcherTest()
    {
        Dir.Register();
        ClearMessages();
    }

    // The open case and the other measurement in the data directory, plus
    // norm files for every step that reads one.
    void Start(const TDimensionSums& sums = CaseSums, const TDimensionSums& other = OtherSums)
    {
        UseLayoutOf(sums);
        // Resource and deficit items both, so every contrast has items.
        Options.ItemIsResource[3].fill(0);
        // Built with the same options as the open case, so both have the same layout and the same
        // resource and deficit items.
        TDataClass otherCase(Options);
        SetSums(otherCase, other);
        SetCriterion(otherCase, 1, "1");
        otherCase.PersData.FileName = OtherName;
        // Uses the file name set on PersData, so the case lands under OtherName, where Other()
        // looks for it.
        otherCase.SaveCase();

        // Each .mea file has a .dev partner, the name CompanionPath gives. Every cell holds the
        // value passed in; the reliabilities hold 0.8.
        WriteResultFile(QStringLiteral("tw_norm.mea"), 3);
        WriteResultFile(QStringLiteral("tw_norm.dev"), 2);
        WriteResultFile(QStringLiteral("tr_pre.mea"), 2);
        WriteResultFile(QStringLiteral("tr_pre.dev"), 1);
        WriteResultFile(QStringLiteral("to_post.mea"), 3);
        WriteResultFile(QStringLiteral("to_post.dev"), 1);
        WriteResultFile(QStringLiteral("tr_rel.cor"), 0.8f);

        Data = std::make_unique<TDataClass>(Options);
        SetSums(*Data, sums);
        Dispatcher = std::make_unique<TEvaluationDispatcher>(*Data, Options);
        // Entry 0 the other case, then pre means, post means, reliabilities
        // (the residual correction); the effect size reads entries 1 and 2.
        Dispatcher->CompareFiles = {Dir.File(OtherName), Dir.File(QStringLiteral("tr_pre.mea")),
                                    Dir.File(QStringLiteral("to_post.mea")), Dir.File(QStringLiteral("tr_rel.cor"))};
    }

    void WriteResultFile(const QString& name, float value) const
    {
        QStringList lines{QStringLiteral("§2§x§Probe"), QString(), QString()};
        for (int r = 0; r <= 17; ++r) {
            QString line = QStringLiteral("Zeile %1").arg(r);
            for (int c = 0; c <= 17; ++c)
                line += QStringLiteral("§") + QString::number(double(value));
            lines << line;
        }
        Dir.Write(name, JoinOemLines(lines));
    }

    QString Norm() const { return Dir.File(QStringLiteral("tw_norm.mea")); }
    QString Other() const { return Dir.File(OtherName); }

    // Checks preconditions first, so a follow-up step without its comparison throws the
    // precondition message before anything is evaluated.
    TEvaluationResult Run(int n, const QString& path = QString())
    {
        Dispatcher->CheckPrePostStep(n);
        return Dispatcher->RunEvaluation(n, path);
    }
};

struct FormatCase {
    int Evaluation;
    std::type_index Format;
    const char* FormatName;
    int Decimals;
    bool Square;
};

// Runs the chain of cases and checks the format each step chose, both the
// name the tool prints and the class of the object the window draws with.
void ExpectFormats(const std::vector<FormatCase>& cases, const std::function<TEvaluationResult(int)>& run)
{
    // A thrown EMerlaError counts as a failure of this case only; the loop goes on with the next
    // evaluation.
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.Evaluation);
        TEvaluationResult result;
        try {
            result = run(c.Evaluation);
        } catch (const EMerlaError& error) {
            ADD_FAILURE() << c.Evaluation << ": " << error.Message().toStdString();
            continue;
        }
        EXPECT_EQ(result.Evaluation, c.Evaluation);
        EXPECT_EQ(result.FormatClassName(), QString::fromLatin1(c.FormatName));
        ASSERT_NE(result.Format, nullptr);
        EXPECT_EQ(std::type_index(typeid(*result.Format)), c.Format) << typeid(*result.Format).name();
        EXPECT_EQ(result.Decimals, c.Decimals);
        EXPECT_EQ(result.Square, c.Square);
        // Six situations, three dimensions; a square table has a row per dimension.
        EXPECT_EQ(result.Format->getRowCount(), c.Square ? 3 + 2 : 6 + 2);
        // One column per dimension plus two, for the three dimensions Start sets up.
        EXPECT_EQ(result.Format->getColCount(), 3 + 2);
    }
}

// Fills two fields of a FormatCase at once: the type_index and the type's name as a string.
#define FORMAT(type) std::type_index(typeid(type)), #type

}  // namespace

TEST_F(DispatcherTest, EvaluationZeroShowsTheRawScores)
{
    Start();
    // Evaluation 0 is a main evaluation, not a difference, so no comparison is marked ready.
    const TEvaluationResult result = Dispatcher->RunEvaluation(0, QString());
    EXPECT_EQ(*result.Matrix, Data->RawScores());
    EXPECT_EQ(Dispatcher->LastEvaluation, 0);
    EXPECT_FALSE(Dispatcher->DifferenceReady);
}

TEST_F(DispatcherTest, NumbersOutsideTheTableAreNotImplemented)
{
    Start();
    // Evaluation 3 succeeds first, so LastEvaluation has a known value that each refused number
    // must leave at 3.
    Dispatcher->RunEvaluation(3, QString());
    for (const int n : {154, 15, 99, 101, 104, 114, 149, 158, -1}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(MerlaErrorOf([&] { Dispatcher->RunEvaluation(n, QString()); }),
                  QStringLiteral("Die gewählte Methode Nr. %1 ist nicht implementiert!").arg(n));
        EXPECT_EQ(Dispatcher->LastEvaluation, 3);
    }
    // Asking for 154 again gives the same refusal.
    EXPECT_EQ(MerlaErrorOf([&] { Dispatcher->RunEvaluation(154, QString()); }),
              QStringLiteral("Die gewählte Methode Nr. 154 ist nicht implementiert!"));
}

TEST_F(DispatcherTest, EachMainEvaluationAndDifferenceHasItsFormat)
{
    Start();
    const std::vector<FormatCase> cases{
        {0, FORMAT(TResultFormatClass), 0, false},   {1, FORMAT(TTWertFormat), 0, false},
        {2, FORMAT(TSignifikanzenFormat), 2, false}, {3, FORMAT(TSswBFormat), 2, false},
        {4, FORMAT(TTWertFormat), 0, false},         {5, FORMAT(TSswFormat), 0, false},
        {6, FORMAT(TSswFormat), 0, false},           {7, FORMAT(TSswFormat), 0, false},
        {8, FORMAT(TProfilFormat), 2, false},        {9, FORMAT(TIcrFormat), 2, true},
        {10, FORMAT(TIcrSigFormat), 0, true},        {11, FORMAT(TIcrTWertFormat), 0, true},
        {13, FORMAT(TSitFormat), 2, false},          {14, FORMAT(TSswFormat), 0, false},
        {100, FORMAT(TResultFormatClass), 0, false}, {102, FORMAT(TSignifikanzenFormat), 2, false},
        {103, FORMAT(TSswPrePostFormat), 0, false},  {109, FORMAT(TIcrFormat), 2, true},
        {113, FORMAT(TSitFormat), 2, false},
    };
    // Numbers 100 and up are differences against the other case; 1, 4, 8 and 11 read a norm file;
    // the others need no path.
    ExpectFormats(cases, [&](int n) {
        const bool readsNorms = n == 1 || n == 4 || n == 8 || n == 11;
        return Dispatcher->RunEvaluation(n, n >= 100 ? Other() : readsNorms ? Norm() : QString());
    });
    EXPECT_TRUE(RecordedMessages().isEmpty()) << RecordedMessages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(DispatcherTest, FollowUpFormatsDependOnTheComparedMethod)
{
    Start();
    // Of the follow-up steps run here, 151, 152 and 157 read a norm file.
    const auto run = [&](int n) { return Run(n, n == 151 || n == 152 || n == 157 ? Norm() : QString()); };

    // The follow-up formats follow the kind of the last difference: 's' after 103 gives table
    // formats, and 'i' after 109 gives square intercorrelation formats.
    Run(103, Other());
    EXPECT_EQ(Dispatcher->PrePostKind, QLatin1Char('s'));
    ExpectFormats(
        {
            {150, FORMAT(TResultFormatClass), 0, false},
            {151, FORMAT(TTWertFormat), 0, false},
            {152, FORMAT(TTWertFormat), 0, false},
            {155, FORMAT(TEffektFormat), 2, false},
            {156, FORMAT(TSswFormat), 0, false},
            {157, FORMAT(TProfilFormat), 2, false},
        },
        run);

    Run(109, Other());
    EXPECT_EQ(Dispatcher->PrePostKind, QLatin1Char('i'));
    ExpectFormats(
        {
            {150, FORMAT(TIcrFormat), 2, true},
            {151, FORMAT(TIcrTWertFormat), 0, true},
            {152, FORMAT(TIcrTWertFormat), 0, true},
            {155, FORMAT(TIcrFormat), 2, true},
            {156, FORMAT(TIcrSigFormat), 0, true},
        },
        run);

    Run(100, Other());
    // Step 153 is offered only after difference 100 (kind 't'), so it runs last, after a new 100.
    ExpectFormats({{153, FORMAT(TSswFormat), 0, false}}, run);
}

TEST_F(DispatcherTest, ADifferenceIsKeptAndANewOneInvalidatesCorrectionAndEffectSize)
{
    Start();
    const TEvaluationResult difference = Run(100, Other());
    EXPECT_EQ(Dispatcher->PrePostDifference, *difference.Matrix);
    EXPECT_EQ(Dispatcher->PrePostDifference[1][1], 1.0f);  // post − pre of the raw scores

    const TEvaluationResult corrected = Run(150);
    const TEvaluationResult effects = Run(155);
    EXPECT_EQ(Dispatcher->ResidualCorrected, *corrected.Matrix);
    EXPECT_EQ(Dispatcher->EffectSizes, *effects.Matrix);
    EXPECT_TRUE(Dispatcher->CorrectionReady);
    EXPECT_TRUE(Dispatcher->EffectSizesReady);
    EXPECT_NO_THROW(Run(152, Norm()));
    EXPECT_NO_THROW(Run(156));
    EXPECT_EQ(Dispatcher->PrePostDifference, *difference.Matrix);  // the steps keep the difference

    // The same or another main evaluation: a new comparison.
    for (const int n : {100, 113}) {
        SCOPED_TRACE(n);
        Run(150);
        Run(155);
        Run(n, Other());
        EXPECT_FALSE(Dispatcher->CorrectionReady);
        EXPECT_FALSE(Dispatcher->EffectSizesReady);
        EXPECT_EQ(MerlaErrorOf([&] { Dispatcher->CheckPrePostStep(152); }), CorrectionFirst);
        EXPECT_EQ(MerlaErrorOf([&] { Dispatcher->CheckPrePostStep(156); }), EffectSizeFirst);
    }
}

TEST_F(DispatcherTest, FollowUpStepsCheckTheirPreconditions)
{
    Start();
    // Main evaluations never need a comparison.
    for (const int n : {0, 7, 9, 14, 103})
        EXPECT_NO_THROW(Dispatcher->CheckPrePostStep(n)) << n;
    // With no difference run yet, each follow-up step is refused, whether or not it would be
    // offered for the method.
    for (const int n : {150, 151, 152, 153, 155, 156, 157})
        EXPECT_EQ(MerlaErrorOf([&] { Dispatcher->CheckPrePostStep(n); }), ComparisonFirst) << n;

    struct Case {
        int Difference;
        char Kind;
        bool PseudoT;  // 153
        bool Profile;  // 157
    };
    // Kind letter per difference. Pseudo-T (153) is offered only for 't', and the profile step
    // (157) for every kind but 'i'.
    const std::vector<Case> cases{
        {100, 't', true, true},   {102, 'k', false, true}, {103, 's', false, true},
        {109, 'i', false, false}, {113, 'g', false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Difference);
        Run(c.Difference, Other());
        EXPECT_EQ(Dispatcher->PrePostKind, QLatin1Char(c.Kind));
        EXPECT_EQ(MerlaErrorOf([&] { Dispatcher->CheckPrePostStep(153); }), c.PseudoT ? QString() : NotAvailable);
        EXPECT_EQ(MerlaErrorOf([&] { Dispatcher->CheckPrePostStep(157); }), c.Profile ? QString() : NotAvailable);
        for (const int n : {150, 151, 155})
            EXPECT_NO_THROW(Dispatcher->CheckPrePostStep(n)) << n;
    }
}

TEST_F(DispatcherTest, AFailingEvaluationKeepsTheStateOfTheComparison)
{
    Start();
    Run(100, Other());
    Run(150);
    Run(155);
    const tpResultMatrix difference = Dispatcher->PrePostDifference;
    const tpResultMatrix corrected = Dispatcher->ResidualCorrected;
    const tpResultMatrix effects = Dispatcher->EffectSizes;

    struct Case {
        const char* Name;
        int Evaluation;
        QString Path;
        QString Message;
    };
    const QString missing = Dir.File(QStringLiteral("fehlt.itm"));
    const QString missingNorm = Dir.File(QStringLiteral("tw_fehlt.mea"));
    // Covers a missing other case, a missing norm file for a follow-up step, and a norm file given
    // where a case file is required. Each message names the file as the dispatcher sees it.
    const std::vector<Case> cases{
        {"other case missing", 103, missing,
         QStringLiteral("Die Datei fehlt.itm ist im Datenverzeichnis %1 nicht vorhanden.")
             .arg(QDir::toNativeSeparators(Dir.Path()))},
        {"norm file missing", 152, missingNorm,
         QStringLiteral("Die Datei %1 kann nicht gelesen werden (die Datei ist nicht vorhanden).").arg(missingNorm)},
        {"not a case file", 109, Norm(), QStringLiteral("TDataClass.PrePostAusw: Only .itm-files allowed!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(MerlaErrorOf([&] { Dispatcher->RunEvaluation(c.Evaluation, c.Path); }), c.Message);
        // 155 was the last step that succeeded, and none of these failing runs replaces it.
        EXPECT_EQ(Dispatcher->LastEvaluation, 155);
        EXPECT_EQ(Dispatcher->PrePostKind, QLatin1Char('t'));
        EXPECT_TRUE(Dispatcher->CorrectionReady);
        EXPECT_TRUE(Dispatcher->EffectSizesReady);
        EXPECT_EQ(Dispatcher->PrePostDifference, difference);
        EXPECT_EQ(Dispatcher->ResidualCorrected, corrected);
        EXPECT_EQ(Dispatcher->EffectSizes, effects);
    }
}

TEST_F(DispatcherTest, AFloatingPointFailureKeepsTheStateOfTheComparison)
{
    // One situation: a correlation over the situations is 0/0.
    Start({{1}, {2}, {3}}, {{2}, {3}, {5}});
    // The dimension sums differ by 1, 1 and 2, so the difference itself needs no correlation and
    // succeeds.
    Run(100, Other());
    const tpResultMatrix difference = Dispatcher->PrePostDifference;

    for (const int n : {9, 109}) {
        SCOPED_TRACE(n);
        // Both the main intercorrelation (9) and the intercorrelation difference (109) compute
        // correlations over a single situation. They fail with the invalid-operation message and
        // leave the difference of 100 in place.
        EXPECT_EQ(MerlaErrorOf([&] { Dispatcher->RunEvaluation(n, n == 109 ? Other() : QString()); }),
                  InvalidFloatOperationMessage);
        EXPECT_EQ(Dispatcher->LastEvaluation, 100);
        EXPECT_EQ(Dispatcher->PrePostKind, QLatin1Char('t'));
        EXPECT_EQ(Dispatcher->PrePostDifference, difference);
    }
}
