#pragma once

// The kinds of result format. Each changes only what differs for its results:
// the chart maxima, the colour rule of the values, the blanking of cells, the
// summary line.

#include "results/ResultFormatClass.h"

#include <memory>

// Person parameters and their pre/post differences: significance-like values.
class TSignifikanzenFormat : public TResultFormatClass {
public:
    TSignifikanzenFormat(const tpResultLayout& layout, int decimals, const tpItemCharacters& itemIsResource);
};

// Correlations and similarities, all between -1 and 1.
class TKorrelationenFormat : public TResultFormatClass {
public:
    TKorrelationenFormat(const tpResultLayout& layout, int decimals, const tpItemCharacters& itemIsResource);
};

// T-values, coloured by the norm band 40..60.
class TTWertFormat : public TResultFormatClass {
public:
    TTWertFormat(const tpResultLayout& layout, int decimals, const tpItemCharacters& itemIsResource);
    TColor getCellColor(int row, int column) const override;
    QString getCriteria(int row, int column, int kind) const override;
    TColor getCriteriaColor(int row, int column, int kind) const override;
};

// Significance levels: a level that rounds to 0 is not shown.
class TSswFormat : public TSignifikanzenFormat {
public:
    using TSignifikanzenFormat::TSignifikanzenFormat;
    QString getCell(int row, int column) const override;
    TColor getCellColor(int row, int column) const override;
};

// Pre/post differences of strengths and weaknesses.
class TSswPrePostFormat : public TSswFormat {
public:
    TSswPrePostFormat(const tpResultLayout& layout, int decimals, const tpItemCharacters& itemIsResource);
};

// Effect sizes: every value is shown, coloured by its exact sign.
class TEffektFormat : public TSswFormat {
public:
    using TSswFormat::TSswFormat;
    QString getCell(int row, int column) const override;
    TColor getCellColor(int row, int column) const override;
};

// Strengths and weaknesses: every value is shown, coloured by its exact sign.
class TSswBFormat : public TSswFormat {
public:
    TSswBFormat(const tpResultLayout& layout, int decimals, const tpItemCharacters& itemIsResource);
    QString getCell(int row, int column) const override;
    TColor getCellColor(int row, int column) const override;
};

// Situation-boundness.
class TSitFormat : public TResultFormatClass {
public:
    TSitFormat(const tpResultLayout& layout, int decimals, const tpItemCharacters& itemIsResource);
};

// Intercorrelations: a square table of dimensions by dimensions of which only
// the triangle above the diagonal is shown, the rest being redundant.
class TIcrFormat : public TKorrelationenFormat {
public:
    using TKorrelationenFormat::TKorrelationenFormat;
    int getRowCount() const override;
    QString getCell(int row, int column) const override;
    QString getSummary() const override;
};

// Significance levels of intercorrelations; level 0 is not shown.
class TIcrSigFormat : public TIcrFormat {
public:
    using TIcrFormat::TIcrFormat;
    QString getCell(int row, int column) const override;
    TColor getCellColor(int row, int column) const override;
};

// T-values of intercorrelations.
class TIcrTWertFormat : public TIcrFormat {
public:
    using TIcrFormat::TIcrFormat;
    TColor getCellColor(int row, int column) const override;
};

// Profile comparisons, summarised by the overall similarity.
class TProfilFormat : public TKorrelationenFormat {
public:
    using TKorrelationenFormat::TKorrelationenFormat;
    QString getSummary() const override;
};

// The classes of the tree, for creating a format by kind.
enum class TResultFormatKind {
    Standard,  // TResultFormatClass
    Signifikanzen,
    Korrelationen,
    TWert,
    Ssw,
    SswPrePost,
    Effekt,
    SswB,
    Sit,
    Icr,
    IcrSig,
    IcrTWert,
    Profil,
};

// The decimals the evaluations show with a kind: 2 for parameters,
// correlations, effect sizes and situation-boundness, 0 for the rest.
int StandardDecimals(TResultFormatKind kind);

std::unique_ptr<TResultFormatClass> CreateResultFormat(TResultFormatKind kind, const tpResultLayout& layout,
                                                       int decimals, const tpItemCharacters& itemIsResource);
