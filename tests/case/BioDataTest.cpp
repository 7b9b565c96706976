#include "case/CaseTestSupport.h"

namespace {

const QByteArray PersDatHeader = "\xf5"
                                 "1\xf5"
                                 "007mpre.itm\xf5Meier, Hans\xf5"
                                 "01.02.1990\xf5"
                                 "01.03.2004\xf5\r\n"
                                 "Alter:  14; 1\r\n"
                                 "\r\n";

}  // namespace

TEST_F(CaseTest, CriterionLinesFollowTheirPattern)
{
    struct Case {
        const char* Line;
        int Number;
        const char* Text;  // nullptr: the line is skipped
    };
    const Case cases[] = {
        {"$$07 2.5", 7, "2.5"},   {"$$12 3 Jahre", 12, "3"}, {"$$9 1234567890.12345", 9, "1234567890.1"},
        {"$$123 4", 12, nullptr}, {"$$5 abc", 5, nullptr},   {"$$0 1", 0, nullptr},
        {"$$33 1", 32, nullptr},  {" $$6 1", 6, nullptr},    {"$$$1 12 55", 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line);
        TDataClass data(Options);
        data.ClearCase();
        const bool found = data.ReadCriteriaFromLines({"header", "age", "answers", QString::fromUtf8(c.Line)});
        EXPECT_EQ(found, c.Text != nullptr);
        EXPECT_EQ(data.CriterionPresent[c.Number], c.Text != nullptr);
        EXPECT_EQ(data.CriterionTexts[c.Number], QString::fromUtf8(c.Text));
    }

    TDataClass data(Options);
    data.ClearCase();
    EXPECT_TRUE(data.ReadCriteriaFromLines({"$$1 1", "$$1 1", "$$1 1", "$$3 2", "", "$$3 1"}));
    EXPECT_EQ(data.CriterionTexts[3], QStringLiteral("1"));
    EXPECT_FALSE(data.CriterionPresent[1]);  // the first three lines are never criteria
}

TEST_F(CaseTest, CaseFileCriteriaOverrideThePersonalDataFile)
{
    Dir.Write(QStringLiteral("007mPERS.DAT"), PersDatHeader + "$$4 1\r\n$$9 3\r\n");
    Dir.Write(QStringLiteral("007PERS.DAT"), PersDatHeader + "$$4 7\r\n$$2 7\r\n");
    TDataClass data(Options);
    FillGoldenCase(data);
    data.ClearCase();
    SetCriterion(data, 4, "2");
    SetCriterion(data, 6, "5");
    data.SaveCase();

    TErrorListClass errors;
    data.LoadCase(QStringLiteral("007mpre.itm"), &errors);
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(data.CriterionTexts[4], QStringLiteral("2"));
    EXPECT_EQ(data.CriterionTexts[6], QStringLiteral("5"));
    EXPECT_EQ(data.CriterionTexts[9], QStringLiteral("3"));
    EXPECT_FALSE(data.CriterionPresent[2]);  // the three-character file is not read
    EXPECT_TRUE(data.CriteriaFromPersDat);
    EXPECT_TRUE(data.HasCriteria);
}

TEST_F(CaseTest, LegacyFilesAreFoundByEitherNameInAnyLetterCase)
{
    struct Case {
        const char* LegacyName;
        QByteArray Criteria;
        bool Present;  // criterion 2 taken
    };
    const Case cases[] = {
        {"007PERS.DAT", "$$2 1\r\n", true},
        {"007mpers.dat", "$$2 1\r\n", true},
        {"007mPERS.DAT", "kein Kriterium\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.LegacyName);
        TTempDataDir dir;
        Options.DataDir = dir.Path();
        dir.Write(QString::fromUtf8(c.LegacyName), PersDatHeader + c.Criteria);
        TDataClass data(Options);
        FillGoldenCase(data);
        data.ClearCase();
        data.SaveCase();

        TErrorListClass errors;
        data.LoadCase(QStringLiteral("007mpre.itm"), &errors);
        EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
        EXPECT_EQ(data.CriterionPresent[2], c.Present);
        EXPECT_TRUE(data.CriteriaFromPersDat);
        EXPECT_TRUE(data.HasCriteria);
    }
}

TEST_F(CaseTest, CaseWithoutAnyCriteriaIsReported)
{
    TDataClass data(Options);
    FillGoldenCase(data);
    data.ClearCase();
    data.SaveCase();
    TErrorListClass errors;
    data.LoadCase(QStringLiteral("007mpre.itm"), &errors);
    EXPECT_EQ(errors, QStringList{QStringLiteral("007mpre.itm -> Es fehlen die biografischen Angaben!")});
    EXPECT_FALSE(data.HasCriteria);
    EXPECT_FALSE(data.CriteriaFromPersDat);
}

TEST_F(CaseTest, BiographicalSectionHoldsTheStoredCriteriaOnly)
{
    TDataClass data(Options);
    data.ClearCase();
    EXPECT_EQ(data.CriteriaSectionBytes(), QByteArray("Pers\"nliche Angaben:\r\n"));
    SetCriterion(data, 1, "3");
    SetCriterion(data, 31, "25");
    SetCriterion(data, 32, "2005.5");
    EXPECT_EQ(data.CriteriaSectionBytes(), QByteArray("Pers\"nliche Angaben:\r\n$$1 3\r\n"));
}

TEST_F(CaseTest, CriterionTableFollowsTheCriminalSettingAtCreation)
{
    for (const bool criminal : {true, false}) {
        Options.Criminal = criminal;
        TDataClass data(Options);
        EXPECT_EQ(data.CriterionNames[15],
                  criminal ? QStringLiteral("nichtkriminelle Freunde") : QStringLiteral("Zahl der Freunde"));
        EXPECT_EQ(data.CriterionShortNames[15], QStringLiteral("Freu"));
        EXPECT_EQ(data.CriterionNames[32], QStringLiteral("Meßzeitpunkt"));
        EXPECT_EQ(data.CriterionShortNames[30], QStringLiteral("Rueckf5"));
        for (int n = 1; n <= MaxCriteria; ++n)
            EXPECT_EQ(data.CriterionInUse[n], n != 5) << n;
    }
}

TEST_F(CaseTest, BiographicalDataGoOnlyToRecordsWithoutAny)
{
    TDataClass record(Options);
    for (const char* name : {"007mpost.itm", "007mfu.itm", "008mpre.itm"}) {
        FillGoldenCase(record);
        record.ClearCase();
        record.PersData.FileName = QString::fromUtf8(name);
        record.SaveCase();
    }
    TDataClass data(Options);
    FillGoldenCase(data);
    data.SaveCase();
    const QByteArray untouched = Dir.Read(QStringLiteral("007mpost.itm"));

    const QStringList receivers = {QStringLiteral("007mfu.itm"), QStringLiteral("007mpost.itm")};
    EXPECT_EQ(data.CopyBioDataToCases(QStringLiteral("007m"), true), receivers);
    EXPECT_EQ(Dir.Read(QStringLiteral("007mpost.itm")), untouched);

    EXPECT_EQ(data.CopyBioDataToCases(QStringLiteral("007m"), false), receivers);
    TErrorListClass errors;
    record.LoadCase(QStringLiteral("007mpost.itm"), &errors);
    EXPECT_EQ(record.CriterionTexts[7], QStringLiteral("2.5"));
    EXPECT_TRUE(data.CopyBioDataToCases(QStringLiteral("007m"), true).isEmpty());
}
