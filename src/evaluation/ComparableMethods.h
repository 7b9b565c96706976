#pragma once

// The methods whose matrix a case gives on its own, so that two measurements
// of a person can be compared in it and norms can be built from many cases.
// Each is named by a letter, in a comparison in progress and in the names of
// its comparison files ("tw_*.mea", "kd_*.mea"); the evaluation table, the
// pre/post steps and the norm builder take letters, methods and file names
// from here.

#include "evaluation/ResultMatrix.h"

#include <QChar>
#include <QString>

#include <vector>

class TDataClass;

struct TComparableMethod {
    QChar Letter;  // 't', 'k', 's', 'i', 'g'
    int Method;    // its number in the method list
    // Its plain norms ("tw_" + name + ".mea"); empty for a method without.
    QString NormPrefix;
    // Names its differences in the description of a comparison ("KLA-").
    QString DifferencePrefix;
    // The method's matrix of a scored case, unguarded.
    tpResultMatrix (*Compute)(const TDataClass& data);
};

// In the order of the method list.
const std::vector<TComparableMethod>& ComparableMethods();
// The entry of a method of the method list or of a letter; any other raises
// "TDataClass.PrePostAusw: illegal functionIdx!".
const TComparableMethod& ComparableMethodOf(int method);
const TComparableMethod& ComparableMethodOfLetter(QChar letter);

// The mask of the plain norms of a method ("tw_*.mea").
QString NormMask(QChar letter);

// The norms that pairs of measurements give for a method.
enum class TPrePostNorm {
    PreMeans,     // <letter>r_<name>.mea and .dev
    PostMeans,    // <letter>o_
    Differences,  // <letter>d_
    Retest,       // <letter>c_<name>.cor, the retest correlations
};
// The file name prefix ("tr_") and the mask the pre/post panel lists the
// files with ("tr_*.mea"; the retest correlations of any second letter).
QString PrePostNormPrefix(QChar letter, TPrePostNorm norm);
QString PrePostNormMask(QChar letter, TPrePostNorm norm);
