/*
 * Drives TPrePostSteps through its call sequence for comparing two measurements. Start sets the
 * method and asks for a list of case files, and the first PickFile stores the other measurement
 * and runs the difference evaluation. ChooseFunction then refuses with a message, runs an
 * evaluation or asks for a file list. Each later PickFile records its file and caption and either
 * asks for the next list or runs. The caller moves PrePostStep with AdvanceTo after a list is
 * shown, and Describe composes the caption from method, function and recorded captions.
 */
#include "results/PrePostSteps.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using TKind = TPrePostAction::TKind;

// The message a function is refused with when the chosen method lacks it.
const QString NotAvailable =
    QStringLiteral("Diese Berechnung steht in der gewählten Auswertungsmethode nicht zur Verfügung.");

// A comparison of method m whose differences are shown (the other
// measurement picked).
TPrePostSteps Compared(int method, const QString& other = QStringLiteral("Andere Messung"))
{
    // Step 0 of method m: /d/007mpost.itm and the caption other are recorded first, and the
    // difference run is already checked.
    TPrePostSteps steps;
    steps.Start(method, QStringLiteral("007"));
    const TPrePostAction action = steps.PickFile(QStringLiteral("/d/007mpost.itm"), other, false, false);
    EXPECT_EQ(action.Kind, TKind::Run);
    return steps;
}

TEST(PrePostStepsTest, StartListsTheCaseFilesOfTheCaseNumberFirst)
{
    TPrePostSteps steps;
    // Method 3 sets PrePostKind to 's'. The list asks for *.itm files with the case number as
    // prefix, the same prefix SortComparisonItems puts first.
    const TComparisonListRequest list = steps.Start(3, QStringLiteral("007"));
    EXPECT_EQ(list.Mask, QStringLiteral("*.itm"));
    EXPECT_EQ(list.Prefix, QStringLiteral("007"));
    EXPECT_TRUE(list.PrePost);
    EXPECT_EQ(list.Title, QStringLiteral("Rohwerte"));
    EXPECT_TRUE(steps.PrePostMode);
    EXPECT_EQ(steps.PrePostKind, QLatin1Char('s'));
    EXPECT_EQ(steps.PrePostStep, 0);
    // Method 1 with no case number raises instead of returning a request.
    EXPECT_FALSE(MerlaErrorOf([&] { steps.Start(1, QString()); }).isEmpty());
}

TEST(PrePostStepsTest, TheOtherMeasurementRunsTheDifferencesOfTheMethod)
{
    // For each method tried, the first pick runs evaluation 100 + method and replaces any earlier
    // comparison files and captions with the one picked.
    for (const auto& [method, n] : {std::pair{0, 100}, {2, 102}, {3, 103}, {9, 109}, {13, 113}}) {
        TPrePostSteps steps;
        steps.Start(method, QString());
        steps.CompareFiles = {QStringLiteral("old"), QStringLiteral("older")};
        const TPrePostAction action = steps.PickFile(QStringLiteral("/d/b.itm"), QStringLiteral("B"), false, false);
        EXPECT_EQ(action.Kind, TKind::Run);
        EXPECT_EQ(action.Evaluation, n);
        EXPECT_EQ(action.File, QStringLiteral("/d/b.itm"));
        EXPECT_EQ(steps.CompareFiles, QStringList{QStringLiteral("/d/b.itm")});
        EXPECT_EQ(steps.CompareCaptions, QStringList{QStringLiteral("B")});
    }
}

