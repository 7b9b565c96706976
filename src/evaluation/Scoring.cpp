// Scoring of the open case into the raw-score matrix "Testergebnisse":
// situation and dimension sums, resource/deficit quotient, answer level,
// differentiation, then the criteria and additional-questionnaire rows.

#include "case/DataClass.h"

#include "evaluation/FloatGuard.h"
#include "extra/ZAClass.h"
#include "extra/ZAZusatzClass.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int AnswerLevelRow = 7;
constexpr int DifferentiationRow = 8;
constexpr int FirstQuestionnaireRow = 9;

// Where the two value columns of a questionnaire's rows go in the matrix.
struct TQuestionnaireRows {
    int Kind;
    int RowCount;
    int FirstValueRow;
    int SecondValueRow;
    int FirstColumn;
};

const TQuestionnaireRows QuestionnaireRows[] = {
    {1, 14, 9, 10, 1},   // PSSI
    {2, 4, 11, 12, 1},   // STAXI
    {3, 7, 11, 12, 5},   // FKK
    {4, 2, 9, 10, 15},   // intelligence test
    {5, 2, 11, 12, 12},  // lie scales
    {6, 9, 13, 14, 1},   // IPDE screening
};
// FAST: three representations of 14 measures, raw values only, rows 15..17.
constexpr int FastKind = 7;
constexpr int FastRows = 42;
constexpr int FastMeasures = 14;
constexpr int FastFirstRow = 15;

// The stored value of a table cell; false where the table has no such cell.
bool TableValue(const TZAClass& table, int row, int col, float& value)
{
    if (row < 0 || row >= int(table.Values.size()) || col < 0 || col >= int(table.Values[row].size()))
        return false;
    value = table.Values[row][col];
    return true;
}

void CopyTableValue(const TZAClass& table, int row, int col, float& cell)
{
    float value = 0;
    if (TableValue(table, row, col, value))
        cell = value;
}

float DecimalYear(double days) { return DateToDecimalYear(DaysToDate(days)); }

}  // namespace

void TDataClass::ScoreCase()
{
    ApplySignConvention();
    // Computed apart and kept only when scoring got through, so a failure
    // leaves the previous scores as they were.
    tpResultMatrix scores;
    FillMatrix(scores, MissingMark);
    for (tpResultRow& row : scores)
        std::fill(row.begin(), row.begin() + CurrentDimensionCount + 1, 0.0f);

    SumAnswers(scores);
    ComputeAnswerLevel(scores);
    FillCriteriaRows(scores);
    if (Options.FreeSlotsEnabled)
        FillFreeCriteriaRows(scores);
    else
        FillQuestionnaireRows(scores);

    RawScoreMatrix = scores;
    AdditionalDataFound = AnyAdditionalCell(scores);
}

void TDataClass::SumAnswers(tpResultMatrix& scores) const
{
    // 16-bit counters as the quotient has always been computed with.
    std::int16_t sumR = 0, sumAbsD = 0, countR = 0, countD = 0;
    for (int s = 1; s <= SituationCount; ++s)
        for (int d = 1; d <= CurrentDimensionCount; ++d)
            for (int i = 1; i <= CurrentItemCount; ++i) {
                const int a = Answers[s][d][i];
                scores[s][d] += a;
                scores[0][d] += a;
                if (ItemIsResource[d][i] == 0) {
                    scores[s][0] += a;
                    sumAbsD = std::int16_t(sumAbsD + std::abs(a));
                    ++countD;
                } else {
                    sumR = std::int16_t(sumR + a);
                    ++countR;
                }
            }

    if (sumAbsD != 0 && countR != 0)
        scores[0][0] =
            float(std::fabs((static_cast<long double>(sumR) / sumAbsD) * (static_cast<long double>(countD) / countR)));
    // Column 0 shows the deficit sums as positive numbers in bipolar mode too.
    if (Bipolar)
        for (int s = 1; s <= SituationCount; ++s)
            scores[s][0] = -scores[s][0];
}

