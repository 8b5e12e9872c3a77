#pragma once

#include <QImage>

/// Pictures for the clipboard tests.
namespace TTestPicture {
/// Red, green / blue, white: every pixel of its own colour, so that a picture that comes back turned, mirrored
/// or with its colour channels swapped compares unequal.
inline QImage TwoByTwo()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    return image;
}
} // namespace TTestPicture
