#include "tablet/QrCode.h"

#include "settings/tools.h"

#include <qrencode.h>

#include <memory>

TQrCode EncodeQrCode(const QByteArray& text)
{
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> encoded(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!encoded)
        throw EMerlaError(QStringLiteral("Die Adresse lässt sich nicht als QR-Code darstellen."));
    TQrCode code;
    code.Size = encoded->width;
    code.Dark.resize(std::size_t(code.Size) * std::size_t(code.Size));
    for (std::size_t n = 0; n < code.Dark.size(); ++n)
        code.Dark[n] = (encoded->data[n] & 1) != 0;  // the lowest bit is the module's colour
    return code;
}
