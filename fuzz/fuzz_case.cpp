// The case file: header, answer lines, biographical lines and every
// questionnaire block; then scored, saved and loaded again from the disk.

#include "FuzzSupport.h"

#include "settings/tools.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    const QString name = QStringLiteral("001mfuz.itm");
    ForEachLayout([&](TFuzzLayout& layout) {
        TDataClass& caseData = *layout.Case;
        TErrorListClass errors;
        caseData.LoadCaseFromBytes(name, bytes, errors);
        try {
            caseData.ScoreCase();
        } catch (const EMerlaError&) {
        }
        try {
            caseData.SaveCase();
        } catch (const EMerlaError& error) {
            qFatal("fuzz_case: SaveCase failed: %s", error.what());
        }
        TDataClass& reloaded = *layout.Other;
        reloaded.LoadCase(name, &errors);
        try {
            reloaded.ScoreCase();
        } catch (const EMerlaError&) {
        }
    });
    RemoveFuzzFile(name);
    return 0;
}
