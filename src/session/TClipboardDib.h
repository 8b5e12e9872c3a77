#pragma once

#include "support/TResult.h"

#include <QByteArray>
#include <QImage>

/// Pictures as the clipboard channel carries them: device-independent bitmaps (a bitmap header, maybe
/// colour masks or a palette, then the rows). Decoding takes bytes from the server and trusts none of
/// their sizes.
class TClipboardDib
{
public:
    /// The largest width or height accepted; larger pictures are refused, never allocated.
    static constexpr qint64 MaxSide = 32767;

    /// CF_DIB: a 40-byte header, 24 bits a pixel, bottom-up, no alpha: what every reader understands.
    static QByteArray EncodeDib(const QImage& image);
    /// CF_DIBV5: a 124-byte header, 32 bits a pixel with an alpha mask, bottom-up.
    static QByteArray EncodeDibV5(const QImage& image);
    /// Headers of 40, 52, 56, 108 or 124 bytes; 8 bits a pixel with a palette, 24 and 32 bits (plain or
    /// with colour masks); rows bottom-up, or top-down when the height is negative. 32-bit pixels carry
    /// alpha only where a mask says so.
    static TExpected<QImage> Decode(const QByteArray& dib);
};
