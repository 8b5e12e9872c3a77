/*
 * Tests the session's prompt dialogs without a person. Each test first arms a callback, then makes
 * the blocking call (VerifyCertificate or AskCredentials). The callback acts on the modal dialog
 * that call opens, and the test then checks both the returned answer and what the dialog showed.
 * Certificate text is also checked directly through the static CertificateText.
 */
#include "session/TSessionPromptDialogs.h"

#include "../TestDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
/// Acts on the dialog that will be open once the caller's blocking call runs.
void whenDialogOpens(std::function<void(QWidget*)> act)
{
    // A zero-delay timer runs the action inside the dialog's own event loop, after the caller has
    // entered its blocking call. QTRY_VERIFY keeps processing events until the modal widget
    // exists.
    QTimer::singleShot(0, [act] {
        QTRY_VERIFY(QApplication::activeModalWidget());
        act(QApplication::activeModalWidget());
    });
}

void clickButton(QWidget* dialog, const QString& text)
{
    for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
        // Button texts may carry '&' mnemonic markers, so "&Reject" still matches "Reject". The
        // first matching button is clicked and the search stops.
        if (button->text().remove(u'&') == text) {
            button->click();
            return;
        }
    }
    // This is reached only when no button matched; the failure is recorded against the running
    // test.
    QFAIL(qPrintable("no button " + text));
}
} // namespace

class TestSessionPrompts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void certificateChoices_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("decision");
        QTest::newRow("always") << "Trust always" << int(TCertificateDecision::TrustAlways);
        QTest::newRow("once") << "Trust once" << int(TCertificateDecision::TrustOnce);
        QTest::newRow("reject") << "Reject" << int(TCertificateDecision::Reject);
    }
    void certificateChoices()
    {
        QFETCH(QString, button);
        QFETCH(int, decision);
        TSessionPromptDialogs prompts;
        // With "other" in the third field where the host is "srv", the dialog text is expected to
        // say the certificate is not for this server.
        TCertificateInfo info{"srv", 3389, "other", "CN=srv", "CN=ca", "ab:cd", false, {}, {}, {}, true};
        QString shown;
        whenDialogOpens([&](QWidget* dialog) {
            shown = static_cast<QMessageBox*>(dialog)->text();
            clickButton(dialog, button);
        });
        // The decision is compared as an int because the data column stores the enum that way.
        QCOMPARE(int(prompts.VerifyCertificate(info)), decision);
        QVERIFY(shown.contains("CN=srv") && shown.contains("CN=ca") && shown.contains("ab:cd"));
        QVERIFY(shown.contains("not to this server"));
    }

    void changedCertificateShowsBothFingerprints()
    {
        // Here the change flag is set and the old subject and fingerprint are filled in, so the
        // text must show both "11:22" and "33:44".
        TCertificateInfo info{"srv", 3389, "srv", "CN=new", "CN=ca", "11:22", true, "CN=old", "CN=ca", "33:44", false};
        const QString text = TSessionPromptDialogs::CertificateText(info);
        QVERIFY(text.contains("has changed") && text.contains("11:22") && text.contains("33:44"));
    }

    void credentials()
    {
        TSessionPromptDialogs prompts;
        whenDialogOpens([](QWidget* dialog) {
            QCOMPARE(dialog->findChild<QLineEdit*>("user")->text(), QStringLiteral("admin"));
            QCOMPARE(dialog->findChild<QLineEdit*>("password")->echoMode(), QLineEdit::Password);
            dialog->findChild<QLineEdit*>("password")->setText("secret");
            clickButton(dialog, "OK");
        });
        // The user and domain come from the preset and appear in the dialog; the password is empty
        // there and typed in by the callback.
        const auto given = prompts.AskCredentials("srv", {"admin", "CORP", {}});
        QVERIFY(given);
        QCOMPARE(given->UserName, QStringLiteral("admin"));
        QCOMPARE(given->Domain, QStringLiteral("CORP"));
        QCOMPARE(given->Password, QStringLiteral("secret"));

        whenDialogOpens([](QWidget* dialog) { clickButton(dialog, "Cancel"); });
        // Cancel yields an empty optional instead of empty credentials.
        QVERIFY(!prompts.AskCredentials("srv", {}));
    }

    void rememberOnlyWhenTicked_data()
    {
        // Each click toggles the box, so an even count leaves it unticked: two clicks expect
        // false.
        QTest::addColumn<int>("clicks");
        QTest::addColumn<bool>("remember");
        QTest::newRow("left alone") << 0 << false;
        QTest::newRow("ticked") << 1 << true;
        QTest::newRow("ticked and unticked") << 2 << false;
    }
    void rememberOnlyWhenTicked()
    {
        QFETCH(int, clicks);
        QFETCH(bool, remember);
        TSessionPromptDialogs prompts;
        bool startedOff = false;
        TestDialogs::WhenDialogShows([&](QWidget& dialog) {
            auto& box = TestDialogs::Child<QCheckBox>(dialog, "remember");
            startedOff = !box.isChecked();
            QTest::keyClicks(&TestDialogs::Child<QLineEdit>(dialog, "password"), "secret");
            for (int i = 0; i < clicks; ++i)
                QTest::mouseClick(&box, Qt::LeftButton);
            QPushButton* ok = dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        const auto given = prompts.AskCredentials("srv", {"admin", "", {}});
        // The box must be unticked before any click, so remembering is never on by default.
        QVERIFY(startedOff);
        QVERIFY(given);
        QCOMPARE(given->Password, QStringLiteral("secret"));
        QCOMPARE(given->Remember, remember);
    }
};

QTEST_MAIN(TestSessionPrompts)
#include "tst_sessionprompts.moc"
