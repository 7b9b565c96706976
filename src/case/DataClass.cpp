/*
 * Holds the open case and its basic handling. The constructor fills the criterion tables, creates
 * one questionnaire table for each kind 0..7 and the filter, then ApplyOptions copies the settings
 * into the case, holding each count to its array's capacity. ClearCase resets answers, criteria
 * and questionnaires; AnswersComplete and the sign convention walk only the situations, dimensions
 * and items in force. Small helpers read the case number, person key and gender from a file name,
 * and the questionnaire accessors check the kind before indexing the tables, raising EMerlaError
 * outside 0..7.
 */
#include "case/DataClass.h"

#include "case/CaseCatalogue.h"
#include "extra/ZAClass.h"
#include "extra/ZAZusatzClass.h"

#include <algorithm>
#include <cstdlib>

TDataClass::TDataClass(TOptionsClass& options) : Options(options)
{
    // Numbers are written and read through Qt's locale-free conversions, so
    // the point is the decimal separator without touching the process locale.
    for (int s = 1; s <= MaxSituations; ++s)
        SituationLetters[s] = SituationLetter(s);
    Criminal = options.Criminal;
    FillCriterionTables();
    for (int kind = 0; kind < QuestionnaireKinds; ++kind)
        Questionnaires[kind] = CreateZA(kind, options);
    Filter = std::make_unique<TFilterClass>(options);
    // ApplyOptions comes last because it calls Filter->AdjustToOptions and FreeCriteria, which
    // reads Questionnaires[0], so both must already exist.
    ApplyOptions();
}

TDataClass::~TDataClass() = default;

void TDataClass::ApplyOptions()
{
    // The counts index the fixed arrays of the case, so they are held to
    // their capacities whatever the settings say.
    CurrentDimensionCount = std::clamp(Options.DimensionCount, 0, MaxDimensions);
    SituationCount = std::clamp<int>(Options.SituationCount, 0, MaxSituations);
    CurrentItemCount = std::clamp(Options.ItemCount, 0, MaxItems);
    CriteriaCount = std::clamp<int>(Options.CriteriaCount, 0, MaxCriteria);
    // The last row and column are indices, so they are held to 0..ResultRows-1 and
    // 0..ResultColumns-1 rather than to a count.
    LastResultRow = std::clamp<std::int8_t>(Options.LastResultRow, 0, ResultRows - 1);
    LastResultColumn = std::clamp<std::int8_t>(Options.LastResultColumn, 0, ResultColumns - 1);
    StrengthWeaknessFactor = Options.StrengthWeaknessFactor;
    SituationTexts = Options.SituationTexts;
    SituationShorts = Options.SituationShorts;
    ItemTexts = Options.ItemTexts;
    DimensionShorts = Options.DimensionShorts;
    ItemIsResource = Options.ItemIsResource;
    DataDirectory = Options.DataDir;
    MissingMark = Options.MissingMark;
    Bipolar = Options.Bipolar;
    Criminal = Options.Criminal;
    Filter->AdjustToOptions();
    FreeCriteria().LoadCriteria(Options);
}

void TDataClass::ClearCase()
{
    for (auto& situation : Answers)
        for (auto& dimension : situation)
            dimension.fill(NotAnswered);
    // Criterion arrays are indexed 1..MaxCriteria; index 0 stays unused and is not touched.
    for (int n = 1; n <= MaxCriteria; ++n) {
        // The text keeps its buffer for the next case's criterion.
        if (!CriterionTexts[n].isEmpty())
            CriterionTexts[n].truncate(0);
        CriterionValues[n] = 0;
        CriterionPresent[n] = false;
    }
    for (const auto& table : Questionnaires)
        table->Clear();
}

bool TDataClass::AnswersComplete() const
{
    for (int s = 1; s <= SituationCount; ++s)
        for (int d = 1; d <= CurrentDimensionCount; ++d)
            for (int i = 1; i <= CurrentItemCount; ++i)
                if (Answers[s][d][i] == NotAnswered)
                    return false;
    return true;
}

tpAnswers TDataClass::AnswersAsStored() const
{
    // The copy is changed, so Answers keeps the signs it has.
    tpAnswers stored = Answers;
    SignAsStored(stored);
    return stored;
}