TEST(PrePostStepsTest, ResidualCorrectionAsksForPreMeansPostMeansAndReliabilitiesInTurn)
{
    TPrePostSteps steps = Compared(0);
    // Function 0 of method 0 asks for three lists in turn: pre means (tr_), post means (to_) and
    // reliabilities (t?_ .cor). It runs evaluation 150 after the third pick. These requests carry
    // no prefix and PrePost false.
    TPrePostAction action = steps.ChooseFunction(0, false, false);
    ASSERT_EQ(action.Kind, TKind::ShowList);
    EXPECT_EQ(action.List.Mask, QStringLiteral("tr_*.mea"));
    EXPECT_EQ(action.List.Title, QStringLiteral("Mittelwerte prä"));
    EXPECT_FALSE(action.List.PrePost);
    EXPECT_TRUE(action.List.Prefix.isEmpty());
    EXPECT_EQ(steps.PrePostStep, 1);

    action = steps.PickFile(QStringLiteral("/d/tr_a.mea"), QStringLiteral("Prä"), false, false);
    ASSERT_EQ(action.Kind, TKind::ShowList);
    EXPECT_EQ(action.List.Mask, QStringLiteral("to_*.mea"));
    EXPECT_EQ(action.List.Title, QStringLiteral("Mittelwerte post"));
    EXPECT_EQ(steps.PrePostStep, 1);  // advances only once the list holds files
    // PickFile leaves the step alone; the caller passes the proposed NextStep to AdvanceTo.
    steps.AdvanceTo(action.NextStep);
    EXPECT_EQ(steps.PrePostStep, 2);

    action = steps.PickFile(QStringLiteral("/d/to_a.mea"), QStringLiteral("Post"), false, false);
    ASSERT_EQ(action.Kind, TKind::ShowList);
    EXPECT_EQ(action.List.Mask, QStringLiteral("t?_*.cor"));
    EXPECT_EQ(action.List.Title, QStringLiteral("Reliabilitäten"));
    steps.AdvanceTo(action.NextStep);

    action = steps.PickFile(QStringLiteral("/d/tr_a.cor"), QStringLiteral("Rel"), false, false);
    EXPECT_EQ(action.Kind, TKind::Run);
    EXPECT_EQ(action.Evaluation, 150);
    // The comparison file comes first, then each picked file in pick order; Describe's second
    // argument true gives the (+) sign.
    EXPECT_EQ(steps.CompareFiles, (QStringList{QStringLiteral("/d/007mpost.itm"), QStringLiteral("/d/tr_a.mea"),
                                               QStringLiteral("/d/to_a.mea"), QStringLiteral("/d/tr_a.cor")}));
    EXPECT_EQ(steps.Describe(QStringLiteral("Rel"), true),
              QStringLiteral("Residualkorrektur nach Cronbach & Furby der Differenzen zu Andere Messung (+) bzgl. "
                             "Prä, Post, Rel"));

    // Picking again repeats the last step with the new file.
    action = steps.PickFile(QStringLiteral("/d/tr_b.cor"), QStringLiteral("Rel 2"), false, false);
    EXPECT_EQ(action.Evaluation, 150);
    // The fourth file is replaced, not appended, and so is its caption.
    EXPECT_EQ(steps.CompareFiles[3], QStringLiteral("/d/tr_b.cor"));
    EXPECT_EQ(steps.CompareCaptions.size(), 4);
}

TEST(PrePostStepsTest, EffectSizeAsksForPreMeansAndReliabilitiesThenItsTestNamesBoth)
{
    TPrePostSteps steps = Compared(3, QStringLiteral("C"));
    // Function 6 tests the Steyer effect size, so it is refused until ChooseFunction's third
    // argument is true. Function 5 asks for pre means (sr_) and reliabilities (s?_ .cor) and then
    // runs 155.
    EXPECT_EQ(steps.ChooseFunction(6, false, false).Message,
              QStringLiteral("Bitte berechnen Sie zuerst die Effektstärke nach Steyer!"));

    TPrePostAction action = steps.ChooseFunction(5, false, false);
    EXPECT_EQ(action.List.Mask, QStringLiteral("sr_*.mea"));
    action = steps.PickFile(QStringLiteral("/d/sr.mea"), QStringLiteral("P"), false, false);
    EXPECT_EQ(action.List.Mask, QStringLiteral("s?_*.cor"));
    EXPECT_EQ(action.List.Title, QStringLiteral("Reliabilitäten"));
    steps.AdvanceTo(action.NextStep);
    action = steps.PickFile(QStringLiteral("/d/sr.cor"), QStringLiteral("R"), false, false);
    EXPECT_EQ(action.Evaluation, 155);
    EXPECT_EQ(steps.Describe(QStringLiteral("R"), false),
              QStringLiteral("Individuelle Effektstärke nach Steyer der SSW-Differenzen zu C (-) bzgl. P, R"));

    action = steps.ChooseFunction(6, false, true);
    EXPECT_EQ(action.Kind, TKind::Run);
    EXPECT_EQ(action.Evaluation, 156);
    // An empty caption leaves the recorded captions P and R in the description.
    EXPECT_EQ(steps.Describe(QString(), false),
              QStringLiteral("Individuelle Effektstärke auf Signifikanz testen der SSW-Differenzen zu C (-) bzgl. "
                             "P, R"));
}

