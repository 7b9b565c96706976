/*
 * Tests how TDataClass reads and writes single case files, using the CaseTest fixture's temporary
 * data directory, its Options and the golden-case helpers. Saving is compared byte for byte with a
 * fixture file, and loading that fixture must restore every field and then save the same bytes
 * again. Further tests follow the bipolar sign convention through save and reload, and pin the
 * exact error texts for odd answer lines, header lines and missing files. Loading runs either
 * through LoadCase on a file in the directory or through LoadCaseFromBytes on given bytes, and
 * both collect problems in a TErrorListClass. Writing failures are expected to surface as
 * EMerlaError.
 */
#include "case/CaseTestSupport.h"

#include "extra/ZAClass.h"

#include <QDir>

namespace {

// Header line and age line of a case file in CP850, followed by answer lines.
QByteArray CaseBytes(const QByteArray& header, const QList<QByteArray>& answerLines)
{
    // Every case built here carries the same fixed age line, so only the header and the answer
    // lines differ between cases.
    QByteArray bytes = header + "\r\nAlter:  25; 0\r\n";
    for (const QByteArray& line : answerLines)
        bytes += line + "\r\n";
    return bytes;
}

// A well-formed header for 007mpre.itm with last name Meier, born 01.02.1990 and interviewed
// 01.03.2004; HeaderLinesAndTheirRepairs expects exactly these values with HeaderState 0.
const QByteArray MeierHeader = "\xf5"
                               "1\xf5"
                               "007mpre.itm\xf5Meier\xf5"
                               "01.02.1990\xf5"
                               "01.03.2004\xf5";

}  // namespace

// FillGoldenCase and the fixture file must stay in step: any change to the writer's layout or to
// the golden values shows up here as a byte difference.
TEST_F(CaseTest, SaveCaseWritesTheCaseFileByteForByte)
{
    TDataClass data(Options);
    FillGoldenCase(data);
    data.SaveCase();
    EXPECT_EQ(Dir.Read(QStringLiteral("007mpre.itm")), Fixture(QStringLiteral("007mpre.itm")));
}

TEST_F(CaseTest, LoadingTheFixtureGivesTheSameCaseAndSavesTheSameBytes)
{
    // The round trip loads the fixture, compares each field with the case that FillGoldenCase
    // builds, then saves again so the new bytes come only from the loaded object.
    const QByteArray golden = Fixture(QStringLiteral("007mpre.itm"));
    Dir.Write(QStringLiteral("007mpre.itm"), golden);
    TDataClass expected(Options);
    FillGoldenCase(expected);

    TDataClass data(Options);
    TErrorListClass errors;
    data.LoadCase(QStringLiteral("007mpre.itm"), &errors);

    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(data.PersData.LastName, QStringLiteral("Müller"));
    EXPECT_EQ(data.PersData.FirstName, QStringLiteral("Jörg"));
    EXPECT_EQ(data.PersData.SourceFileName, QStringLiteral("007mpre.itm"));
    EXPECT_EQ(data.PersData.DoB, expected.PersData.DoB);
    EXPECT_EQ(data.PersData.DoI, expected.PersData.DoI);
    EXPECT_EQ(data.PersData.Gender, 1);
    EXPECT_EQ(data.PersData.HeaderState, 0);
    EXPECT_EQ(data.Answers, expected.Answers);
    for (int n = 1; n <= StoredCriteria; ++n) {
        EXPECT_EQ(data.CriterionPresent[n], expected.CriterionPresent[n]) << n;
        EXPECT_EQ(data.CriterionTexts[n], expected.CriterionTexts[n]) << n;
    }
    EXPECT_TRUE(data.HasCriteria);
    EXPECT_FALSE(data.CriteriaFromPersDat);
    for (int kind = 0; kind < QuestionnaireKinds; ++kind)
        EXPECT_EQ(data.Questionnaire(kind).WriteText(), expected.Questionnaire(kind).WriteText()) << kind;

    // The file is removed first, so the final comparison cannot pass merely because the fixture
    // written above is still there.
    ASSERT_TRUE(QFile::remove(Dir.File(QStringLiteral("007mpre.itm"))));
    data.SaveCase();
    EXPECT_EQ(Dir.Read(QStringLiteral("007mpre.itm")), golden);
}