void TDataClass::SignAsStored(tpAnswers& answers) const
{
    for (int s = 1; s <= SituationCount; ++s)
        for (int d = 1; d <= CurrentDimensionCount; ++d)
            for (int i = 1; i <= CurrentItemCount; ++i) {
                // Answers are read as -127..127, so the absolute value fits.
                const int a = std::abs(int(answers[s][d][i]));
                // The result does not depend on the sign an answer comes in: with Bipolar, a
                // deficit item's 3 or -3 both become -3 and a resource item's become 3. Applying
                // the convention twice therefore changes nothing, and NotAnswered is never
                // negated.
                const bool negate = Bipolar && ItemIsResource[d][i] == 0 && a != NotAnswered;
                answers[s][d][i] = std::int8_t(negate ? -a : a);
            }
}

// In place: every case loaded and scored passes here twice.
void TDataClass::ApplySignConvention() { SignAsStored(Answers); }

QString TDataClass::CaseSummary() const
{
    const QString& name = PersData.FileName;
    // Only the last dot ends the name: "012mA.b.itm" shows as "012mA.b", and a name without a dot
    // is shown whole.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return PersData.LastName + QStringLiteral(", ") + PersData.FirstName + QStringLiteral("\t\tDatensatz: ")
           + (dot < 0 ? name : name.left(dot)) + QStringLiteral("\r\nGeboren am: ")
           + FormatDate(DaysToDate(PersData.DoB)) + QStringLiteral("\tInterview vom: ")
           + FormatDate(DaysToDate(PersData.DoI));
}

QString TDataClass::CaseNumberOf(const QString& fileName) const
{
    // A name shorter than three characters is returned whole.
    return (fileName.isEmpty() ? PersData.FileName : fileName).left(3);
}

QString TDataClass::PersonKeyOf(const QString& fileName) const
{
    return (fileName.isEmpty() ? PersData.FileName : fileName).left(4);
}

std::uint8_t TDataClass::GenderOf(const QString& fileName)
{
    // Names of fewer than four characters give 0 (unknown); the letter is compared
    // case-insensitively, so "012M" gives 1 and "012w" gives 2.
    if (fileName.size() < 4)
        return 0;
    const QChar letter = fileName.at(3).toLower();
    if (letter == QLatin1Char('m'))
        return 1;
    if (letter == QLatin1Char('w'))
        return 2;
    return 0;
}

int TDataClass::SplitText(const QString& text, QChar separator, QStringList& parts)
{
    // Empty parts are kept, so "a§§b" gives three parts and returns 2; an empty text gives one
    // empty part and returns 0.
    parts = text.split(separator, Qt::KeepEmptyParts);
    return int(parts.size()) - 1;
}

// --- additional questionnaires ----------------------------------------------

TZAClass& TDataClass::Questionnaire(int kind) const
{
    CheckKind(kind, "Questionnaire");
    return *Questionnaires[kind];
}

TZAZusatzClass& TDataClass::FreeCriteria() const { return static_cast<TZAZusatzClass&>(*Questionnaires[0]); }

void TDataClass::CheckKind(int kind, const char* operation) const
{
    if (kind < 0 || kind >= QuestionnaireKinds)
        throw EMerlaError(QStringLiteral("TDataClass.%1 : Wrong clZA type!").arg(QLatin1String(operation)));
}

void TDataClass::getZaData(TZAClass& table) const
{
    CheckKind(table.Kind, "getZaData");
    // The copy runs from the case's table of that kind into the caller's table.
    table.CopyFrom(*Questionnaires[table.Kind]);
}

void TDataClass::setZaData(const TZAClass& table)
{
    CheckKind(table.Kind, "setZaData");
    Questionnaires[table.Kind]->CopyFrom(table);
}

void TDataClass::AddQuestionnaire(TZAClass& table)
{
    // The table is stored in the case first; its text is appended to the case file only when
    // WriteText returns a non-empty block.
    setZaData(table);
    const QString block = table.WriteText();
    if (!block.isEmpty())
        AppendText(block);
}
