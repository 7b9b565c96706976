#pragma once

// How the group analyses divide the cases: by gender, by a biographical
// criterion (its values, one value against the others, or a threshold), by
// age bands, or by case filters.

#include "group/GroupCases.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <vector>

enum class TGroupingKind { Gender, Criterion, Age, Filters };
enum class TCriterionRule { Values, Equals, AtLeast };

// One group of a grouping by filters: the cases its filter selects.
struct TGroupFilter {
    QString Label;
    std::shared_ptr<const TFilterClass> Filter;
};

struct TGroupingChoice {
    TGroupingKind Kind = TGroupingKind::Gender;
    int Criterion = 1;  // 1..StoredCriteria
    TCriterionRule Rule = TCriterionRule::Values;
    QString Value;            // Equals: compared as a number where both are numbers
    double Threshold = 0;     // AtLeast
    QList<double> AgeBounds;  // ascending: bands below the first, between, from the last on
    std::vector<TGroupFilter> Filters;

    // How many groups the choice defines; 0 when the data decide (the
    // values of a criterion).
    int DefinedGroups() const;
};

// The grouping as merla-cli writes it: "gender", "criterion:N",
// "criterion:N=VALUE", "criterion:N>=THRESHOLD", "age:B1,B2,..." or
// "filters" with the name patterns of the groups' filters. EMerlaError with
// the reason for anything else.
TGroupingChoice ParseGrouping(TOptionsClass& options, const QString& text, const QStringList& filterPatterns);
// A filter that selects the cases by a name pattern only (as --pattern).
std::shared_ptr<TFilterClass> PatternFilter(TOptionsClass& options, const QString& pattern);

// Puts the cases of a run into the groups of a grouping.
class TCaseGrouping {
public:
    // The filters of a grouping by filters are run over the data directory
    // here, once.
    TCaseGrouping(TOptionsClass& options, const TGroupingChoice& choice);

    // The group of a loaded and scored case, -1 for none (gender or age
    // unknown, criterion missing, in no filter or in more than one). Groups
    // of criterion values are made as their values turn up.
    int GroupOf(const TDataClass& data);
    // Sorts the groups of criterion values by value; returns, for each group
    // as GroupOf numbered it, its place in Labels.
    std::vector<int> Finish();
    const QStringList& Labels() const { return GroupLabels; }
    // The choice in words, for titles: "nach Geschlecht".
    QString Description() const;

private:
    TGroupingChoice Choice;
    QStringList GroupLabels;
    QString CriterionName;
    std::vector<QSet<QString>> FilterMembers;
    // Criterion values: by number where the text is one, else by text.
    std::map<double, int> NumericGroups;
    std::map<QString, int> TextGroups;

    int CriterionGroup(const TDataClass& data);
    int FilterGroup(const QString& fileName) const;
};
