#pragma once

// Norm tables built from the cases of a data directory, in the result-file
// format the comparison-file readers read: per cell the mean and standard
// deviation (n - 1) of "Testergebnisse" (tw_), "Schwächen & Stärken" (sw_)
// and "Interkorrelationen (Komorbidität)" (ic_); and from pairs of
// measurements of one person the pre/post norms of every comparable method:
// pre means (<p>r_), post means (<p>o_), difference means (<p>d_), each with
// its ".dev", and the retest correlations (<p>c_ ... ".cor"), named so the
// masks of the pre/post panel find them.

#include "group/GroupCases.h"
#include "group/SampleDescription.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

struct TNormRequest {
    QString Name;         // the free part of the file names
    QString Description;  // names the sample; empty: the name
    bool IncludeIncomplete = false;
    // Pre/post norms: the two measurements by record tag ("pre") or by a
    // name pattern with * or ? ("???mpre*"); both empty for plain norms.
    QString Pre;
    QString Post;
    bool PrePost() const { return !Pre.isEmpty() || !Post.isEmpty(); }
};

// One file to write, complete.
struct TNormFile {
    QString FileName;  // without directory
    QByteArray Content;
    int N = 0;          // cases (pairs) that entered it
    int FewValues = 0;  // cells left empty: values in fewer than two cases
    int NoSpread = 0;   // cells left empty: every value the same (and not always 0)
};

// What a norm run will write and whom it counts.
struct TNormPlan {
    TGroupRun Run;
    int Cases = 0;              // cases used (pairs for pre/post norms)
    int IncompleteLeftOut = 0;  // cases (pairs) left out for unanswered items
    QStringList Unpaired;       // measurements without their partner
    std::vector<TNormFile> Files;
    // The cases used (the pre measurements of the pairs used).
    std::shared_ptr<TSampleDescription> Sample;
    int EmptyCells() const;
    QStringList FileNames() const;
};

// Refuses a name that could not stand in a file name of the data directory.
void CheckNormName(const QString& name);
// Reads the selected cases and computes every file; nothing is written. Fewer
// than two cases (pairs) raise EMerlaError.
TNormPlan PlanNorms(TOptionsClass& options, TGroupRun run, const TNormRequest& request);
// The files of the plan that already exist in the directory.
QStringList ExistingNormFiles(const QString& directory, const TNormPlan& plan);
QStringList ExistingNormFiles(const QString& directory, const std::vector<TNormFile>& files);
// Writes every file atomically. An existing file is only replaced with
// replace; otherwise EMerlaError names it and nothing is written.
void WriteNorms(const QString& directory, const TNormPlan& plan, bool replace);
void WriteNormFiles(const QString& directory, const std::vector<TNormFile>& files, bool replace);

// The row labels of a result file laid out as "Testergebnisse".
QStringList ScoreRowLabels(const TOptionsClass& options);
// The result-file text of one matrix: header "§2§" with the description,
// line 3 with the RDQ, one labelled line per row 0..lastRow (CP850, CR LF).
QByteArray ResultFileBytes(const QString& description, const QString& contents, const tpResultMatrix& m,
                           const QStringList& rowLabels, int lastRow, int lastColumn);

// Per-cell mean and standard deviation (n - 1) of matrices, skipping the
// missing mark; cells with fewer than two values or no spread stay empty.
// A cell that is 0 in every case is not counted as "no spread": scoring
// fills the cells the layout does not use with 0.
class TMatrixStatistics {
public:
    TMatrixStatistics(float missingMark, int lastRow, int lastColumn);
    void Add(const tpResultMatrix& m);
    int Count() const { return Matrices; }
    void Result(tpResultMatrix& means, tpResultMatrix& deviations, int& fewValues, int& noSpread) const;

private:
    float MissingMark;
    int LastRow;
    int LastColumn;
    int Matrices = 0;
    struct TCell {
        int N = 0;
        long double Mean = 0;
        long double M2 = 0;
        bool NonZero = false;
    };
    std::array<std::array<TCell, ResultColumns>, ResultRows> Cells{};
};

// Per-cell Pearson correlation of paired matrices (pre, post).
class TMatrixCorrelation {
public:
    TMatrixCorrelation(float missingMark, int lastRow, int lastColumn);
    void Add(const tpResultMatrix& pre, const tpResultMatrix& post);
    void Result(tpResultMatrix& correlations, int& fewValues, int& noSpread) const;

private:
    float MissingMark;
    int LastRow;
    int LastColumn;
    struct TCell {
        int N = 0;
        long double MeanX = 0, MeanY = 0, Sxx = 0, Syy = 0, Sxy = 0;
        bool NonZero = false;
    };
    std::array<std::array<TCell, ResultColumns>, ResultRows> Cells{};
};
