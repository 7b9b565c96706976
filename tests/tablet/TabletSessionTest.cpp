#include "tablet/TabletSession.h"

#include "TabletTestSupport.h"
#include "case/CaseLock.h"

#include <QFileInfo>

namespace {

using TabletSessionTest = TabletCaseTest;

TEST_F(TabletSessionTest, AWholeRunIsSavedAnswerByAnswerAndFinishesAfterTheLast)
{
    std::vector<TItemPos> given;
    {
        TTabletSession session(Data);
        EXPECT_TRUE(QFileInfo::exists(TCaseLock::LockPathOf(Data.CaseFilePath())));
        for (const TItemPos& p : Order()) {
            ASSERT_EQ(session.State(), TTabletState::Running);
            const TTabletItem item = session.Current();
            EXPECT_EQ(item.Id, p.Id());
            EXPECT_EQ(item.SituationText, QStringLiteral("Wenn ich in Lage %1 bin").arg(p.s));
            EXPECT_EQ(item.ItemText, QStringLiteral("werde ich %1.%2 <b>&amp;</b>").arg(p.d).arg(p.i));
            EXPECT_EQ(item.Marked, -1);
            EXPECT_EQ(session.Progress().Answered, int(given.size()));
            EXPECT_EQ(session.Progress().Situation, p.s);
            EXPECT_EQ(session.Answer(p.Id(), PatternOf(p)), TAnswerOutcome::Saved);
            given.push_back(p);
            ExpectSameAnswers(Reread(), Expected(given));
        }
        EXPECT_EQ(session.State(), TTabletState::Finished);
        EXPECT_EQ(session.Progress().Answered, session.Progress().Total);
        EXPECT_EQ(session.Progress().Total, 12);
        // Over: the case is free again while the session object still lives.
        EXPECT_FALSE(QFileInfo::exists(TCaseLock::LockPathOf(Data.CaseFilePath())));
        EXPECT_EQ(session.Answer(session.Current().Id, 1), TAnswerOutcome::NotRunning);
    }
    ExpectSameAnswers(Reread(), Expected(given));
    EXPECT_TRUE(Data.AnswersComplete());
}

struct TRefusal {
    const char* Name;
    QString Item;  // empty: the current item
    int Value;
    bool Paused;
    TAnswerOutcome Outcome;
};

class TabletRefusalTest : public TabletSessionTest, public ::testing::WithParamInterface<TRefusal> {};

TEST_P(TabletRefusalTest, ARefusedAnswerWritesNothing)
{
    const TRefusal& refusal = GetParam();
    TTabletSession session(Data);
    ASSERT_EQ(session.Answer(QStringLiteral("1-1-1"), 2), TAnswerOutcome::Saved);
    const QByteArray before = FileBytes();
    const tpAnswers answers = Data.Answers;
    if (refusal.Paused)
        session.Pause();
    const QString item = refusal.Item.isEmpty() ? session.Current().Id : refusal.Item;
    EXPECT_EQ(session.Answer(item, refusal.Value), refusal.Outcome);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Data.Answers, answers);
    EXPECT_EQ(session.Current().Id, QStringLiteral("1-1-2"));
}

