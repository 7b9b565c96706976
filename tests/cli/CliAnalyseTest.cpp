/*
 * Tests for the "analyse" subcommands of the command-line program, and for the export options that
 * build on them. Each test runs the program on CliTest's fixture data directory, checks the exit
 * status, and inspects the JSON document printed on standard output. RowOf finds a result row by
 * its variable name. AddPairs copies existing case contents under new file names, so that pairing
 * and grouping have more persons. Expected counts depend on the fixture mix: one case is
 * incomplete and is only counted when --include-incomplete is given.
 */
#include "cli/CliTestSupport.h"

#include "group/CsvReader.h"

#include <cmath>

namespace {

class CliAnalyseTest : public CliTest {
protected:
    // Two more persons measured twice beside 007mpre/007mpost.
    void AddPairs()
    {
        // Only the names are new: 012wpost and 020wpre take 007mpost's content, and 020wpost takes
        // 012wpre's. With these, the gender grouping counts 2 and 4 cases, and pre/post pairing
        // finds 3 pairs.
        WriteData(QStringLiteral("012wpost.itm"), ReadData(QStringLiteral("007mpost.itm")));
        WriteData(QStringLiteral("020wpre.itm"), ReadData(QStringLiteral("007mpost.itm")));
        WriteData(QStringLiteral("020wpost.itm"), ReadData(QStringLiteral("012wpre.itm")));
    }

    static QJsonObject RowOf(const QJsonObject& document, const QString& variable)
    {
        // Linear search through "rows" by the "variable" field. The first row with that name wins.
        for (const QJsonValue& row : document["rows"].toArray())
            if (row.toObject()["variable"].toString() == variable)
                return row.toObject();
        // A missing row fails the test but returns an empty object, so the caller's further
        // lookups give nulls instead of crashing.
        ADD_FAILURE() << variable.toStdString();
        return {};
    }
};

TEST_F(CliAnalyseTest, ItemsGiveAlphaPerScaleAndWriteTheReliabilityFile)
{
    const TCliRun run = Run({"analyse", "items"});
    EXPECT_CLI_OK(run);
    const QJsonObject document = run.Json();
    // Without --include-incomplete two cases are used and one is left out. The write run below
    // counts all three ("k (n = 3)").
    EXPECT_EQ(document["n"].toInt(), 2);
    EXPECT_EQ(document["incompleteLeftOut"].toInt(), 1);
    const QJsonArray scales = document["scales"].toArray();
    ASSERT_EQ(scales.size(), 9);
    const QJsonObject first = scales[0].toObject();
    EXPECT_EQ(first["scale"].toString(), QStringLiteral("A An"));
    EXPECT_EQ(first["items"].toInt(), 4);
    // QJsonObject::keys comes back sorted, so this pins the exact set of fields in the alpha
    // object.
    EXPECT_EQ(first["alpha"].toObject().keys(), (QStringList{"lower", "missing", "upper", "value"}));
    EXPECT_EQ(first["itemStatistics"].toArray().size(), 4);
    // No reliability file is written unless --write-reliabilities names one.
    EXPECT_TRUE(document["reliabilityFile"].isNull());

    const TCliRun written = Run({"analyse", "items", "--include-incomplete", "--write-reliabilities", "k"});
    EXPECT_CLI_OK(written);
    EXPECT_EQ(written.Json()["reliabilityFile"].toString(), QStringLiteral("ta_k.cor"));
    EXPECT_TRUE(ReadData(QStringLiteral("ta_k.cor")).contains("k (n = 3)"));
    // The file serves the residual correction of the pre/post comparison.
    const TCliRun corrected =
        Run({"evaluate", "--case", "007mpre.itm", "--compare-files", "007mpost.itm,tr_pre.mea,to_post.mea,ta_k.cor",
             "--run", "100:007mpost.itm", "--run", "150"});
    EXPECT_CLI_OK(corrected);
    // A second write under the same name is refused, and nothing is written. --force below allows
    // the overwrite.
    EXPECT_CLI_FAILS(Run({"analyse", "items", "--write-reliabilities", "k"}),
                     QStringLiteral("Die Normdateien ta_k.cor bestehen bereits. Es wurde nichts geschrieben."));
    EXPECT_CLI_OK(Run({"analyse", "items", "--write-reliabilities", "k", "--force"}));
}

TEST_F(CliAnalyseTest, CorrelationsPearsonOrSpearmanWithNPerPair)
{
    // Pearson is the default. With incomplete cases included, n is 3 overall, but each cell
    // carries its own n.
    const TCliRun run = Run({"analyse", "correlations", "--include-incomplete"});
    EXPECT_CLI_OK(run);
    const QJsonObject document = run.Json();
    EXPECT_EQ(document["method"].toString(), QStringLiteral("pearson"));
    EXPECT_EQ(document["n"].toInt(), 3);
    const QJsonArray columns = document["columns"].toArray();
    ASSERT_EQ(columns.size(), 6);
    EXPECT_EQ(columns[1].toObject()["variable"].toString(), QStringLiteral("Sum_An"));
    const QJsonArray an = RowOf(document, QStringLiteral("Sum_An"))["cells"].toArray();
    // Sum_An against itself gives r = 1 with the strongest marks.
    EXPECT_EQ(an[1].toObject()["r"].toDouble(), 1.0);
    EXPECT_EQ(an[1].toObject()["marks"].toString(), QStringLiteral("***"));
    EXPECT_EQ(an[1].toObject()["n"].toInt(), 3);
    const QJsonObject ruWithAn = RowOf(document, QStringLiteral("Sum_Ru"))["cells"].toArray()[1].toObject();
    // Only 2 cases have both values, so r is null and the reason says fewer than 3 pairs.
    EXPECT_EQ(ruWithAn["n"].toInt(), 2);
    EXPECT_TRUE(ruWithAn["r"].isNull());
    EXPECT_EQ(ruWithAn["missing"].toString(), QStringLiteral("weniger als 3 Wertepaare"));

    const TCliRun ranks = Run({"analyse", "correlations", "--spearman"});
    EXPECT_CLI_OK(ranks);
    EXPECT_EQ(ranks.Json()["method"].toString(), QStringLiteral("spearman"));
}

TEST_F(CliAnalyseTest, CompareTwoGroupsOrThePairs)
{
    AddPairs();
    const TCliRun run = Run({"analyse", "compare", "--by", "gender", "--include-incomplete"});
    EXPECT_CLI_OK(run);
    const QJsonObject document = run.Json();
    EXPECT_EQ(document["grouping"].toString(), QStringLiteral("nach Geschlecht"));
    const QJsonArray groups = document["groups"].toArray();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].toObject()["label"].toString(), QStringLiteral("männlich"));
    // The first group (male) has 007mpre and 007mpost. The second has the four female files that
    // exist after AddPairs.
    EXPECT_EQ(groups[0].toObject()["n"].toInt(), 2);
    EXPECT_EQ(groups[1].toObject()["n"].toInt(), 4);
    const QJsonObject mu = RowOf(document, QStringLiteral("Sum_Mu"));
    EXPECT_EQ(mu["groups"].toArray()[1].toObject()["n"].toInt(), 4);
    // Key sets of the Welch t test and the Mann-Whitney test, with sorted names. Each result also
    // carries a "missing" reason field.
    EXPECT_EQ(mu["welch"].toObject().keys(), (QStringList{"df", "marks", "missing", "p", "t"}));
    EXPECT_EQ(mu["mannWhitney"].toObject().keys(), (QStringList{"U", "marks", "missing", "p", "z"}));
    EXPECT_TRUE(mu["d"].toObject()["value"].isDouble());

    const TCliRun pairs =
        Run({"analyse", "compare", "--paired", "--pre", "pre", "--post", "post", "--include-incomplete"});
    EXPECT_CLI_OK(pairs);
    const QJsonObject paired = pairs.Json();
    // Persons 007, 012 and 020 each have a pre and a post file. The paired t test has df = 3 − 1 =
    // 2.
    EXPECT_EQ(paired["pairs"].toInt(), 3);
    const QJsonObject an = RowOf(paired, QStringLiteral("Sum_An"));
    EXPECT_EQ(an["pre"].toObject()["n"].toInt(), 3);
    EXPECT_EQ(an["wilcoxon"].toObject().keys(), (QStringList{"V", "marks", "missing", "p", "z"}));
    EXPECT_EQ(an["t"].toObject()["df"].toDouble(), 2.0);

    // The cut points 18 and 30 give three age bands, but a comparison needs exactly two groups.
    EXPECT_CLI_FAILS(Run({"analyse", "compare", "--by", "age:18,30"}),
                     QStringLiteral("Für Paarvergleiche werden genau zwei Gruppen gebraucht; die gewählte "
                                    "Gruppierung hat 3."));
}

