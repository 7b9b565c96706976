/*
 * Drives TFragebogen, the questionnaire run over a TDataClass case, through whole runs and checks
 * what it shows and what it writes. The fixture builds a case of 4 situations, 5 dimensions and 3
 * items in a temporary data directory. Each test fills in answers, opens a run on Data and steps
 * it with SetAnswer and MoveNext, MoveBack or Answer. A table of scripted runs checks the
 * position, BackCount, AtStart, AtEnd and shown answer after every action, and that only the
 * listed cells change. Other tests reread the file that Finish, SaveProgress and Answer write,
 * check the sign of deficit items in bipolar mode, and check that a data directory below a plain
 * file makes saving throw EMerlaError.
 */
#include "questionnaire/Fragebogen.h"

#include "case/DataClass.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <vector>

namespace {

// A layout big enough for the run to cross item, dimension and situation
// boundaries: 4 situations, 5 dimensions of 3 items.
constexpr int Situations = 4;
constexpr int Dimensions = 5;
constexpr int Items = 3;

// A cell address with 1-based situation, dimension and item, in the order the run's Situation,
// Dimension and Item fields use.
struct Pos {
    int s = 0;
    int d = 0;
    int i = 0;
    bool operator==(const Pos&) const = default;
};

// gtest finds this PrintTo through argument-dependent lookup, so failed position comparisons print
// as (s, d, i) and not as raw bytes.
void PrintTo(const Pos& p, std::ostream* os) { *os << '(' << p.s << ", " << p.d << ", " << p.i << ')'; }

Pos PositionOf(const TFragebogen& run) { return {run.Situation, run.Dimension, run.Item}; }

// The answer every cell holds in a case that was answered before the run.
std::int8_t Pattern(int s, int d, int i) { return std::int8_t((s + d + i) % 4); }

// The constructor sets every option before Data.ApplyOptions. Tests that change Options later,
// such as Bipolar or ItemIsResource, call ApplyOptions again.
class FragebogenTest : public ::testing::Test {
protected:
    TTempDataDir Dir;
    TOptionsClass Options;
    TDataClass Data{Options};

    FragebogenTest()
    {
        Options.DataDir = Dir.Path();
        Options.SituationCount = Situations;
        Options.DimensionCount = Dimensions;
        Options.ItemCount = Items;
        // The texts follow the pattern the ordered-run test compares against, so a wrong situation
        // or item lookup shows up as a text mismatch.
        for (int s = 1; s <= Situations; ++s)
            Options.SituationTexts[s] = QStringLiteral("Situation %1").arg(s);
        for (int d = 1; d <= Dimensions; ++d)
            for (int i = 0; i <= Items; ++i)
                Options.ItemTexts[d][i] = QStringLiteral("Item %1.%2").arg(d).arg(i);
        // Every item starts as a resource. Only the tests that clear ItemIsResource[1][2] get a
        // deficit item whose stored answer is negated.
        for (auto& dimension : Options.ItemIsResource)
            dimension.fill(1);
        Data.ApplyOptions();
        Data.ClearCase();
        // FileName is what Finish writes to and Reread loads. SourceFileName is given the same
        // name.
        Data.PersData.FileName = QStringLiteral("001mtst.itm");
        Data.PersData.SourceFileName = QStringLiteral("001mtst.itm");
        Data.PersData.LastName = QStringLiteral("Prüfling");
        Data.PersData.DoB = DateToDays(QDate(1990, 2, 1));
        Data.PersData.DoI = DateToDays(QDate(2024, 3, 1));
    }

    // Gives all 60 cells their Pattern value, a code from 0 to 3. This is what the run table means
    // by a case answered before the run.
    void FillAnsweredCase()
    {
        for (int s = 1; s <= Situations; ++s)
            for (int d = 1; d <= Dimensions; ++d)
                for (int i = 1; i <= Items; ++i)
                    Data.Answers[s][d][i] = Pattern(s, d, i);
    }

    std::int8_t& Cell(const Pos& p) { return Data.Answers[p.s][p.d][p.i]; }