TEST(PrePostStepsTest, PreconditionsAndTheirMessages)
{
    struct TCase {
        int method;
        int function;
        bool correctionReady;
        TKind kind;
        int evaluation;
        QString message;
        QString mask;
    };
    // Columns: method, function and correction-ready flag, then the expected kind, evaluation,
    // message and list mask. Function 2 needs the residual correction done, and functions 3 and 4
    // of method 0 run at once as 153 and 7. Methods 2, 9 and 13 each lack one of the functions
    // tried, which then yields NotAvailable.
    const TCase cases[] = {
        {0, 1, false, TKind::ShowList, 0, {}, QStringLiteral("td_*.mea")},
        {0, 2, false, TKind::Message, 0, QStringLiteral("Bitte führen Sie zuerst die Residualkorrektur durch!"), {}},
        {0, 2, true, TKind::ShowList, 0, {}, QStringLiteral("td_*.mea")},
        {0, 3, false, TKind::Run, 153, {}, {}},
        {0, 4, false, TKind::Run, 7, {}, {}},
        {2, 3, false, TKind::Message, 0, NotAvailable, {}},
        {13, 4, false, TKind::Message, 0, NotAvailable, {}},
        {9, 7, false, TKind::Message, 0, NotAvailable, {}},
        {13, 7, false, TKind::ShowList, 0, {}, QStringLiteral("gd_*.mea")},
    };
    for (const TCase& c : cases) {
        TPrePostSteps steps = Compared(c.method);
        const TPrePostAction action = steps.ChooseFunction(c.function, c.correctionReady, false);
        EXPECT_EQ(action.Kind, c.kind) << c.method << "/" << c.function;
        EXPECT_EQ(action.Evaluation, c.evaluation) << c.method << "/" << c.function;
        EXPECT_EQ(action.Message, c.message) << c.method << "/" << c.function;
        EXPECT_EQ(action.List.Mask, c.mask) << c.method << "/" << c.function;
    }
    TPrePostSteps steps = Compared(13);
    // For method 13, function 7 asks for samples and function 1 asks for norms.
    EXPECT_EQ(steps.ChooseFunction(7, false, false).List.Title, QStringLiteral("Stichproben"));
    EXPECT_EQ(steps.ChooseFunction(1, false, false).List.Title, QStringLiteral("Normen"));
    // A file picked for a function without files chooses the function again.
    steps = Compared(0);
    steps.ChooseFunction(3, false, false);
    EXPECT_EQ(steps.PickFile(QStringLiteral("x"), QStringLiteral("X"), false, false).Evaluation, 153);
}

TEST(PrePostStepsTest, DescriptionsOfEveryStage)
{
    TPrePostSteps steps;
    steps.Start(3, QString());
    EXPECT_EQ(steps.Describe(QStringLiteral("C"), true), QStringLiteral("SSW-Differenzen zu C (+)"));
    steps = Compared(3, QStringLiteral("C"));
    steps.ChooseFunction(1, false, false);
    steps.PickFile(QStringLiteral("/d/sd.mea"), QStringLiteral("N"), false, false);
    EXPECT_EQ(steps.Describe(QStringLiteral("N"), true),
              QStringLiteral("T-Werte der SSW-Differenzen zu C (+) bzgl. N"));

    // Each method names its differences with its own prefix, empty for method 0 and SSW- for
    // method 3; a false second argument gives (-).
    for (const auto& [method, prefix] : {std::pair{0, ""}, {2, "KLA-"}, {9, "ICR-"}, {13, "SIT-"}}) {
        TPrePostSteps other = Compared(method, QStringLiteral("C"));
        EXPECT_EQ(other.Describe(QStringLiteral("C"), false),
                  QString::fromUtf8(prefix) + QStringLiteral("Differenzen zu C (-)"));
    }
    steps = Compared(0, QStringLiteral("C"));
    steps.ChooseFunction(4, false, false);
    EXPECT_EQ(steps.Describe(QString(), true), QStringLiteral("Boden- und Deckeneffekte der Differenzen zu C (+)"));
}

TEST(PrePostStepsTest, RecordCaptionReplacesAndDropsTheLaterEntries)
{
    TPrePostSteps steps;
    // RecordCaption writes index i and drops everything after it, so re-recording index 1 removes
    // c. An index beyond the end appends, which leaves three entries rather than eight.
    steps.RecordCaption(0, QStringLiteral("a"));
    steps.RecordCaption(1, QStringLiteral("b"));
    steps.RecordCaption(2, QStringLiteral("c"));
    steps.RecordCaption(1, QStringLiteral("B"));
    EXPECT_EQ(steps.CompareCaptions, (QStringList{QStringLiteral("a"), QStringLiteral("B")}));
    steps.RecordCaption(7, QStringLiteral("z"));
    EXPECT_EQ(steps.CompareCaptions.size(), 3);
}

TEST(PrePostStepsTest, ComparisonListsSortByCaptionAndPreferTheCaseNumber)
{
    // Items carry a caption, their files and a number. Without a prefix they sort by caption
    // ignoring case (Alpha, beta, Gamma, Zeta). With prefix 007, items whose file name starts with
    // it come first, even with an upper-case extension, and each group is sorted by caption.
    TCaseListItems items{{QStringLiteral("Zeta"), {QStringLiteral("/d/001mpre.itm")}, 0},
                         {QStringLiteral("beta"), {QStringLiteral("/d/007mpost.ITM")}, 0},
                         {QStringLiteral("Alpha"), {QStringLiteral("/d/002wpre.itm")}, 0},
                         {QStringLiteral("Gamma"), {QStringLiteral("/d/007mpre.itm")}, 0}};
    TCaseListItems sorted = items;
    SortComparisonItems(sorted, QString());
    EXPECT_EQ(sorted[0].Caption, QStringLiteral("Alpha"));
    EXPECT_EQ(sorted[3].Caption, QStringLiteral("Zeta"));
    SortComparisonItems(items, QStringLiteral("007"));
    EXPECT_EQ(items[0].Caption, QStringLiteral("beta"));
    EXPECT_EQ(items[1].Caption, QStringLiteral("Gamma"));
    EXPECT_EQ(items[2].Caption, QStringLiteral("Alpha"));
}

}  // namespace
