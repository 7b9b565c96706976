// The result file (means, deviations, reliabilities); content faults go to the
// silent message service, a file that is no result file at all may raise.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    ForEachLayout([&](TFuzzLayout& layout) {
        tpResultMatrix m{};
        try {
            layout.Case->ReadResultFileFromBytes(FuzzDataDir() + QStringLiteral("probe.mea"), bytes, m);
        } catch (const EMerlaError&) {
        }
    });
    return 0;
}
