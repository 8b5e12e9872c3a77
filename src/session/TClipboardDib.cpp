/*
 * Converts between QImage and device-independent bitmaps as the clipboard channel carries them.
 * EncodeDib writes a 40-byte header with 24-bit rows; EncodeDibV5 writes a 124-byte header with
 * 32-bit pixels and colour masks. Both write rows bottom-up. Decode accepts 8-, 24- and 32-bit
 * pixels, plain or with colour masks, and checks each length against the buffer before reading,
 * returning a failure message otherwise. The helpers read and write little-endian fields at byte
 * offsets, and TMask turns a colour mask into an 8-bit channel value.
 */
#include "TClipboardDib.h"

#include <QtEndian>

#include <bit>
#include <cstring>

namespace {
constexpr quint32 kRgb = 0;       // BI_RGB
constexpr quint32 kBitfields = 3; // BI_BITFIELDS
constexpr quint32 kInfoHeader = 40;
constexpr quint32 kV5Header = 124;

// No bounds checks here: callers must already know that bytes at to at+4 lie inside the buffer.
quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}
qint32 i32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<qint32>(b.constData() + at);
}
quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

void put32(QByteArray& b, qsizetype at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}
void put16(QByteArray& b, qsizetype at, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}

/// One channel of a 32-bit pixel under a colour mask, scaled to 8 bits. Masks need not be 8 bits wide.
struct TMask
{
    quint32 mask = 0;
    int shift = 0;
    quint32 max = 0;

    // Mask 0x0000F800 gives shift 11 and max 31. Mask 0x0000F0F0 shifts to 0xF0F, and 0xF0F &
    // 0xF10 is nonzero, so it is rejected. Mask 0 is accepted as an absent channel.
    static std::optional<TMask> From(quint32 mask)
    {
        TMask m;
        m.mask = mask;
        if (mask == 0)
            return m;
        m.shift = std::countr_zero(mask);
        const quint32 bits = mask >> m.shift;
        // A mask whose bits are not one run is no colour channel.
        if ((bits & (bits + 1)) != 0)
            return std::nullopt;
        m.max = bits;
        return m;
    }
    int Value(quint32 pixel, int absent) const
    {
        if (mask == 0)
            return absent;
        const quint32 v = (pixel & mask) >> shift;
        // Scales with rounding: a 5-bit value of 16 gives (16*255+15)/31 = 132. Full 8-bit masks
        // skip the arithmetic.
        return max == 255 ? int(v) : int((quint64(v) * 255 + max / 2) / max);
    }
};

// Fills the 40 bytes both headers share; the rest of a larger header stays zero unless the caller
// sets it. The image size field is stride times height.
QByteArray header(const QImage& image, quint32 size, quint16 bits, quint32 compression, qsizetype stride)
{
    QByteArray b(size, '\0');
    put32(b, 0, size);
    put32(b, 4, quint32(image.width()));
    put32(b, 8, quint32(image.height())); // positive: bottom-up rows
    put16(b, 12, 1);
    put16(b, 14, bits);
    put32(b, 16, compression);
    put32(b, 20, quint32(stride * image.height()));
    put32(b, 24, 2835); // 72 dpi
    put32(b, 28, 2835);
    return b;
}
} // namespace

QByteArray TClipboardDib::EncodeDib(const QImage& image)
{
    if (image.isNull())
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_BGR888);
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded to 16.
    const qsizetype stride = (qsizetype(rgb.width()) * 3 + 3) & ~qsizetype(3);
    QByteArray dib = header(rgb, kInfoHeader, 24, kRgb, stride);
    const qsizetype start = dib.size();
    dib.resize(start + stride * rgb.height(), '\0');
    // Row y goes to position height-1-y, so the first stored row is the bottom of the picture.
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(dib.data() + start + qsizetype(rgb.height() - 1 - y) * stride, rgb.constScanLine(y),
                    size_t(rgb.width()) * 3);
    return dib;
}

QByteArray TClipboardDib::EncodeDibV5(const QImage& image)
{
    if (image.isNull())
        return {};
    // ARGB32 is B, G, R, A in memory on little-endian machines: the masks below.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Four bytes a pixel need no row padding.
    const qsizetype stride = qsizetype(argb.width()) * 4;
    QByteArray dib = header(argb, kV5Header, 32, kBitfields, stride);
    put32(dib, 40, 0x00FF0000);
    put32(dib, 44, 0x0000FF00);
    put32(dib, 48, 0x000000FF);
    put32(dib, 52, 0xFF000000);
    put32(dib, 56, 0x73524742); // LCS_sRGB
    put32(dib, 108, 4);         // LCS_GM_IMAGES
    const qsizetype start = dib.size();
    dib.resize(start + stride * argb.height());
    for (int y = 0; y < argb.height(); ++y)
        std::memcpy(dib.data() + start + qsizetype(argb.height() - 1 - y) * stride, argb.constScanLine(y),
                    size_t(stride));
    return dib;
}

