/*
 * Turns the grouping text into a TGroupingChoice, then puts each loaded case into a group through
 * TCaseGrouping. The constructor fixes the labels for gender, age, equality and threshold
 * groupings. For filters, it runs each filter once and keeps the file names it selects. GroupOf is
 * called for each case; for the plain values of a criterion it creates groups and labels as new
 * values turn up. So Finish must follow the last GroupOf: it sorts those labels and tells callers
 * where each first-seen group index ended up.
 */
#include "group/CaseGrouping.h"

#include "group/AnalysisTable.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Up to ten significant digits, with a comma for the point: 2.5 becomes "2,5".
QString Number(double value) { return QString::number(value, 'g', 10).replace(QLatin1Char('.'), QLatin1Char(',')); }

// The text is trimmed first, and value is only written on success, so callers see their initial
// value after a failure.
bool ReadNumber(const QString& text, double& value)
{
    long double number = 0;
    if (!ParseDecimal(text.trimmed(), number))
        return false;
    value = double(number);
    return true;
}

// A TDataClass is built only to read the criterion names; an empty name falls back to "Kriterium
// N".
QString CriterionLabel(TOptionsClass& options, int criterion)
{
    TDataClass names(options);
    const QString name = names.CriterionNames[criterion];
    return name.isEmpty() ? QStringLiteral("Kriterium %1").arg(criterion) : name;
}

// n bounds give n+1 labels, matching DefinedGroups. Bounds 18,30 give "unter 18 Jahre", "18 bis
// unter 30 Jahre" and "30 Jahre und älter". first() and last() need at least one bound.
QStringList AgeBandLabels(const QList<double>& bounds)
{
    QStringList labels;
    labels << QStringLiteral("unter %1 Jahre").arg(Number(bounds.first()));
    for (qsizetype n = 1; n < bounds.size(); ++n)
        labels << QStringLiteral("%1 bis unter %2 Jahre").arg(Number(bounds[n - 1]), Number(bounds[n]));
    labels << QStringLiteral("%1 Jahre und älter").arg(Number(bounds.last()));
    return labels;
}

[[noreturn]] void RefuseGrouping(const QString& text)
{
    throw EMerlaError(QStringLiteral("Unbekannte Gruppierung \"%1\". Möglich sind gender, criterion:N, "
                                     "criterion:N=WERT, criterion:N>=SCHWELLE, age:GRENZEN (z. B. age:18,30,50) "
                                     "und filters.")
                          .arg(text));
}

