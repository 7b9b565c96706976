// The KLA difficulty file; every fault must be an EMerlaError.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = FuzzBytes(data, size);
    ForEachLayout([&](TFuzzLayout& layout) {
        tpKlaDifficulties k{};
        try {
            layout.Case->ReadKlaFileFromBytes(FuzzDataDir() + QStringLiteral("probe.kla"), bytes, k);
        } catch (const EMerlaError&) {
        }
    });
    return 0;
}
