#pragma once

// A data directory of generated cases for the group evaluations: a small
// layout (3 situations, 4 dimensions of 3 items; dimension 4 of deficit
// items) so sums and statistics can be worked out by hand.

#include "case/DataClass.h"
#include "support/TestSupport.h"

#include <QDate>

#include <gtest/gtest.h>

#include <functional>

class GroupTest : public ::testing::Test {
protected:
    TTempDataDir Dir;
    TOptionsClass Options;

    GroupTest()
    {
        Options.DataDir = Dir.Path();
        Options.SituationCount = 3;
        Options.DimensionCount = 4;
        Options.ItemCount = 3;
        for (int d = 1; d <= MaxDimensions; ++d)
            Options.ItemIsResource[d].fill(d == 4 ? 0 : 1);
        Options.DimensionShorts[1] = QStringLiteral("Ag");
        Options.DimensionShorts[2] = QStringLiteral("Rü");
        Options.DimensionShorts[3] = QStringLiteral("A-g");  // made safe: "A_g"
        Options.DimensionShorts[4] = QStringLiteral("ag");   // repeats "Ag" in other letter case: "D4"
        Dir.Register();
        ClearMessages();
    }

    // The answer of a case to item i of dimension d in situation s: seed
    // spreads the cases, so every cell has a spread.
    static int Answer(int seed, int s, int d, int i) { return (seed * (2 * d + 1) + s * i + d * s) % 4; }

    struct TCaseSpec {
        QString Name;
        int Seed = 0;
        std::uint8_t Gender = 1;
        QDate Born = QDate(1980, 1, 1);
        QDate Tested = QDate(2020, 7, 1);
        int Unanswered = 0;  // items of cell (1, 1) left unanswered
        QString Criterion1 = QStringLiteral("3");
        std::function<void(TDataClass&)> More;
    };

    void SaveCase(const TCaseSpec& spec)
    {
        TDataClass data(Options);
        data.ClearCase();
        data.PersData.FileName = spec.Name;
        data.PersData.SourceFileName = spec.Name;
        data.PersData.LastName = QStringLiteral("Name%1").arg(spec.Seed);
        data.PersData.FirstName = QStringLiteral("Vorname");
        data.PersData.Gender = spec.Gender;
        data.PersData.DoB = spec.Born.isValid() ? DateToDays(spec.Born) : 0;
        data.PersData.DoI = spec.Tested.isValid() ? DateToDays(spec.Tested) : 0;
        for (int s = 1; s <= 3; ++s)
            for (int d = 1; d <= 4; ++d)
                for (int i = 1; i <= 3; ++i)
                    data.Answers[s][d][i] = std::int8_t(Answer(spec.Seed, s, d, i));
        for (int i = 1; i <= spec.Unanswered; ++i)
            data.Answers[1][1][i] = NotAnswered;
        if (!spec.Criterion1.isNull()) {
            data.CriterionTexts[1] = spec.Criterion1;
            data.CriterionPresent[1] = true;
        }
        if (spec.More)
            spec.More(data);
        data.SaveCase();
    }

    void SaveCases(int count, const QString& tag = QStringLiteral("a"), int firstSeed = 1)
    {
        for (int n = 0; n < count; ++n)
            SaveCase({QStringLiteral("%1%2%3.itm").arg(n + 1, 3, 10, QLatin1Char('0')).arg(n % 2 ? "w" : "m").arg(tag),
                      firstSeed + n, std::uint8_t(n % 2 ? 2 : 1), QDate(1980, 1, 1).addDays(400 * n),
                      QDate(2020, 7, 1).addDays(30 * n)});
    }

    // The scored raw scores of a case of the directory.
    tpResultMatrix ScoresOf(const QString& name)
    {
        TDataClass data(Options);
        TErrorListClass errors;
        data.LoadCase(name, &errors);
        data.ScoreCase();
        return data.RawScores();
    }
};