TEST_F(CaseTest, BipolarDeficitAnswersAreHeldNegativeAndWrittenAbsolute)
{
    // With Bipolar set and item 3 of dimension 2 marked as no resource, that item becomes a
    // deficit item whose answers ApplySignConvention negates, so 1 becomes -1 and 2 becomes -2.
    Options.Bipolar = true;
    Options.ItemIsResource[2][3] = 0;
    TDataClass data(Options);
    FillGoldenCase(data);  // situation 1, dimension 2, item 3 answers 1
    data.Answers[2][2][3] = 2;
    data.ApplySignConvention();
    EXPECT_EQ(data.Answers[1][2][3], -1);
    EXPECT_EQ(data.Answers[2][2][3], -2);
    data.SaveCase();
    // The file holds absolute values: the block of situation 2 reads 2 2 2 2 for dimension 2
    // although memory holds -2 for item 3.
    EXPECT_TRUE(Dir.Read(QStringLiteral("007mpre.itm"))
                    .contains("$2 \xf5"
                              "1 1 1 1\xf5"
                              "2 2 2 2\xf5"));

    TDataClass reread(Options);
    TErrorListClass errors;
    reread.LoadCase(QStringLiteral("007mpre.itm"), &errors);
    EXPECT_EQ(reread.Answers[2][2][3], -2);
    EXPECT_EQ(reread.Answers[1][3][1], 9);  // unanswered stays 9
    // Reloading applies the sign again, so the whole answer array matches the one that was saved
    // from memory.
    EXPECT_EQ(reread.Answers, data.Answers);
}

TEST_F(CaseTest, SaveCaseAsStoredWritesWhatTheSignConventionWouldAndKeepsTheAnswersInMemory)
{
    Options.Bipolar = true;
    Options.ItemIsResource[2][3] = 0;
    TDataClass data(Options);
    FillGoldenCase(data);
    data.Answers[2][2][3] = 2;   // deficit answer as given, not yet negative
    data.Answers[1][1][2] = -1;  // resource answer with a wrong sign
    // A copy of the answers as given, used to show that neither AnswersAsStored nor
    // SaveCaseAsStored changes data.Answers.
    const tpAnswers given = data.Answers;

    // The twin applies the convention in memory and saves under another name, so its file is the
    // reference for what SaveCaseAsStored must write.
    TDataClass twin(Options);
    FillGoldenCase(twin);
    twin.Answers = given;
    twin.ApplySignConvention();
    EXPECT_EQ(data.AnswersAsStored(), twin.Answers);
    EXPECT_EQ(data.Answers, given);
    twin.PersData.FileName = QStringLiteral("007mtwn.itm");
    twin.SaveCase();

    data.SaveCaseAsStored();
    EXPECT_EQ(data.Answers, given);
    EXPECT_EQ(Dir.Read(QStringLiteral("007mpre.itm")), Dir.Read(QStringLiteral("007mtwn.itm")));

    TDataClass reread(Options);
    TErrorListClass errors;
    reread.LoadCase(QStringLiteral("007mpre.itm"), &errors);
    EXPECT_EQ(reread.Answers[2][2][3], -2);
    // The resource answer stored as -1 comes back as 1, so the stored form corrects a wrong sign
    // in both directions.
    EXPECT_EQ(reread.Answers[1][1][2], 1);
    EXPECT_EQ(reread.Answers, twin.Answers);
}

