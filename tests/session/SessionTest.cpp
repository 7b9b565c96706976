#include "session/Session.h"
#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override { Dir.Register(); }
    TTempDataDir Dir;
};

TEST_F(SessionTest, ProposesTheNextFreeCaseNumber)
{
    struct Case {
        QStringList Files;
        const char* Proposal;
    };
    const Case cases[] = {
        {{}, "001"},
        {{"001m.itm", "002w.itm", "017mpre.itm"}, "018"},
        {{"998w.itm"}, "999"},
        {{"999w.itm"}, "---"},
    };
    for (const Case& c : cases) {
        TTempDataDir dir;
        dir.Register();
        for (const QString& file : c.Files)
            dir.Write(file, QByteArray());
        TSession session;
        EXPECT_EQ(session.ProposeCaseNumber().toStdString(), c.Proposal) << c.Files.join(',').toStdString();
    }
}

TEST_F(SessionTest, FilterChoicesAreCheckedBeforeTheFilterChanges)
{
    TSession session;
    TFilterChoices choices;
    choices.Active = true;
    choices.Pattern = QStringLiteral("01?*");
    choices.CheckCriteria = true;
    choices.Criteria = {1, 5};
    session.ApplyFilterChoices(choices);
    const TFilterClass& filter = *session.Data->Filter;
    EXPECT_TRUE(filter.Active);
    EXPECT_TRUE(filter.CriteriaSelection[5]);
    EXPECT_FALSE(filter.CriteriaSelection[2]);

    TFilterChoices refused = choices;
    refused.Criteria = {31};
    EXPECT_EQ(MerlaErrorOf([&] { session.ApplyFilterChoices(refused); }).toStdString(),
              "Kriterium 31 gibt es nicht (0..30).");
    refused = choices;
    refused.CheckQuestionnaires = true;
    refused.Questionnaires = {8};
    EXPECT_EQ(MerlaErrorOf([&] { session.ApplyFilterChoices(refused); }).toStdString(),
              "Zusatzangabe 8 gibt es nicht (0..7).");
    EXPECT_TRUE(filter.CriteriaSelection[5]);
    EXPECT_FALSE(filter.CheckQuestionnaires);
}

TEST_F(SessionTest, AChangedDataDirectoryClearsTheCaseAndIsFollowedEverywhere)
{
    TSession session;
    session.Data->Answers[1][1][1] = 2;
    EXPECT_FALSE(session.ChangeDataDirectory(WithoutSeparator(Dir.Path())));
    EXPECT_EQ(session.Data->Answers[1][1][1], 2);

    TTempDataDir other;
    EXPECT_TRUE(session.ChangeDataDirectory(WithoutSeparator(other.Path())));
    EXPECT_EQ(GetDataDirectory(), WithoutSeparator(other.Path()));
    EXPECT_EQ(session.Options.DataDir, other.Path());
    EXPECT_EQ(session.Data->GetCaseDirectory(), other.Path());
    EXPECT_EQ(session.Data->Answers[1][1][1], 9);
}

}  // namespace
