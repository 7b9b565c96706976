#pragma once

#include "evaluation/ResultMatrix.h"
#include "results/ResultFormats.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>

class TDataClass;
class TOptionsClass;

// One evaluation, ready to be shown: the matrix and the format that renders it.
// The format refers to the matrix, so the two live and move together.
struct TEvaluationResult {
    int Evaluation = 0;
    std::unique_ptr<tpResultMatrix> Matrix;
    TResultFormatKind FormatKind = TResultFormatKind::Standard;
    int Decimals = 0;
    bool Square = false;
    std::unique_ptr<TResultFormatClass> Format;

    // The class name of the format, as the tool prints it ("TTWertFormat").
    QString FormatClassName() const;
};

// Runs every evaluation of the program by its number on the open case and
// keeps the intermediate results of a pre/post comparison for its later
// steps. The results window owns one; the command-line tool does too.
class TEvaluationDispatcher {
public:
    TEvaluationDispatcher(TDataClass& data, const TOptionsClass& options);

    // Inputs of the pre/post steps.
    bool OtherIsPost = true;
    QStringList CompareFiles;
    QChar PrePostKind;  // 't', 'k', 's', 'i', 'g'; null before the first comparison

    // Kept between the steps of a comparison.
    tpResultMatrix PrePostDifference{};
    tpResultMatrix ResidualCorrected{};
    tpResultMatrix EffectSizes{};
    bool DifferenceReady = false;
    bool CorrectionReady = false;
    bool EffectSizesReady = false;
    int LastEvaluation = -1;

    // Computes evaluation n with the comparison file path. A failure raises
    // EMerlaError before anything of the dispatcher's state changes.
    TEvaluationResult RunEvaluation(int n, const QString& path);

    // The preconditions the pre/post panel checks before a follow-up step,
    // with its messages.
    void CheckPrePostStep(int n) const;

    // The letter of a main evaluation that can be compared (0, 2, 3, 9, 13).
    static QChar PrePostKindOf(int mainEvaluation);

private:
    TDataClass& Data;
    const TOptionsClass& Options;

    void Compute(int n, const QString& path, tpResultMatrix& result) const;
    void KeepResult(int n, const tpResultMatrix& result);
};