TEST_F(CliAnalyseTest, AnovaByAgeBandsAndByFilters)
{
    const TCliRun run = Run({"analyse", "anova", "--by", "age:20,30", "--include-incomplete"});
    EXPECT_CLI_OK(run);
    const QJsonObject document = run.Json();
    // With cut points 20 and 30 the top band has no cases. It is reported as empty, and Sum_An
    // keeps only the 2 other groups.
    EXPECT_EQ(document["emptyGroups"].toArray().first().toString(), QStringLiteral("30 Jahre und älter"));
    const QJsonObject an = RowOf(document, QStringLiteral("Sum_An"));
    EXPECT_EQ(an["groups"].toArray().size(), 2);
    EXPECT_EQ(an["anova"].toObject()["missing"].toString(), QStringLiteral("weniger als 2 Werte"));
    EXPECT_EQ(an["anova"].toObject().keys(), (QStringList{"F", "df1", "df2", "etaSquared", "marks", "missing", "p"}));

    const TCliRun filters =
        Run({"analyse", "anova", "--by", "filters", "--group", "007*", "--group", "012*", "--include-incomplete"});
    EXPECT_CLI_OK(filters);
    const QJsonArray groups = filters.Json()["groups"].toArray();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].toObject()["label"].toString(), QStringLiteral("Filter 007*"));
    EXPECT_EQ(groups[0].toObject()["n"].toInt(), 2);
}

