/*
 * Drives a TElementSession end to end through a fake RDP client. Client events must update the
 * element and reach the OnEvent handler. The element's RDP file must reach the client's settings
 * on connect, one property after another. The TFrameRDP must turn keys, mouse, focus and
 * full-screen changes into client input. Fixture builds one element in a list and attaches a
 * session whose factory makes the fake client, or none. It records every OnEvent call as an
 * ElementEvent and puts the session on a fresh tab.
 */
#include "../TestPrompt.h"
#include "core/TQVRDElementList.h"
#include "session/TElementSession.h"
#include "session/TFakeRdpClient.h"
#include "session/TFrameRDP.h"
#include "session/TMouseFlags.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>

// Registers TClientEvent with Qt's meta-type system so it can be held in a QVariant.
Q_DECLARE_METATYPE(TClientEvent)

namespace {
// One OnEvent call as recorded. value is -1 where the event carries no number. text is "web" for
// client events and "SetImageIndex" for icon changes.
struct ElementEvent
{
    QString name;
    int value;
    QString text;
    // Equality compares all three fields, so QCOMPARE on whole event lists checks names, numbers
    // and texts together.
    friend bool operator==(const ElementEvent&, const ElementEvent&) = default;
};

// QTest finds this overload by argument lookup and prints a mismatched event as name(value, text)
// in the failure message.
char* toString(const ElementEvent& e)
{
    return QTest::toString(QStringLiteral("%1(%2, %3)").arg(e.name).arg(e.value).arg(e.text));
}

/// One element with its session on a tab, a fake client behind it, and every element event recorded.
struct Fixture
{
    // With clientAvailable false the factory returns null, which is the path that raises the "not
    // found" message.
    explicit Fixture(bool clientAvailable = true)
    {
        // The events and the tab title that the tests expect read "web" for this record.
        auto record = std::make_unique<TRDPFile>(QStringLiteral("/c/web.rdp"));
        record->FullAddress = QStringLiteral("srv01");
        element = list.Add(std::move(record));
        auto s = std::make_unique<TElementSession>(
            *element,
            [this, clientAvailable](QObject*) -> TMsRdpClient5* {
                if (!clientAvailable)
                    return nullptr;
                client = new TFakeRdpClient;
                return client;
            },
            &prompt);
        // The raw pointer is taken before AttachSession moves ownership of the session into the
        // element.
        session = s.get();
        element->AttachSession(std::move(s));
        // Every recorded event must come for this fixture's element. The assertion catches events
        // routed to another element.
        session->OnEvent = [this](TQVRDElement* e, const QString& name, int value, const QString& text) {
            Q_ASSERT(e == element);
            events.append({name, value, text});
        };
        tab = new QWidget;
        // This is set before SetTabSheet, so a missing client is reported while the fixture is
        // built. missingClientIsReportedOnce sees its one message right after construction.
        session->ReportClientMissing = true;
        session->SetTabSheet(tab);
    }

    TQVRDElementList list;
    TQVRDElement* element = nullptr;
    TElementSession* session = nullptr;
    TFakeRdpClient* client = nullptr;
    QWidget* tab = nullptr;
    TestPrompt prompt;
    QList<ElementEvent> events;
};

// Sends the key straight to target, so focus does not matter. keycode goes in as the native scan
// code that the frame translates, and the event has no text.
void sendKey(QWidget* target, QEvent::Type type, int key, quint32 keycode, Qt::KeyboardModifiers modifiers = {})
{
    QKeyEvent event(type, key, modifiers, keycode, 0, 0);
    QApplication::sendEvent(target, &event);
}
} // namespace

