#pragma once

// A small questionnaire layout (2 situations, 3 dimensions of 4 items) in a
// fresh data directory, so that case files stay short enough to write by hand.

#include "case/DataClass.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

class CaseTest : public ::testing::Test {
protected:
    TTempDataDir Dir;
    TOptionsClass Options;

    CaseTest()
    {
        Options.DataDir = Dir.Path();
        Options.SituationCount = 2;
        Options.DimensionCount = 3;
        Options.ItemCount = 4;
        Options.FreeSlotCount = 2;
        Options.FreeSlotNames[1] = QStringLiteral("Frei eins");
        Options.FreeSlotNames[2] = QStringLiteral("Frei zwei");
        Options.ItemIsResource = {};
        for (auto& dimension : Options.ItemIsResource)
            dimension.fill(1);
    }

    static double Days(int year, int month, int day) { return DateToDays(QDate(year, month, day)); }

    // The case the hand-written fixture "case/007mpre.itm" holds.
    static void FillGoldenCase(TDataClass& data)
    {
        data.ClearCase();
        data.PersData.FileName = QStringLiteral("007mpre.itm");
        data.PersData.SourceFileName = QStringLiteral("007mpre.itm");
        data.PersData.LastName = QStringLiteral("Müller");
        data.PersData.FirstName = QStringLiteral("Jörg");
        data.PersData.Gender = 1;
        data.PersData.DoB = Days(1980, 6, 15);
        data.PersData.DoI = Days(2005, 6, 14);
        const int answers[2][3][4] = {{{0, 1, 2, 3}, {3, 2, 1, 0}, {9, 9, 9, 9}},
                                      {{1, 1, 1, 1}, {2, 2, 2, 2}, {3, 3, 3, 3}}};
        for (int s = 1; s <= 2; ++s)
            for (int d = 1; d <= 3; ++d)
                for (int i = 1; i <= 4; ++i)
                    data.Answers[s][d][i] = std::int8_t(answers[s - 1][d - 1][i - 1]);
        SetCriterion(data, 1, "2");
        SetCriterion(data, 7, "2.5");
        SetCriterion(data, 30, "1");
        SetCriterion(data, 31, "25");  // derived, never written
        data.Questionnaire(0).SetText(0, 0, QStringLiteral("12"));
        data.Questionnaire(1).SetText(0, 0, QStringLiteral("12"));
        data.Questionnaire(1).SetText(0, 1, QStringLiteral("55"));
        data.Questionnaire(1).SetText(2, 0, QStringLiteral("7"));
        data.Questionnaire(6).SetText(1, 0, QStringLiteral("14"));
        data.Questionnaire(7).SetText(0, 0, QStringLiteral("2"));
    }

    static void SetCriterion(TDataClass& data, int n, const char* text)
    {
        data.CriterionTexts[n] = QString::fromUtf8(text);
        data.CriterionPresent[n] = true;
    }

    static QByteArray Fixture(const QString& name)
    {
        QFile file(FixturePath(QStringLiteral("case/") + name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
};