    // Loads the written file into a fresh TDataClass with the same options, so the values come
    // from disk and not from Data's memory. Load errors are collected and not checked.
    tpAnswers Reread()
    {
        TDataClass reread(Options);
        TErrorListClass errors;
        reread.LoadCase(Data.PersData.FileName, &errors);
        return reread.Answers;
    }
};

// For a new case every cell is unanswered, so the run must visit all 60 cells in situation,
// dimension, item order. MoveNext on the last cell leaves the run there with AtEnd set.
TEST_F(FragebogenTest, NewCaseIsPresentedInOrderAndCompletedByTheLastAnswer)
{
    std::vector<Pos> order;
    for (int s = 1; s <= Situations; ++s)
        for (int d = 1; d <= Dimensions; ++d)
            for (int i = 1; i <= Items; ++i)
                order.push_back({s, d, i});

    TFragebogen run(Data);
    EXPECT_EQ(run.SituationCount, Situations);
    EXPECT_EQ(run.DimensionCount, Dimensions);
    EXPECT_EQ(run.ItemCount, Items);
    for (const Pos& p : order) {
        ASSERT_EQ(PositionOf(run), p);
        const tpQuestion question = run.GetQuestion();
        EXPECT_FALSE(question.AtEnd);
        EXPECT_FALSE(question.AtStart);
        EXPECT_EQ(question.Answer, NotAnswered);
        EXPECT_EQ(question.SituationText, QStringLiteral("Situation %1").arg(p.s));
        EXPECT_EQ(question.ItemText, QStringLiteral("Item %1.%2").arg(p.d).arg(p.i));
        run.SetAnswer(std::uint8_t(Pattern(p.s, p.d, p.i)));
        run.MoveNext();
    }
    // The last MoveNext does not move past (4, 5, 3). It only turns AtEnd on.
    EXPECT_TRUE(run.GetQuestion().AtEnd);
    EXPECT_EQ(PositionOf(run), order.back());
    EXPECT_TRUE(Data.AnswersComplete());

    // No deficit items exist here, so the reread values equal the Pattern answers exactly.
    run.Finish();
    const tpAnswers stored = Reread();
    for (const Pos& p : order)
        EXPECT_EQ(stored[p.s][p.d][p.i], Pattern(p.s, p.d, p.i)) << ::testing::PrintToString(p);
}

// One scripted run: what the dialog does (open, answer with a code, go back)
// and what the run shows after each action.
constexpr int Open = -2;
// Both markers are negative so they cannot collide with the answer codes 0 to 3 that share the
// Action field.
constexpr int Back = -1;

// Answer is what GetQuestion shows after the action: 9 for an unanswered cell, otherwise the
// cell's value, including a negative preset.
struct Step {
    int Action;  // Open, Back or the answer code 0..3
    Pos Shown;
    int BackCount;
    bool AtStart;
    bool AtEnd;
    int Answer;
};

// The starting case is built from NewCase, then Missing, then Preset. Written lists every cell the
// run may change, so any other change fails the final comparison.
struct RunCase {
    const char* Name;
    bool NewCase;                             // all answers missing; otherwise Pattern everywhere
    std::vector<Pos> Missing;                 // then these cells are set to 9
    std::vector<std::pair<Pos, int>> Preset;  // and these to the given value
    std::vector<Step> Steps;
    std::vector<std::pair<Pos, int>> Written;  // the cells the run changed
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.Name; }

// Traced example from TwoMissingItems: the run opens on the first missing cell, (2, 5, 3). Answer
// 2 jumps straight to the next missing cell, (4, 1, 1). Answer 3 finds nothing left, so the run
// rests on (4, 5, 3) with AtEnd set and shows its Pattern value (4+5+3)%4 = 0.
const RunCase RunCases[] = {
    {"TwoMissingItems",
     false,
     {{2, 5, 3}, {4, 1, 1}},
     {},
     {{Open, {2, 5, 3}, 0, false, false, 9}, {2, {4, 1, 1}, 0, false, false, 9}, {3, {4, 5, 3}, 0, false, true, 0}},
     {{{2, 5, 3}, 2}, {{4, 1, 1}, 3}}},
    {"BackAtTheFirstItem",
     true,
     {},
     {},
     {{Open, {1, 1, 1}, 0, false, false, 9}, {Back, {1, 1, 1}, 0, true, false, 9}, {2, {1, 1, 2}, 0, false, false, 9}},
     {{{1, 1, 1}, 2}}},
    {"BackPastTheFirstItemKeepsTheBackCount",
     true,
     {},
     {},
     {{Open, {1, 1, 1}, 0, false, false, 9},
      {1, {1, 1, 2}, 0, false, false, 9},
      {Back, {1, 1, 1}, 1, false, false, 1},
      {Back, {1, 1, 1}, 1, true, false, 1},
      {3, {1, 1, 2}, 0, false, false, 9}},
     {{{1, 1, 1}, 3}}},
    // Back four items over a dimension and a situation boundary, through
    // answers given before the run (one held negative); the four answers then
    // rewrite exactly those items and arrive at the item left, whose answer
    // resumes the skipping.
    {"BackKThenKAnswers",
     false,
     {{1, 2, 2}, {2, 2, 1}, {3, 2, 1}},
     {{{2, 1, 2}, -2}},
     {{Open, {1, 2, 2}, 0, false, false, 9},
      {3, {2, 2, 1}, 0, false, false, 9},
      {Back, {2, 1, 3}, 1, false, false, 2},
      {Back, {2, 1, 2}, 2, false, false, -2},
      {Back, {2, 1, 1}, 3, false, false, 0},
      {Back, {1, 5, 3}, 4, false, false, 1},
      {0, {2, 1, 1}, 3, false, false, 0},
      {1, {2, 1, 2}, 2, false, false, -2},
      {2, {2, 1, 3}, 1, false, false, 2},
      {3, {2, 2, 1}, 0, false, false, 9},
      {0, {3, 2, 1}, 0, false, false, 9},
      {1, {4, 5, 3}, 0, false, true, 0}},
     {{{1, 2, 2}, 3}, {{1, 5, 3}, 0}, {{2, 1, 1}, 1}, {{2, 1, 2}, 2}, {{2, 1, 3}, 3}, {{2, 2, 1}, 0}, {{3, 2, 1}, 1}}},
    {"NoMissingAnswerOpensAtTheEnd",
     false,
     {},
     {},
     {{Open, {4, 5, 3}, 0, false, true, 0}, {2, {4, 5, 3}, 0, false, true, 2}},
     {{{4, 5, 3}, 2}}},
    {"BackFromTheEndOfACompleteCase",
     false,
     {},
     {},
     {{Open, {4, 5, 3}, 0, false, true, 0},
      {Back, {4, 5, 2}, 1, false, false, 3},
      {1, {4, 5, 3}, 0, false, false, 0},
      {2, {4, 5, 3}, 0, false, true, 2}},
     {{{4, 5, 2}, 1}, {{4, 5, 3}, 2}}},
};

// Uses the same fixture, so every scripted run starts from the 4×5×3 case with its texts and
// options.
class FragebogenRunTest : public FragebogenTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(FragebogenRunTest, ShowsTheExpectedItemsAndWritesOnlyThoseAnswered)
{
    const RunCase& c = GetParam();
    // Builds the starting case in the same order as RunCase describes. Preset comes after Missing,
    // so a cell listed in both ends with the preset value.
    if (!c.NewCase)
        FillAnsweredCase();
    for (const Pos& p : c.Missing)
        Cell(p) = NotAnswered;
    for (const auto& [p, value] : c.Preset)
        Cell(p) = std::int8_t(value);
    // expected is the starting state plus Written. Cells the run must not touch keep their
    // starting value here.
    tpAnswers expected = Data.Answers;
    for (const auto& [p, value] : c.Written)
        expected[p.s][p.d][p.i] = std::int8_t(value);

