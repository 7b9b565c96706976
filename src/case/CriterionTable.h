#pragma once

// The biographical criteria in one table, keyed by their number: the name and
// short name that results, filter and export show, and for the criteria that
// are entered the interview question of the biographical window with its
// answers and the rule by which an answer becomes the stored criterion text.

#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

// Biographical criteria 1..32; 1..30 are entered, 31 (age) and 32 (time of
// measurement) are derived from the case's dates and never stored.
constexpr int MaxCriteria = 32;
constexpr int StoredCriteria = 30;
constexpr int CriterionTextLength = 12;

// How the answer to a criterion's question becomes its text.
enum class TAnswerKind {
    Derived,  // no question: computed from the case
    List,     // one entry; the code it begins with (its index)
    School,   // one entry; its position 1..n
    Check,    // any entries; the digits of the ticked ones
    Whole,    // a whole number within Min..Max (Max < 0: no upper bound)
    Number,   // a decimal number >= 0
    Mark,     // a decimal number above 0 and below 7
};

struct TBioCriterion {
    int Number = 0;
    QString Name;
    // Where the setting Criminal words it otherwise; empty: as Name.
    QString CriminalName;
    QString ShortName;
    bool InUse = true;

    // The question: its page 1..4 in the biographical window (0 without
    // one), label, control name and answers.
    int Page = 0;
    QString Label;
    QString Control;
    TAnswerKind Answer = TAnswerKind::Derived;
    QStringList Entries;
    // With Criminal on, where the wording differs; as long as Entries.
    QStringList CriminalEntries;
    int Min = 0;
    int Max = -1;

    QString NameFor(bool criminal) const;
    QStringList EntriesFor(bool criminal) const;
    bool HasEntries() const;
    bool IsNumber() const;

    // Lists (List, School): the text of entry index (0-based), and the entry
    // a stored text selects, -1 for a text that selects none.
    QString EntryText(int index) const;
    int EntryIndex(const QString& text) const;
    // Check: the text of the ticked entries, and whether entry index is ticked.
    QString TickedText(const QList<bool>& ticked) const;
    bool IsTicked(const QString& text, int index) const;
    // Numbers: the text of a typed answer (commas become points), empty when
    // it fails the question's test.
    QString NumberText(const QString& typed) const;
};

// Criteria 1..MaxCriteria in number order.
const std::vector<TBioCriterion>& BioCriteria();
// Criterion number 1..MaxCriteria.
const TBioCriterion& BioCriterion(int number);
