// The request scanner that looks at every byte of a connection of the second
// device's server before the HTTP library does. Whatever the bytes, it must
// neither crash nor depend on how the network cut them: the same bytes fed
// at once and fed in two pieces give the same requests and the same refusal.

#include "tablet/RequestScanner.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    TRequestScanner whole(64, 256);
    const TRequestScanner::TResult once = whole.Feed(bytes);

    const qsizetype cut = size ? qsizetype(data[0]) * qsizetype(size) / 256 : 0;
    TRequestScanner pieces(64, 256);
    const TRequestScanner::TResult first = pieces.Feed(bytes.first(cut));
    const TRequestScanner::TResult second = pieces.Feed(bytes.sliced(cut));

    // Heads after a refusal are not counted, so a refusal ends the comparison.
    if (once.Refusal != second.Refusal)
        std::abort();
    if (!once.Refusal && once.Heads != first.Heads + second.Heads)
        std::abort();
    return 0;
}
