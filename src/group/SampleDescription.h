#pragma once

// The description of a sample of cases: n, gender, age at testing, the span
// of testing dates, complete and incomplete cases, and how many cases hold
// each additional questionnaire and biographical data.

#include "group/GroupCases.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>
#include <vector>

struct TAgeSummary {
    int N = 0;
    double Mean = 0;
    std::optional<double> Sd;  // needs two ages
    double Min = 0;
    double Max = 0;
};

class TSampleDescription {
public:
    explicit TSampleDescription(const TOptionsClass& options);

    void Add(const TDataClass& data);

    int N = 0;
    int Male = 0;
    int Female = 0;
    int GenderUnknown = 0;
    int Complete = 0;
    int Incomplete = 0;
    int WithBiographicalData = 0;
    QDate FirstTest;
    QDate LastTest;
    // Kind number and title with the count of cases holding it.
    struct TKindCount {
        int Kind = 0;
        QString Code;
        QString Title;
        int Cases = 0;
    };
    std::vector<TKindCount> Questionnaires;

    std::optional<TAgeSummary> Age() const;
    // The description as rows of a two-column table (label, value), German,
    // numbers with a decimal comma as the windows show them.
    QList<QPair<QString, QString>> TableRows() const;

private:
    int AgeCount = 0;
    long double AgeMean = 0;
    long double AgeM2 = 0;
    float AgeMin = 0;
    float AgeMax = 0;
};

TSampleDescription DescribeSample(TOptionsClass& options, TGroupRun& run);
