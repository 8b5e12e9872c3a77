/*
 * Tests the display side of TFrameRDP against a fake client. It checks the desktop layout computed
 * from a frame size, device-pixel ratio and DPI; one-to-one drawing and scrolling, with pointer
 * positions offset by the scroll; and settled resizes under dynamic resolution. It also covers
 * pausing pictures on hidden tabs, the reconnect overlay, the full-screen connection bar, and
 * extra mouse buttons and keys without a scan code. coordinatePicture makes each pixel's colour
 * encode its own position, so a grabbed image shows which desktop pixel landed where.
 */
#include "session/TConnectionBar.h"
#include "session/TDesktopResizer.h"
#include "session/TFakeRdpClient.h"
#include "session/TFrameRDP.h"
#include "session/TMouseFlags.h"
#include "session/TReconnectOverlay.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
/// A desktop whose every pixel tells where it is: red is x, green is y (both modulo 256), blue 0x40.
QImage coordinatePicture(QSize size)
{
    // For example, pixel (300, 41) becomes 0x2C2940, because 300 & 0xFF is 44 (0x2C).
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // In Format_RGB32 each pixel is one QRgb, so a scan line can be written as an array of
        // them.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, 0x40);
    }
    return picture;
}

/// A frame on a tab of its own with a fake client behind it.
struct Fixture
{
    Fixture()
    {
        // The frame takes the client in its constructor, so the client is made first and parented
        // afterwards. The frame then deletes the client with itself.
        client = new TFakeRdpClient;
        auto* layout = new QVBoxLayout(&tab);
        // With zero margins the frame fills the tab exactly. The pixel and pointer checks rely on
        // frame and tab having the same size.
        layout->setContentsMargins(0, 0, 0, 0);
        frame = new TFrameRDP(client, &tab);
        client->setParent(frame);
        layout->addWidget(frame);
    }

    QWidget tab;
    TFakeRdpClient* client;
    TFrameRDP* frame;
};

QScrollBar* scrollBar(TFrameRDP* frame, Qt::Orientation orientation)
{
    // Returns the first scroll bar of the given orientation among the frame's children, or null if
    // there is none.
    for (QScrollBar* bar : frame->findChildren<QScrollBar*>()) {
        if (bar->orientation() == orientation)
            return bar;
    }
    return nullptr;
}
} // namespace

