#pragma once

#include "evaluation/ResultMatrix.h"
#include "settings/defs.h"

#include <cstdint>

// The cell-wise matrix arithmetic, Fisher's z, significance levels and the
// paired item test that the evaluation methods share. The case object derives
// from it, so these are operations of the case object and the layout fields
// below are the case object's own copies of the settings.
class TEvaluationToolkit {
public:
    virtual ~TEvaluationToolkit() = default;

    int SituationCount = 6;
    float MissingMark = 56789.0f;
    std::int8_t LastResultRow = 17;
    std::int8_t LastResultColumn = 17;
    tpItemCharacters ItemIsResource{};

    bool IsEmpty(float value) const { return value == MissingMark; }

    void MatrixDifference(const tpResultMatrix& a, const tpResultMatrix& b, tpResultMatrix& c) const;
    void MatrixQuotient(const tpResultMatrix& a, const tpResultMatrix& b, tpResultMatrix& c) const;
    void MatrixProduct(const tpResultMatrix& a, const tpResultMatrix& b, tpResultMatrix& c) const;
    void MatrixScale(tpResultMatrix& m, float x) const;
    void MatrixShift(tpResultMatrix& m, float x) const;
    void MatrixDivide(tpResultMatrix& m, float x) const;
    void FisherZ(tpResultMatrix& m) const;
    void InverseFisherZ(tpResultMatrix& m) const;
    void SignificanceLevels(const tpResultMatrix& t, tpResultMatrix& out, int df) const;
    void ZLevels(const tpResultMatrix& z, tpResultMatrix& out) const;
    void TestAnswerDifferences(const tpAnswers& a, const tpAnswers& b, tpResultMatrix& out) const;
};
