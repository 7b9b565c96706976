/*
 * Chooses the case files of a group evaluation and loads them. SelectCaseFiles lists names through
 * the catalogue filter when it checks contents, otherwise by a name pattern. VisitCases loads each
 * selected file into one reused case object and judges readability from the error entries that
 * load added. It scores the case, then hands it to the visitor. The remaining functions read
 * header fields and case contents for the exports and analyses.
 */
#include "group/GroupCases.h"

#include "case/PersDatIndex.h"

#include <optional>

namespace {

// The problems after which a case's values cannot be trusted: the header or
// an answer line is unusable, or the file could not be read at all.
bool MakesUnreadable(const QString& entry)
{
    // Any new error entry containing one of these texts marks the case as unreadable.
    static const QStringList markers = {QStringLiteral(" -> Dateikopf lesen: "),
                                        QStringLiteral(" -> Funktion LoadFile: "), QStringLiteral(" -> Item in Sit"),
                                        QStringLiteral(" -> Fehler beim Laden des Falles: ")};
    for (const QString& marker : markers)
        if (entry.contains(marker))
            return true;
    return false;
}

bool HasContentChecks(const TFilterClass& filter)
{
    // Only an active filter with answer, criterion or questionnaire checks needs the cases loaded
    // to select.
    return filter.Active && (filter.CheckAnswers || filter.CheckCriteria || filter.CheckQuestionnaires);
}

}  // namespace

QStringList SelectCaseFiles(TDataClass& data, TErrorListClass& errors)
{
    const TFilterClass& filter = *data.Filter;
    if (HasContentChecks(filter)) {
        TCaseListItems items;
        data.ListCases(items, errors);
        QStringList names;
        names.reserve(items.size());
        for (const TCaseListItem& item : items)
            names.append(item.Caption);
        return names;
    }
    // Without a content check the filter is a name pattern only, and the
    // headers the listing would read are read again when the cases load.
    const QString pattern = filter.Active && !filter.Pattern.trimmed().isEmpty() ? filter.Pattern : QStringLiteral("*");
    // A blank or inactive pattern selects every ".itm" file of the data directory.
    return ListFiles(data.DataDirectory, {pattern + QStringLiteral(".itm")});
}

TGroupRun SelectGroupRun(TOptionsClass& options, const TFilterClass* filter)
{
    TDataClass data(options);
    // The given filter is copied into the case object and switched on, even if it was off.
    if (filter) {
        data.Filter->Assign(*filter);
        data.Filter->Active = true;
    }
    TGroupRun run;
    run.Selected = SelectCaseFiles(data, run.Errors);
    return run;
}

TErrorListClass UnreadableErrors(const TGroupRun& run)
{
    TErrorListClass errors;
    // An entry belongs to a left-out file when it starts with that name followed by " -> ".
    for (const QString& entry : run.Errors)
        for (const QString& name : run.Unreadable)
            if (entry.startsWith(name + QStringLiteral(" -> ")))
                errors.append(entry);
    // A filter that checks contents has read the cases once already.
    errors.removeDuplicates();
    return errors;
}

bool LoadGroupCase(TDataClass& data, const QString& fileName, TErrorListClass& errors)
{
    // Only entries added by this load are checked, since errors collects over the whole run.
    const qsizetype before = errors.size();
    data.LoadCase(fileName, &errors);
    for (qsizetype n = before; n < errors.size(); ++n)
        if (MakesUnreadable(errors[n]))
            return false;
    // Scoring runs only for a case that loaded without such an entry.
    data.ScoreCase();
    return true;
}

void VisitCases(TOptionsClass& options, TGroupRun& run, const std::function<void(TDataClass&)>& visit)
{
    // One case object serves every file: visit gets the same object each time, reloaded with the
    // next case.
    TDataClass data(options);
    // The scope object lives for the whole loop over the selected files.
    TPersDatIndexScope persDatIndex(data.DataDirectory);
    for (const QString& name : run.Selected) {
        if (!LoadGroupCase(data, name, run.Errors)) {
            run.Unreadable.append(name);
            continue;
        }
        visit(data);
    }
}

bool CaseAge(const tpPersData& header, float& age)
{
    // Bit 1 of the header state: birth date unreadable, bit 0: test date.
    if (header.HeaderState != 0 || header.DoB <= 0 || header.DoI <= 0)
        return false;
    // Both decimal years are subtracted in long double before the result is narrowed to float.
    age = float(static_cast<long double>(DateToDecimalYear(DaysToDate(header.DoI)))
                - DateToDecimalYear(DaysToDate(header.DoB)));
    return true;
}

QDate TestDate(const tpPersData& header)
{
    // Only bit 0 (test date) matters here; an unreadable birth date still gives a test date.
    if ((header.HeaderState & 1) != 0 || header.DoI <= 0)
        return QDate();
    return DaysToDate(header.DoI);
}

QString GenderCode(const tpPersData& header)
{
    // 1 gives "m", 2 gives "w"; any other code gives an empty string.
    switch (header.Gender) {
    case 1: return QStringLiteral("m");
    case 2: return QStringLiteral("w");
    default: return QString();
    }
}

QList<int> KindsInUse(const TOptionsClass& options)
{
    if (options.FreeSlotsEnabled)
        return {0};
    return {1, 2, 3, 4, 5, 6, 7};
}

bool HoldsQuestionnaire(const TDataClass& data, int kind)
{
    // A cell with only white space does not count as an entry.
    for (const auto& row : data.Questionnaire(kind).Texts)
        for (const QString& cell : row)
            if (!cell.trimmed().isEmpty())
                return true;
    return false;
}

bool HoldsBiographicalData(const TDataClass& data)
{
    // Criteria are numbered from 1 to StoredCriteria.
    for (int n = 1; n <= StoredCriteria; ++n)
        if (data.CriterionPresent[n])
            return true;
    return false;
}
