/*
 * Runs the command-line "analyse" command: it picks one of six group analyses by name, admits only
 * its options, runs it on the selected cases and returns the result as a JSON document.
 * AnalyseCommand opens the session, selects the cases once and bundles them with the arguments
 * into a TAnalyseCall. It then hands that call to the document function registered for the
 * analysis. Each document function checks its own option combinations, moves the case run into the
 * analysis of the group modules, and maps the result field by field onto JSON through the shared
 * helpers. Every document ends with the run report of the session.
 */
#include "cli/CliAnalyse.h"

#include "group/CorrelationAnalysis.h"
#include "group/EffectSizeAnalysis.h"
#include "group/GroupComparison.h"
#include "group/IpsativeScores.h"
#include "group/ItemAnalysis.h"
#include "group/VarianceAnalysis.h"

#include <QFileInfo>

#include <functional>
#include <map>

namespace {

// --- JSON pieces ------------------------------------------------------------------------

TJson Reason(const QString& missing) { return missing.isEmpty() ? TJson() : TJson(missing); }

TJson DescriptivesJson(const TDescriptives& descriptives)
{
    TJson json;
    json.Set("n", descriptives.N);
    json.Set("mean", descriptives.Mean);
    json.Set("sd", descriptives.Sd);
    return json;
}

// The "missing" key is always present: null when the estimate carries no reason, otherwise the
// reason text, so readers need not test for an absent key.
TJson EstimateJson(const TEstimate& estimate)
{
    TJson json;
    json.Set("value", estimate.Value);
    json.Set("lower", estimate.Lower);
    json.Set("upper", estimate.Upper);
    json.Set("missing", Reason(estimate.Missing));
    return json;
}

// A test under the names of its statistic and degrees of freedom, e.g.
// {"t":..,"df":..,"p":..} or {"U":..,"z":..,"p":..}.
TJson TestJson(const TTestResult& test, const char* statistic, std::initializer_list<const char*> more)
{
    TJson json;
    json.Set(statistic, test.Statistic);
    for (const char* name : more) {
        const QByteArray key(name);
        // Every extra name other than "z" and "df2" takes Df. So {"df1","df2"} for an F test gives
        // df1 = Df and df2 = Df2, {"df"} gives Df, and {"z"} gives Z; a new name such as "df3"
        // would silently get Df as well.
        json.Set(name, key == "z" ? test.Z : key == "df2" ? test.Df2 : test.Df);
    }
    json.Set("p", test.P);
    // The marks are derived from the same p value as the "p" key, so the two can never disagree.
    json.Set("marks", SignificanceMarks(test.P));
    json.Set("missing", Reason(test.Missing));
    return json;
}

TJson VariableJson(const TVariable& variable)
{
    TJson json;
    json.Set("variable", variable.Code);
    json.Set("label", variable.Label);
    return json;
}

void SetSampleFrame(TJson& document, const TAnalysisSample& sample)
{
    // n counts the cases that stayed in the sample; cases dropped for incomplete data are reported
    // separately, not included in n.
    document.Set("n", int(sample.Cases.size()));
    document.Set("incompleteLeftOut", sample.IncompleteLeftOut);
}

void SetGroups(TJson& document, const TAnalysisSample& sample)
{
    document.Set("grouping", sample.GroupingText);
    TJson groups = TJson::EmptyArray();
    // Groups are written in the order of sample.Groups, so an index into this array matches the
    // index of the per-variable "groups" arrays of the comparison and ANOVA rows.
    for (int g = 0; g < sample.Groups.size(); ++g) {
        TJson group;
        group.Set("label", sample.Groups[g]);
        group.Set("n", sample.GroupSize(g));
        groups.Append(std::move(group));
    }
    document.Set("groups", std::move(groups));
    document.Set("ungrouped", sample.Ungrouped);
}

void SetPairFrame(TJson& document, const TPairedSample& sample, const QString& pre, const QString& post)
{
    document.Set("pre", pre);
    document.Set("post", post);
    document.Set("pairs", int(sample.Pairs.size()));
    document.Set("incompleteLeftOut", sample.IncompleteLeftOut);
    // Measurements without a partner are listed by their text, not merely counted, so the caller
    // can see which ones were dropped.
    document.Set("unpaired", JsonTextArray(sample.Unpaired));
}

// --- the analyses -------------------------------------------------------------------------

const QStringList CommonOptions = QStringList{"--data-dir", "--include-incomplete"} + ListingOptions;

// The call bundles everything a document function needs. Arguments and Session are references to
// locals of AnalyseCommand that outlive the call. Run is moved into the analysis, so each call can
// feed exactly one analysis.
struct TAnalyseCall {
    const TArguments& Arguments;
    TCliSession& Session;
    TGroupRun Run;
    bool IncludeIncomplete;
};

// Without --by the comparison has no grouping and is refused as a usage error. A grouping the
// parser rejects is also turned into a usage error, keeping only its message, so bad option values
// are reported the same way as missing ones.
TGroupingChoice GroupingOf(TAnalyseCall& call)
{
    if (!call.Arguments.Has("--by"))
        throw EUsageError(QStringLiteral("Dieser Vergleich braucht --by GRUPPIERUNG."));
    try {
        return ParseGrouping(call.Session.Options, call.Arguments.Value("--by"), call.Arguments.All("--group"));
    } catch (const EMerlaError& refused) {
        throw EUsageError(refused.Message());
    }
}

// The option checks and the norm-name check come before AnalyseItems, so a wrong combination or
// name fails before the analysis runs and before anything is written.
TJson ItemsDocument(TAnalyseCall& call)
{
    const TArguments& arguments = call.Arguments;
    if (arguments.Has("--force") && !arguments.Has("--write-reliabilities"))
        throw EUsageError(QStringLiteral("--force gilt nur mit --write-reliabilities."));
    const QString name = arguments.Value("--write-reliabilities");
    if (arguments.Has("--write-reliabilities")) {
        try {
            CheckNormName(name);
        } catch (const EMerlaError& refused) {
            throw EUsageError(refused.Message());
        }
    }
    const TItemAnalysis analysis = AnalyseItems(call.Session.Options, std::move(call.Run), call.IncludeIncomplete);
    TJson document;
    document.Set("n", analysis.Cases);
    document.Set("incompleteLeftOut", analysis.IncompleteLeftOut);
    TJson scales = TJson::EmptyArray();
    for (const TScaleResult& scale : analysis.Scales) {
        TJson json;
        json.Set("scale", scale.Label);
        json.Set("situation", scale.Situation);
        json.Set("dimension", scale.Dimension);
        json.Set("n", scale.Reliability.N);
        json.Set("items", scale.Reliability.K);
        json.Set("alpha", EstimateJson(scale.Reliability.Alpha));
        TJson items = TJson::EmptyArray();
        for (std::size_t i = 0; i < scale.Reliability.Items.size(); ++i) {
            const TItemStatistics& item = scale.Reliability.Items[i];
            TJson entry;
            // QList::value returns an empty string when an item has no label at that index, so a
            // shorter label list gives blank item names instead of an out-of-range access.
            entry.Set("item", scale.ItemLabels.value(qsizetype(i)));
            entry.Set("mean", item.Mean);
            entry.Set("difficulty", item.Difficulty);
            entry.Set("sd", item.Sd);
            entry.Set("itemTotal", item.ItemTotal);
            entry.Set("itemTotalMissing", Reason(item.ItemTotalMissing));
            entry.Set("alphaIfDeleted", item.AlphaIfDeleted);
            entry.Set("alphaIfDeletedMissing", Reason(item.AlphaIfDeletedMissing));
            items.Append(std::move(entry));
        }
        json.Set("itemStatistics", std::move(items));
        scales.Append(std::move(json));
    }
    document.Set("scales", std::move(scales));
    // The reliability file is written only after the whole document has been built from the
    // analysis. --force is passed on to WriteNormFiles. Without the option the key is still set,
    // to null, so the document shape stays the same.
    if (arguments.Has("--write-reliabilities")) {
        const TNormFile file = ReliabilityFile(call.Session.Options, analysis, name);
        WriteNormFiles(call.Session.Options.DataDir, {file}, arguments.Has("--force"));
        document.Set("reliabilityFile", file.FileName);
    } else {
        document.Set("reliabilityFile", TJson());
    }
    SetRunReport(document, call.Session, analysis.Run);
    return document;
}

TJson CorrelationsDocument(TAnalyseCall& call)
{
    // --spearman switches the coefficient; without it the analysis and the "method" key report
    // Pearson.
    const TCorrelationAnalysis analysis = AnalyseCorrelations(call.Session.Options, std::move(call.Run),
                                                              call.IncludeIncomplete, call.Arguments.Has("--spearman"));
    const TAnalysisSample& sample = analysis.Sample;
    TJson document;
    document.Set("method", analysis.Spearman ? "spearman" : "pearson");
    SetSampleFrame(document, sample);
    TJson columns = TJson::EmptyArray();
    for (const int column : analysis.Columns)
        columns.Append(VariableJson(sample.Variables[std::size_t(column)]));
    document.Set("columns", std::move(columns));
    TJson rows = TJson::EmptyArray();
    for (std::size_t r = 0; r < analysis.Rows.size(); ++r) {
        TJson row = VariableJson(sample.Variables[std::size_t(analysis.Rows[r])]);
        TJson cells = TJson::EmptyArray();
        // Cells[r] belongs to Rows[r], so the cell list of each row is written in the order the
        // analysis stores it.
        for (const TCorrelationResult& cell : analysis.Cells[r]) {
            TJson json;
            json.Set("r", cell.R);
            json.Set("p", cell.P);
            json.Set("n", cell.N);
            json.Set("marks", SignificanceMarks(cell.P));
            json.Set("missing", Reason(cell.Missing));
            cells.Append(std::move(json));
        }
        row.Set("cells", std::move(cells));
        rows.Append(std::move(row));
    }
    document.Set("rows", std::move(rows));
    document.Set("criteriaWithoutValues", analysis.CriteriaWithoutValues);
    SetRunReport(document, call.Session, sample.Run);
    return document;
}

TJson PairedCompareDocument(TAnalyseCall& call)
{
    const TArguments& arguments = call.Arguments;
    // A paired comparison matches each case's pre and post measurements, so a grouping makes no
    // sense here; both options are refused rather than ignored.
    if (arguments.Has("--by") || arguments.Has("--group"))
        throw EUsageError(QStringLiteral("--paired vergleicht Messpaare; --by und --group gehören nicht dazu."));
    if (!arguments.Has("--pre") || !arguments.Has("--post"))
        throw EUsageError(QStringLiteral("--paired braucht --pre und --post."));
    const TPairedComparison comparison =
        ComparePairs(call.Session.Options, std::move(call.Run), arguments.Value("--pre"), arguments.Value("--post"),
                     call.IncludeIncomplete);
    TJson document;
    SetPairFrame(document, comparison.Sample, comparison.Pre, comparison.Post);
    TJson rows = TJson::EmptyArray();
    for (const TPairedComparisonRow& row : comparison.Rows) {
        TJson json = VariableJson(row.Variable);
        json.Set("pre", DescriptivesJson(row.Pre));
        json.Set("post", DescriptivesJson(row.Post));
        json.Set("change", EstimateJson(row.MeanChange));
        // The paired t test is written as {"t","df","p",...} and the Wilcoxon test as
        // {"V","z","p",...}, using TestJson's name mapping.
        json.Set("t", TestJson(row.T, "t", {"df"}));
        json.Set("dz", EstimateJson(row.Dz));
        json.Set("wilcoxon", TestJson(row.Wilcoxon, "V", {"z"}));
        rows.Append(std::move(json));
    }
    document.Set("rows", std::move(rows));
    SetRunReport(document, call.Session, comparison.Sample.Run);
    return document;
}

TJson CompareDocument(TAnalyseCall& call)
{
    // --paired routes the whole call to the paired comparison, which does its own option checks.
    // Only the group comparison below refuses --pre and --post.
    if (call.Arguments.Has("--paired"))
        return PairedCompareDocument(call);
    if (call.Arguments.Has("--pre") || call.Arguments.Has("--post"))
        throw EUsageError(QStringLiteral("--pre und --post gelten nur mit --paired."));
    const TGroupComparison comparison =
        CompareGroups(call.Session.Options, std::move(call.Run), GroupingOf(call), call.IncludeIncomplete);
    TJson document;
    SetSampleFrame(document, comparison.Sample);
    SetGroups(document, comparison.Sample);
    TJson rows = TJson::EmptyArray();
    for (const TComparisonRow& row : comparison.Rows) {
        TJson json = VariableJson(row.Variable);
        TJson groups = TJson::EmptyArray();
        // A group comparison row carries exactly two descriptive blocks, First and Second, in the
        // order of the groups array.
        groups.Append(DescriptivesJson(row.First));
        groups.Append(DescriptivesJson(row.Second));
        json.Set("groups", std::move(groups));
        json.Set("welch", TestJson(row.Welch, "t", {"df"}));
        json.Set("d", EstimateJson(row.D));
        json.Set("mannWhitney", TestJson(row.U, "U", {"z"}));
        rows.Append(std::move(json));
    }
    document.Set("rows", std::move(rows));
    SetRunReport(document, call.Session, comparison.Sample.Run);
    return document;
}

TJson AnovaDocument(TAnalyseCall& call)
{
    const TVarianceAnalysis analysis =
        AnalyseVariance(call.Session.Options, std::move(call.Run), GroupingOf(call), call.IncludeIncomplete);
    TJson document;
    SetSampleFrame(document, analysis.Sample);
    SetGroups(document, analysis.Sample);
    // Groups that end up with no cases are listed by label, next to the full group list written by
    // SetGroups.
    document.Set("emptyGroups", JsonTextArray(analysis.EmptyGroups));
    TJson rows = TJson::EmptyArray();
    for (const TAnovaRow& row : analysis.Rows) {
        TJson json = VariableJson(row.Variable);
        TJson groups = TJson::EmptyArray();
        for (const TDescriptives& group : row.Groups)
            groups.Append(DescriptivesJson(group));
        json.Set("groups", std::move(groups));
        // Both the classical and the Welch ANOVA map Df to df1 and Df2 to df2. Eta squared is
        // added to the classical test object only.
        TJson anova = TestJson(row.Anova.F, "F", {"df1", "df2"});
        anova.Set("etaSquared", row.Anova.EtaSquared);
        json.Set("anova", std::move(anova));
        json.Set("welch", TestJson(row.Welch, "F", {"df1", "df2"}));
        json.Set("kruskalWallis", TestJson(row.Kruskal, "H", {"df"}));
        rows.Append(std::move(json));
    }
    document.Set("rows", std::move(rows));
    SetRunReport(document, call.Session, analysis.Sample.Run);
    return document;
}

TJson EffectDocument(TAnalyseCall& call)
{
    const TArguments& arguments = call.Arguments;
    if (!arguments.Has("--pre") || !arguments.Has("--post"))
        throw EUsageError(QStringLiteral("effect braucht --pre und --post."));
    QString reliabilities;
    if (arguments.Has("--reliabilities")) {
        // The reliability file name is checked and then appended to the data directory. If the
        // file does not exist, this is an EMerlaError rather than a usage error. Without the
        // option an empty path goes to the analysis.
        reliabilities = call.Session.Options.DataDir + TCliSession::CheckedFileName(arguments.Value("--reliabilities"));
        if (!QFileInfo::exists(reliabilities))
            throw EMerlaError(
                QStringLiteral("Die Reliabilitätsdatei %1 gibt es nicht.").arg(arguments.Value("--reliabilities")));
    }
    const TEffectSizeAnalysis analysis =
        AnalyseEffectSizes(call.Session.Options, std::move(call.Run), arguments.Value("--pre"),
                           arguments.Value("--post"), call.IncludeIncomplete, reliabilities);
    TJson document;
    SetPairFrame(document, analysis.Sample, analysis.Pre, analysis.Post);
    // The file the analysis actually used is reported, or null when it used none.
    document.Set("reliabilityFile", analysis.ReliabilityFile.isEmpty() ? TJson() : TJson(analysis.ReliabilityFile));
    TJson rows = TJson::EmptyArray();
    for (const TEffectRow& row : analysis.Rows) {
        TJson json = VariableJson(row.Variable);
        json.Set("n", row.Effects.N);
        json.Set("preMean", row.Pre.Mean);
        json.Set("postMean", row.Post.Mean);
        json.Set("change", EstimateJson(row.Effects.MeanChange));
        json.Set("sdChange", row.Effects.SdChange);
        json.Set("dz", EstimateJson(row.Effects.Dz));
        json.Set("dav", EstimateJson(row.Effects.Dav));
        json.Set("g", EstimateJson(row.Effects.Gav));
        json.Set("reliability", row.Reliability);
        TJson change;
        // The reliable-change block gives the bound together with the counts or share of cases
        // above it in either direction, and a reason when it could not be computed.
        change.Set("bound", row.Change.Bound);
        change.Set("increased", row.Change.Increased);
        change.Set("decreased", row.Change.Decreased);
        change.Set("share", row.Change.Share);
        change.Set("missing", Reason(row.Change.Missing));
        json.Set("reliableChange", std::move(change));
        rows.Append(std::move(json));
    }
    document.Set("rows", std::move(rows));
    SetRunReport(document, call.Session, analysis.Sample.Run);
    return document;
}

TJson IpsativeDocument(TAnalyseCall& call)
{
    // --standardise is passed to the analysis, and the document reports back the flag the scores
    // carry.
    const TIpsativeScores scores = AnalyseIpsative(call.Session.Options, std::move(call.Run), call.IncludeIncomplete,
                                                   call.Arguments.Has("--standardise"));
    TJson document;
    document.Set("standardised", scores.Standardised);
    SetSampleFrame(document, scores.Sample);
    TJson dimensions = TJson::EmptyArray();
    for (const TVariable& dimension : scores.Sample.Variables)
        dimensions.Append(VariableJson(dimension));
    document.Set("dimensions", std::move(dimensions));
    TJson cases = TJson::EmptyArray();
    for (const TIpsativeCase& c : scores.Cases) {
        TJson json;
        json.Set("file", c.FileName);
        json.Set("mean", c.Mean);
        json.Set("sd", c.Sd);
        TJson values = TJson::EmptyArray();
        // The values of each case are written in the order of the "dimensions" array, which lists
        // sample.Variables.
        for (const double value : c.Values)
            values.Append(value);
        json.Set("values", std::move(values));
        json.Set("missing", Reason(c.Missing));
        cases.Append(std::move(json));
    }
    document.Set("cases", std::move(cases));
    SetRunReport(document, call.Session, scores.Sample.Run);
    return document;
}

// An analysis is a list of options it admits in addition to CommonOptions and the function that
// builds its document.
struct TAnalysis {
    QStringList Options;  // beside the common ones
    std::function<TJson(TAnalyseCall&)> Document;
};

const std::map<QString, TAnalysis>& Analyses()
{
    // The table is built once, on the first call, and shared afterwards. Its keys are the names
    // accepted as the second positional argument; adding an analysis means adding an entry here.
    static const std::map<QString, TAnalysis> analyses = {
        {"items", {{"--write-reliabilities", "--force"}, ItemsDocument}},
        {"correlations", {{"--spearman"}, CorrelationsDocument}},
        {"compare", {{"--by", "--group", "--paired", "--pre", "--post"}, CompareDocument}},
        {"anova", {{"--by", "--group"}, AnovaDocument}},
        {"effect", {{"--pre", "--post", "--reliabilities"}, EffectDocument}},
        {"ipsative", {{"--standardise"}, IpsativeDocument}},
    };
    return analyses;
}

}  // namespace

TJson AnalyseCommand(const TArguments& arguments)
{
    // Exactly two positional arguments are accepted: the command itself and the analysis name, as
    // in "analyse items". Anything more or less is a usage error.
    if (arguments.Positional.size() != 2)
        throw EUsageError(QStringLiteral("analyse braucht eine Analyse: items, correlations, compare, anova, effect "
                                         "oder ipsative."));
    const auto analysis = Analyses().find(arguments.Positional[1]);
    if (analysis == Analyses().end())
        throw EUsageError(QStringLiteral("Unbekannte Analyse %1.").arg(arguments.Positional[1]));
    // Options outside the common set and the chosen analysis's own list are refused here, before
    // the session is opened or any case is read.
    AllowOnly(arguments, CommonOptions + analysis->second.Options, 2);
    TCliSession session(arguments.Value("--data-dir"));
    // The cases are selected once, here, before the document function runs. As a result, option
    // combinations checked inside a document function, such as --force without
    // --write-reliabilities, are rejected only after the selection has run.
    TAnalyseCall call{arguments, session, SelectGroupCases(session, arguments), arguments.Has("--include-incomplete")};
    return analysis->second.Document(call);
}
