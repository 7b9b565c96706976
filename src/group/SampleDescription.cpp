/*
 * Accumulates a description of a sample of cases in one pass. The constructor lists the
 * questionnaire kinds in use, each with a cleaned title and a zero count. Add counts each case by
 * gender, completeness, biographical data and the questionnaires it holds; it also keeps the
 * earliest and latest valid testing date and a running mean and sum of squared deviations of age
 * (Welford's method). Age turns those sums into a summary, and TableRows renders all counts as
 * German label/value rows. DescribeSample feeds each case VisitCases hands over through Add.
 */
#include "group/SampleDescription.h"

#include "extra/ZAClass.h"
#include "group/ExportTable.h"

#include <algorithm>
#include <cmath>

namespace {

QString Decimal(double value, int decimals)
{
    // Fixed-point text with a decimal comma, for example 12.36 with one decimal becomes "12,4".
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

}  // namespace

TSampleDescription::TSampleDescription(const TOptionsClass& options)
{
    for (const int kind : KindsInUse(options)) {
        const std::unique_ptr<TZAClass> table = CreateZA(kind, options);
        // Trims, drops one trailing colon and trims again, so a title like "Depression :" ends up
        // as "Depression".
        QString title = table->Title.trimmed();
        if (title.endsWith(QLatin1Char(':')))
            title.chop(1);
        Questionnaires.push_back({kind, TExportTable::KindCode(kind), title.trimmed(), 0});
    }
}

void TSampleDescription::Add(const TDataClass& data)
{
    ++N;
    // Only codes 1 and 2 count as a known gender; any other value, including 0, goes to
    // GenderUnknown.
    switch (data.PersData.Gender) {
    case 1: ++Male; break;
    case 2: ++Female; break;
    default: ++GenderUnknown;
    }
    if (data.AnswersComplete())
        ++Complete;
    else
        ++Incomplete;
    if (HoldsBiographicalData(data))
        ++WithBiographicalData;
    for (TKindCount& kind : Questionnaires)
        if (HoldsQuestionnaire(data, kind.Kind))
            ++kind.Cases;
    // Cases without a valid date are skipped; the first valid date sets both ends, so FirstTest
    // and LastTest are either both valid or both not.
    const QDate tested = TestDate(data.PersData);
    if (tested.isValid()) {
        if (!FirstTest.isValid() || tested < FirstTest)
            FirstTest = tested;
        if (!LastTest.isValid() || tested > LastTest)
            LastTest = tested;
    }
    float age = 0;
    if (CaseAge(data.PersData, age)) {
        ++AgeCount;
        // Welford update, no stored ages: ages 10 and 14 give mean 10, M2 0, then delta 4, mean
        // 12, M2 0 + 4 * (14 - 12) = 8.
        const long double delta = age - AgeMean;
        AgeMean += delta / AgeCount;
        AgeM2 += delta * (age - AgeMean);
        // The first age sets min and max outright, so the initial 0 never takes part in the
        // comparison.
        AgeMin = AgeCount == 1 ? age : std::min(AgeMin, age);
        AgeMax = AgeCount == 1 ? age : std::max(AgeMax, age);
    }
}

std::optional<TAgeSummary> TSampleDescription::Age() const
{
    if (AgeCount == 0)
        return std::nullopt;
    TAgeSummary age;
    age.N = AgeCount;
    age.Mean = double(AgeMean);
    // With a single age Sd stays empty; for the ages 10 and 14 above it is sqrt(8 / 1), about
    // 2.83.
    if (AgeCount >= 2)
        age.Sd = double(std::sqrt(AgeM2 / (AgeCount - 1)));
    age.Min = AgeMin;
    age.Max = AgeMax;
    return age;
}

QList<QPair<QString, QString>> TSampleDescription::TableRows() const
{
    QList<QPair<QString, QString>> rows;
    rows << qMakePair(QStringLiteral("Anzahl der Fälle (n)"), QString::number(N));
    rows << qMakePair(QStringLiteral("männlich"), QString::number(Male));
    rows << qMakePair(QStringLiteral("weiblich"), QString::number(Female));
    // The row for unknown gender only appears when such cases exist; the male and female rows
    // always appear, even at 0.
    if (GenderUnknown > 0)
        rows << qMakePair(QStringLiteral("Geschlecht unbekannt"), QString::number(GenderUnknown));
    if (const std::optional<TAgeSummary> age = Age()) {
        rows << qMakePair(QStringLiteral("Alter bei der Testung: Mittelwert"), Decimal(age->Mean, 1));
        rows << qMakePair(QStringLiteral("Alter bei der Testung: Standardabweichung"),
                          age->Sd ? Decimal(*age->Sd, 1) : QStringLiteral("-"));
        rows << qMakePair(QStringLiteral("Alter bei der Testung: Minimum - Maximum"),
                          Decimal(age->Min, 1) + QStringLiteral(" - ") + Decimal(age->Max, 1));
        // Counts cases for which no age could be derived, as the difference between all cases and
        // those with an age.
        if (age->N < N)
            rows << qMakePair(QStringLiteral("Alter unbekannt"), QString::number(N - age->N));
    } else {
        rows << qMakePair(QStringLiteral("Alter bei der Testung"), QStringLiteral("unbekannt"));
    }
    // LastTest is only read when FirstTest is valid, which Add guarantees makes it valid too.
    rows << qMakePair(QStringLiteral("Testungen vom - bis"),
                      FirstTest.isValid() ? FormatDate(FirstTest) + QStringLiteral(" - ") + FormatDate(LastTest)
                                          : QStringLiteral("unbekannt"));
    rows << qMakePair(QStringLiteral("vollständig beantwortet"), QString::number(Complete));
    rows << qMakePair(QStringLiteral("mit fehlenden Antworten"), QString::number(Incomplete));
    rows << qMakePair(QStringLiteral("mit biographischen Angaben"), QString::number(WithBiographicalData));
    for (const TKindCount& kind : Questionnaires)
        rows << qMakePair(QStringLiteral("mit ") + kind.Title, QString::number(kind.Cases));
    return rows;
}

TSampleDescription DescribeSample(TOptionsClass& options, TGroupRun& run)
{
    TSampleDescription description(options);
    VisitCases(options, run, [&](TDataClass& data) { description.Add(data); });
    return description;
}
