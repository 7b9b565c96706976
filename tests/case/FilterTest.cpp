/*
 * Tests for TFilterClass, which decides whether a saved case file belongs in a listing. The
 * fixture saves case files through TDataClass: a complete case is the baseline, and an optional
 * lambda takes one thing away before saving. Matches then asks the filter about that file and
 * throws the read problems away. Most tests set Active plus one check flag and a selection, and
 * expect a match only for cases that lack something selected. A complete case does not match. The
 * last test lists one directory twice, by quick scan and by full load, and demands identical rows
 * and identical error lists.
 */
#include "case/CaseTestSupport.h"
#include "case/FilterClass.h"
#include "extra/ZAClass.h"
#include "extra/ZAZusatzClass.h"

class FilterTest : public CaseTest {
protected:
    // Runs in the constructor, so registration is done before any test body builds a TDataClass or
    // saves a case into Dir.
    FilterTest() { Dir.Register(); }

    // A case with every answer given, criterion 1 present and complete PSSI,
    // STAXI and FKK tables; change lets a test take something away.
    QString SaveCompleteCase(const QString& name, const std::function<void(TDataClass&)>& change = {})
    {
        // Built from the fixture's Options at call time. A test that changes Options before saving
        // (as the free-slot test does) gets a case saved in that mode.
        TDataClass data(Options);
        // Resets the case first, so only what the following lines set, plus the change lambda,
        // ends up in the file.
        data.ClearCase();
        // SaveCase writes under this name. The returned Dir.File(name) relies on it being the same
        // name.
        data.PersData.FileName = name;
        // Only situations 1..2 and dimensions 1..3 are answered, all with 2. The answers test
        // relies on these being the counts in force, since an answer set in situation 3 is
        // ignored.
        for (int s = 1; s <= 2; ++s)
            for (int d = 1; d <= 3; ++d)
                for (int i = 1; i <= 4; ++i)
                    data.Answers[s][d][i] = 2;
        // Criterion 1 is present with text "1". The criteria check with criterion 1 selected
        // therefore leaves the baseline case off the list.
        SetCriterion(data, 1, "1");
        // Only these three tables are filled completely. The questionnaire test makes a table
        // incomplete by clearing its first cell.
        for (int kind : {PSSI, STAXI, FKK})
            FillTable(data.Questionnaire(kind));
        // Applied after the baseline is filled and before saving, so the lambda can undo any part
        // of it.
        if (change)
            change(data);
        data.SaveCase();
        return Dir.File(name);
    }

    // Read problems are dropped here. The read-problems test calls the two-argument Matches
    // directly to inspect them.
    bool Matches(const TFilterClass& filter, const QString& path)
    {
        TErrorListClass errors;
        return filter.Matches(path, errors);
    }
};

TEST_F(FilterTest, NewFilterIsOffAndSizedToTheSettings)
{
    // Defaults: inactive, no pattern, questionnaire mode with 8 selection entries, index 0 being
    // "Alle".
    TFilterClass filter(Options);
    EXPECT_FALSE(filter.Active);
    EXPECT_TRUE(filter.Pattern.isEmpty());
    EXPECT_FALSE(filter.FreeSlotMode);
    EXPECT_EQ(filter.QuestionnaireSelection, std::vector<bool>(8, false));

    Options.FreeSlotsEnabled = true;
    // This tick must not survive. AdjustToOptions resizes to 3 entries, all false, instead of
    // keeping old entries.
    filter.QuestionnaireSelection[1] = true;
    filter.AdjustToOptions();
    EXPECT_TRUE(filter.FreeSlotMode);
    EXPECT_EQ(filter.QuestionnaireSelection, std::vector<bool>(3, false));  // "Alle" and two free slots
}