TGroupingChoice ParseCriterionGrouping(const QString& text)
{
    // The ">=" alternative is tried before "=". A bare "criterion:N" keeps the Values rule.
    // "criterion:3=" does not match because the value needs at least one character, so it is
    // refused.
    static const QRegularExpression pattern(QStringLiteral("^criterion:(\\d+)(?:(>=|=)(.+))?$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        RefuseGrouping(text);
    TGroupingChoice choice;
    choice.Kind = TGroupingKind::Criterion;
    choice.Criterion = match.captured(1).toInt();
    // toInt yields 0 for a digit string too long for an int, so such input is rejected here as
    // below 1.
    if (choice.Criterion < 1 || choice.Criterion > StoredCriteria)
        throw EMerlaError(
            QStringLiteral("Kriterium %1 gibt es nicht (1 bis %2).").arg(match.captured(1)).arg(StoredCriteria));
    if (match.captured(2) == QLatin1String("=")) {
        choice.Rule = TCriterionRule::Equals;
        choice.Value = match.captured(3).trimmed();
    } else if (match.captured(2) == QLatin1String(">=")) {
        choice.Rule = TCriterionRule::AtLeast;
        if (!ReadNumber(match.captured(3), choice.Threshold))
            throw EMerlaError(QStringLiteral("Die Schwelle \"%1\" ist keine Zahl.").arg(match.captured(3)));
    }
    return choice;
}

TGroupingChoice ParseAgeGrouping(const QString& bands)
{
    TGroupingChoice choice;
    choice.Kind = TGroupingKind::Age;
    // Splitting an empty text still yields one empty part, which fails ReadNumber, so a parsed
    // choice never has an empty bound list.
    for (const QString& part : bands.split(QLatin1Char(','))) {
        double bound = 0;
        // Bounds must rise strictly: "18,18" or "30,18" throws.
        if (!ReadNumber(part, bound) || (!choice.AgeBounds.isEmpty() && bound <= choice.AgeBounds.last()))
            throw EMerlaError(QStringLiteral("Die Altersgrenzen \"%1\" sind keine aufsteigenden Zahlen "
                                             "(z. B. age:18,30,50).")
                                  .arg(bands));
        choice.AgeBounds << bound;
    }
    return choice;
}

}  // namespace

int TGroupingChoice::DefinedGroups() const
{
    switch (Kind) {
    case TGroupingKind::Gender: return 2;
    // With the Values rule the number of groups depends on which values the cases hold.
    case TGroupingKind::Criterion: return Rule == TCriterionRule::Values ? 0 : 2;
    case TGroupingKind::Age: return int(AgeBounds.size()) + 1;
    case TGroupingKind::Filters: return int(Filters.size());
    }
    return 0;
}

std::shared_ptr<TFilterClass> PatternFilter(TOptionsClass& options, const QString& pattern)
{
    auto filter = std::make_shared<TFilterClass>(options);
    filter->AdjustToOptions();
    filter->Active = true;
    filter->Pattern = pattern;
    return filter;
}

TGroupingChoice ParseGrouping(TOptionsClass& options, const QString& text, const QStringList& filterPatterns)
{
    // This is checked before anything else, so "gender" given together with patterns fails even
    // though "gender" alone is valid.
    if (text != QLatin1String("filters") && !filterPatterns.isEmpty())
        throw EMerlaError(QStringLiteral("Filtermuster (--group) gehören zur Gruppierung \"filters\"."));
    if (text == QLatin1String("gender")) {
        TGroupingChoice choice;
        choice.Kind = TGroupingKind::Gender;
        return choice;
    }
    if (text.startsWith(QLatin1String("criterion:")))
        return ParseCriterionGrouping(text);
    if (text.startsWith(QLatin1String("age:")))
        return ParseAgeGrouping(text.mid(4));
    if (text != QLatin1String("filters"))
        RefuseGrouping(text);
    // A single filter would leave only one group to compare.
    if (filterPatterns.size() < 2)
        throw EMerlaError(
            QStringLiteral("Die Gruppierung nach Filtern braucht mindestens zwei Filter (--group MUSTER)."));
    TGroupingChoice choice;
    choice.Kind = TGroupingKind::Filters;
    for (const QString& pattern : filterPatterns)
        choice.Filters.push_back({QStringLiteral("Filter %1").arg(pattern), PatternFilter(options, pattern)});
    return choice;
}

// --- assignment --------------------------------------------------------------------------

TCaseGrouping::TCaseGrouping(TOptionsClass& options, const TGroupingChoice& choice) : Choice(choice)
{
    // With the Values rule GroupLabels starts empty and grows inside CriterionGroup.
    switch (Choice.Kind) {
    case TGroupingKind::Gender: GroupLabels = {QStringLiteral("männlich"), QStringLiteral("weiblich")}; break;
    case TGroupingKind::Age: GroupLabels = AgeBandLabels(Choice.AgeBounds); break;
    case TGroupingKind::Criterion:
        CriterionName = CriterionLabel(options, Choice.Criterion);
        if (Choice.Rule == TCriterionRule::Equals)
            GroupLabels = {QStringLiteral("%1 = %2").arg(CriterionName, Choice.Value),
                           QStringLiteral("%1 ≠ %2").arg(CriterionName, Choice.Value)};
        else if (Choice.Rule == TCriterionRule::AtLeast)
            GroupLabels = {QStringLiteral("%1 < %2").arg(CriterionName, Number(Choice.Threshold)),
                           QStringLiteral("%1 ≥ %2").arg(CriterionName, Number(Choice.Threshold))};
        break;
    case TGroupingKind::Filters:
        for (const TGroupFilter& group : Choice.Filters) {
            GroupLabels << group.Label;
            // Each filter gets a fresh TDataClass whose filter is a copy of the group's, forced
            // active. Selection errors go into a local list and are dropped.
            TDataClass data(options);
            data.Filter->Assign(*group.Filter);
            data.Filter->Active = true;
            TErrorListClass errors;
            const QStringList names = SelectCaseFiles(data, errors);
            FilterMembers.emplace_back(names.begin(), names.end());
        }
        break;
    }
}

QString TCaseGrouping::Description() const
{
    switch (Choice.Kind) {
    case TGroupingKind::Gender: return QStringLiteral("nach Geschlecht");
    case TGroupingKind::Criterion: return QStringLiteral("nach %1").arg(CriterionName);
    case TGroupingKind::Age: return QStringLiteral("nach Altersgruppen");
    case TGroupingKind::Filters: return QStringLiteral("nach Filtern");
    }
    return QString();
}

// Gender codes 1 and 2 become groups 0 and 1; any other code means no group.
int TCaseGrouping::GroupOf(const TDataClass& data)
{
    switch (Choice.Kind) {
    case TGroupingKind::Gender: {
        const int gender = data.PersData.Gender;
        return gender == 1 || gender == 2 ? gender - 1 : -1;
    }
    case TGroupingKind::Age: {
        float age = 0;
        if (!CaseAge(data.PersData, age))
            return -1;
        // upper_bound finds the first bound above the age, so an age equal to a bound falls in the
        // band above it. With bounds 18,30,50, age 30 gives index 2 ("30 bis unter 50 Jahre"),
        // 17.5 gives 0 and 50 gives 3.
        const auto band = std::upper_bound(Choice.AgeBounds.begin(), Choice.AgeBounds.end(), double(age));
        return int(band - Choice.AgeBounds.begin());
    }
    case TGroupingKind::Criterion: return CriterionGroup(data);
    case TGroupingKind::Filters: return FilterGroup(data.PersData.FileName);
    }
    return -1;
}

int TCaseGrouping::CriterionGroup(const TDataClass& data)
{
    const int n = Choice.Criterion;
    // An absent criterion or a blank text leaves the case in no group for every rule.
    if (!data.CriterionPresent[n])
        return -1;
    const QString text = data.CriterionTexts[n].trimmed();
    if (text.isEmpty())
        return -1;
    double value = 0;
    const bool numeric = ReadNumber(text, value);
    switch (Choice.Rule) {
    case TCriterionRule::Equals: {
        double wanted = 0;
        // The values are compared as numbers only when both texts read as numbers, so "2.0" equals
        // "2". Otherwise they are compared as text, ignoring case. Group 0 is the "=" label and
        // group 1 the "≠" label.
        if (numeric && ReadNumber(Choice.Value, wanted))
            return value == wanted ? 0 : 1;
        return text.compare(Choice.Value, Qt::CaseInsensitive) == 0 ? 0 : 1;
    }
    case TCriterionRule::AtLeast:
        // A text that is no number cannot be set against the threshold. Group 1 is the "≥" label,
        // so a value equal to the threshold lands there.
        if (!numeric)
            return -1;
        return value >= Choice.Threshold ? 1 : 0;
    case TCriterionRule::Values: break;
    }
    // An unseen key gets the next index, equal to the current label count, and its label is
    // appended, so index and label position agree until Finish.
    const auto add = [&](auto& groups, const auto& key, const QString& shown) {
        const auto found = groups.find(key);
        if (found != groups.end())
            return found->second;
        const int group = int(GroupLabels.size());
        groups.emplace(key, group);
        GroupLabels << QStringLiteral("%1 = %2").arg(CriterionName, shown);
        return group;
    };
    // Numeric keys merge "2" and "2.0" into one group shown as "2". Text keys are lower-cased, so
    // "Ja" and "ja" share a group labelled with the spelling seen first.
    return numeric ? add(NumericGroups, value, Number(value)) : add(TextGroups, text.toLower(), text);
}

int TCaseGrouping::FilterGroup(const QString& fileName) const
{
    int group = -1;
    for (std::size_t n = 0; n < FilterMembers.size(); ++n) {
        if (!FilterMembers[n].contains(fileName))
            continue;
        // A case in two filters is counted in neither, so groups never overlap.
        if (group >= 0)
            return -1;  // in several groups: in none
        group = int(n);
    }
    return group;
}

std::vector<int> TCaseGrouping::Finish()
{
    std::vector<int> places(std::size_t(GroupLabels.size()));
    for (std::size_t n = 0; n < places.size(); ++n)
        places[n] = int(n);
    // For all other choices the groups were fixed in the constructor, and the mapping is the
    // identity.
    if (Choice.Kind != TGroupingKind::Criterion || Choice.Rule != TCriterionRule::Values)
        return places;
    // Numbers in their order, then texts in theirs.
    QStringList sorted;
    // Both maps iterate in key order. For example, values seen in the order "b", 5, 3 get indices
    // 0, 1, 2. The sorted labels become "3", "5", "b", and places becomes {2, 1, 0}.
    for (const auto& [value, group] : NumericGroups) {
        places[std::size_t(group)] = int(sorted.size());
        sorted << GroupLabels[group];
    }
    for (const auto& [text, group] : TextGroups) {
        places[std::size_t(group)] = int(sorted.size());
        sorted << GroupLabels[group];
    }
    GroupLabels = sorted;
    return places;
}
