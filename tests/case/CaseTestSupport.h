/*
 * Shared base for the case tests. CaseTest points a TOptionsClass at a temporary directory, with
 * two free slots and every item counted as a resource. It also offers helpers: one fills a
 * TDataClass with the golden case, one writes a whole directory of varied and faulty case files,
 * one sets a criterion, and one reads checked-in fixtures. PSSI, STAXI and FKK are the
 * questionnaire indices these helpers fill.
 */
#pragma once

// A small questionnaire layout (2 situations, 3 dimensions of 4 items) in a
// fresh data directory, so that case files stay short enough to write by hand.

#include "case/DataClass.h"
#include "extra/ZAZusatzClass.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QFile>

#include <functional>

#include <gtest/gtest.h>

// Questionnaire indices passed to TDataClass::Questionnaire. WriteCaseVariety fills exactly these
// three tables completely.
constexpr int PSSI = 1;
constexpr int STAXI = 2;
constexpr int FKK = 3;

// Every cell of the table "1".
inline void FillTable(TZAClass& table)
{
    // The loops cover every row and cell whatever size the table has.
    for (auto& row : table.Texts)
        for (QString& cell : row)
            cell = QStringLiteral("1");
}

class CaseTest : public ::testing::Test {
protected:
    TTempDataDir Dir;
    TOptionsClass Options;

    CaseTest()
    {
        // The data directory of every TDataClass built from these options is the temporary
        // directory, so saved cases land there.
        Options.DataDir = Dir.Path();
        Options.SituationCount = 2;
        Options.DimensionCount = 3;
        Options.ItemCount = 4;
        Options.FreeSlotCount = 2;
        // Free slot names are indexed from 1, matching FreeSlotCount 2.
        Options.FreeSlotNames[1] = QStringLiteral("Frei eins");
        Options.FreeSlotNames[2] = QStringLiteral("Frei zwei");
        // The array is reset first and then every entry of every dimension is set to 1, so all
        // items count as resources in these tests.
        Options.ItemIsResource = {};
        for (auto& dimension : Options.ItemIsResource)
            dimension.fill(1);
    }

    // Converts a calendar date into the day count that DoB and DoI hold.
    static double Days(int year, int month, int day) { return DateToDays(QDate(year, month, day)); }

