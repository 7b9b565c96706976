/*
 * Runs one evaluation by number on the open case and wraps its matrix with the format that renders
 * it, keeping the intermediate matrices of a pre/post comparison for its follow-up steps.
 * RunEvaluation looks up the format, computes into a fresh matrix under a floating-point guard,
 * builds the format, and only then records the result through KeepResult. CheckPrePostStep reads
 * the readiness flags that KeepResult sets, so a follow-up step can be refused before it runs.
 * Compute reads the kept matrices, PrePostKind, CompareFiles and OtherIsPost, which the caller
 * sets beforehand.
 */
#include "evaluation/Dispatcher.h"

#include "case/DataClass.h"
#include "evaluation/EvaluationTable.h"
#include "evaluation/FloatGuard.h"
#include "settings/OptionsClass.h"
#include "settings/tools.h"

namespace {

using Kind = TResultFormatKind;

// True only for follow-up numbers that have a table entry: 150 to 153 and 155 to 157. 154 has no
// entry, and the main methods and differences are below 150.
bool IsFollowUpStep(int n) { return n >= PrePostStepBase && FindEvaluation(n) != nullptr; }

// The shared refusal for a follow-up step the current comparison letter does not offer (153 and
// 157 in CheckPrePostStep).
const QString NotAvailableMessage =
    QStringLiteral("Diese Berechnung steht in der gewählten Auswertungsmethode nicht zur Verfügung.");

}  // namespace

QString TEvaluationResult::FormatClassName() const
{
    switch (FormatKind) {
    case Kind::Standard: return QStringLiteral("TResultFormatClass");
    case Kind::Signifikanzen: return QStringLiteral("TSignifikanzenFormat");
    case Kind::Korrelationen: return QStringLiteral("TKorrelationenFormat");
    case Kind::TWert: return QStringLiteral("TTWertFormat");
    case Kind::Ssw: return QStringLiteral("TSswFormat");
    case Kind::SswPrePost: return QStringLiteral("TSswPrePostFormat");
    case Kind::Effekt: return QStringLiteral("TEffektFormat");
    case Kind::SswB: return QStringLiteral("TSswBFormat");
    case Kind::Sit: return QStringLiteral("TSitFormat");
    case Kind::Icr: return QStringLiteral("TIcrFormat");
    case Kind::IcrSig: return QStringLiteral("TIcrSigFormat");
    case Kind::IcrTWert: return QStringLiteral("TIcrTWertFormat");
    case Kind::Profil: return QStringLiteral("TProfilFormat");
    }
    // Reached only for a value outside the listed enumerators, which yields an empty name.
    return QString();
}

TEvaluationDispatcher::TEvaluationDispatcher(TDataClass& data, const TOptionsClass& options)
    : Data(data), Options(options)
{
}

QChar TEvaluationDispatcher::PrePostKindOf(int mainEvaluation) { return PrePostLetterOf(mainEvaluation); }

TEvaluationResult TEvaluationDispatcher::RunEvaluation(int n, const QString& path)
{
    // EvaluationFormat goes through EvaluationOf, so an unknown number raises here, before any
    // matrix is computed.
    const TEvaluationFormat format = EvaluationFormat(n, PrePostKind);
    auto matrix = std::make_unique<tpResultMatrix>();
    // Cells that the computation does not write keep the case's missing mark.
    FillMatrix(*matrix, Data.MissingMark);
    // Flags raised inside a nested guard in a data method are handed back when that guard ends, so
    // this outer Check still sees them. On failure nothing below runs.
    RunGuarded([&] { Compute(n, path, *matrix); });

    TEvaluationResult result;
    result.Evaluation = n;
    result.FormatKind = format.Kind;
    result.Decimals = format.Decimals;
    result.Square = format.Square;
    result.Matrix = std::move(matrix);
    // The format refers to the matrix through its layout, which is why the matrix is moved into
    // the result before the format is created.
    result.Format = CreateResultFormat(format.Kind, MakeResultLayout(Options, *result.Matrix, Data), format.Decimals,
                                       Data.ItemIsResource);

    // Kept only once the result can be shown: a format that refuses the
    // layout must not leave a half-started comparison behind.
    LastEvaluation = n;
    KeepResult(n, *result.Matrix);
    return result;
}