TEST_F(FilterTest, CaseApplyingTheSettingsClearsTheQuestionnaireSelection)
{
    // The case owns its Filter. ApplyOptions on the case passes the new settings on to it.
    TDataClass data(Options);
    data.Filter->QuestionnaireSelection[FKK] = true;
    data.Filter->CriteriaSelection[4] = true;
    Options.FreeSlotsEnabled = true;
    data.ApplyOptions();
    EXPECT_TRUE(data.Filter->FreeSlotMode);
    EXPECT_EQ(data.Filter->QuestionnaireSelection, std::vector<bool>(3, false));
    // Only the questionnaire selection is reset; the ticked criterion survives the change of mode.
    EXPECT_TRUE(data.Filter->CriteriaSelection[4]);
}

TEST_F(FilterTest, AssignCopiesEveryFieldAndTheSelectionLength)
{
    Options.FreeSlotsEnabled = true;
    // Built under free slots, so its selection has 3 entries, and index 2 is ticked below.
    TFilterClass source(Options);
    source.Active = true;
    source.Pattern = QStringLiteral("0??*");
    source.CheckAnswers = true;
    source.CheckCriteria = true;
    source.CheckQuestionnaires = true;
    source.CriteriaSelection[30] = true;
    source.QuestionnaireSelection[2] = true;

    Options.FreeSlotsEnabled = false;
    // Built under questionnaire mode (8 entries). Assign must override that with the source's mode
    // and length, hence the 3-entry expectation.
    TFilterClass copy(Options);
    copy.Assign(source);
    EXPECT_TRUE(copy.Active);
    EXPECT_EQ(copy.Pattern, QStringLiteral("0??*"));
    EXPECT_TRUE(copy.CheckAnswers && copy.CheckCriteria && copy.CheckQuestionnaires);
    EXPECT_TRUE(copy.FreeSlotMode);
    EXPECT_EQ(copy.CriteriaSelection, source.CriteriaSelection);
    EXPECT_EQ(copy.QuestionnaireSelection, (std::vector<bool>{false, false, true}));
}

TEST_F(FilterTest, WithoutContentCheckEveryFileMatchesUnread)
{
    TFilterClass filter(Options);
    // fehlt.itm does not exist, yet it matches in all three combinations: inactive, active without
    // a check, and a check without Active. In none of them is the file read.
    EXPECT_TRUE(Matches(filter, Dir.File(QStringLiteral("fehlt.itm"))));
    filter.Active = true;
    EXPECT_TRUE(Matches(filter, Dir.File(QStringLiteral("fehlt.itm"))));
    filter.Active = false;
    filter.CheckAnswers = true;
    EXPECT_TRUE(Matches(filter, Dir.File(QStringLiteral("fehlt.itm"))));
}

TEST_F(FilterTest, AnswersCheckListsCasesWithAnUnansweredItem)
{
    TFilterClass filter(Options);
    filter.Active = true;
    filter.CheckAnswers = true;
    // Every answer in force is given, so the answers check leaves this case out.
    EXPECT_FALSE(Matches(filter, SaveCompleteCase(QStringLiteral("001mpre.itm"))));
    // One NotAnswered item inside the counts in force is enough to list the case.
    EXPECT_TRUE(Matches(filter, SaveCompleteCase(QStringLiteral("002mpre.itm"),
                                                 [](TDataClass& data) { data.Answers[2][3][4] = NotAnswered; })));
    // Answers beyond the counts in force do not count.
    EXPECT_FALSE(Matches(filter, SaveCompleteCase(QStringLiteral("003mpre.itm"),
                                                  [](TDataClass& data) { data.Answers[3][1][1] = NotAnswered; })));
}

TEST_F(FilterTest, CriteriaCheckListsCasesLackingASelectedCriterion)
{
    // withOne has criterion 1. withSeven lacks criterion 1 and has criterion 7 instead.
    const QString withOne = SaveCompleteCase(QStringLiteral("001mpre.itm"));
    const QString withSeven = SaveCompleteCase(QStringLiteral("002mpre.itm"), [](TDataClass& data) {
        data.CriterionPresent[1] = false;
        SetCriterion(data, 7, "3");
    });
    TFilterClass filter(Options);
    filter.Active = true;
    filter.CheckCriteria = true;
    filter.CriteriaSelection[1] = true;
    // Criterion 1 selected: only the case without it (withSeven) matches. Selecting 7 below
    // reverses the result.
    EXPECT_FALSE(Matches(filter, withOne));
    EXPECT_TRUE(Matches(filter, withSeven));

    filter.CriteriaSelection[1] = false;
    filter.CriteriaSelection[7] = true;
    EXPECT_TRUE(Matches(filter, withOne));
    EXPECT_FALSE(Matches(filter, withSeven));

    // "Alle" alone selects nothing; the dialog ticks the single entries.
    filter.CriteriaSelection = {};
    // Index 0 ("Alle") ticked alone selects no criterion, so nothing is missing and the complete
    // case does not match.
    filter.CriteriaSelection[0] = true;
    EXPECT_FALSE(Matches(filter, withOne));
}