TEST_F(CaseTest, RaisedItemCountReportsEveryNewItemAndReadsTheOthers)
{
    TDataClass data(Options);
    FillGoldenCase(data);
    data.SaveCase();
    // The case was saved with 4 items per dimension; once ItemCount is 5, each of the 2 situations
    // times 3 dimensions lacks item 5, giving 6 errors ordered by situation, then dimension.
    Options.ItemCount = 5;
    data.ApplyOptions();

    TErrorListClass errors;
    data.LoadCase(QStringLiteral("007mpre.itm"), &errors);

    QStringList expected;
    for (int s = 1; s <= 2; ++s)
        for (int d = 1; d <= 3; ++d)
            expected
                << QStringLiteral("007mpre.itm -> Item in Sit %1, Dim %2, Item 5 : kein Wert vorhanden").arg(s).arg(d);
    EXPECT_EQ(errors, expected);
    // Items present in the file are still read, while each item 5 stays 9, so the answers no
    // longer count as complete.
    EXPECT_EQ(data.Answers[1][2][1], 3);
    EXPECT_EQ(data.Answers[2][3][4], 3);
    EXPECT_EQ(data.Answers[1][1][5], 9);
    EXPECT_FALSE(data.AnswersComplete());
}

TEST_F(CaseTest, MissingAnswerLineStopsReadingBeforeTheSignConvention)
{
    Options.Bipolar = true;
    Options.ItemIsResource[1][1] = 0;
    // The file holds only the answer line of situation 1; the line of situation 2 is missing, so
    // reading stops with a LoadFile error.
    Dir.Write(QStringLiteral("007mpre.itm"), CaseBytes(MeierHeader, {"$1 \xf5"
                                                                     "2 1 2 3\xf5"
                                                                     "3 2 1 0\xf5"
                                                                     "1 1 1 1\xf5"}));
    TDataClass data(Options);
    TErrorListClass errors;
    data.LoadCase(QStringLiteral("007mpre.itm"), &errors);

    // The second message is the one the answer-line cases below expect for every otherwise clean
    // file of this short form.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("007mpre.itm -> Funktion LoadFile: "))) << errors[0].toStdString();
    EXPECT_EQ(errors[1], QStringLiteral("007mpre.itm -> Es fehlen die biografischen Angaben!"));
    EXPECT_EQ(data.Answers[1][1][1], 2);  // a deficit answer, not yet negated
    EXPECT_EQ(data.Answers[1][3][4], 1);
    // Situation 2 was never reached, so its answers keep the unanswered value 9.
    EXPECT_EQ(data.Answers[2][1][1], 9);
}