void TEvaluationDispatcher::Compute(int n, const QString& path, tpResultMatrix& result) const
{
    tpResultMatrix source;
    switch (n) {
    // Method 0 copies the raw scores themselves.
    case 0: result = Data.RawScores(); return;
    case 1: Data.ComputeTValues(result, path); return;
    case 2: Data.ComputePersonParameters(result); return;
    case 3: Data.ComputeStrengthsWeaknesses(result); return;
    case 4:
        // Methods 4 and 11 compute their base matrix into a separate missing-filled matrix and
        // then take the T-values of it against the norms in path.
        FillMatrix(source, Data.MissingMark);
        Data.ComputeStrengthsWeaknesses(source);
        Data.ComputeTValues(result, path, source);
        return;
    case 5: Data.ComputeStrengthWeaknessDistribution(result); return;
    case 6: Data.ComputeOnesMatrixDifferences(result); return;
    case 7: Data.ComputeFloorCeilingEffects(result); return;
    case 8: Data.ComputeProfileComparison(result, path); return;
    case 9: Data.ComputeIntercorrelations(result); return;
    case 10: Data.ComputeIntercorrelationTest(result); return;
    case 11:
        FillMatrix(source, Data.MissingMark);
        Data.ComputeIntercorrelations(source);
        Data.ComputeTValues(result, path, source);
        return;
    case 12: Data.ComputePersonDiscrimination(result, path); return;
    case 13: Data.ComputeSituationBoundness(result); return;
    case 14: Data.ComputeSituationBoundnessTest(result); return;
    // The follow-up steps read the matrices KeepResult stored and the comparison inputs the caller
    // set, not the current case alone.
    case 150: Data.ComputeResidualCorrection(result, PrePostDifference, OtherIsPost, PrePostKind, CompareFiles); return;
    case 151: Data.ComputeTValues(result, path, PrePostDifference); return;
    case 152: Data.ComputeTValues(result, path, ResidualCorrected); return;
    case 153: Data.ComputePseudoT(result, CompareFiles, OtherIsPost); return;
    case 155: Data.ComputeSteyerEffectSize(result, CompareFiles, OtherIsPost, PrePostKind); return;
    case 156: Data.ZLevels(EffectSizes, result); return;
    case 157: Data.ComputePrePostProfile(result, PrePostDifference, path); return;
    default:
        if (IsPrePostDifference(n)) {
            Data.ComputePrePostDifference(result, path, OtherIsPost, n - PrePostDifferenceBase);
            return;
        }
        EvaluationOf(n);  // raises for a number the program does not have
        throw EMerlaError(QStringLiteral("Die gewählte Methode Nr. %1 ist nicht implementiert!").arg(n));
    }
}

void TEvaluationDispatcher::KeepResult(int n, const tpResultMatrix& result)
{
    // A new difference starts a new comparison, so the correction and effect sizes are marked
    // stale and 152 and 156 refuse until 150 and 155 run again. For example, 109 stores method 9's
    // letter as PrePostKind.
    if (IsPrePostDifference(n)) {
        PrePostDifference = result;
        PrePostKind = PrePostKindOf(n - PrePostDifferenceBase);
        DifferenceReady = true;
        CorrectionReady = false;
        EffectSizesReady = false;
    } else if (n == 150) {
        ResidualCorrected = result;
        CorrectionReady = true;
    } else if (n == 155) {
        EffectSizes = result;
        EffectSizesReady = true;
    }
}

void TEvaluationDispatcher::CheckPrePostStep(int n) const
{
    // Main methods and differences pass without checks.
    if (!IsFollowUpStep(n))
        return;
    // The difference is checked first, so a missing comparison is reported before any
    // step-specific condition.
    if (!DifferenceReady)
        throw EMerlaError(QStringLiteral("Bitte führen Sie zuerst einen Datenvergleich durch!"));
    if (n == 152 && !CorrectionReady)
        throw EMerlaError(QStringLiteral("Bitte führen Sie zuerst die Residualkorrektur durch!"));
    if (n == 156 && !EffectSizesReady)
        throw EMerlaError(QStringLiteral("Bitte berechnen Sie zuerst die Effektstärke nach Steyer!"));
    // 153 needs letter 't'. 157 is refused only for letter 'i'.
    if ((n == 153 && PrePostKind != QLatin1Char('t')) || (n == 157 && PrePostKind == QLatin1Char('i')))
        throw EMerlaError(NotAvailableMessage);
}