TEST_F(CliAnalyseTest, EffectSizesWithTheReliableChange)
{
    AddPairs();
    const TCliRun run = Run({"analyse", "effect", "--pre", "pre", "--post", "post", "--reliabilities", "tr_rel.cor"});
    EXPECT_CLI_OK(run);
    const QJsonObject document = run.Json();
    // Without --include-incomplete only 2 of the 3 pairs are used.
    EXPECT_EQ(document["pairs"].toInt(), 2);
    EXPECT_EQ(document["incompleteLeftOut"].toInt(), 1);
    EXPECT_EQ(document["reliabilityFile"].toString(), QStringLiteral("tr_rel.cor"));
    const QJsonObject an = RowOf(document, QStringLiteral("Sum_An"));
    EXPECT_EQ(an["n"].toInt(), 2);
    // The reliability for Sum_An is taken from tr_rel.cor.
    EXPECT_FLOAT_EQ(float(an["reliability"].toDouble()), 0.8f);
    EXPECT_TRUE(an["reliableChange"].toObject()["share"].isDouble());
    // g needs at least 3 pairs, so with 2 it is null and carries the reason instead.
    EXPECT_TRUE(an["g"].toObject()["value"].isNull());
    EXPECT_EQ(an["g"].toObject()["missing"].toString(), QStringLiteral("weniger als 3 Wertepaare"));
    EXPECT_FALSE(RowOf(document, QStringLiteral("B_Ru")).isEmpty());

    EXPECT_CLI_FAILS(Run({"analyse", "effect", "--pre", "pre", "--post", "post", "--reliabilities", "fehlt.cor"}),
                     QStringLiteral("Die Reliabilitätsdatei fehlt.cor gibt es nicht."));
}

TEST_F(CliAnalyseTest, IpsativeScoresAndTheirColumnsInTheExport)
{
    const TCliRun run = Run({"analyse", "ipsative", "--standardise"});
    EXPECT_CLI_OK(run);
    const QJsonObject document = run.Json();
    EXPECT_TRUE(document["standardised"].toBool());
    for (const QJsonValue& c : document["cases"].toArray()) {
        if (c.toObject()["file"].toString() != QLatin1String("012wpre.itm"))
            continue;
        // Sums 6, 14, 22.
        const QJsonArray values = c.toObject()["values"].toArray();
        EXPECT_EQ(values[0].toDouble(), -1.0);
        EXPECT_EQ(values[1].toDouble(), 0.0);
        EXPECT_EQ(values[2].toDouble(), 1.0);
    }

    // Without --standardise the export keeps the plain deviation. For 012wpre the Ips_An column
    // holds −8, and its row is expected last.
    const TCliRun exported = Run({"export", "--ipsative"});
    ASSERT_EQ(exported.ExitCode, 0) << exported;
    const QList<QStringList> rows = ReadCsv(exported.Out, ',');
    // The column is found by header name, not by position.
    const qsizetype column = rows[0].indexOf(QStringLiteral("Ips_An"));
    ASSERT_GE(column, 0);
    EXPECT_EQ(rows.last()[column], QStringLiteral("-8"));  // 012wpre
}

TEST_F(CliAnalyseTest, WrongUsage)
{
    struct TUsage {
        QStringList Arguments;
        const char* Reason;
    } const usages[] = {
        {{"analyse"}, "analyse braucht eine Analyse"},
        {{"analyse", "factors"}, "Unbekannte Analyse factors."},
        {{"analyse", "compare"}, "Dieser Vergleich braucht --by GRUPPIERUNG."},
        {{"analyse", "anova", "--by", "sex"}, "Unbekannte Gruppierung \"sex\"."},
        {{"analyse", "anova", "--by", "filters", "--group", "0*"}, "Die Gruppierung nach Filtern braucht"},
        {{"analyse", "compare", "--paired", "--pre", "pre"}, "--paired braucht --pre und --post."},
        {{"analyse", "compare", "--by", "gender", "--pre", "pre"}, "--pre und --post gelten nur mit --paired."},
        {{"analyse", "effect"}, "effect braucht --pre und --post."},
        {{"analyse", "items", "--force"}, "--force gilt nur mit --write-reliabilities."},
        {{"analyse", "items", "--write-reliabilities", "a b"}, "Ungültiger Name"},
        {{"analyse", "ipsative", "--spearman"}, "Option --spearman passt nicht zu diesem Befehl."},
        {{"export", "--standardise"}, "--standardise gilt nur mit --ipsative."},
        {{"export", "--ipsative", "--long"}, "--ipsative gilt nur für die breite Tabelle"},
    };
    // Each misuse must exit with 2 and print nothing on standard output. The message is matched as
    // a prefix, so a shortened reason such as "Ungültiger Name" is enough.
    for (const TUsage& usage : usages) {
        const TCliRun run = Run(usage.Arguments);
        EXPECT_EQ(run.ExitCode, 2) << run;
        EXPECT_TRUE(run.Out.isEmpty()) << run;
        EXPECT_TRUE(run.Message().startsWith(QString::fromUtf8(usage.Reason))) << run;
    }
}

}  // namespace