void TDataClass::ComputeAnswerLevel(tpResultMatrix& scores) const
{
    const int cells = CurrentDimensionCount * SituationCount;
    // With at most one cell both quotients below are 0/0.
    if (cells <= 1)
        throw EInvalidFloatOperation();

    float total = 0;
    for (int d = 1; d <= CurrentDimensionCount; ++d)
        total += scores[0][d];
    const long double level = static_cast<long double>(total) / cells;

    float squares = 0;
    for (int s = 1; s <= SituationCount; ++s)
        for (int d = 1; d <= CurrentDimensionCount; ++d) {
            const long double deviation = level - scores[s][d];
            squares += float(deviation * deviation / (cells - 1));
        }
    scores[AnswerLevelRow][0] = float(level);
    scores[DifferentiationRow][0] = float(std::sqrt(static_cast<long double>(squares)));
}

void TDataClass::ParseCriteria()
{
    const int ageCriterion = CriteriaCount - 1;
    for (int p = 1; p <= ageCriterion; ++p) {
        const QString& text = CriterionTexts[p];
        CriterionValues[p] = 0;
        if (p < ageCriterion) {
            long double value = 0;
            CriterionValues[p] = ParseDecimal(text, value) ? float(value) : MissingMark;
        } else {
            // The age is kept as "yyy mm": years and months.
            bool yearsOk = false, monthsOk = false;
            const int years = text.mid(0, 3).trimmed().toInt(&yearsOk);
            const int months = text.mid(4, 2).trimmed().toInt(&monthsOk);
            CriterionValues[p] = yearsOk && monthsOk ? float(years + months / 12.0L) : MissingMark;
        }
    }
    if (CriteriaCount >= 1)
        CriterionValues[CriteriaCount] = 0;
}

void TDataClass::FillCriteriaRows(tpResultMatrix& scores)
{
    const int half = CriteriaCount / 2;
    if (CriterionPresent[1]) {
        ParseCriteria();
        for (int p = 1; p <= CriteriaCount; ++p) {
            if (!CriterionPresent[p])
                CriterionValues[p] = MissingMark;
            if (2 * p <= CriteriaCount)
                scores[AnswerLevelRow][p] = CriterionValues[p];
            else
                scores[DifferentiationRow][p - half] = CriterionValues[p];
        }
    }
    // Age and time of measurement take the places of the last two criteria.
    if (half >= 1) {
        const float measured = DecimalYear(PersData.DoI);
        scores[DifferentiationRow][half - 1] = float(static_cast<long double>(measured) - DecimalYear(PersData.DoB));
        scores[DifferentiationRow][half] = measured;
    }
}

void TDataClass::FillQuestionnaireRows(tpResultMatrix& scores)
{
    for (const TQuestionnaireRows& place : QuestionnaireRows) {
        TZAClass& table = *Questionnaires[place.Kind];
        table.Validate();
        for (int k = 0; k < place.RowCount; ++k) {
            const int column = place.FirstColumn + k;
            CopyTableValue(table, k, 0, scores[place.FirstValueRow][column]);
            CopyTableValue(table, k, 1, scores[place.SecondValueRow][column]);
        }
    }
    TZAClass& fast = *Questionnaires[FastKind];
    fast.Validate();
    for (int k = 0; k < FastRows; ++k)
        CopyTableValue(fast, k, 0, scores[FastFirstRow + k / FastMeasures][1 + k % FastMeasures]);
}

void TDataClass::FillFreeCriteriaRows(tpResultMatrix& scores)
{
    TZAZusatzClass& table = FreeCriteria();
    table.Validate();
    const int width = LastResultColumn + 1;
    for (int k = 0; k < Options.FreeSlotCount; ++k) {
        const int row = FirstQuestionnaireRow + k / width;
        if (row >= ResultRows)
            break;
        CopyTableValue(table, k, 0, scores[row][k % width]);
    }
}

bool TDataClass::AnyAdditionalCell(const tpResultMatrix& scores) const
{
    for (int row = FirstQuestionnaireRow; row <= LastResultRow; ++row)
        for (int col = 0; col <= LastResultColumn; ++col)
            if (scores[row][col] != MissingMark)
                return true;
    return false;
}