    // The run can only be built at the Open step. Every case in RunCases begins with Open, so run
    // is set before it is used.
    std::optional<TFragebogen> run;
    for (size_t n = 0; n < c.Steps.size(); ++n) {
        const Step& step = c.Steps[n];
        SCOPED_TRACE(::testing::Message() << "step " << n);
        if (step.Action == Open) {
            run.emplace(Data);
        } else if (step.Action == Back) {
            run->MoveBack();
        } else {
            // The cast to uint8_t applies only to codes 0 to 3, because Open and Back are handled
            // above. Answering then moving is what the dialog does.
            run->SetAnswer(std::uint8_t(step.Action));
            run->MoveNext();
        }
        const tpQuestion question = run->GetQuestion();
        EXPECT_EQ(PositionOf(*run), step.Shown);
        EXPECT_EQ(run->BackCount, step.BackCount);
        EXPECT_EQ(question.AtStart, step.AtStart);
        EXPECT_EQ(question.AtEnd, step.AtEnd);
        EXPECT_EQ(question.Answer, step.Answer);
    }
    EXPECT_EQ(Data.Answers, expected);
}

// The name generator uses each RunCase's Name, so test names read like
// FragebogenRunTest.Runs/TwoMissingItems.
INSTANTIATE_TEST_SUITE_P(Runs, FragebogenRunTest, ::testing::ValuesIn(RunCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Only (3, 4, 1) is missing, so the run opens there. Finish without any answer still saves the
// whole case, with item 2 of dimension 1 negated in every situation.
TEST_F(FragebogenTest, CancelRightAfterOpeningSavesTheCaseWithTheSignConvention)
{
    Options.Bipolar = true;
    Options.ItemIsResource[1][2] = 0;
    Data.ApplyOptions();
    FillAnsweredCase();
    Cell({3, 4, 1}) = NotAnswered;
    Cell({1, 1, 2}) = 2;  // a deficit answer not yet in its stored sign
    tpAnswers expected = Data.Answers;
    for (int s = 1; s <= Situations; ++s)
        expected[s][1][2] = std::int8_t(-expected[s][1][2]);

    TFragebogen run(Data);
    ASSERT_EQ(PositionOf(run), (Pos{3, 4, 1}));
    run.Finish();

    EXPECT_EQ(Data.Answers, expected);
    const QByteArray bytes = Dir.Read(Data.PersData.FileName);
    // The rows hold the deficit cell without its sign: situation 1 shows 2 and situation 3 shows 2
    // for item 2 of dimension 1. Reread still returns the negated expected values. In the
    // situation 3 rows the missing cell (3, 4, 1) appears as 9.
    EXPECT_TRUE(bytes.startsWith("\xf5"
                                 "1\xf5"
                                 "001mtst.itm\xf5Pr\x81"
                                 "fling\xf5"
                                 "01.02.1990\xf5"
                                 "01.03.2024\xf5\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n$1 \xf5"
                               "3 2 1\xf5"
                               "0 1 2\xf5"
                               "1 2 3\xf5"
                               "2 3 0\xf5"
                               "3 0 1\xf5\r\n"));
    EXPECT_TRUE(bytes.contains("\r\n$3 \xf5"
                               "1 2 3\xf5"
                               "2 3 0\xf5"
                               "3 0 1\xf5"
                               "9 1 2\xf5"
                               "1 2 3\xf5\r\n"));
    EXPECT_EQ(Reread(), expected);
}

// SaveProgress writes the stored signs (-2 on disk) but leaves the in-memory answer as given (2),
// so stepping back still shows what was typed. Only Finish converts Data, and it then writes the
// same bytes.
TEST_F(FragebogenTest, SaveProgressWritesWhatFinishWouldWithoutTouchingTheRunsAnswers)
{
    Options.Bipolar = true;
    Options.ItemIsResource[1][2] = 0;
    Data.ApplyOptions();
    TFragebogen run(Data);
    run.SetAnswer(3);
    run.MoveNext();
    run.SetAnswer(2);  // (1, 1, 2), a deficit item
    run.MoveNext();
    run.SaveProgress();
    const QByteArray saved = Dir.Read(Data.PersData.FileName);

    // The run still sees the answer as given: stepping back shows it.
    EXPECT_EQ(Cell({1, 1, 2}), 2);
    run.MoveBack();
    EXPECT_EQ(run.GetQuestion().Answer, 2);

    tpAnswers stored = Reread();
    EXPECT_EQ(stored[1][1][1], 3);
    EXPECT_EQ(stored[1][1][2], -2);
    // A cell the run has not reached yet is saved as not answered.
    EXPECT_EQ(stored[1][1][3], NotAnswered);

    run.Finish();
    EXPECT_EQ(Dir.Read(Data.PersData.FileName), saved);
    EXPECT_EQ(Cell({1, 1, 2}), -2);
}

TEST_F(FragebogenTest, SaveProgressLetsASaveFailureThrough)
{
    // With a plain file named blocker, the data directory path points below a file, so creating or
    // writing the case file there fails.
    Dir.Write(QStringLiteral("blocker"), "not a directory");
    Data.DataDirectory = Dir.File(QStringLiteral("blocker")) + QLatin1Char('/');
    TFragebogen run(Data);
    run.SetAnswer(1);
    EXPECT_THROW(run.SaveProgress(), EMerlaError);
    // The failed save does not undo SetAnswer: the answer stays in Data.
    EXPECT_EQ(Cell({1, 1, 1}), 1);
}

// Answer sets, saves and moves in one call. (1, 1, 2) and (3, 2, 1) are the only missing cells, so
// the first Answer jumps to (3, 2, 1) and the second one ends the run and finishes it.
TEST_F(FragebogenTest, AnswerSavesAfterEveryAnswerAndFinishesAfterTheLast)
{
    Options.Bipolar = true;
    Options.ItemIsResource[1][2] = 0;
    Data.ApplyOptions();
    FillAnsweredCase();
    Cell({1, 1, 2}) = NotAnswered;
    Cell({3, 2, 1}) = NotAnswered;
    TFragebogen run(Data);

    const tpQuestion next = run.Answer(2);  // (1, 1, 2), a deficit item
    EXPECT_EQ(PositionOf(run), (Pos{3, 2, 1}));
    EXPECT_FALSE(next.AtEnd);
    EXPECT_EQ(Reread()[1][1][2], -2);  // on disk with the stored sign at once
    EXPECT_EQ(Cell({1, 1, 2}), 2);      // the run keeps the answer as given

    EXPECT_TRUE(run.Answer(1).AtEnd);
    const tpAnswers stored = Reread();
    EXPECT_EQ(stored[3][2][1], 1);
    EXPECT_EQ(Cell({1, 1, 2}), -2);  // finished: the stored signs
}

// Answer is tried against the blocked directory, first at (2, 1, 3) and then at the last missing
// cell (2, 4, 1). Each failed Answer must leave the position, AtEnd and all answers as they were.
// The retry with the directory restored then succeeds.
TEST_F(FragebogenTest, AnAnswerThatCannotBeSavedIsTakenBack)
{
    FillAnsweredCase();
    Cell({2, 1, 3}) = NotAnswered;
    Cell({2, 4, 1}) = NotAnswered;
    Dir.Write(QStringLiteral("blocker"), "not a directory");
    Data.DataDirectory = Dir.File(QStringLiteral("blocker")) + QLatin1Char('/');
    TFragebogen run(Data);
    for (const bool last : {false, true}) {
        SCOPED_TRACE(last ? "last item" : "an item before the last");
        const Pos shown = PositionOf(run);
        const tpAnswers before = Data.Answers;
        EXPECT_THROW(run.Answer(3), EMerlaError);
        EXPECT_EQ(PositionOf(run), shown);
        EXPECT_FALSE(run.AtEnd);
        EXPECT_EQ(Data.Answers, before);
        // Written once the directory is back, the run goes on from there.
        Data.DataDirectory = Dir.Path();
        EXPECT_EQ(run.Answer(3).AtEnd, last);
        Data.DataDirectory = Dir.File(QStringLiteral("blocker")) + QLatin1Char('/');
    }
}

TEST_F(FragebogenTest, FinishLetsASaveFailureThrough)
{
    Dir.Write(QStringLiteral("blocker"), "not a directory");
    Data.DataDirectory = Dir.File(QStringLiteral("blocker")) + QLatin1Char('/');
    TFragebogen run(Data);
    EXPECT_THROW(run.Finish(), EMerlaError);
}

}  // namespace
