#include "evaluation/ComparableMethods.h"

#include "case/DataClass.h"

#include <algorithm>

namespace {

const QString IllegalFunctionMessage = QStringLiteral("TDataClass.PrePostAusw: illegal functionIdx!");

tpResultMatrix EmptyResult(const TDataClass& data)
{
    tpResultMatrix out;
    FillMatrix(out, data.MissingMark);
    return out;
}

template <void (TDataClass::*Method)(tpResultMatrix&) const>
tpResultMatrix Computed(const TDataClass& data)
{
    tpResultMatrix out = EmptyResult(data);
    (data.*Method)(out);
    return out;
}

tpResultMatrix RawScores(const TDataClass& data) { return data.RawScores(); }

struct TNormNaming {
    const char* Prefix;
    const char* Mask;
};

TNormNaming NormNaming(TPrePostNorm norm)
{
    switch (norm) {
    case TPrePostNorm::PreMeans: return {"r_", "r_*.mea"};
    case TPrePostNorm::PostMeans: return {"o_", "o_*.mea"};
    case TPrePostNorm::Differences: return {"d_", "d_*.mea"};
    case TPrePostNorm::Retest: break;
    }
    return {"c_", "?_*.cor"};
}

}  // namespace

const std::vector<TComparableMethod>& ComparableMethods()
{
    static const std::vector<TComparableMethod> methods{
        {QLatin1Char('t'), 0, QStringLiteral("tw_"), QString(), &RawScores},
        {QLatin1Char('k'), 2, QString(), QStringLiteral("KLA-"), &Computed<&TDataClass::ComputePersonParameters>},
        {QLatin1Char('s'), 3, QStringLiteral("sw_"), QStringLiteral("SSW-"),
         &Computed<&TDataClass::ComputeStrengthsWeaknesses>},
        {QLatin1Char('i'), 9, QStringLiteral("ic_"), QStringLiteral("ICR-"),
         &Computed<&TDataClass::ComputeIntercorrelations>},
        {QLatin1Char('g'), 13, QString(), QStringLiteral("SIT-"), &Computed<&TDataClass::ComputeSituationBoundness>},
    };
    return methods;
}

namespace {

template <typename TMatches>
const TComparableMethod& FindComparable(TMatches matches)
{
    const auto& methods = ComparableMethods();
    const auto found = std::find_if(methods.begin(), methods.end(), matches);
    if (found == methods.end())
        throw EMerlaError(IllegalFunctionMessage);
    return *found;
}

}  // namespace

const TComparableMethod& ComparableMethodOf(int method)
{
    return FindComparable([method](const TComparableMethod& entry) { return entry.Method == method; });
}

const TComparableMethod& ComparableMethodOfLetter(QChar letter)
{
    return FindComparable([letter](const TComparableMethod& entry) { return entry.Letter == letter; });
}

QString NormMask(QChar letter) { return ComparableMethodOfLetter(letter).NormPrefix + QStringLiteral("*.mea"); }

QString PrePostNormPrefix(QChar letter, TPrePostNorm norm)
{
    return QString(letter) + QLatin1String(NormNaming(norm).Prefix);
}

QString PrePostNormMask(QChar letter, TPrePostNorm norm)
{
    return QString(letter) + QLatin1String(NormNaming(norm).Mask);
}