TEST_F(CaseTest, AnswerLinesOfTheOlderLayoutAndOddValues)
{
    struct Case {
        const char* Line;
        std::array<int, 4> FirstDimension;
        const char* Error;  // nullptr: none
    };
    // Each case varies only the line of situation 1; the line of situation 2 stays well-formed. An
    // unreadable or absent value leaves 9 in its slot and reading continues with the next value:
    // for "0,1 2 3" item 1 fails, items 2 and 3 get 2 and 3, and item 4 has nothing left. A
    // leading blank likewise yields an empty first value, shifting 0 1 2 to items 2 to 4. A marker
    // with three blanks is still the current layout, while four blanks are read as the older
    // layout, where '$1' becomes the first value.
    const Case cases[] = {
        {"$1 0 1 2 3\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {0, 1, 2, 3},
         nullptr},  // no "§" after the marker
        {"$1 \xf5"
         "5 1 2 3\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {5, 1, 2, 3},
         nullptr},  // stored as read
        {"$1 \xf5"
         "0 x 2 3\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {0, 9, 2, 3},
         "007mpre.itm -> Item in Sit 1, Dim 1, Item 2 : 'x' ist kein gültiger Integerwert"},
        {"$1 \xf5"
         "0 300 2 3\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {0, 9, 2, 3},
         "007mpre.itm -> Item in Sit 1, Dim 1, Item 2 : '300' ist kein gültiger Antwortwert"},
        {"$1 \xf5"
         "0  1 2\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {0, 9, 1, 2},
         "007mpre.itm -> Item in Sit 1, Dim 1, Item 2 : '' ist kein gültiger Integerwert"},  // two blanks
        {"$1 \xf5"
         "0 1 2\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {0, 1, 2, 9},
         "007mpre.itm -> Item in Sit 1, Dim 1, Item 4 : kein Wert vorhanden"},
        {"$1 \xf5"
         "-1 +2 0003 1 7\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {1, 2, 3, 1},
         nullptr},  // signs, leading zeros and surplus values
        {"$1 \xf5"
         "0 1 2 3 \xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {0, 1, 2, 3},
         nullptr},  // an empty surplus value
        {"$1 \xf5"
         " 0 1 2\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {9, 0, 1, 2},
         "007mpre.itm -> Item in Sit 1, Dim 1, Item 1 : '' ist kein gültiger Integerwert"},
        {"$1 \xf5"
         "0,1 2 3\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {9, 2, 3, 9},
         "007mpre.itm -> Item in Sit 1, Dim 1, Item 1 : '0,1' ist kein gültiger Integerwert"},
        {"$1 \xf5"
         "0 1 2 3\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0",
         {0, 1, 2, 3},
         nullptr},  // no "§" at the end
        {"$1   \xf5"
         "0 1 2 3\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {0, 1, 2, 3},
         nullptr},  // the longest marker of the current layout
        {"$1    \xf5"
         "0 1 2 3\xf5"
         "0 0 0 0\xf5"
         "0 0 0 0\xf5",
         {9, 9, 9, 9},
         "007mpre.itm -> Item in Sit 1, Dim 1, Item 1 : '$1' ist kein gültiger Integerwert"},  // read as the older one
        {"$1 \xf5"
         "0 1 2 3",
         {0, 1, 2, 3},
         "007mpre.itm -> Funktion LoadFile: In der Antwortzeile der Situation 1 fehlt die Dimension 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        TDataClass data(Options);
        TErrorListClass errors;
        data.LoadCaseFromBytes(QStringLiteral("007mpre.itm"),
                               CaseBytes(MeierHeader, {c.Line, "$2 \xf5"
                                                               "0 0 0 0\xf5"
                                                               "0 0 0 0\xf5"
                                                               "0 0 0 0\xf5"}),
                               errors);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(data.Answers[1][1][i], c.FirstDimension[i - 1]) << i;
        // Only the first error is compared; QList::value gives an empty string on an empty list,
        // so a missing error fails the comparison.
        if (c.Error)
            EXPECT_EQ(errors.value(0), QString::fromUtf8(c.Error));
        else
            EXPECT_EQ(errors, QStringList{QStringLiteral("007mpre.itm -> Es fehlen die biografischen Angaben!")});
    }
}

// Each header line is paired with the values it must yield: a day of 00 is repaired to 01, names
// split at commas and are trimmed, a third part is dropped, and an unreadable date falls back to
// 30.12.1899.
TEST_F(CaseTest, HeaderLinesAndTheirRepairs)
{
    struct Case {
        QByteArray Line;
        const char* LastName;
        const char* FirstName;
        QDate DoB;
        QDate DoI;
        int HeaderState;
    };
    const Case cases[] = {
        {MeierHeader, "Meier", "", QDate(1990, 2, 1), QDate(2004, 3, 1), 0},
        {"\xf5"
         "1\xf5"
         "a.itm\xf5Meier\xf5"
         "01.02.1990\xf5"
         "00.03.2004\xf5",
         "Meier", "", QDate(1990, 2, 1), QDate(2004, 3, 1), 0},
        {"\xf5"
         "1\xf5"
         "a.itm\xf5Meier,  Hans , Jr\xf5"
         "01.02.1990\xf5"
         "01.03.2004\xf5",
         "Meier", "Hans", QDate(1990, 2, 1), QDate(2004, 3, 1), 0},
        {"\xf5"
         "1\xf5"
         "a.itm\xf5Meier\xf5gestern\xf5"
         "01.03.2004\xf5",
         "Meier", "", QDate(1899, 12, 30), QDate(2004, 3, 1), 2},
        {"\xf5"
         "1\xf5"
         "a.itm\xf5Meier\xf5"
         "01.02.1990\xf5\xf5",
         "Meier", "", QDate(1990, 2, 1), QDate(1899, 12, 30), 1},
        {"\xf5"
         "1\xf5"
         "a.itm\xf5Meier\xf5"
         "01.02.1990\xf5",
         "???", "???", QDate(1899, 12, 30), QDate(1899, 12, 30), 3},
        {"", "???", "???", QDate(1899, 12, 30), QDate(1899, 12, 30), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        TErrorListClass errors;
        // ParseCaseHeader is static and takes already converted text; the file name and gender
        // come from the name passed in, not from the header, so 012wpost.itm gives gender 2 even
        // though the header names another file.
        const tpPersData header =
            TDataClass::ParseCaseHeader(QStringLiteral("012wpost.itm"), OemToAnsi(c.Line), errors);
        EXPECT_EQ(header.LastName, QString::fromUtf8(c.LastName));
        EXPECT_EQ(header.FirstName, QString::fromUtf8(c.FirstName));
        EXPECT_EQ(header.DoB, DateToDays(c.DoB));
        EXPECT_EQ(header.DoI, DateToDays(c.DoI));
        EXPECT_EQ(header.HeaderState, c.HeaderState);
        EXPECT_EQ(header.FileName, QStringLiteral("012wpost.itm"));
        EXPECT_EQ(header.Gender, 2);
        // Header repairs are silent: none of these cases adds an error.
        EXPECT_TRUE(errors.isEmpty());
    }
}

TEST_F(CaseTest, ReadCaseHeaderOfAMissingFileIsAnErrorEntry)
{
    TDataClass data(Options);
    TErrorListClass errors;
    // A missing file yields HeaderState 3 and one error from ReadCaseHeader.
    const tpPersData header = data.ReadCaseHeader(Dir.File(QStringLiteral("999mx.itm")), errors);
    EXPECT_EQ(header.HeaderState, 3);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(QStringLiteral("999mx.itm -> Dateikopf lesen: ")));

    errors.clear();
    data.LoadCase(QStringLiteral("999mx.itm"), &errors);
    // LoadCase reports three errors here; only the last two are pinned: the LoadFile error and the
    // missing biographical data.
    ASSERT_EQ(errors.size(), 3);
    EXPECT_TRUE(errors[1].startsWith(QStringLiteral("999mx.itm -> Funktion LoadFile: ")));
    EXPECT_EQ(errors[2], QStringLiteral("999mx.itm -> Es fehlen die biografischen Angaben!"));
}

TEST_F(CaseTest, NamesSummaryAndAgeLine)
{
    TDataClass data(Options);
    FillGoldenCase(data);
    data.PersData.FileName = QStringLiteral("012wpost.itm");
    // CaseNumberOf keeps the first three characters and PersonKeyOf the first four; GenderOf reads
    // the fourth character in either case, with w giving 2 and m giving 1, while any other
    // character or a name that is too short gives 0.
    EXPECT_EQ(data.CaseNumberOf(), QStringLiteral("012"));
    EXPECT_EQ(data.PersonKeyOf(), QStringLiteral("012w"));
    EXPECT_EQ(data.PersonKeyOf(QStringLiteral("007mpre.itm")), QStringLiteral("007m"));
    EXPECT_EQ(TDataClass::GenderOf(QStringLiteral("012wpost.itm")), 2);
    EXPECT_EQ(TDataClass::GenderOf(QStringLiteral("012Mpost.itm")), 1);
    EXPECT_EQ(TDataClass::GenderOf(QStringLiteral("005pre.itm")), 0);
    EXPECT_EQ(TDataClass::GenderOf(QStringLiteral("00")), 0);
    // The summary shows the golden person with the current file name, minus its extension, after
    // Datensatz.
    EXPECT_EQ(data.CaseSummary(), QStringLiteral("Müller, Jörg\t\tDatensatz: 012wpost\r\n"
                                                 "Geboren am: 15.06.1980\tInterview vom: 14.06.2005"));
    EXPECT_TRUE(data.BuildHeaderText().endsWith(QStringLiteral("\r\nAlter:  25; 0\r\n")));

    QStringList parts;
    // SplitText returns 4 here while filling five parts, keeping empty parts at both ends and
    // between adjacent separators.
    EXPECT_EQ(TDataClass::SplitText(QStringLiteral("§a§§b§"), QChar(0xA7), parts), 4);
    EXPECT_EQ(parts, (QStringList{"", "a", "", "b", ""}));
}

TEST_F(CaseTest, AnswersCompleteOnlyWithoutNineInTheCountsInForce)
{
    TDataClass data(Options);
    // A case fresh from ClearCase holds 9 throughout, so it is never complete.
    data.ClearCase();
    EXPECT_FALSE(data.AnswersComplete());
    for (int s = 1; s <= 2; ++s)
        for (int d = 1; d <= 3; ++d)
            for (int i = 1; i <= 4; ++i)
                data.Answers[s][d][i] = 0;
    EXPECT_TRUE(data.AnswersComplete());  // entries outside the counts stay 9
    // A single 9 within the counts in force, here the last item of the last dimension, is enough
    // to make the answers incomplete.
    data.Answers[2][3][4] = 9;
    EXPECT_FALSE(data.AnswersComplete());
}

TEST_F(CaseTest, AddQuestionnaireAppendsItsBlockToTheCaseFile)
{
    TDataClass data(Options);
    FillGoldenCase(data);
    data.Questionnaire(1).Clear();
    data.SaveCase();
    const QByteArray before = Dir.Read(QStringLiteral("007mpre.itm"));

    std::unique_ptr<TZAClass> pssi = CreateZA(1, Options);
    pssi->SetText(1, 0, QStringLiteral("3"));
    data.AddQuestionnaire(*pssi);
    // The questionnaire block is appended after the earlier bytes without rewriting them, and the
    // questionnaire in memory takes the new value as well.
    EXPECT_EQ(Dir.Read(QStringLiteral("007mpre.itm")), before + "\r\nPSSI:\r\n$$$2 3 \r\n");
    EXPECT_EQ(data.Questionnaire(1).GetText(1, 0), QStringLiteral("3"));

    std::unique_ptr<TZAClass> copy = CreateZA(1, Options);
    data.getZaData(*copy);
    EXPECT_EQ(copy->GetText(1, 0), QStringLiteral("3"));

    TZAClass foreign(Options);  // the base has no kind
    // getZaData and setZaData both reject a questionnaire whose kind matches none held by the
    // case, each with an EMerlaError naming the method.
    try {
        data.getZaData(foreign);
        ADD_FAILURE();
    } catch (const EMerlaError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("TDataClass.getZaData : Wrong clZA type!"));
    }
    try {
        data.setZaData(foreign);
        ADD_FAILURE();
    } catch (const EMerlaError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("TDataClass.setZaData : Wrong clZA type!"));
    }
}

