#include "session/Session.h"

TSession::TSession(bool readOptions)
{
    if (readOptions)
        Options.ReadOptions();
    Data = std::make_unique<TDataClass>(Options);
    Options.ComputeDimensionCharacters();
    Report = std::make_unique<TReportClass>(Options);
}

TSession::~TSession() = default;

void TSession::OpenCase(const QString& fileName, TErrorListClass* errors) { Data->LoadCase(fileName, errors); }

void TSession::OpenAndScoreCase(const QString& fileName, TErrorListClass* errors)
{
    OpenCase(fileName, errors);
    Data->ScoreCase();
}

QString TSession::ProposeCaseNumber() const
{
    const int highest = Data->HighestCaseNumber();
    if (highest > 998)
        return QStringLiteral("---");
    return QStringLiteral("%1").arg(highest + 1, 3, 10, QLatin1Char('0'));
}

void TSession::ApplyFilterChoices(const TFilterChoices& choices)
{
    TFilterClass& filter = *Data->Filter;
    // Checked before anything changes, so a refused choice leaves the filter whole.
    for (const int n : choices.Criteria)
        if (n < 0 || n >= int(filter.CriteriaSelection.size()))
            throw EMerlaError(QStringLiteral("Kriterium %1 gibt es nicht (0..30).").arg(n));
    for (const int k : choices.Questionnaires)
        if (k < 0 || k >= int(filter.QuestionnaireSelection.size()))
            throw EMerlaError(QStringLiteral("Zusatzangabe %1 gibt es nicht (0..%2).")
                                  .arg(k)
                                  .arg(filter.QuestionnaireSelection.size() - 1));

    filter.Active = choices.Active;
    filter.Pattern = choices.Pattern;
    filter.CheckAnswers = choices.CheckAnswers;
    filter.CheckCriteria = choices.CheckCriteria;
    filter.CriteriaSelection.fill(false);
    for (const int n : choices.Criteria)
        filter.CriteriaSelection[n] = true;
    filter.CheckQuestionnaires = choices.CheckQuestionnaires;
    std::fill(filter.QuestionnaireSelection.begin(), filter.QuestionnaireSelection.end(), false);
    for (const int k : choices.Questionnaires)
        filter.QuestionnaireSelection[k] = true;
}

bool TSession::ChangeDataDirectory(const QString& directory)
{
    if (directory == GetDataDirectory())
        return false;
    SetDataDirectory(directory);
    Options.DeriveDirectories();
    Data->ApplyOptions();
    Data->ClearCase();
    return true;
}

void TSession::ReloadOptions()
{
    Options.LoadDefaults();
    Options.ReadOptions();
    Options.ComputeDimensionCharacters();
    Data->ApplyOptions();
}
