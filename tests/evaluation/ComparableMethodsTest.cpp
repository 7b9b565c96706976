/*
 * Checks that the table of comparable methods agrees with the rest of the evaluation code. For
 * each entry, lookups by number and by letter return that same entry, its compute function gives
 * the dispatcher's matrix for its number, and the masks built from its letter match only the norm
 * file names built with that letter. A second test checks that numbers and letters outside the
 * table are refused with one fixed error text.
 */
#include "evaluation/DimensionSumsSupport.h"

#include "evaluation/ComparableMethods.h"
#include "evaluation/Dispatcher.h"
#include "evaluation/EvaluationTable.h"

#include <QRegularExpression>

namespace {

// The mask is matched as a case-insensitive wildcard pattern against the file name.
bool MaskFinds(const QString& mask, const QString& fileName)
{
    return QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive).match(fileName).hasMatch();
}

// A letter stands for the same method wherever it is used: the matrix it
// names is the one the method list computes, and the masks of the results
// window find the files the norm builder names with it.
TEST_F(DimensionSumsTest, EachLetterNamesOneMethodItsMatrixAndItsFiles)
{
    const TDimensionSums sums{{0, 0, 0, 1, 1, 2}, {0, 0, 0, 2, 5, 5}, {1, 2, 3, 4, 5, 6}};
    UseLayoutOf(sums);
    // Row 3 of ItemIsResource is set to zero before the data object is built from the options.
    Options.ItemIsResource[3].fill(0);
    TDataClass data(Options);
    SetSums(data, sums);
    TEvaluationDispatcher dispatcher(data, Options);

    QString letters;
    for (const TComparableMethod& method : ComparableMethods()) {
        SCOPED_TRACE(method.Method);
        letters += method.Letter;
        // Addresses are compared, so each lookup must return the table entry itself.
        EXPECT_EQ(&ComparableMethodOf(method.Method), &method);
        EXPECT_EQ(&ComparableMethodOfLetter(method.Letter), &method);
        EXPECT_EQ(PrePostLetterOf(method.Method), method.Letter);
        // Each difference evaluation (the base plus the method number) carries the caption of the
        // method it is built on.
        EXPECT_EQ(EvaluationOf(PrePostDifferenceBase + method.Method).Caption, MethodOf(method.Method).Caption);
        // The dispatcher gets no file name, so the comparison covers only methods that run without
        // a comparison file.
        EXPECT_EQ(method.Compute(data), *dispatcher.RunEvaluation(method.Method, QString()).Matrix);

        for (const TPrePostNorm norm :
             {TPrePostNorm::PreMeans, TPrePostNorm::PostMeans, TPrePostNorm::Differences, TPrePostNorm::Retest}) {
            // The retest norm is a ".cor" file, the other three are ".mea" files; e.g. the prefix
            // followed by "probe.mea".
            const QString name = PrePostNormPrefix(method.Letter, norm) + QStringLiteral("probe")
                                 + (norm == TPrePostNorm::Retest ? QStringLiteral(".cor") : QStringLiteral(".mea"));
            EXPECT_TRUE(MaskFinds(PrePostNormMask(method.Letter, norm), name)) << name.toStdString();
            // No other letter's mask may match, so the masks of two methods never find the same
            // file.
            for (const TComparableMethod& other : ComparableMethods())
                if (&other != &method)
                    EXPECT_FALSE(MaskFinds(PrePostNormMask(other.Letter, norm), name)) << name.toStdString();
        }
        if (!method.NormPrefix.isEmpty())
            EXPECT_TRUE(MaskFinds(NormMask(method.Letter), method.NormPrefix + QStringLiteral("probe.mea")));
    }
    // The table holds exactly five methods in this order.
    EXPECT_EQ(letters, QStringLiteral("tksig"));

    // The methods of the list that read plain norms read those of their source.
    EXPECT_EQ(MethodOf(1).Mask, NormMask(QLatin1Char('t')));
    EXPECT_EQ(MethodOf(4).Mask, NormMask(QLatin1Char('s')));
    EXPECT_EQ(MethodOf(11).Mask, NormMask(QLatin1Char('i')));
}

TEST(ComparableMethodsTest, MethodsAndLettersWithoutComparisonAreRefused)
{
    const QString illegal = QStringLiteral("TDataClass.PrePostAusw: illegal functionIdx!");
    // 1, 4 and 14 are evaluations without a comparable entry; 100 and -1 are outside the table.
    for (const int method : {1, 4, 14, 100, -1})
        EXPECT_EQ(MerlaErrorOf([&] { ComparableMethodOf(method); }), illegal) << method;
    // Lookup by letter is case-sensitive: 'T' is refused although 't' is in the table.
    for (const char letter : {'x', 'T', '\0'})
        EXPECT_EQ(MerlaErrorOf([&] { ComparableMethodOfLetter(QLatin1Char(letter)); }), illegal) << letter;
}

}  // namespace
