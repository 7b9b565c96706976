#include "gui/questionnaire/uQuestions.h"

#include "case/CaseLock.h"
#include "support/ui/WindowTestSupport.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTest>

#include <ostream>
#include <vector>

namespace {

// Big enough for the run to cross item, dimension and situation boundaries.
constexpr int Situations = 4;
constexpr int Dimensions = 5;
constexpr int Items = 3;
const QString CaseName = QStringLiteral("001mtst.itm");

struct Pos {
    int s = 0;
    int d = 0;
    int i = 0;
    bool operator==(const Pos&) const = default;
};

void PrintTo(const Pos& p, std::ostream* os) { *os << '(' << p.s << ", " << p.d << ", " << p.i << ')'; }

// The answer a cell gets when it is answered in a test.
std::int8_t Pattern(int s, int d, int i) { return std::int8_t((s + 2 * d + i) % 4); }
std::int8_t Pattern(const Pos& p) { return Pattern(p.s, p.d, p.i); }

std::vector<Pos> PresentationOrder()
{
    std::vector<Pos> order;
    for (int s = 1; s <= Situations; ++s)
        for (int d = 1; d <= Dimensions; ++d)
            for (int i = 1; i <= Items; ++i)
                order.push_back({s, d, i});
    return order;
}

class QuestionsTest : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        TOptionsClass& options = Session().Options;
        options.SituationCount = Situations;
        options.DimensionCount = Dimensions;
        options.ItemCount = Items;
        for (int s = 1; s <= Situations; ++s)
            options.SituationTexts[s] = QStringLiteral("Situation %1: Sie sind mit anderen zusammen").arg(s);
        for (int d = 1; d <= Dimensions; ++d)
            for (int i = 0; i <= Items; ++i)
                options.ItemTexts[d][i] = QStringLiteral("Aussage %1.%2").arg(d).arg(i);
        for (auto& dimension : options.ItemIsResource)
            dimension.fill(1);
        Data().ApplyOptions();
        Data().ClearCase();
        tpPersData& p = Data().PersData;
        p.FileName = CaseName;
        p.SourceFileName = CaseName;
        p.LastName = QStringLiteral("Prüfling");
        p.FirstName = QStringLiteral("Jörg");
        p.Gender = 1;
        p.DoB = DateToDays(QDate(1990, 2, 1));
        p.DoI = DateToDays(QDate(2024, 3, 1));
        Dialog = std::make_unique<TdlgQuestions>(Session());
    }

    void TearDown() override
    {
        Dialog.reset();
        TWindowTest::TearDown();
    }

    TDataClass& Data() { return *Session().Data; }
    std::int8_t& Cell(const Pos& p) { return Data().Answers[p.s][p.d][p.i]; }

    // A case answered with the pattern but for the missing cells, saved as
    // the main window would have it.
    void SaveCaseMissing(const std::vector<Pos>& missing)
    {
        for (const Pos& p : PresentationOrder())
            Cell(p) = Pattern(p);
        for (const Pos& p : missing)
            Cell(p) = NotAnswered;
        Data().SaveCase();
    }

    // The answers of the case file on disk, read by a case object of its own.
    tpAnswers Reread()
    {
        TDataClass reread(Session().Options);
        TErrorListClass errors;
        reread.LoadCase(CaseName, &errors);
        return reread.Answers;
    }

    // The bytes SaveCase writes for the given answers.
    QByteArray BytesFor(const tpAnswers& answers)
    {
        const tpAnswers kept = Data().Answers;
        Data().Answers = answers;
        const QByteArray bytes = Data().CaseFileBytes(Data().AnswersAsStored());
        Data().Answers = kept;
        return bytes;
    }

    // Runs the dialog as the main window does; drive works it like a user.
    int RunDialog(std::function<void(TdlgQuestions&)> drive)
    {
        ScriptedDialogs().ExpectModal(QStringLiteral("dlgQuestions"), [&](QDialog& shown) {
            EXPECT_EQ(&shown, Dialog.get());
            drive(*Dialog);
        });
        return Dialogs().RunModal(*Dialog);
    }

    // A key as the test person presses it: it goes to the widget that has
    // the keyboard, usually an answer button.
    static void Press(TdlgQuestions& dialog, Qt::Key key)
    {
        QWidget* target = dialog.focusWidget() ? dialog.focusWidget() : &dialog;
        QTest::keyClick(target, key);
    }
    static void Answer(TdlgQuestions& dialog, int code) { Press(dialog, Qt::Key(Qt::Key_1 + code)); }

    static Pos Shown(const TdlgQuestions& dialog)
    {
        const TFragebogen* run = dialog.Run();
        if (!run)
            return {};
        return {run->Situation, run->Dimension, run->Item};
    }

    // The answer the red mark points at, -1 for none.
    static int RedMark(TdlgQuestions& dialog)
    {
        int red = -1;
        for (int k = 0; k < 4; ++k) {
            const QColor color =
                Find<QLabel>(&dialog, QStringLiteral("lblMark%1").arg(k))->palette().color(QPalette::Window);
            if (color == QColor(Qt::red)) {
                EXPECT_EQ(red, -1) << "two red marks";
                red = k;
            } else {
                EXPECT_EQ(color, dialog.palette().color(QPalette::Button)) << "mark " << k;
            }
        }
        return red;
    }

    static void ExpectQuestion(TdlgQuestions& dialog, const Pos& p)
    {
        EXPECT_EQ(Shown(dialog), p);
        EXPECT_EQ(Find<QLabel>(&dialog, QStringLiteral("lblSituation"))->text(),
                  QStringLiteral("Situation %1: Sie sind mit anderen zusammen").arg(p.s));
        EXPECT_EQ(Find<QLabel>(&dialog, QStringLiteral("lblItem"))->text(),
                  QStringLiteral("Aussage %1.%2").arg(p.d).arg(p.i));
    }

    QByteArray FileBytes() { return DataDir.Read(CaseName); }

    // Opens the case from disk as the main window does (the test cases have
    // no biographical data, which the load notes in the list).
    void OpenCase()
    {
        TErrorListClass errors;
        Data().LoadCase(CaseName, &errors);
    }

    std::unique_ptr<TdlgQuestions> Dialog;
};