TEST_F(CaseTest, WritingFailuresAreRaisedAndLeaveNothingHalfWritten)
{
    TDataClass data(Options);
    FillGoldenCase(data);

    // Appending to a case file that vanished.
    std::unique_ptr<TZAClass> pssi = CreateZA(1, Options);
    // The golden case was never saved, so adding a questionnaire must fail rather than create the
    // file.
    pssi->SetText(0, 0, QStringLiteral("1"));
    EXPECT_THROW(data.AddQuestionnaire(*pssi), EMerlaError);
    EXPECT_FALSE(QFile::exists(Dir.File(QStringLiteral("007mpre.itm"))));

    // A data directory below a plain file cannot exist.
    Dir.Write(QStringLiteral("blocker"), "x");
    data.DataDirectory = Dir.File(QStringLiteral("blocker")) + QDir::separator();
    EXPECT_THROW(data.SaveCase(), EMerlaError);

    // A directory standing where the case file belongs stays untouched.
    data.DataDirectory = Dir.Path();
    ASSERT_TRUE(QDir(Dir.Path()).mkdir(QStringLiteral("007mpre.itm")));
    try {
        data.SaveCase();
        ADD_FAILURE();
    } catch (const EMerlaError& error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("007mpre.itm"))) << error.what();
    }
    // After the failed save the directory is still in place, so SaveCase neither removed nor
    // replaced what stood at the target path.
    EXPECT_TRUE(QFileInfo(Dir.File(QStringLiteral("007mpre.itm"))).isDir());
}