const TRefusal Refusals[] = {
    {"AnsweredItem", QStringLiteral("1-1-1"), 1, false, TAnswerOutcome::WrongItem},
    {"LaterItem", QStringLiteral("1-1-3"), 1, false, TAnswerOutcome::WrongItem},
    {"ItemOutsideTheLayout", QStringLiteral("3-1-1"), 1, false, TAnswerOutcome::WrongItem},
    {"NoItem", QStringLiteral("-"), 1, false, TAnswerOutcome::WrongItem},
    {"ValueFour", QString(), 4, false, TAnswerOutcome::WrongValue},
    {"ValueNine", QString(), 9, false, TAnswerOutcome::WrongValue},
    {"NegativeValue", QString(), -1, false, TAnswerOutcome::WrongValue},
    {"WhilePaused", QString(), 1, true, TAnswerOutcome::NotRunning},
};
INSTANTIATE_TEST_SUITE_P(Answers, TabletRefusalTest, ::testing::ValuesIn(Refusals),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST_F(TabletSessionTest, BackShowsTheStoredAnswerAndTheNextAnswerOverwritesIt)
{
    TTabletSession session(Data);
    session.Answer(QStringLiteral("1-1-1"), 2);
    session.Answer(QStringLiteral("1-1-2"), 3);
    EXPECT_TRUE(session.Back());
    EXPECT_EQ(session.Current().Id, QStringLiteral("1-1-2"));
    EXPECT_EQ(session.Current().Marked, 3);
    EXPECT_TRUE(session.Back());
    EXPECT_TRUE(session.Back());  // at the first item: stays there
    EXPECT_EQ(session.Current().Id, QStringLiteral("1-1-1"));
    EXPECT_TRUE(session.Current().AtStart);
    EXPECT_EQ(session.Answer(QStringLiteral("1-1-1"), 0), TAnswerOutcome::Saved);
    EXPECT_EQ(session.Current().Id, QStringLiteral("1-1-2"));
    EXPECT_EQ(Reread()[1][1][1], 0);
    EXPECT_EQ(Reread()[1][1][2], 3);

    session.Pause();
    EXPECT_FALSE(session.Back());
    session.Resume();
    EXPECT_EQ(session.Answer(QStringLiteral("1-1-2"), 1), TAnswerOutcome::Saved);
    EXPECT_EQ(session.Current().Id, QStringLiteral("1-1-3"));
}

TEST_F(TabletSessionTest, DeficitAnswersAreSignedAsTheDialogSignsThem)
{
    Options.Bipolar = true;
    Options.ItemIsResource[1][1] = 0;
    Data.ApplyOptions();
    TTabletSession session(Data);
    session.Answer(QStringLiteral("1-1-1"), 2);
    EXPECT_EQ(Reread()[1][1][1], -2);
    session.Back();
    EXPECT_EQ(session.Current().Marked, 2);  // the run keeps the answer as given
    session.End();
    EXPECT_EQ(Data.Answers[1][1][1], -2);
    EXPECT_EQ(Reread()[1][1][1], -2);
}

TEST_F(TabletSessionTest, EndingSavesTheAnswersAndTheNextSessionGoesOnAtTheFirstMissingItem)
{
    {
        TTabletSession session(Data);
        session.Answer(QStringLiteral("1-1-1"), 1);
        session.Answer(QStringLiteral("1-1-2"), 2);
        session.End();
        EXPECT_EQ(session.State(), TTabletState::Ended);
        EXPECT_FALSE(QFileInfo::exists(TCaseLock::LockPathOf(Data.CaseFilePath())));
    }
    TErrorListClass errors;
    Data.LoadCase(CaseName, &errors);
    TTabletSession session(Data);
    EXPECT_EQ(session.Current().Id, QStringLiteral("1-1-3"));
    EXPECT_EQ(session.Progress().Answered, 2);
}

TEST_F(TabletSessionTest, TheCaseStaysLockedForTheWholeSession)
{
    TCaseLock other;
    {
        TTabletSession session(Data);
        EXPECT_THROW(other.Acquire(Data.CaseFilePath()), EMerlaError);
        session.Pause();
        EXPECT_THROW(other.Acquire(Data.CaseFilePath()), EMerlaError);
    }
    other.Acquire(Data.CaseFilePath());
    const QByteArray before = FileBytes();
    try {
        TTabletSession refused(Data);
        ADD_FAILURE() << "a locked case was opened";
    } catch (const EMerlaError& error) {
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Der Fall 004wtab.itm wird gerade von ")))
            << error.what();
    }
    EXPECT_EQ(FileBytes(), before);
}

TEST_F(TabletSessionTest, AnAnswerThatCannotBeSavedStaysOpen)
{
    TTabletSession session(Data);
    Dir.Write(QStringLiteral("blocker"), "not a directory");
    Data.DataDirectory = Dir.File(QStringLiteral("blocker")) + QLatin1Char('/');
    EXPECT_THROW(session.Answer(QStringLiteral("1-1-1"), 2), EMerlaError);
    EXPECT_EQ(session.Current().Id, QStringLiteral("1-1-1"));
    EXPECT_EQ(session.Progress().Answered, 0);
    Data.DataDirectory = Dir.Path();
    EXPECT_EQ(session.Answer(QStringLiteral("1-1-1"), 2), TAnswerOutcome::Saved);
}

}  // namespace