TEST_F(QuestionsTest, ANewCaseIsAnsweredByKeysFromTheFirstItemToTheEnd)
{
    Data().SaveCase();  // as the new-case dialog left it: every answer 9
    const std::vector<Pos> order = PresentationOrder();
    tpAnswers expected = Data().Answers;
    const int result = RunDialog([&](TdlgQuestions& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("MERLA für Windows - Fragebogen beantworten"));
        EXPECT_TRUE(dialog.windowState() & Qt::WindowFullScreen);
        EXPECT_EQ(
            Find<QPlainTextEdit>(&dialog, QStringLiteral("memPersData"))->toPlainText(),
            QStringLiteral("Prüfling, Jörg\t\tDatensatz: 001mtst\nGeboren am: 01.02.1990\tInterview vom: 01.03.2024"));
        const QStringList captions = {QStringLiteral("&1: nicht oder nie"), QStringLiteral("&2: manchmal"),
                                      QStringLiteral("&3: oft"), QStringLiteral("&4: ja, immer")};
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(Find<QPushButton>(&dialog, QStringLiteral("btIdx_%1").arg(k))->text(), captions[k]);
        EXPECT_EQ(Find<QPushButton>(&dialog, QStringLiteral("btBack"))->text(), QStringLiteral("<-- &Zurück"));
        EXPECT_EQ(Find<QPushButton>(&dialog, QStringLiteral("btCancel"))->text(), QStringLiteral("Abbrechen"));
        EXPECT_TRUE(QFileInfo::exists(TCaseLock::LockPathOf(Data().CaseFilePath())));

        for (const Pos& p : order) {
            ASSERT_TRUE(dialog.isVisible()) << ::testing::PrintToString(p);
            ExpectQuestion(dialog, p);
            EXPECT_EQ(RedMark(dialog), -1);
            Answer(dialog, Pattern(p));
            expected[p.s][p.d][p.i] = Pattern(p);
        }
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(dialog.Run(), nullptr);
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(FileBytes(), BytesFor(expected));
    EXPECT_EQ(Reread(), expected);
    EXPECT_EQ(Data().Answers, expected);
    EXPECT_FALSE(QFileInfo::exists(TCaseLock::LockPathOf(Data().CaseFilePath())));
}

TEST_F(QuestionsTest, ACaseMissingTwoItemsShowsOnlyThoseAndIsCompletedByTheSecondAnswer)
{
    SaveCaseMissing({{2, 5, 3}, {4, 1, 1}});
    tpAnswers expected = Data().Answers;
    expected[2][5][3] = 1;
    expected[4][1][1] = 3;
    const int result = RunDialog([&](TdlgQuestions& dialog) {
        ExpectQuestion(dialog, {2, 5, 3});
        EXPECT_EQ(RedMark(dialog), -1);
        Answer(dialog, 1);
        ExpectQuestion(dialog, {4, 1, 1});
        Answer(dialog, 3);
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(FileBytes(), BytesFor(expected));
    EXPECT_TRUE(Data().AnswersComplete());
}

TEST_F(QuestionsTest, BackAtTheFirstItemStaysThere)
{
    Data().SaveCase();
    RunDialog([&](TdlgQuestions& dialog) {
        Press(dialog, Qt::Key_Z);
        ExpectQuestion(dialog, {1, 1, 1});
        EXPECT_EQ(dialog.Run()->BackCount, 0);
        Click(&dialog, QStringLiteral("btBack"));
        ExpectQuestion(dialog, {1, 1, 1});
        EXPECT_EQ(dialog.Run()->BackCount, 0);
        // The keyboard went back to the answers after the click.
        EXPECT_EQ(dialog.focusWidget(), Find<QPushButton>(&dialog, QStringLiteral("btIdx_0")));
        Answer(dialog, 2);
        ExpectQuestion(dialog, {1, 1, 2});
        Click(&dialog, QStringLiteral("btCancel"));
    });
}

TEST_F(QuestionsTest, GoingBackAndAnsweringOverwritesThoseItemsAndComesBackToTheShownOne)
{
    // Answered before the run: everything up to (1, 3, 1) except (1, 2, 2).
    SaveCaseMissing({});
    for (const Pos& p : PresentationOrder())
        if (p.s > 1 || p.d > 3 || (p.d == 3 && p.i > 1) || p == Pos{1, 2, 2})
            Cell(p) = NotAnswered;
    Data().SaveCase();
    tpAnswers expected = Data().Answers;

    RunDialog([&](TdlgQuestions& dialog) {
        ExpectQuestion(dialog, {1, 2, 2});
        Answer(dialog, 0);
        expected[1][2][2] = 0;
        const Pos x{1, 3, 2};
        ExpectQuestion(dialog, x);
        // Back over the answer just given and over two answered before the run.
        const std::vector<Pos> back = {{1, 3, 1}, {1, 2, 3}, {1, 2, 2}};
        for (const Pos& p : back) {
            Press(dialog, Qt::Key_Z);
            ExpectQuestion(dialog, p);
            EXPECT_EQ(RedMark(dialog), expected[p.s][p.d][p.i]);
        }
        EXPECT_EQ(dialog.Run()->BackCount, 3);
        // Three answers walk forward through the same three items.
        for (auto p = back.rbegin(); p != back.rend(); ++p) {
            ExpectQuestion(dialog, *p);
            const int code = (expected[p->s][p->d][p->i] + 1) % 4;
            Answer(dialog, code);
            expected[p->s][p->d][p->i] = std::int8_t(code);
        }
        ExpectQuestion(dialog, x);
        EXPECT_EQ(dialog.Run()->BackCount, 0);
        Answer(dialog, 2);
        expected[1][3][2] = 2;
        ExpectQuestion(dialog, {1, 3, 3});
        // Every answer is on disk already, before any cancel.
        EXPECT_EQ(FileBytes(), BytesFor(expected));
        Click(&dialog, QStringLiteral("btCancel"));
    });
    EXPECT_EQ(Reread(), expected);
}

TEST_F(QuestionsTest, MarksShowTheStoredAnswerButNotANegativeOrMissingOne)
{
    Session().Options.Bipolar = true;
    Session().Options.ItemIsResource[2][2] = 0;  // a deficit item
    Data().ApplyOptions();
    SaveCaseMissing({{1, 2, 3}});
    Cell({1, 1, 2}) = 0;
    Cell({1, 1, 3}) = 3;
    Cell({1, 2, 1}) = 2;
    Cell({1, 2, 2}) = 1;  // held as -1 once the sign convention is applied
    Data().SaveCase();
    OpenCase();
    ASSERT_EQ(Cell({1, 2, 2}), -1);

    RunDialog([&](TdlgQuestions& dialog) {
        ExpectQuestion(dialog, {1, 2, 3});
        EXPECT_EQ(RedMark(dialog), -1);  // 9
        struct {
            Pos p;
            int mark;
        } const steps[] = {{{1, 2, 2}, -1}, {{1, 2, 1}, 2}, {{1, 1, 3}, 3}, {{1, 1, 2}, 0}};
        for (const auto& step : steps) {
            Press(dialog, Qt::Key_Z);
            ExpectQuestion(dialog, step.p);
            EXPECT_EQ(RedMark(dialog), step.mark) << ::testing::PrintToString(step.p);
        }
        // A new answer overwrites the marked one and shows on the way back.
        Answer(dialog, 1);
        Press(dialog, Qt::Key_Z);
        EXPECT_EQ(RedMark(dialog), 1);
        Click(&dialog, QStringLiteral("btCancel"));
    });
}

TEST_F(QuestionsTest, CancelSavesTheAnswersGivenAndTheNextRunResumesAtTheFirstMissingItem)
{
    Data().SaveCase();
    tpAnswers expected = Data().Answers;
    const std::vector<Pos> order = PresentationOrder();
    const int first = RunDialog([&](TdlgQuestions& dialog) {
        for (int n = 0; n < 4; ++n) {
            Answer(dialog, Pattern(order[n]));
            expected[order[n].s][order[n].d][order[n].i] = Pattern(order[n]);
        }
        ExpectQuestion(dialog, order[4]);
        Click(&dialog, QStringLiteral("btCancel"));
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(first, QDialog::Rejected);
    EXPECT_EQ(FileBytes(), BytesFor(expected));
    EXPECT_EQ(Reread(), expected);
    EXPECT_FALSE(Data().AnswersComplete());

    // "Fragen vervollständigen" on the case as it is on disk.
    OpenCase();
    const int second = RunDialog([&](TdlgQuestions& dialog) {
        ExpectQuestion(dialog, order[4]);
        EXPECT_EQ(RedMark(dialog), -1);
        Press(dialog, Qt::Key_Z);
        ExpectQuestion(dialog, order[3]);
        EXPECT_EQ(RedMark(dialog), Pattern(order[3]));
        Click(&dialog, QStringLiteral("btCancel"));
    });
    EXPECT_EQ(second, QDialog::Rejected);
    EXPECT_EQ(FileBytes(), BytesFor(expected));
}

TEST_F(QuestionsTest, EveryAnswerIsSavedAtOnceWithTheStoredSignsOnTheWrittenCopyOnly)
{
    Session().Options.Bipolar = true;
    Session().Options.ItemIsResource[1][1] = 0;  // the first item is a deficit item
    Data().ApplyOptions();
    Data().SaveCase();
    const int result = RunDialog([&](TdlgQuestions& dialog) {
        Answer(dialog, 2);
        // On disk at once, with the sign the case holds after loading.
        EXPECT_EQ(Reread()[1][1][1], -2);
        EXPECT_TRUE(FileBytes().contains("\r\n$1 \xf5"
                                         "2 9 9\xf5"
                                         "9 9 9\xf5"));
        // The run goes on with the answer as given, so its mark shows.
        EXPECT_EQ(Cell({1, 1, 1}), 2);
        Press(dialog, Qt::Key_Z);
        EXPECT_EQ(RedMark(dialog), 2);
        Answer(dialog, 3);
        EXPECT_EQ(Reread()[1][1][1], -3);

        // Escape does not end the run; closing the window ends it like
        // "Abbrechen", which leaves the stored signs in the case.
        const QByteArray before = FileBytes();
        Press(dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(FileBytes(), before);
        Answer(dialog, 1);  // (1, 1, 2)
        dialog.close();
        EXPECT_FALSE(dialog.isVisible());
    });
    EXPECT_EQ(result, QDialog::Rejected);
    const tpAnswers stored = Reread();
    EXPECT_EQ(stored[1][1][1], -3);
    EXPECT_EQ(stored[1][1][2], 1);
    EXPECT_EQ(Cell({1, 1, 1}), -3);  // the finished run left the stored signs
}

TEST_F(QuestionsTest, ACaseLockedByAnotherProgramIsNeitherRunNorWritten)
{
    SaveCaseMissing({{1, 1, 1}});
    const QByteArray before = FileBytes();
    const tpAnswers answers = Data().Answers;
    TCaseLock other;
    other.Acquire(Data().CaseFilePath());

    ScriptedDialogs().ExpectModal(QStringLiteral("dlgQuestions"), [&](QDialog&) {
        TdlgQuestions& dialog = *Dialog;
        EXPECT_EQ(dialog.Run(), nullptr);
        EXPECT_FALSE(Find<QPushButton>(&dialog, QStringLiteral("btIdx_0"))->isEnabled());
        Answer(dialog, 1);
        QCoreApplication::processEvents();  // the dialog closes itself once it is up
        EXPECT_FALSE(dialog.isVisible());
    });
    ScriptedDialogs().ExpectError(QStringLiteral("Der Fall 001mtst.itm wird gerade von %1 auf %2 bearbeitet. "
                                                 "Bitte versuchen Sie es später noch einmal.")
                                      .arg(GetWindowsUserName(), QSysInfo::machineHostName()));
    const int result = Dialogs().RunModal(*Dialog);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(FileBytes(), before);
    EXPECT_EQ(Data().Answers, answers);
    EXPECT_TRUE(other.IsHeld());

    // Once the other program is done, the run starts as usual.
    other.Release();
    RunDialog([&](TdlgQuestions& dialog) {
        ExpectQuestion(dialog, {1, 1, 1});
        Answer(dialog, 0);
        EXPECT_FALSE(dialog.isVisible());
    });
}

}  // namespace