class TestFrameRDP : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void layoutForAFrame_data()
    {
        QTest::addColumn<QSize>("frame");
        QTest::addColumn<qreal>("ratio");
        QTest::addColumn<qreal>("dpi");
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<int>("desktopScale");
        QTest::addColumn<int>("deviceScale");
        QTest::addColumn<QSize>("millimetres");
        // The layout rules shown by these rows are as follows. An odd width is lowered to even
        // (1001 gives 1000), and a ratio scales to device pixels (640x400 at 2.0 gives 1280x800).
        // Sizes are clamped to between 200 and 8192. Millimetres follow the logical frame size at
        // the given dpi: 1000 / 96 × 25.4 ≈ 265, and 640 gives 169.
        QTest::newRow("plain screen, odd width made even")
            << QSize(1001, 700) << 1.0 << 96.0 << QSize(1000, 700) << 100 << 100 << QSize(265, 185);
        QTest::newRow("HiDPI: device pixels, scale 200")
            << QSize(640, 400) << 2.0 << 96.0 << QSize(1280, 800) << 200 << 180 << QSize(169, 106);
        QTest::newRow("fractional ratio")
            << QSize(800, 600) << 1.5 << 96.0 << QSize(1200, 900) << 150 << 140 << QSize(212, 159);
        QTest::newRow("too small is raised to the protocol's least")
            << QSize(50, 20) << 1.0 << 96.0 << QSize(200, 200) << 100 << 100 << QSize();
        // A dpi of 0 gives no physical size. The small row gives 13x5 mm, which is under 10 mm, so
        // it is dropped too.
        QTest::newRow("too large is cut to the protocol's most")
            << QSize(9000, 9999) << 1.0 << 0.0 << QSize(8192, 8192) << 100 << 100 << QSize();
    }

    void layoutForAFrame()
    {
        QFETCH(QSize, frame);
        QFETCH(qreal, ratio);
        QFETCH(qreal, dpi);
        const TDesktopLayout layout = TDesktopResizer::LayoutFor(frame, ratio, dpi);
        QTEST(layout.Size, "desktop");
        QTEST(layout.DesktopScale, "desktopScale");
        QTEST(layout.DeviceScale, "deviceScale");
        // A physical size the server would refuse (under 10 mm) or cannot know is not sent at all.
        QTEST(layout.PhysicalSize, "millimetres");
    }

    void onePixelPerDevicePixel()
    {
        Fixture f;
        f.tab.resize(300, 200);
        f.tab.show();
        const qreal ratio = f.frame->devicePixelRatioF();
        // grab returns device pixels, so the grabbed image must equal the desktop size exactly.
        const QSize desktop = (QSizeF(300, 200) * ratio).toSize();
        f.client->ShowFrame(coordinatePicture(desktop));
        const QImage shown = f.frame->grab().toImage();
        QCOMPARE(shown.size(), desktop);
        // Neighbouring device pixels show neighbouring desktop pixels: nothing was scaled up.
        for (const QPoint p : {QPoint(0, 0), QPoint(1, 0), QPoint(37, 41), QPoint(38, 41)})
            QCOMPARE(shown.pixel(p) & 0xFFFFFF, qRgb(p.x(), p.y(), 0x40) & 0xFFFFFF);
    }

    void largerDesktopScrolls()
    {
        Fixture f;
        f.tab.resize(400, 300);
        f.tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.tab));
        f.client->ShowFrame(coordinatePicture(QSize(1200, 900)));
        QScrollBar* across = scrollBar(f.frame, Qt::Horizontal);
        QScrollBar* down = scrollBar(f.frame, Qt::Vertical);
        QVERIFY(across && down);
        // The bars appear only after layout, so the check is retried until they do.
        QTRY_VERIFY(across->isVisible() && down->isVisible());
        // The bar must not take focus from a click, or keys would stop reaching the session.
        QVERIFY(!across->hasFocus() && across->focusPolicy() == Qt::NoFocus);

        // The user clicks twice into the bar's track, right of the handle: a page each.
        const QPoint track(across->width() - 30, across->height() / 2);
        QTest::mouseClick(across, Qt::LeftButton, {}, track);
        QTest::mouseClick(across, Qt::LeftButton, {}, track);
        QVERIFY(across->value() > 0);
        const int dx = across->value();
        QTest::mouseClick(down, Qt::LeftButton, {}, QPoint(down->width() / 2, down->height() - 30));
        const int dy = down->value();
        QVERIFY(dy > 0);

        // The pointer lands where the picture shows it, and the picture shows the scrolled part.
        const qreal ratio = f.frame->devicePixelRatioF();
        f.client->Inputs.clear();
        QTest::mousePress(f.frame, Qt::LeftButton, {}, QPoint(10, 20));
        using I = TFakeRdpClient::Input;
        // The pointer goes to the local point in device pixels plus the scroll offsets. At ratio 1
        // with dx 400 and dy 300, a press at (10, 20) is sent as (410, 320).
        const QPoint expected = (QPointF(10, 20) * ratio).toPoint() + QPoint(dx, dy);
        QCOMPARE(f.client->Inputs.value(0),
                 (I{I::Mouse, TMouseFlags::Button1 | TMouseFlags::Down, expected.x(), expected.y()}));
        const QImage shown = f.frame->grab().toImage();
        const QPoint device = (QPointF(10, 20) * ratio).toPoint();
        // The grabbed pixel under the pointer must carry that same desktop position in its colour.
        QCOMPARE(shown.pixel(device) & 0xFFFFFF, qRgb(expected.x() & 0xFF, expected.y() & 0xFF, 0x40) & 0xFFFFFF);

        // A desktop that fits needs no scroll bars, and smart sizing never does.
        f.client->ShowFrame(coordinatePicture(QSize(100, 100)));
        QVERIFY(!across->isVisible() && !down->isVisible());
        (void)f.client->SetProperty(TClientProperty::SmartSizing, true);
        f.client->ShowFrame(coordinatePicture(QSize(1200, 900)));
        QVERIFY(!across->isVisible() && !down->isVisible());
    }

    void desktopFollowsTheFrame()
    {
        Fixture f;
        f.client->SetDynamicResolution(true);
        f.client->Connect();
        f.tab.resize(500, 400);
        f.tab.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.tab));
        // Showing the tab sends one first layout, which is discarded before the resize burst.
        QTRY_COMPARE(f.client->Layouts.size(), 1);
        f.client->Layouts.clear();

        // Ten sizes within a tenth of a second: one layout, for the size the frame settled on.
        QElapsedTimer clock;
        clock.start();
        for (int i = 1; i <= 10; ++i) {
            // The last size is 630x470 (500 + 13 × 10, 400 + 7 × 10), and only that size is sent.
            f.tab.resize(500 + 13 * i, 400 + 7 * i);
            QTest::qWait(8);
        }
        QVERIFY(clock.elapsed() < TDesktopResizer::SettleMilliseconds);
        QTRY_COMPARE(f.client->Layouts.size(), 1);
        // Waiting past the settle time proves that no second layout follows the first.
        QTest::qWait(TDesktopResizer::SettleMilliseconds + 50);
        QCOMPARE(f.client->Layouts.size(), 1);
        const qreal ratio = f.frame->devicePixelRatioF();
        QCOMPARE(f.client->Layouts.first().Size, TDesktopResizer::LayoutFor(QSize(630, 470), ratio, 0).Size);
        // The desktop scale is the device-pixel ratio as a percentage, rounded, for example 150 at
        // 1.5.
        QCOMPARE(f.client->Layouts.first().DesktopScale, qRound(ratio * 100));

        // Without dynamic resolution, or without a session, the desktop keeps its size.
        f.client->Layouts.clear();
        f.client->SetDynamicResolution(false);
        f.tab.resize(600, 500);
        QTest::qWait(TDesktopResizer::SettleMilliseconds + 50);
        f.client->SetDynamicResolution(true);
        f.client->Disconnect();
        f.tab.resize(700, 500);
        QTest::qWait(TDesktopResizer::SettleMilliseconds + 50);
        QVERIFY(f.client->Layouts.isEmpty());
    }

    void hiddenTabsStopPictures()
    {
        // Two sessions on the tabs of one page control, switched by clicking the tabs.
        QTabWidget pages;
        Fixture first;
        Fixture second;
        pages.addTab(&first.tab, QStringLiteral("first"));
        pages.addTab(&second.tab, QStringLiteral("second"));
        pages.resize(400, 300);
        pages.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pages));
        // Suppressed records each state sent to the client. The visible first tab starts with
        // false, and the hidden second tab is never unsuppressed.
        QCOMPARE(first.client->Suppressed.value(0), false);
        QVERIFY(!second.client->Suppressed.contains(false));

        QTabBar* bar = pages.tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
        QCOMPARE(first.client->Suppressed.last(), true);
        QCOMPARE(second.client->Suppressed.last(), false);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
        QCOMPARE(first.client->Suppressed.last(), false);
        QCOMPARE(second.client->Suppressed.last(), true);
        // The tab pages are members of the fixtures, so they are taken out of the page control and
        // unparented before the fixtures go.
        pages.removeTab(1);
        pages.removeTab(0);
        first.tab.setParent(nullptr);
        second.tab.setParent(nullptr);
    }

    void reconnectingShowsItsAttemptAndCanBeGivenUp()
    {
        Fixture f;
        f.tab.resize(500, 400);
        f.tab.show();
        f.client->Connect();
        auto* overlay = f.frame->findChild<TReconnectOverlay*>();
        QVERIFY(overlay && !overlay->isVisible());
        f.client->Emit(TClientEvent::AutoReconnecting, 2308, 1);
        f.client->Emit(TClientEvent::AutoReconnecting, 2308, 2);
        QVERIFY(overlay->isVisible());
        // The text shows the latest attempt number out of TMsRdpClient5::ReconnectAttempts, here 2
        // after two events.
        QCOMPARE(overlay->Text(),
                 QStringLiteral("Reconnecting… attempt 2 of %1").arg(TMsRdpClient5::ReconnectAttempts));
        // The overlay must lie fully inside the frame.
        QVERIFY(f.frame->rect().contains(overlay->geometry()));
        // Back again: the overlay goes.
        Q_EMIT f.client->reconnected();
        QVERIFY(!overlay->isVisible());

        // The user gives up by clicking the button: the session ends, and the overlay with it.
        f.client->Emit(TClientEvent::AutoReconnecting, 2308, 5);
        auto* giveUp = overlay->findChild<QPushButton*>(QStringLiteral("GiveUp"));
        QVERIFY(giveUp && giveUp->isVisible());
        // Through the window, as the pointer reaches it: the frame under the overlay must not take the click.
        QTest::mouseClick(f.tab.windowHandle(), Qt::LeftButton, {}, giveUp->mapTo(&f.tab, giveUp->rect().center()));
        QCOMPARE(f.client->DisconnectCalls, 1);
        QVERIFY(!overlay->isVisible());
    }

    void connectionBarOfAFullScreenSession()
    {
        Fixture f;
        f.tab.setWindowTitle(QStringLiteral("web01"));
        f.tab.resize(500, 400);
        f.tab.show();
        f.client->Connect();
        QList<TClientEvent> events;
        // Events raised by the client are recorded through eventRaised to check what the bar's
        // buttons ask for.
        connect(f.client, &TMsRdpClient5::eventRaised, this, [&events](TClientEvent e) { events.append(e); });
        auto* bar = f.frame->findChild<TConnectionBar*>();
        QVERIFY(bar && !bar->isVisible());

        f.client->SetFullScreen(true);
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->findChild<QLabel*>(QStringLiteral("ConnectionBarName"))->text(), QStringLiteral("web01"));
        // The bar appears at the top of the full-screen window and shows the tab's title.
        QCOMPARE(bar->y(), 0);
        // "Restore" brings the session back into its tab, asked for as the protocol's request.
        QTest::mouseClick(bar->findChild<QToolButton*>(QStringLiteral("ConnectionBarRestore")), Qt::LeftButton);
        QVERIFY(!f.frame->IsFullScreen());
        QCOMPARE(f.frame->parentWidget(), &f.tab);
        QVERIFY(!bar->isVisible());
        QCOMPARE(events, (QList<TClientEvent>{TClientEvent::EnterFullScreenMode, TClientEvent::RequestLeaveFullScreen,
                                              TClientEvent::LeaveFullScreenMode}));

        // It hides by itself and comes back while the pointer touches the top edge.
        f.client->SetFullScreen(true);
        // The bar hides by itself after ShowMilliseconds. The extra two seconds only allow for
        // slow runs.
        QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), TConnectionBar::ShowMilliseconds + 2000);
        // Moving the pointer to the top row, y 0, brings the bar back.
        QTest::mouseMove(f.frame, QPoint(200, 0));
        QVERIFY(bar->isVisible());
        events.clear();
        // Minimize asks through RequestContainerMinimize, and the window then minimizes.
        QTest::mouseClick(bar->findChild<QToolButton*>(QStringLiteral("ConnectionBarMinimize")), Qt::LeftButton);
        QCOMPARE(events, QList<TClientEvent>{TClientEvent::RequestContainerMinimize});
        QTRY_VERIFY(f.frame->window()->isMinimized());
        QTest::mouseClick(bar->findChild<QToolButton*>(QStringLiteral("ConnectionBarDisconnect")), Qt::LeftButton);
        QCOMPARE(f.client->DisconnectCalls, 1);

        // A connection that turns the bar off never shows it.
        Fixture quiet;
        quiet.tab.show();
        (void)quiet.client->SetProperty(TClientProperty::DisplayConnectionBar, false);
        quiet.client->SetFullScreen(true);
        QTest::mouseMove(quiet.frame, QPoint(200, 0));
        QVERIFY(!quiet.frame->findChild<TConnectionBar*>()->isVisible());
        quiet.client->SetFullScreen(false);
    }

    void backForwardButtonsAndKeysWithoutScancode()
    {
        Fixture f;
        f.tab.resize(300, 200);
        f.tab.show();
        using I = TFakeRdpClient::Input;
        QTest::mousePress(f.frame, Qt::BackButton, {}, QPoint(4, 5));
        QTest::mouseRelease(f.frame, Qt::BackButton, {}, QPoint(4, 5));
        QTest::mousePress(f.frame, Qt::ForwardButton, {}, QPoint(4, 5));
        // Extended buttons are sent as ExtendedMouse inputs: Back as XButton1 and Forward as
        // XButton2, at the point scaled to device pixels.
        const QPoint at = (QPointF(4, 5) * f.frame->devicePixelRatioF()).toPoint();
        QCOMPARE(f.client->Inputs,
                 (QList<I>{{I::ExtendedMouse, TMouseFlags::XButton1 | TMouseFlags::Down, at.x(), at.y()},
                           {I::ExtendedMouse, TMouseFlags::XButton1, at.x(), at.y()},
                           {I::ExtendedMouse, TMouseFlags::XButton2 | TMouseFlags::Down, at.x(), at.y()}}));

        // A key the protocol has no scancode for (native code 0) still brings its character; control
        // characters do not.
        f.client->Inputs.clear();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, {}, 0, 0, 0, QStringLiteral("€"));
        QApplication::sendEvent(f.frame, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, {}, 0, 0, 0, QStringLiteral("€"));
        QApplication::sendEvent(f.frame, &release);
        QKeyEvent control(QEvent::KeyPress, Qt::Key_unknown, {}, 0, 0, 0, QStringLiteral("\x7f"));
        QApplication::sendEvent(f.frame, &control);
        // The character is sent once, on the press. The release and the 0x7F control character add
        // nothing, and no key input is sent for a key without a scan code.
        QCOMPARE(f.client->SentText, QStringLiteral("€"));
        QVERIFY(f.client->Inputs.isEmpty());
    }
};

QTEST_MAIN(TestFrameRDP)
#include "tst_framerdp.moc"