    // The case the hand-written fixture "case/007mpre.itm" holds.
    static void FillGoldenCase(TDataClass& data)
    {
        // Starting from a cleared case keeps anything from an earlier fill out of the golden one.
        data.ClearCase();
        data.PersData.FileName = QStringLiteral("007mpre.itm");
        data.PersData.SourceFileName = QStringLiteral("007mpre.itm");
        data.PersData.LastName = QStringLiteral("Müller");
        data.PersData.FirstName = QStringLiteral("Jörg");
        data.PersData.Gender = 1;
        data.PersData.DoB = Days(1980, 6, 15);
        data.PersData.DoI = Days(2005, 6, 14);
        // This table is indexed from 0 as [situation-1][dimension-1][item-1], while Answers is
        // indexed from 1. The loops below map one onto the other.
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

    // A directory of complete, incomplete and faulty case files that a
    // listing must show alike however it reads them: every check has cases to
    // find, every kind of read problem occurs, and one case takes its
    // criteria from a legacy personal-data file. Written under Options.
    void WriteCaseVariety(const TTempDataDir& dir)
    {
        // The save helper builds one case with the shared content, lets the optional change alter
        // it, saves it under the given name and returns the saved bytes. Only the first call's
        // bytes are kept, as the base for the hand-made faults.
        const auto save = [&](const QString& name, const std::function<void(TDataClass&)>& change = {}) {
            TDataClass data(Options);
            // DataDirectory is set from the given directory, not from Options.DataDir, so the
            // variety can be written into another directory.
            data.DataDirectory = dir.Path();
            data.ClearCase();
            data.PersData.FileName = name;
            data.PersData.LastName = QStringLiteral("Ölmann");
            data.PersData.DoB = Days(1980, 1, 2);
            data.PersData.DoI = Days(2005, 3, 4);
            for (int s = 1; s <= 2; ++s)
                for (int d = 1; d <= 3; ++d)
                    for (int i = 1; i <= 4; ++i)
                        data.Answers[s][d][i] = std::int8_t((s + d + i) % 4);
            SetCriterion(data, 1, "1");
            SetCriterion(data, 7, "2.5");
            for (int kind : {PSSI, STAXI, FKK})
                FillTable(data.Questionnaire(kind));
            data.FreeCriteria().SetText(0, 0, QStringLiteral("4"));
            data.FreeCriteria().SetText(1, 0, QStringLiteral("5"));
            if (change)
                change(data);
            data.SaveCase();
            return data.CaseFileBytes();
        };
        const QByteArray complete = save(QStringLiteral("001mpre.itm"));
        // Each later case differs from the complete one by one change. These are an unanswered
        // item, a missing criterion, no criteria at all, an empty table cell, a comma decimal with
        // a long free value, no free criteria, and two extra questionnaire texts.
        save(QStringLiteral("002mpre.itm"), [](TDataClass& data) { data.Answers[2][3][4] = NotAnswered; });
        save(QStringLiteral("003mpre.itm"), [](TDataClass& data) { data.CriterionPresent[7] = false; });
        save(QStringLiteral("004mpre.itm"), [](TDataClass& data) { data.CriterionPresent = {}; });
        save(QStringLiteral("005mpre.itm"), [](TDataClass& data) { data.Questionnaire(FKK).Texts[1][0].clear(); });
        save(QStringLiteral("006mpre.itm"), [](TDataClass& data) {
            data.Questionnaire(STAXI).Texts[0][0] = QStringLiteral("1,5");
            data.FreeCriteria().SetText(1, 0, QStringLiteral("56789"));
        });
        save(QStringLiteral("007mpre.itm"), [](TDataClass& data) { data.FreeCriteria().Clear(); });
        save(QStringLiteral("008mpre.itm"),
             [](TDataClass& data) { data.Questionnaire(6).SetText(1, 0, QStringLiteral("14")); });
        save(QStringLiteral("009mpre.itm"),
             [](TDataClass& data) { data.Questionnaire(7).SetText(0, 0, QStringLiteral("2")); });
        save(QStringLiteral("010mpre.itm"), [](TDataClass& data) { data.CriterionPresent = {}; });
        // Case 010 has no criteria in its case file; this personal-data file beside it supplies
        // them, with CRLF line ends.
        dir.Write(QStringLiteral("010mPERS.DAT"), "010\r\nPers\r\n\r\n$$1 5\r\n$$7 1\r\n");
        // Case 011 has a zero date of birth.
        save(QStringLiteral("011mpre.itm"), [](TDataClass& data) { data.PersData.DoB = 0; });

        // Hand-made faults, each from the complete case.
        const auto variant = [&](const QString& name, const QByteArray& from, const QByteArray& to) {
            QByteArray bytes = complete;
            EXPECT_TRUE(bytes.contains(from)) << from.toStdString();
            bytes.replace(from, to);
            dir.Write(name, bytes);
        };
        const QByteArray pssiRow = "$$$1 1 1\r\n";
        // Faults in one answer row: a letter, a missing value, a three-digit value, a plus sign
        // and a negative value.
        variant(QStringLiteral("020mpre.itm"),
                "\xF5"
                "0 1 2 3\xF5",
                "\xF5"
                "0 x 2 3\xF5");
        variant(QStringLiteral("021mpre.itm"),
                "\xF5"
                "0 1 2 3\xF5",
                "\xF5"
                "0 1 2\xF5");
        variant(QStringLiteral("022mpre.itm"),
                "\xF5"
                "0 1 2 3\xF5",
                "\xF5"
                "0 1 200 3\xF5");
        variant(QStringLiteral("023mpre.itm"),
                "\xF5"
                "0 1 2 3\xF5",
                "\xF5"
                "0 1 +2 3\xF5");
        variant(QStringLiteral("024mpre.itm"),
                "\xF5"
                "0 1 2 3\xF5",
                "\xF5"
                "0 1 -9 3\xF5");
        // An extra row with index 99 after the first PSSI row; the next variant adds a short row
        // and rows with index x and 0.
        variant(QStringLiteral("025mpre.itm"), pssiRow, pssiRow + "$$$99 1 1\r\n");
        variant(QStringLiteral("026mpre.itm"), pssiRow, "$$$1 1\r\n$$$x 1 1\r\n$$$0 1 1\r\n");
        // Every CRLF becomes a bare LF, since QByteArray::replace changes all occurrences.
        variant(QStringLiteral("027mpre.itm"), "\r\n", "\n");
        // Criterion lines with numbers 123, 07 and 33, one of them with the value ".5", replace
        // criterion 7.
        variant(QStringLiteral("028mpre.itm"), "$$7 2.5\r\n", "$$123 4\r\n$$07 .5\r\n$$33 1\r\n");
        // Adds another free-criterion line, then a blank line, a repeated heading and a line with
        // a comma decimal.
        variant(QStringLiteral("029mpre.itm"), "Z2 5\r\n", "Z2 5\r\nZ3 7\r\n\r\nZusatzkriterien:\r\nZ1 9,5\r\n");
        // The file is cut just before the second situation's answer line, so it ends early.
        dir.Write(QStringLiteral("030mpre.itm"), complete.left(complete.indexOf("$2 ")));
        // An empty file, a file without a valid header, and a date of birth that is no date
        // follow.
        dir.Write(QStringLiteral("031mpre.itm"), "");
        dir.Write(QStringLiteral("032mpre.itm"), "kein Kopf\r\nAlter: 1; 2\r\n");
        dir.Write(QStringLiteral("033mpre.itm"), QByteArray(complete).replace("02.01.1980", "xx.13.1980"));
    }

    // Setting the text alone is not enough: CriterionPresent must also mark the criterion as set.
    static void SetCriterion(TDataClass& data, int n, const char* text)
    {
        data.CriterionTexts[n] = QString::fromUtf8(text);
        data.CriterionPresent[n] = true;
    }

    // Reads a checked-in file below the fixtures' case directory. If it cannot be opened, the
    // expectation fails and an empty array comes back.
    static QByteArray Fixture(const QString& name)
    {
        QFile file(FixturePath(QStringLiteral("case/") + name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return file.readAll();
    }
};