TEST_F(FilterTest, QuestionnaireCheckListsCasesWithASelectedTableIncomplete)
{
    const QString complete = SaveCompleteCase(QStringLiteral("001mpre.itm"));
    const QString fkkIncomplete = SaveCompleteCase(
        QStringLiteral("002mpre.itm"), [](TDataClass& data) { data.Questionnaire(FKK).Texts[0][0].clear(); });
    const QString staxiIncomplete = SaveCompleteCase(
        QStringLiteral("003mpre.itm"), [](TDataClass& data) { data.Questionnaire(STAXI).Texts[0][0].clear(); });
    TFilterClass filter(Options);
    filter.Active = true;
    filter.CheckQuestionnaires = true;
    filter.QuestionnaireSelection[PSSI] = true;
    filter.QuestionnaireSelection[FKK] = true;
    EXPECT_FALSE(Matches(filter, complete));
    EXPECT_TRUE(Matches(filter, fkkIncomplete));
    EXPECT_FALSE(Matches(filter, staxiIncomplete));  // STAXI is not selected
}

TEST_F(FilterTest, FreeSlotCheckListsCasesWithASelectedSlotMissing)
{
    // Set before the saves, so the cases are written with free criteria, and the filter built
    // below has the free-slot selection length.
    Options.FreeSlotsEnabled = true;
    const QString bothSlots = SaveCompleteCase(QStringLiteral("001mpre.itm"), [](TDataClass& data) {
        // Slot k's value goes in row k, column 0. bothSlots fills slots 0 and 1, firstSlot only
        // slot 0.
        data.FreeCriteria().SetText(0, 0, QStringLiteral("4"));
        data.FreeCriteria().SetText(1, 0, QStringLiteral("5"));
    });
    const QString firstSlot = SaveCompleteCase(QStringLiteral("002mpre.itm"), [](TDataClass& data) {
        data.FreeCriteria().SetText(0, 0, QStringLiteral("4"));
    });
    TFilterClass filter(Options);
    filter.Active = true;
    filter.CheckQuestionnaires = true;
    // Selection index 2 is the second free slot, because index 0 is "Alle". firstSlot lacks it and
    // so matches.
    filter.QuestionnaireSelection[2] = true;
    EXPECT_FALSE(Matches(filter, bothSlots));
    EXPECT_TRUE(Matches(filter, firstSlot));

    filter.QuestionnaireSelection[2] = false;
    // Index 1 is the first slot, which both cases have, so firstSlot no longer matches.
    filter.QuestionnaireSelection[1] = true;
    EXPECT_FALSE(Matches(filter, firstSlot));
}

TEST_F(FilterTest, ReadProblemsOfTheCheckedCaseGoToTheGivenList)
{
    const QString path =
        SaveCompleteCase(QStringLiteral("004mpre.itm"), [](TDataClass& data) { data.CriterionPresent[1] = false; });
    TFilterClass filter(Options);
    filter.Active = true;
    filter.CheckAnswers = true;
    TErrorListClass errors;
    // No match, since the answers are complete. The problem is still reported, prefixed with the
    // file name and " -> ".
    EXPECT_FALSE(filter.Matches(path, errors));
    EXPECT_EQ(errors, QStringList{QStringLiteral("004mpre.itm -> Es fehlen die biografischen Angaben!")});
}

