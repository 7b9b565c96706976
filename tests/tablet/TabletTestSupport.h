#pragma once

// A small open case for the tests of the second device: 2 situations of
// 2 dimensions with 3 items, so a run crosses every boundary in 12 answers.

#include "case/DataClass.h"
#include "evaluation/ResultMatrix.h"
#include "support/TestSupport.h"

#include <QDate>

#include <gtest/gtest.h>

#include <vector>

struct TItemPos {
    int s = 0;
    int d = 0;
    int i = 0;
    QString Id() const { return QStringLiteral("%1-%2-%3").arg(s).arg(d).arg(i); }
};

class TabletCaseTest : public ::testing::Test {
public:
    static constexpr int Situations = 2;
    static constexpr int Dimensions = 2;
    static constexpr int Items = 3;
    static inline const QString CaseName = QStringLiteral("004wtab.itm");

    TTempDataDir Dir;
    TOptionsClass Options;
    TDataClass Data{Options};

    TabletCaseTest()
    {
        Options.DataDir = Dir.Path();
        Options.SituationCount = Situations;
        Options.DimensionCount = Dimensions;
        Options.ItemCount = Items;
        for (int s = 1; s <= Situations; ++s)
            Options.SituationTexts[s] = QStringLiteral("Wenn ich in Lage %1 bin").arg(s);
        for (int d = 1; d <= Dimensions; ++d)
            for (int i = 0; i <= Items; ++i)
                Options.ItemTexts[d][i] = QStringLiteral("werde ich %1.%2 <b>&amp;</b>").arg(d).arg(i);
        for (auto& dimension : Options.ItemIsResource)
            dimension.fill(1);
        Data.ApplyOptions();
        Data.ClearCase();
        Data.PersData.FileName = CaseName;
        Data.PersData.SourceFileName = CaseName;
        Data.PersData.LastName = QStringLiteral("Geheim");
        Data.PersData.FirstName = QStringLiteral("Gerda");
        Data.PersData.Gender = 2;
        Data.PersData.DoB = DateToDays(QDate(1977, 7, 17));
        Data.PersData.DoI = DateToDays(QDate(2024, 5, 6));
        Data.SaveCase();
    }

    static std::vector<TItemPos> Order()
    {
        std::vector<TItemPos> order;
        for (int s = 1; s <= Situations; ++s)
            for (int d = 1; d <= Dimensions; ++d)
                for (int i = 1; i <= Items; ++i)
                    order.push_back({s, d, i});
        return order;
    }
    static int PatternOf(const TItemPos& p) { return (p.s + 2 * p.d + p.i) % 4; }

    // The answers of the case file on disk, read by a case object of its own.
    tpAnswers Reread()
    {
        TDataClass reread(Options);
        TErrorListClass errors;
        reread.LoadCase(CaseName, &errors);
        return reread.Answers;
    }
    QByteArray FileBytes() const { return Dir.Read(CaseName); }

    // A case whose answers are all 9 but for those given.
    static tpAnswers Expected(const std::vector<TItemPos>& given)
    {
        tpAnswers answers{};
        for (auto& situation : answers)
            for (auto& dimension : situation)
                dimension.fill(NotAnswered);
        for (const TItemPos& p : given)
            answers[p.s][p.d][p.i] = std::int8_t(PatternOf(p));
        return answers;
    }
    // Only the cells of the layout count; the rest of the array is unused.
    static void ExpectSameAnswers(const tpAnswers& actual, const tpAnswers& expected)
    {
        for (const TItemPos& p : Order())
            EXPECT_EQ(actual[p.s][p.d][p.i], expected[p.s][p.d][p.i]) << p.Id().toStdString();
    }
};