class TestElementSession : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // expectedValue differs from value only for Enter, which is reported with -1 whatever number
    // the client passes. The logon error's event name contains a blank.
    void eventTable_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("expectedValue");
        QTest::addColumn<QString>("name");
        using E = TClientEvent;
        QTest::newRow("fatal error keeps its code") << int(E::FatalError) << 7 << 7 << "FatalError";
        QTest::newRow("warning") << int(E::Warning) << 3 << 3 << "Warning";
        QTest::newRow("logon error has a blank") << int(E::LogonError) << -2 << -2 << "Logon Error";
        QTest::newRow("focus released") << int(E::FocusReleased) << 1 << 1 << "FocusReleased";
        QTest::newRow("reconnecting passes the reason")
            << int(E::AutoReconnecting) << 2308 << 2308 << "AutoReconnecting";
        QTest::newRow("enter has no number") << int(E::Enter) << 5 << -1 << "Enter";
        QTest::newRow("login complete") << int(E::LoginComplete) << -1 << -1 << "LoginComplete";
        QTest::newRow("full screen") << int(E::EnterFullScreenMode) << -1 << -1 << "EnterFullScreenMode";
    }
    void eventTable()
    {
        QFETCH(int, event);
        QFETCH(int, value);
        QFETCH(int, expectedValue);
        QFETCH(QString, name);
        Fixture f;
        f.client->Emit(TClientEvent(event), value, 1);
        QCOMPARE(f.events, (QList<ElementEvent>{{name, expectedValue, "web"}}));
        // None of these events connects the element, so it is left neither connected nor
        // connecting.
        QVERIFY(!f.element->Connected && !f.element->Connecting);
    }

    // The expected list fixes the order of events. On Connected, the SetImageIndex 59 event comes
    // before Connected. On Disconnected, the Disconnected event comes before SetImageIndex 0.
    void sessionLifecycle()
    {
        Fixture f;
        // The session must be findable through its tab, which SetTabSheet registers.
        QCOMPARE(f.list.FindByTabSheet(f.tab), f.element);
        QCOMPARE(f.tab->windowTitle(), QStringLiteral("web"));
        f.client->Emit(TClientEvent::Connecting);
        QVERIFY(f.element->Connecting);
        f.client->Emit(TClientEvent::Connected);
        QVERIFY(f.element->Connected && !f.element->Connecting);
        QVERIFY(!f.element->ConnectTimeText.isEmpty());
        // This allows five seconds between the Connected event and the check.
        QVERIFY(f.element->LastUsed.secsTo(QDateTime::currentDateTime()) < 5);
        QCOMPARE(f.element->ImageIndex, 59);
        f.client->Emit(TClientEvent::Disconnected, 3);
        QVERIFY(!f.element->Connected && f.element->ConnectTimeText.isEmpty());
        QCOMPARE(f.element->ImageIndex, 0);
        QCOMPARE(f.events, (QList<ElementEvent>{{"Connecting", -1, "web"},
                                                {"SetImageIndex", 59, "SetImageIndex"},
                                                {"Connected", -1, "web"},
                                                {"Disconnected", 3, "web"},
                                                {"SetImageIndex", 0, "SetImageIndex"}}));
    }

    // The element's state must not depend on a handler. With OnEvent null the element still
    // becomes connected and takes icon 59.
    void noHandlerNoEventsButState()
    {
        Fixture f;
        f.session->OnEvent = nullptr;
        f.client->Emit(TClientEvent::Connected);
        QVERIFY(f.element->Connected);
        QCOMPARE(f.element->ImageIndex, 59);
        QVERIFY(f.events.isEmpty());
    }

    // A size change from the server is written into the element's RDP file, so the next
    // ConnectSession sends 1280x1024 to the client.
    void sizeChangeReachesTheNextConnect()
    {
        Fixture f;
        f.client->Emit(TClientEvent::RemoteDesktopSizeChange, 1280, 1024);
        QCOMPARE(f.events.last(), (ElementEvent{"RemoteDesktopSizeChange", 1280, "web"}));
        QCOMPARE(f.element->RdpFile().DesktopWidth, 1280);
        QCOMPARE(f.element->RdpFile().DesktopHeight, 1024);
        f.session->ConnectSession();
        QCOMPARE(f.client->Settings().DesktopWidth, 1280);
        QCOMPARE(f.client->Settings().DesktopHeight, 1024);
    }

    // AutoExpand 0 turns dynamic resolution off. audiocapturemode is looked for among the raw
    // Lines, in any letter case and with a blank after the type, and only the value 1 enables the
    // microphone.
    void connectionFileBeyondTheProperties_data()
    {
        QTest::addColumn<int>("autoExpand");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("dynamicResolution");
        QTest::addColumn<bool>("microphone");
        QTest::newRow("defaults") << 1 << QStringList() << true << false;
        QTest::newRow("fixed size") << 0 << QStringList() << false << false;
        QTest::newRow("microphone asked for")
            << 1 << QStringList{"full address:s:x", "audiocapturemode:i:1"} << true << true;
        QTest::newRow("microphone off") << 1 << QStringList{"audiocapturemode:i:0"} << true << false;
        QTest::newRow("other program's case") << 1 << QStringList{"AudioCaptureMode:i: 1"} << true << true;
    }

    void connectionFileBeyondTheProperties()
    {
        QFETCH(int, autoExpand);
        QFETCH(QStringList, lines);
        Fixture f;
        f.element->RdpFile().AutoExpand = autoExpand;
        f.element->RdpFile().Lines = lines;
        f.session->ConnectSession();
        QTEST(f.client->Settings().DynamicResolution, "dynamicResolution");
        QTEST(f.client->Settings().AudioCapture, "microphone");
    }

    void connectWritesTheValuesInOrder()
    {
        Fixture f;
        f.element->RdpFile().AlternateShell = QStringLiteral("top");
        f.element->RdpFile().Port = 3390;
        f.element->RdpFile().AuthenticationLevel = 2;
        f.session->ConnectSession();
        // Connect must set every TClientProperty from 0 to ClientPropertyCount - 1 once, in
        // ascending order, and call Connect exactly once.
        QList<TClientProperty> all;
        for (int i = 0; i < ClientPropertyCount; ++i)
            all.append(TClientProperty(i));
        QCOMPARE(f.client->PropertiesSet, all);
        QCOMPARE(f.client->ConnectCalls, 1);
        const TClientSettings& s = f.client->Settings();
        QCOMPARE(s.StartProgram, QStringLiteral("top"));
        QCOMPARE(s.Server, QStringLiteral("srv01"));
        QCOMPARE(s.RDPPort, 3390);
        QCOMPARE(s.AuthenticationLevel, 2u);
        // Defaults when the file says nothing: drives, clipboard and auto-reconnect are on, and
        // printers are off.
        QVERIFY(s.RedirectDrives && s.RedirectClipboard && s.EnableAutoReconnect && !s.RedirectPrinters);
    }

    // Only ScreenModeId 2 means full screen. The values 0, 1 and 3 all connect windowed.
    void screenMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("windowed") << 1 << false;
        QTest::newRow("full screen") << 2 << true;
        QTest::newRow("unset") << 0 << false;
        QTest::newRow("other") << 3 << false;
    }
    void screenMode()
    {
        QFETCH(int, mode);
        QFETCH(bool, fullScreen);
        Fixture f;
        f.element->RdpFile().ScreenModeId = mode;
        f.session->ConnectSession();
        QCOMPARE(f.client->Settings().FullScreen, fullScreen);
    }

    void refusedValueStopsTheConnect_data()
    {
        QTest::addColumn<int>("refused");
        QTest::addColumn<int>("negativeAuthentication");
        // In this row refused is -1 and no property is refused. The negative authentication level
        // itself is what stops the connect.
        QTest::newRow("negative authentication level") << -1 << 1;
        QTest::newRow("compression refused") << int(TClientProperty::Compress) << 0;
    }
    void refusedValueStopsTheConnect()
    {
        QFETCH(int, refused);
        QFETCH(int, negativeAuthentication);
        Fixture f;
        if (negativeAuthentication)
            f.element->RdpFile().AuthenticationLevel = -1;
        else
            f.client->RefuseProperty(TClientProperty(refused));
        f.session->ConnectSession();
        // Setting stops at the failing property. Refusing Compress leaves int(Compress) + 1
        // entries ending in Compress, because properties go in enum order. No Connect follows, and
        // the user sees "Error connect!".
        const TClientProperty last =
            negativeAuthentication ? TClientProperty::AuthenticationLevel : TClientProperty(refused);
        QCOMPARE(f.client->PropertiesSet.size(), int(last) + 1);
        QCOMPARE(f.client->PropertiesSet.last(), last);
        QCOMPARE(f.client->ConnectCalls, 0);
        QCOMPARE(f.prompt.messages, QStringList{"Error connect!"});
        QVERIFY(!f.element->Connecting);
    }

    // Each BlinkTick flips the icon between 2 and 1, starting with 2. The blink timer keeps
    // running at 500 ms, and the first event reports icon 2.
    void blinkAlternates()
    {
        Fixture f;
        QList<int> frames;
        for (int i = 0; i < 4; ++i) {
            f.session->BlinkTick();
            frames.append(f.element->ImageIndex);
        }
        QCOMPARE(frames, (QList<int>{2, 1, 2, 1}));
        QVERIFY(f.session->BlinkTimer.isActive());
        QCOMPARE(f.session->BlinkTimer.interval(), 500);
        QCOMPARE(f.events.first(), (ElementEvent{"SetImageIndex", 2, "SetImageIndex"}));
    }

    void missingClientIsReportedOnce()
    {
        Fixture f(false);
        QCOMPARE(f.prompt.messages.size(), 1);
        QVERIFY(
            f.prompt.messages[0].startsWith("Remote Desktop Connection (Terminal Services Client 6.0) not found!\n\n"
                                            "For more informations see "));
        // A message box draws carriage returns as blanks: the blank line must be made of line feeds.
        QVERIFY(!f.prompt.messages[0].contains(u'\r'));
        QVERIFY(f.session->ClientMissing);
        // Without a client there is no frame, and a second SetTabSheet must not repeat the
        // message.
        QCOMPARE(f.session->FrameRDP(), nullptr);
        f.session->SetTabSheet(f.tab);
        QCOMPARE(f.prompt.messages.size(), 1);
        // ConnectSession without a client must simply return.
        f.session->ConnectSession();
    }

    // A picture the size of the tab is drawn unchanged. Pixel (50, 50) keeps 0x3366cc once the
    // alpha byte is masked off.
    void framePaintsTheSessionPicture()
    {
        Fixture f;
        f.tab->resize(200, 100);
        f.tab->show();
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(QColor(0x33, 0x66, 0xcc));
        f.client->ShowFrame(picture);
        const QImage shown = f.session->FrameRDP()->grab().toImage();
        QCOMPARE(shown.pixel(50, 50) & 0xFFFFFF, QRgb(0x3366cc));
    }

    void keysAndMouseReachTheClient()
    {
        Fixture f;
        TFrameRDP* frame = f.session->FrameRDP();
        f.tab->resize(400, 300);
        f.tab->show();
        using I = TFakeRdpClient::Input;
        // X11 key codes: a = 38, Tab = 23, Shift_L = 50, Right Alt = 108.
        sendKey(frame, QEvent::KeyPress, Qt::Key_A, 38);
        sendKey(frame, QEvent::KeyRelease, Qt::Key_A, 38);
        sendKey(frame, QEvent::KeyPress, Qt::Key_Tab, 23);
        sendKey(frame, QEvent::KeyPress, Qt::Key_AltGr, 108);
        // The key a becomes 0x1E, Tab becomes 0x0F, and Right Alt becomes 0x38 with the third
        // field 1. The fourth field is 1 on press and 0 on release.
        QCOMPARE(f.client->Inputs,
                 (QList<I>{{I::Key, 0x1E, 0, 1}, {I::Key, 0x1E, 0, 0}, {I::Key, 0x0F, 0, 1}, {I::Key, 0x38, 1, 1}}));

        // Keys still held when the focus leaves are released on the server.
        f.client->Inputs.clear();
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(frame, &out);
        // Only Tab and Right Alt are still held, so exactly these two releases are sent. The key a
        // was already released.
        QCOMPARE(f.client->Inputs.size(), 2);
        QVERIFY(f.client->Inputs.contains(I{I::Key, 0x0F, 0, 0}));
        QVERIFY(f.client->Inputs.contains(I{I::Key, 0x38, 1, 0}));

        f.client->Inputs.clear();
        // The left press carries Button1 | Down. The right-button release carries Button2 without
        // Down.
        QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(10, 20));
        QTest::mouseRelease(frame, Qt::RightButton, {}, QPoint(10, 20));
        // The wheel's rotation of -120 is expected as Wheel | WheelNegative with 0x88 in the low
        // bits (256 - 120 = 136), at the event's position (5, 6).
        QWheelEvent wheel(QPointF(5, 6), frame->mapToGlobal(QPointF(5, 6)), {}, QPoint(0, -120), Qt::NoButton, {},
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(frame, &wheel);
        QCOMPARE(f.client->Inputs,
                 (QList<I>{{I::Mouse, TMouseFlags::Button1 | TMouseFlags::Down, 10, 20},
                           {I::Mouse, TMouseFlags::Button2, 10, 20},
                           {I::Mouse, TMouseFlags::Wheel | TMouseFlags::WheelNegative | 0x88, 5, 6}}));
    }

    void fullScreenAndBack()
    {
        Fixture f;
        f.tab->show();
        TFrameRDP* frame = f.session->FrameRDP();
        // Full screen moves the frame out of the tab into a full-screen window of its own and
        // tells the client.
        frame->SetFullScreen(true);
        QVERIFY(frame->window() != f.tab->window());
        QVERIFY(frame->window()->isFullScreen());
        QVERIFY(f.client->FullScreen());
        // Ctrl+Alt+Enter leaves full screen and does not reach the session.
        f.client->Inputs.clear();
        // The frame consumes Ctrl+Alt+Enter to return itself to the tab, so no input reaches the
        // client.
        sendKey(frame, QEvent::KeyPress, Qt::Key_Return, 36, Qt::ControlModifier | Qt::AltModifier);
        QVERIFY(!frame->IsFullScreen());
        QCOMPARE(frame->parentWidget(), f.tab);
        QVERIFY(f.client->Inputs.isEmpty());
        QCOMPARE(f.events,
                 (QList<ElementEvent>{{"EnterFullScreenMode", -1, "web"}, {"LeaveFullScreenMode", -1, "web"}}));
    }

    void fullScreenFollowsTheClient_data()
    {
        QTest::addColumn<QString>("way");
        // Full screen is entered in three ways, and each must end with the frame back, visible, in
        // its tab.
        QTest::newRow("the control's property, then the session ends") << "property";
        QTest::newRow("screen mode full screen at connect, then the session ends") << "screen mode";
        QTest::newRow("the window manager closes the full-screen window") << "window closed";
    }

    void fullScreenFollowsTheClient()
    {
        QFETCH(QString, way);
        Fixture f;
        f.tab->show();
        TFrameRDP* frame = f.session->FrameRDP();
        if (way == "screen mode") {
            // SetProperty returns whether the client accepted the value.
            QVERIFY(f.client->SetProperty(TClientProperty::FullScreen, true));
            f.client->Emit(TClientEvent::Connected);
        } else {
            f.client->SetFullScreen(true);
        }
        QVERIFY(frame->window() != f.tab->window() && frame->window()->isFullScreen());
        QVERIFY(frame->IsFullScreen());
        if (way == "window closed")
            QVERIFY(!frame->window()->close());
        else
            f.client->Emit(TClientEvent::Disconnected, 3);
        QVERIFY(!frame->IsFullScreen());
        QVERIFY(!f.client->FullScreen());
        QCOMPARE(frame->parentWidget(), f.tab);
        QVERIFY(!frame->isHidden());
        // Never a window of its own, so never a native window that would stop showing the session.
        QVERIFY(!frame->testAttribute(Qt::WA_NativeWindow) && !frame->internalWinId());
    }

    // With smart sizing an 800x600 desktop is drawn into 400x300, so frame points are doubled:
    // (100, 150) maps to (200, 300).
    void smartSizingScalesThePointer()
    {
        Fixture f;
        (void)f.client->SetProperty(TClientProperty::SmartSizing, true);
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(Qt::white);
        f.client->ShowFrame(picture);
        f.tab->resize(400, 300);
        f.tab->show();
        QCOMPARE(f.session->FrameRDP()->toDesktop(QPointF(100, 150)), QPoint(200, 300));
    }
};

// These tests show widgets, so they need the full QApplication main.
QTEST_MAIN(TestElementSession)
#include "tst_elementsession.moc"