TEST_F(CaseTest, ArbitraryBytesNeverBreakTheReader)
{
    // Each input must load and score without crashing and must leave at least one error; the fifth
    // combines a long run of separator bytes, a line of 5000 blanks and out-of-range criterion,
    // questionnaire and slot numbers.
    const QByteArray inputs[] = {
        "",
        "\xf5\xf5\xf5\xf5\xf5\xf5",
        "\r\n\r\n\r\n\r\n",
        "\xf5"
        "1\xf5"
        "x\xf5"
        "a,b,c\xf5"
        "99.99.9999\xf5"
        "00.00.0000\xf5\r\nA\r\n$1\r\n\xf5\xf5\xf5\xf5\r\n",
        "h\r\na\r\n$1 " + QByteArray(500, '\xf5') + "\r\n$2 " + QByteArray(5000, ' ')
            + "\r\n$$99 1\r\n$$0 1\r\n"
              "\r\nPSSI:\r\n$$$99999999999 1 2\r\n$$$-1 1 1\r\n\r\nFamiliensystem:\r\nY9_99 1\r\nY1_0 1\r\n"
              "Fremdeinsch\x84tzung:\r\nF0 1\r\nF99 1\r\n\r\nZusatzkriterien:\r\nZ999 1\r\n",
        QByteArray(3, '\0') + "\n\n\n\n",
    };
    for (const QByteArray& bytes : inputs) {
        TDataClass data(Options);
        TErrorListClass errors;
        data.LoadCaseFromBytes(QStringLiteral("x"), bytes, errors);
        data.ScoreCase();
        EXPECT_FALSE(errors.isEmpty());
    }
}

TEST_F(CaseTest, BlocksOfTheModeNotInForceSurviveLoadAndSave)
{
    // The case is saved with questionnaire 0 cleared, then loaded with free slots switched on; the
    // only error is the note about additional criteria, and saving again reproduces the original
    // bytes, so blocks of the mode not in force pass through unchanged.
    TDataClass data(Options);
    FillGoldenCase(data);
    data.Questionnaire(0).Clear();
    data.SaveCase();
    const QByteArray saved = Dir.Read(QStringLiteral("007mpre.itm"));

    Options.FreeSlotsEnabled = true;
    TDataClass freeSlots(Options);
    TErrorListClass errors;
    freeSlots.LoadCase(QStringLiteral("007mpre.itm"), &errors);
    EXPECT_EQ(errors,
              QStringList{QStringLiteral("007mpre.itm -> Zusatzkriterien für diesen Fall noch nicht angegeben.")});
    freeSlots.SaveCase();
    EXPECT_EQ(Dir.Read(QStringLiteral("007mpre.itm")), saved);
}
