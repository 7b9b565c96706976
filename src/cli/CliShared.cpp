/*
 * Holds the argument checks and the filter and listing setup shared by the tool's commands.
 * AllowOnly and ParseNumberList raise EUsageError. ApplyListingOptions sets whether the catalogue
 * is used and then calls ApplyFilterOptions. That builds TFilterChoices from the options and turns
 * a refusal by the session into a usage error. SelectGroupCases applies both before selecting case
 * files. SetRunReport adds unreadable cases and deduplicated read errors to a command's document.
 */
#include "cli/CliShared.h"

void AllowOnly(const TArguments& arguments, const QStringList& allowed, int positionalCount)
{
    for (const auto& [option, values] : arguments.Values)
        if (!allowed.contains(option))
            throw EUsageError(QStringLiteral("Option %1 passt nicht zu diesem Befehl.").arg(option));
    for (const QString& flag : arguments.Flags)
        if (!allowed.contains(flag))
            throw EUsageError(QStringLiteral("Option %1 passt nicht zu diesem Befehl.").arg(flag));
    // A negative count skips the check on positional arguments.
    if (positionalCount >= 0 && arguments.Positional.size() != positionalCount)
        throw EUsageError(QStringLiteral("Falsche Zahl von Argumenten."));
}

QList<int> ParseNumberList(const QString& text, const QString& option)
{
    QList<int> numbers;
    // Empty parts are skipped and each part is trimmed. "1,, 2" gives 1 and 2; an empty text gives
    // an empty list.
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        if (!ok)
            throw EUsageError(QStringLiteral("%1 erwartet Zahlen, durch Kommas getrennt.").arg(option));
        numbers.append(number);
    }
    return numbers;
}

const QStringList FilterOptions = {"--pattern", "--check-answers", "--check-criteria", "--check-questionnaires"};
const QStringList ListingOptions = QStringList{"--no-cache"} + FilterOptions;

void ApplyFilterOptions(TCliSession& session, const TArguments& arguments)
{
    TFilterChoices choices;
    // The filter is active as soon as any of its four options is given, even with an empty value.
    choices.Active = arguments.Has("--pattern") || arguments.Has("--check-answers") || arguments.Has("--check-criteria")
                     || arguments.Has("--check-questionnaires");
    choices.Pattern = arguments.Has("--pattern") ? arguments.Value("--pattern") : QString();
    choices.CheckAnswers = arguments.Has("--check-answers");
    choices.CheckCriteria = arguments.Has("--check-criteria");
    if (choices.CheckCriteria)
        choices.Criteria = ParseNumberList(arguments.Value("--check-criteria"), "--check-criteria");
    choices.CheckQuestionnaires = arguments.Has("--check-questionnaires");
    if (choices.CheckQuestionnaires)
        choices.Questionnaires = ParseNumberList(arguments.Value("--check-questionnaires"), "--check-questionnaires");
    try {
        session.ApplyFilterChoices(choices);
    } catch (const EMerlaError& refused) {
        throw EUsageError(refused.Message());
    }
}

void ApplyListingOptions(TCliSession& session, const TArguments& arguments)
{
    session.Data->UseCatalogue = !arguments.Has("--no-cache");
    ApplyFilterOptions(session, arguments);
}

TGroupRun SelectGroupCases(TCliSession& session, const TArguments& arguments)
{
    ApplyListingOptions(session, arguments);
    TGroupRun run;
    run.Selected = SelectCaseFiles(*session.Data, run.Errors);
    return run;
}

void SetRunReport(TJson& document, TCliSession& session, const TGroupRun& run)
{
    // A filter that checks contents has read the cases once already.
    TErrorListClass errors = run.Errors;
    // Duplicates are dropped before both the document and the error file receive the list.
    errors.removeDuplicates();
    document.Set("unreadable", JsonTextArray(run.Unreadable));
    document.Set("errors", JsonTextArray(errors));
    session.Report(errors);
}
