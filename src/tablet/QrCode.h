#pragma once

// The QR code of a pairing address, as modules a window paints.

#include <QByteArray>

#include <vector>

struct TQrCode {
    int Size = 0;  // modules per side, without the quiet zone
    std::vector<bool> Dark;  // row by row

    bool IsDark(int x, int y) const { return Dark[std::size_t(y) * std::size_t(Size) + std::size_t(x)]; }
};

// Encodes text with error correction level M; EMerlaError when it does
// not fit into a QR code.
TQrCode EncodeQrCode(const QByteArray& text);
