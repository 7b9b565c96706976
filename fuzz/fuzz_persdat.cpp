// The legacy personal-data file of a person, read on its own and as the
// biographical source of a case that has none in its own file.

#include "FuzzSupport.h"

#include "settings/tools.h"

namespace {

const QString PersDatName = QStringLiteral("001mPERS.DAT");
const QString CaseName = QStringLiteral("001mfuz.itm");

// A complete case without criteria lines, so the legacy file supplies them.
QByteArray CaseWithoutCriteria(TFuzzLayout& layout)
{
    static QByteArray made[2];
    QByteArray& bytes = made[layout.Index];
    if (!bytes.isEmpty())
        return bytes;
    TDataClass caseData(layout.Options);
    caseData.ClearCase();
    caseData.PersData.FileName = CaseName;
    caseData.PersData.SourceFileName = CaseName;
    caseData.PersData.LastName = QStringLiteral("Probe");
    caseData.PersData.DoB = DateToDays(QDate(1980, 1, 1));
    caseData.PersData.DoI = DateToDays(QDate(2005, 1, 1));
    for (int s = 1; s <= caseData.GetSituationCount(); ++s)
        for (int d = 1; d <= caseData.GetDimensionCount(); ++d)
            for (int i = 1; i <= caseData.GetItemCount(); ++i)
                caseData.Answers[s][d][i] = std::int8_t((s + d + i) % 4);
    bytes = caseData.CaseFileBytes();
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    WriteFuzzFile(PersDatName, bytes);
    ForEachLayout([&](TFuzzLayout& layout) {
        TErrorListClass errors;
        TDataClass& caseData = *layout.Case;
        caseData.ReadCriteriaFromLines(SplitLines(bytes));
        caseData.ReadCriteria(PersDatName, errors);

        caseData.LoadCaseFromBytes(CaseName, CaseWithoutCriteria(layout), errors);
        try {
            caseData.ScoreCase();
        } catch (const EMerlaError&) {
        }
    });
    RemoveFuzzFile(PersDatName);
    return 0;
}