TEST_F(FilterTest, ListingFindsLegacyPersonalDataFilesInAnyLetterCase)
{
    const auto withoutCriterion = [](TDataClass& data) { data.CriterionPresent[1] = false; };
    // Both saved cases lack criterion 1, so without further data both would be listed by the
    // criteria check below.
    SaveCompleteCase(QStringLiteral("003mpre.itm"), withoutCriterion);
    SaveCompleteCase(QStringLiteral("004mpre.itm"), withoutCriterion);
    // A personal data file for case 003, with CRLF line endings. Only 004 is listed below, so the
    // listing takes criterion 1 for 003 from this file.
    Dir.Write(QStringLiteral("003mpers.dat"), "003\r\nPers\r\n\r\n$$1 5\r\n");

    TDataClass data(Options);
    data.Filter->Active = true;
    data.Filter->CheckCriteria = true;
    data.Filter->CriteriaSelection[1] = true;
    TCaseListItems items;
    TErrorListClass errors;
    data.ListCases(items, errors);
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].Caption, QStringLiteral("004mpre.itm"));
}

// The quick scan of the catalogue and the full load must list the same cases
// with the same read problems: a directory of well-formed and faulty files,
// listed both ways under several filters, in both questionnaire modes.
TEST_F(FilterTest, QuickScanListsTheSameCasesAndProblemsAsTheFullLoad)
{
    // The whole comparison runs once per questionnaire mode. Each pass gets a fresh registered
    // temporary directory, so the two modes' files never mix.
    for (const bool freeSlots : {false, true}) {
        SCOPED_TRACE(freeSlots ? "free slots" : "questionnaires");
        TTempDataDir dir;
        dir.Register();
        Options.DataDir = dir.Path();
        Options.FreeSlotsEnabled = freeSlots;
        // Fills the directory with well-formed and faulty case files. The assertions at the end
        // require that some cases are listed and some errors reported.
        WriteCaseVariety(dir);

        struct TChecks {
            const char* Name;
            bool Answers;
            bool Criteria;
            bool Questionnaires;
        };
        for (const TChecks& checks :
             {TChecks{"answers", true, false, false}, TChecks{"criteria", false, true, false},
              TChecks{"questionnaires", false, false, true}, TChecks{"all", true, true, true}}) {
            SCOPED_TRACE(checks.Name);
            // Each call builds its own TDataClass, so nothing from the quick listing carries over
            // into the full one.
            const auto list = [&](bool quick, TErrorListClass& errors) {
                TDataClass data(Options);
                data.DataDirectory = dir.Path();
                // Each listing reads every file its own way.
                data.UseCatalogue = false;
                TFilterClass& filter = *data.Filter;
                filter.Active = true;
                filter.QuickScan = quick;
                filter.CheckAnswers = checks.Answers;
                filter.CheckCriteria = checks.Criteria;
                filter.CheckQuestionnaires = checks.Questionnaires;
                // Criteria 1 and 7 are selected. Every questionnaire or slot entry except index 0
                // is ticked, for whichever length the mode gives.
                filter.CriteriaSelection[1] = filter.CriteriaSelection[7] = true;
                std::fill(filter.QuestionnaireSelection.begin() + 1, filter.QuestionnaireSelection.end(), true);
                TCaseListItems items;
                data.ListCases(items, errors);
                QStringList rows;
                for (const TCaseListItem& item : items)
                    rows.append(item.Caption + QLatin1Char('|') + item.SubItems.join(QLatin1Char('|')));
                return rows;
            };
            TErrorListClass quickErrors, fullErrors;
            const QStringList quick = list(true, quickErrors);
            const QStringList full = list(false, fullErrors);
            // Compared as std::string so that gtest prints a readable line-by-line difference when
            // the listings disagree.
            EXPECT_EQ(quick.join(u'\n').toStdString(), full.join(u'\n').toStdString());
            EXPECT_EQ(quickErrors.join(u'\n').toStdString(), fullErrors.join(u'\n').toStdString());
            // Guards against a vacuous pass: two empty listings with no errors would also compare
            // equal.
            EXPECT_FALSE(full.isEmpty());
            EXPECT_FALSE(fullErrors.isEmpty());
        }
    }
}