TExpected<QImage> TClipboardDib::Decode(const QByteArray& dib)
{
    const qint64 size = dib.size();
    // Four bytes are needed just to read the header size.
    if (size < 4)
        return TStatus::Failure(QStringLiteral("The picture has no header."));
    const quint32 headerSize = u32(dib, 0);
    if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return TStatus::Failure(QStringLiteral("The picture's header has an unknown size (%1).").arg(headerSize));
    if (headerSize > size)
        return TStatus::Failure(QStringLiteral("The picture's header is cut short."));
    const qint64 width = i32(dib, 4);
    const qint64 signedHeight = i32(dib, 8);
    // A negative height means top-down rows. The magnitude is used for the size checks, and the
    // sign picks the row order when copying.
    const qint64 height = signedHeight < 0 ? -signedHeight : signedHeight;
    const int bits = u16(dib, 14);
    const quint32 compression = u32(dib, 16);
    const quint32 coloursUsed = u32(dib, 32);
    if (width <= 0 || height == 0 || width > MaxSide || height > MaxSide)
        return TStatus::Failure(
            QStringLiteral("The picture's size %1 x %2 is out of range.").arg(width).arg(signedHeight));
    if (bits != 8 && bits != 24 && bits != 32)
        return TStatus::Failure(QStringLiteral("Pictures of %1 bits a pixel are not supported.").arg(bits));
    // Colour masks are accepted only with 32-bit pixels.
    if (compression != kRgb && !(compression == kBitfields && bits == 32))
        return TStatus::Failure(QStringLiteral("The picture's compression %1 is not supported.").arg(compression));

    qint64 offset = headerSize;
    TMask red, green, blue, alpha;
    if (compression == kBitfields) {
        // A 40-byte header is followed by three masks; larger headers hold them (and alpha from 56 bytes on).
        const qint64 masksAt = 40;
        // A 40-byte header leaves the masks to follow it, so the pixel data starts 12 bytes later.
        // Larger headers hold them, and only headers of 56 bytes or more hold an alpha mask.
        if (headerSize == kInfoHeader)
            offset += 12;
        if (offset > size)
            return TStatus::Failure(QStringLiteral("The picture's colour masks are cut short."));
        const auto r = TMask::From(u32(dib, masksAt));
        const auto g = TMask::From(u32(dib, masksAt + 4));
        const auto b = TMask::From(u32(dib, masksAt + 8));
        // A zero alpha mask leaves alpha absent, which selects an image without transparency
        // below.
        const auto a = TMask::From(headerSize >= 56 ? u32(dib, masksAt + 12) : 0);
        if (!r || !g || !b || !a)
            return TStatus::Failure(QStringLiteral("The picture's colour masks are not contiguous."));
        red = *r;
        green = *g;
        blue = *b;
        alpha = *a;
    } else if (bits == 32) {
        // Plain 32-bit pixels are B, G, R and a byte that many programs leave zero: no alpha.
        red = *TMask::From(0x00FF0000);
        green = *TMask::From(0x0000FF00);
        blue = *TMask::From(0x000000FF);
    }

    QList<QRgb> palette;
    if (bits == 8) {
        // A colour count of 0 means a full palette of 256 entries.
        const qint64 colours = coloursUsed == 0 ? 256 : coloursUsed;
        if (colours > 256)
            return TStatus::Failure(QStringLiteral("The picture's palette has %1 colours.").arg(coloursUsed));
        if (offset + colours * 4 > size)
            return TStatus::Failure(QStringLiteral("The picture's palette is cut short."));
        for (qint64 i = 0; i < colours; ++i) {
            const quint32 bgr = u32(dib, offset + i * 4);
            palette.append(qRgb(int((bgr >> 16) & 0xFF), int((bgr >> 8) & 0xFF), int(bgr & 0xFF)));
        }
        offset += colours * 4;
    }

    // For width 3 at 24 bits, the stride is ((72+31)/32)*4 = 12 bytes and the row itself needs 9.
    const qint64 stride = ((width * bits + 31) / 32) * 4;
    const qint64 rowBytes = (width * bits + 7) / 8;
    // The last row may come without its padding.
    if (offset + stride * (height - 1) + rowBytes > size)
        return TStatus::Failure(QStringLiteral("The picture's pixels are cut short (%1 bytes for %2 x %3).")
                                    .arg(size)
                                    .arg(width)
                                    .arg(height));

    const bool hasAlpha = alpha.mask != 0;
    QImage image(int(width), int(height), hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return TStatus::Failure(QStringLiteral("No memory for a picture of %1 x %2.").arg(width).arg(height));
    const auto* pixels = reinterpret_cast<const uchar*>(dib.constData() + offset);
    for (qint64 y = 0; y < height; ++y) {
        const uchar* row = pixels + (signedHeight < 0 ? y : height - 1 - y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
        for (qint64 x = 0; x < width; ++x) {
            if (bits == 8) {
                const uchar index = row[x];
                // A palette index beyond the stored colours becomes black.
                out[x] = index < palette.size() ? palette[index] : qRgb(0, 0, 0);
            } else if (bits == 24) {
                out[x] = qRgb(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
            } else {
                const quint32 p = qFromLittleEndian<quint32>(row + x * 4);
                // An absent alpha channel reads as 255, fully opaque.
                out[x] = qRgba(red.Value(p, 0), green.Value(p, 0), blue.Value(p, 0), alpha.Value(p, 255));
            }
        }
    }
    return image;
}
