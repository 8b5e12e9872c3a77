/*
 * Checks the shared icon set: a fixed list of indexes must be offered, each offered index must
 * render a 16×16 picture with at least one visible pixel, indexes outside the set give null icons,
 * and icons 1 and 2 must differ.
 */
#include "mainwindow/widgets/TImageList.h"

#include <QApplication>
#include <QTest>

class TestImageList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everySharedIndexHasAPicture()
    {
        const TImageList images;
        const QList<int> indexes = images.Indexes();
        // Each required index must be among those reported; a failure names the index.
        for (const int index : {0,  1,  2,  4,  5,  6,  7,  9,  10, 18, 19, 24, 27, 28, 29,
                                30, 31, 33, 34, 35, 42, 43, 45, 46, 47, 56, 57, 59, 60, 61})
            QVERIFY2(indexes.contains(index), qPrintable(QString::number(index)));
        for (const int index : indexes) {
            const QImage picture = images.Icon(index).pixmap(16, 16).toImage();
            QVERIFY2(!picture.isNull(), qPrintable(QString::number(index)));
            // Something is drawn: not every pixel is transparent.
            bool drawn = false;
            // Both loops stop at the first pixel whose alpha is above zero.
            for (int y = 0; y < picture.height() && !drawn; ++y) {
                for (int x = 0; x < picture.width() && !drawn; ++x)
                    drawn = qAlpha(picture.pixel(x, y)) > 0;
            }
            QVERIFY2(drawn, qPrintable(QString::number(index)));
        }
        // A negative index and 3, which is left out of the required list, both yield null icons.
        QVERIFY(images.Icon(-1).isNull());
        QVERIFY(images.Icon(3).isNull());
    }

    void connectingFramesDiffer()
    {
        const TImageList images;
        // Compares the rendered images, so two icons drawn the same would fail.
        QVERIFY(images.Icon(1).pixmap(16, 16).toImage() != images.Icon(2).pixmap(16, 16).toImage());
    }
};

QTEST_MAIN(TestImageList)
#include "tst_imagelist.moc"
