#include "case/DataClass.h"
#include "questionnaire/AnswerTableau.h"
#include "session/ShortSelection.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

QStringList Captions(const QList<TShortSelectionEntry>& entries)
{
    QStringList captions;
    for (const TShortSelectionEntry& entry : entries)
        captions << entry.Caption;
    return captions;
}

TEST(ShortSelection, ShowsTheCommandsOfTheCaseState)
{
    EXPECT_EQ(Captions(ShortSelectionEntries(0, false, false)),
              QStringList({"Neuen Datensatz anlegen", "Vorhandenen Datensatz öffnen", "Beenden"}));
    // Free slots alone do not bring the free criteria without a case.
    EXPECT_EQ(ShortSelectionEntries(0, true, true).size(), 3);
    EXPECT_EQ(Captions(ShortSelectionEntries(1, false, false)),
              QStringList({"Neuen Datensatz anlegen", "Vorhandenen Datensatz öffnen", "Biographische Angaben",
                           "Itemantworten im Report speichern", "Einzelauswertung", "Anonymisieren", "Beenden"}));
    const auto all = ShortSelectionEntries(1, true, true);
    ASSERT_EQ(all.size(), 9);
    EXPECT_EQ(all[2].Caption, QStringLiteral("Fragebogen am Zweitgerät"));
    EXPECT_EQ(all[2].Command, TShortCommand::SecondDevice);
    EXPECT_EQ(all[4].Caption, QStringLiteral("Zusatzkriterien"));
    EXPECT_EQ(all[4].Command, TShortCommand::FreeCriteria);
    EXPECT_EQ(all[6].Command, TShortCommand::Evaluation);
    EXPECT_EQ(all[6].Icon, 3);
}

TEST(AnswerTableau, ColoursEverySecondDimensionGroupYellow)
{
    const TColor grey = RgbColor(232, 232, 232), yellow = RgbColor(255, 255, 0), white = RgbColor(255, 255, 255);
    struct Cell {
        int Column, Row;
        TColor Colour;
    };
    const Cell cells[] = {{0, 0, grey},   {0, 3, grey}, {1, 0, grey},   {4, 1, white},  {5, 0, yellow},
                          {8, 2, yellow}, {9, 0, grey}, {12, 1, white}, {13, 1, yellow}};
    for (const Cell& cell : cells)
        EXPECT_EQ(AnswerCellColor(cell.Column, cell.Row, 4), cell.Colour) << cell.Column << "," << cell.Row;
}

class AnswerTableauTexts : public ::testing::Test {
protected:
    void SetUp() override { Dir.Register(); }
    TTempDataDir Dir;
};

TEST_F(AnswerTableauTexts, SpellsTheDimensionLabelOverItsItemsAndShowsSignedAnswers)
{
    TOptionsClass options;
    options.ItemCount = 5;
    options.DimensionCount = 2;
    options.SituationCount = 2;
    options.DimensionShorts[1] = QStringLiteral("Ab");
    options.DimensionShorts[2] = QStringLiteral("X");
    TDataClass data(options);
    data.ApplyOptions();
    data.ClearCase();
    data.Answers[2][2][5] = -2;

    const tpReportGrid empty = AnswerGridTexts(data, false);
    ASSERT_EQ(empty.size(), 3);
    EXPECT_EQ(empty[0], QStringList({"", " ", "A", "b", " ", " ", " ", "X", " ", " ", " "}));
    EXPECT_EQ(empty[1][0], QStringLiteral("A"));
    EXPECT_EQ(empty[2][10], QStringLiteral("-"));

    const tpReportGrid answers = AnswerGridTexts(data, true);
    EXPECT_EQ(answers[1][1], QStringLiteral("9"));
    EXPECT_EQ(answers[2][10], QStringLiteral("-2"));
}

}  // namespace
