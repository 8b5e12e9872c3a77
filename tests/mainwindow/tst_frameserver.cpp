/*
 * Qt Test cases for TFrameServer, the connection editor frame, built with a shared image list and
 * a recording prompt. Most cases load a TRDPFile into the editor with LoadRecord, check what the
 * controls show, then call WriteEditorToElement and check the values written back. With its second
 * argument true (multi mode), only controls changed since ResetEditor(true) are written. The
 * number fields are TNumberEdit controls whose Field is driven with key events, so clamping,
 * stepping and emptying take the user's path. Other cases cover line breaks in one-line fields,
 * the desktop size list, the caption double click, the browse buttons and the hidden record page.
 */
#include "../TestPrompt.h"
#include "mainwindow/editor/TFrameServer.h"
#include "mainwindow/widgets/TImageList.h"
#include "mainwindow/widgets/TNumberEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {
/// Select all, then type the text; no text means Backspace, which empties the field.
QTestEventList retyped(const QString& text)
{
    QTestEventList keys;
    // Ctrl+A selects the old value so the typed text replaces it: retyped("70000") on 3389 leaves
    // 70000 in the field.
    keys.addKeyClick(Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty())
        keys.addKeyClick(Qt::Key_Backspace);
    else
        keys.addKeyClicks(text);
    return keys;
}
} // namespace

class TestFrameServer : public QObject
{
    Q_OBJECT

private:
    // One image list and one prompt serve every case, so a case that relies on the prompt's chosen
    // path sets or clears it itself.
    TImageList m_images;
    TestPrompt m_prompt;

private Q_SLOTS:
    // Each row gives record values, what the controls show, and what is written back. AutoExpand 1
    // with screen mode 2 shows the auto expand button and writes screen mode 1. Depth 12 is not
    // listed and shows 16 bit. 800 x 601 matches no size entry, so "manual" shows. Audio 7 leaves
    // the combo at index -1 and writes -1.
    void valueRulesBothWays_data()
    {
        QTest::addColumn<int>("screenMode");
        QTest::addColumn<int>("autoExpand");
        QTest::addColumn<int>("bpp");
        QTest::addColumn<QSize>("desktop");
        QTest::addColumn<int>("audio");
        QTest::addColumn<QString>("shownMode"); // which radio button is on
        QTest::addColumn<QString>("shownBpp");
        QTest::addColumn<QString>("shownSize");
        QTest::addColumn<int>("shownAudio");
        QTest::addColumn<int>("writtenScreenMode");
        QTest::addColumn<int>("writtenAutoExpand");
        QTest::addColumn<int>("writtenBpp");
        QTest::addColumn<int>("writtenAudio");

        QTest::newRow("auto expand wins over full screen")
            << 2 << 1 << 16 << QSize(1024, 768) << 0 << "RadioButtonAutoExpand"
            << "High Color (16bit)"
            << "1024 x 768" << 0 << 1 << 1 << 16 << 0;
        QTest::newRow("full screen") << 2 << 0 << 32 << QSize(800, 600) << 1 << "RadioButtonFullScreen"
                                     << "True Color (32bit)"
                                     << "800 x 600" << 1 << 2 << 0 << 32 << 1;
        QTest::newRow("custom, unknown depth, odd size, no audio entry")
            << 1 << 0 << 12 << QSize(800, 601) << 7 << "RadioButtonCustom"
            << "High Color (16bit)"
            << "manual" << -1 << 1 << 0 << 16 << -1;
        // Screen mode 0 shows the custom button and is written back as 1; a 0 x 0 size shows
        // "manual".
        QTest::newRow("four colours") << 0 << 0 << 4 << QSize(0, 0) << 2 << "RadioButtonCustom"
                                      << "16 Color (4bit)"
                                      << "manual" << 2 << 1 << 0 << 4 << 2;
    }

    void valueRulesBothWays()
    {
        QFETCH(int, screenMode);
        QFETCH(int, autoExpand);
        QFETCH(int, bpp);
        QFETCH(QSize, desktop);
        QFETCH(int, audio);
        TRDPFile record;
        record.ScreenModeId = screenMode;
        record.AutoExpand = autoExpand;
        record.SessionBpp = bpp;
        record.DesktopWidth = desktop.width();
        record.DesktopHeight = desktop.height();
        record.AudioMode = audio;
        // Compression 7 shows as checked and is written back as 1, as the final comparison
        // expects.
        record.Compression = 7;
        TFrameServer editor(m_images, m_prompt);
        editor.LoadRecord("web01", record);

        QFETCH(QString, shownMode);
        QVERIFY(editor.findChild<QRadioButton*>(shownMode)->isChecked());
        QFETCH(QString, shownBpp);
        QCOMPARE(editor.ComboBoxSession_bpp->currentText(), shownBpp);
        QFETCH(QString, shownSize);
        QCOMPARE(editor.ComboBoxDesktopSize->currentText(), shownSize);
        QFETCH(int, shownAudio);
        QCOMPARE(editor.ComboBoxAudiomode->currentIndex(), shownAudio);
        QVERIFY(editor.CheckBoxCompression->isChecked());
        QCOMPARE(editor.EditName->text(), QStringLiteral("web01"));
        QCOMPARE(editor.LoadedName(), QStringLiteral("web01"));

        TRDPFile written;
        // False: single mode writes every control, not only changed ones.
        editor.WriteEditorToElement(written, false);
        QTEST(written.ScreenModeId, "writtenScreenMode");
        QTEST(written.AutoExpand, "writtenAutoExpand");
        QTEST(written.SessionBpp, "writtenBpp");
        QTEST(written.AudioMode, "writtenAudio");
        QCOMPARE(written.Compression, 1);
        // The size comes back from the width and height fields, so 800 x 601 and 0 x 0 return
        // unchanged even though "manual" is shown.
        QCOMPARE(QSize(written.DesktopWidth, written.DesktopHeight), desktop);
    }

    void valuesOutsideTheFieldsRangeAreKeptUnlessEdited()
    {
        TRDPFile record;
        // Port 70000, width 12000 and height -5 all lie outside their fields' ranges, yet load as
        // shown and are written back untouched.
        record.Port = 70000;
        record.DesktopWidth = 12000;
        record.DesktopHeight = -5;
        TFrameServer editor(m_images, m_prompt);
        editor.LoadRecord("big", record);
        QCOMPARE(editor.EditPort->Text(), QStringLiteral("70000"));
        TRDPFile written;
        editor.WriteEditorToElement(written, false);
        QCOMPARE(written.Port, 70000);
        QCOMPARE(written.DesktopWidth, 12000);
        QCOMPARE(written.DesktopHeight, -5);

        // Stepping the field brings the value into range; typing more digits than the range allows is refused.
        QTest::keyClick(&editor.EditPort->Field(), Qt::Key_Down);
        editor.EditScreenModeHeight->Field().setText("700");
        editor.WriteEditorToElement(written, false);
        // Down from 70000 gives 65534, one step below the range's maximum 65535. Setting the
        // height text counts as an edit, so 700 replaces -5.
        QCOMPARE(written.Port, 65534);
        QCOMPARE(written.DesktopHeight, 700);
        editor.EditPort->Field().clear();
        QTest::keyClicks(&editor.EditPort->Field(), "3a38912");
        // The letter is refused and the field takes five digits at most: "3a38912" leaves "33891".
        QCOMPARE(editor.EditPort->Text(), QStringLiteral("33891"));
    }

    // Each row names one number field, the value stored in all three members, the keys to send,
    // and the value written for that field. A written value of -1 means "not set".
    void numberFieldsThroughKeys_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<int>("written");
        QTestEventList down;
        down.addKeyClick(Qt::Key_Down);
        QTestEventList up;
        up.addKeyClick(Qt::Key_Up);
        QTest::newRow("port takes five digits") << "EditPort" << 3389 << retyped("33389") << 33389;
        QTest::newRow("port steps down from 65000") << "EditPort" << 65000 << down << 64999;
        QTest::newRow("port steps up to 65535 at most") << "EditPort" << 65535 << up << 65535;
        QTest::newRow("port steps down to 1 at least") << "EditPort" << 1 << down << 1;
        // 70000 fits the five digits but is clamped to 65535, which both the field and the record
        // then hold.
        QTest::newRow("port typed above the range") << "EditPort" << 3389 << retyped("70000") << 65535;
        QTestEventList zero = retyped("0");
        zero.addKeyClick(Qt::Key_Return);
        // 0 followed by Return clamps to the minimum 1.
        QTest::newRow("port typed below the range") << "EditPort" << 3389 << zero << 1;
        QTest::newRow("emptied port is not set") << "EditPort" << 4000 << retyped("") << -1;
        QTest::newRow("emptied width is not set") << "EditScreenModeWidth" << 800 << retyped("") << -1;
        QTest::newRow("emptied height is not set") << "EditScreenModeHeight" << 600 << retyped("") << -1;
        QTestEventList emptiedThenUp = retyped("");
        emptiedThenUp.addKeyClick(Qt::Key_Up);
        // Up on an emptied field starts at 1, the range's minimum, not from the stored 4000.
        QTest::newRow("stepping an emptied port starts at 1") << "EditPort" << 4000 << emptiedThenUp << 1;
        QTest::newRow("width typed") << "EditScreenModeWidth" << 800 << retyped("1920") << 1920;
    }

    void numberFieldsThroughKeys()
    {
        QFETCH(QString, field);
        QFETCH(int, stored);
        QFETCH(QTestEventList, keys);
        QFETCH(int, written);
        // Ties each field's object name to the record member it writes and to the prefix of that
        // member's line in the file.
        struct Field
        {
            const char* name;
            int TRDPFile::*member;
            QString line;
        };
        const Field fields[] = {{"EditPort", &TRDPFile::Port, "port:i:"},
                                {"EditScreenModeWidth", &TRDPFile::DesktopWidth, "desktopwidth:i:"},
                                {"EditScreenModeHeight", &TRDPFile::DesktopHeight, "desktopheight:i:"}};
        TRDPFile record;
        // Every member gets the stored value, so only the edited field may differ afterwards.
        for (const Field& f : fields)
            record.*f.member = stored;
        TFrameServer editor(m_images, m_prompt);
        editor.show();
        editor.LoadRecord("web01", record);
        auto* edit = editor.findChild<TNumberEdit*>(field);
        QVERIFY(edit);
        keys.simulate(&edit->Field());
        // The field shows what is written.
        if (written != -1)
            QCOMPARE(edit->Text(), QString::number(written));

        editor.WriteEditorToElement(record, false);
        // ToBytes fills Lines, which the loop then searches for each field's prefix.
        record.ToBytes();
        for (const Field& f : fields) {
            // Only the field named by the row expects the written value; the other two must still
            // hold the stored one.
            const int expected = f.name == field ? written : stored;
            QCOMPARE(record.*f.member, expected);
            // Not set means no line in the file.
            const bool hasLine = std::any_of(record.Lines.cbegin(), record.Lines.cend(),
                                             [&](const QString& line) { return line.startsWith(f.line); });
            // A member of -1 has no line: an emptied port writes no "port:i:" line at all.
            QCOMPARE(hasLine, expected != -1);
        }
        // Loading it again shows an unset value as an empty field.
        editor.LoadRecord("web01", record);
        // Reloading the record shows -1 as an empty field, not as "-1".
        QCOMPARE(edit->Text(), written == -1 ? QString() : QString::number(written));
    }

    // In multi mode an empty field means "leave every server's value alone", as for the text fields.
    void emptiedNumberFieldsLeaveEveryRecordInMultiMode()
    {
        TFrameServer editor(m_images, m_prompt);
        editor.show();
        // Multi mode with marking on. Emptying the number fields is no change: they get no yellow
        // mark, and writing leaves each record's values alone.
        editor.ResetEditor(true);
        for (TNumberEdit* edit : {editor.EditPort, editor.EditScreenModeWidth, editor.EditScreenModeHeight})
            retyped("").simulate(&edit->Field());
        QCOMPARE(editor.EditPort->Text(), QString());
        QVERIFY(!editor.IsChanged(editor.EditPort));
        QVERIFY(editor.EditPort->Field().palette().color(QPalette::Base) != QColor(Qt::yellow));
        // Page 4 holds the compression check box, which the click then turns on.
        editor.Pages().setCurrentIndex(4);
        // On the box itself: the row is wider than the part of a check box that takes clicks.
        QTest::mouseClick(editor.CheckBoxCompression, Qt::LeftButton, {},
                          QPoint(5, editor.CheckBoxCompression->height() / 2));
        QVERIFY(editor.CheckBoxCompression->isChecked());

        TRDPFile first;
        first.Port = 4000;
        first.DesktopWidth = 800;
        first.Compression = 0;
        TRDPFile second;
        second.Port = 3390;
        second.DesktopHeight = 1080;
        second.Compression = 0;
        // Each record keeps its own port, width and height. Only compression, changed to checked,
        // becomes 1, so the bytes match the record with that one change.
        for (TRDPFile* record : {&first, &second}) {
            TRDPFile expected = *record;
            expected.Compression = 1;
            editor.WriteEditorToElement(*record, true);
            QCOMPARE(record->ToBytes(), expected.ToBytes());
        }
    }

    // A pasted or inserted line break would end the value's line in the file and start a key of its own.
    void oneLineFieldsReplaceLineBreaks_data()
    {
        // For EditName the expected written value stays empty, since no record member is read for
        // it.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written"); // the record's value; the name has none
        QTest::newRow("description pasted") << "EditDesc"
                                            << "paste"
                                            << "line1\nusername:s:intruder"
                                            << "line1 username:s:intruder"
                                            << "line1 username:s:intruder";
        // Each line break character becomes one space, so "\r\n" after "bob" gives two spaces.
        QTest::newRow("user name typed, then inserted") << "EditUsername"
                                                        << "type+insert"
                                                        << "\r\nport:i:x"
                                                        << "bob  port:i:x"
                                                        << "bob  port:i:x";
        // Tags show joined by a space but are split there when written, so TagsToText yields
        // "web;db".
        QTest::newRow("tags pasted with a line separator") << "EditTags"
                                                           << "paste"
                                                           << "web\u2028db"
                                                           << "web db"
                                                           << "web;db";
        // Unicode paragraph separators and vertical tabs are replaced as well, even when the text
        // is set by code.
        QTest::newRow("address set by program") << "EditAddress"
                                                << "set"
                                                << "h\u2029ost\v"
                                                << "h ost "
                                                << "h ost ";
        QTest::newRow("working folder pasted") << "EditShellWorkingDir"
                                               << "paste"
                                               << "/opt\r"
                                               << "/opt "
                                               << "/opt ";
        QTest::newRow("name pasted") << "EditName"
                                     << "paste"
                                     << "web\n01"
                                     << "web 01"
                                     << "";
    }

    void oneLineFieldsReplaceLineBreaks()
    {
        QFETCH(QString, field);
        QFETCH(QString, how);
        QFETCH(QString, text);
        TFrameServer editor(m_images, m_prompt);
        editor.show();
        auto* edit = editor.findChild<QLineEdit*>(field);
        QVERIFY(edit);
        // Paste goes through the clipboard and Ctrl+V; type+insert types and then calls insert;
        // set uses setText. Together they cover each way text enters a field.
        if (how == "paste") {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        } else if (how == "type+insert") {
            QTest::keyClicks(edit, "bob");
            edit->insert(text);
        } else {
            edit->setText(text);
        }
        QTEST(edit->text(), "shown");

        // Maps the plain text fields to their record members; tags and the name are handled
        // separately below.
        const QHash<QString, QString TRDPFile::*> members{{"EditDesc", &TRDPFile::Description},
                                                          {"EditUsername", &TRDPFile::UserName},
                                                          {"EditAddress", &TRDPFile::FullAddress},
                                                          {"EditShellWorkingDir", &TRDPFile::ShellWorkingDirectory}};
        TRDPFile record;
        editor.WriteEditorToElement(record, false);
        QString written;
        if (field == "EditTags")
            written = TRDPFile::TagsToText(record.Tags);
        else if (members.contains(field))
            written = record.*members.value(field);
        QTEST(written, "written");
    }

    void sizeListSetsTheFields()
    {
        TFrameServer editor(m_images, m_prompt);
        // A new editor's width starts at 1024 with "manual" shown; picking index 0 sets 640 x 480.
        QCOMPARE(editor.EditScreenModeWidth->Value(), 1024);
        QCOMPARE(editor.ComboBoxDesktopSize->currentText(), QStringLiteral("manual"));
        editor.ComboBoxDesktopSize->setCurrentIndex(0);
        QCOMPARE(editor.EditScreenModeWidth->Value(), 640);
        QCOMPARE(editor.EditScreenModeHeight->Value(), 480);
        editor.ComboBoxDesktopSize->setCurrentIndex(4); // "manual" changes nothing
        QCOMPARE(editor.EditScreenModeWidth->Value(), 640);
    }

    void multiModeWritesOnlyChangedControls()
    {
        TRDPFile record;
        record.Port = 4000;
        record.UserName = "keep";
        record.Tags = {"a", "b"};
        record.Compression = 0;
        record.ScreenModeId = 2;
        record.AudioMode = 2;
        const QByteArray before = record.ToBytes();

        TFrameServer editor(m_images, m_prompt);
        editor.ResetEditor(true);
        // Written in multi mode right after ResetEditor(true), a copy keeps the same bytes:
        // untouched controls write nothing.
        TRDPFile untouched = record;
        editor.WriteEditorToElement(untouched, true);
        QCOMPARE(untouched.ToBytes(), before);

        editor.CheckBoxCompression->setChecked(true);
        // A changed check box is marked by an underlined font; other check boxes stay plain.
        QVERIFY(editor.CheckBoxCompression->font().underline());
        QVERIFY(!editor.CheckBoxRedirectDrives->font().underline());
        // In multi mode an empty text field is no change, so the user name stays "keep".
        editor.EditUsername->setText(""); // an empty field is no change
        editor.WriteEditorToElement(record, true);
        QCOMPARE(record.Compression, 1);
        QCOMPARE(record.Port, 4000);
        QCOMPARE(record.UserName, QStringLiteral("keep"));
        QCOMPARE(record.Tags, (QStringList{"a", "b"}));
        QCOMPARE(record.ScreenModeId, 2);

        editor.EditDomain->setText("CORP");
        // A changed text field is marked with a yellow base colour; for a number field the mark is
        // on its inner Field.
        QCOMPARE(editor.EditDomain->palette().color(QPalette::Base), QColor(Qt::yellow));
        editor.EditPort->Field().setText("3390");
        QCOMPARE(editor.EditPort->Field().palette().color(QPalette::Base), QColor(Qt::yellow));
        // Checking full screen turns auto expand off, and both count as changed. AutoExpand is
        // written as 0, while AudioMode, untouched, stays 2.
        editor.RadioButtonFullScreen->setChecked(true);
        QVERIFY(editor.RadioButtonAutoExpand->font().underline()); // turned off: changed as well
        editor.WriteEditorToElement(record, true);
        QCOMPARE(record.Domain, QStringLiteral("CORP"));
        QCOMPARE(record.Port, 3390);
        QCOMPARE(record.AutoExpand, 0);
        QCOMPARE(record.AudioMode, 2);

        // Reset without marking marks nothing.
        editor.ResetEditor(false);
        editor.EditDomain->setText("CORP");
        QVERIFY(editor.EditDomain->palette().color(QPalette::Base) != QColor(Qt::yellow));
    }

    void captionShortcutsAndBrowseButtons()
    {
        TFrameServer editor(m_images, m_prompt);
        editor.EditName->setText("web01");
        // The second label in the name field's parent is its caption "Name". Double-clicking it
        // copies the name into the address.
        auto* nameLabel = qobject_cast<QLabel*>(editor.EditName->parentWidget()->findChildren<QLabel*>().value(1));
        QVERIFY(nameLabel);
        QCOMPARE(nameLabel->text(), QStringLiteral("Name"));
        QTest::mouseDClick(nameLabel, Qt::LeftButton);
        QCOMPARE(editor.EditAddress->text(), QStringLiteral("web01"));

        // With no chosen path the field keeps "/opt". The chooser gets a caption and "/opt" as its
        // start folder, joined by '|'.
        m_prompt.chosenPath.clear();
        editor.EditShellWorkingDir->setText("/opt");
        editor.SpeedButton2Click();
        QCOMPARE(editor.EditShellWorkingDir->text(), QStringLiteral("/opt"));
        QCOMPARE(m_prompt.choosers.last(), QStringLiteral("Select\u00A0a\u00A0directory|/opt"));
        // SpeedButton1 fills the alternate shell with the chosen path.
        m_prompt.chosenPath = "/usr/bin/app";
        editor.SpeedButton1Click();
        QCOMPARE(editor.EditAlternateShell->text(), QStringLiteral("/usr/bin/app"));
    }

    void recordPageIsHiddenUntilAsked()
    {
        TFrameServer editor(m_images, m_prompt);
        TRDPFile record;
        record.Lines = {"full address:s:x", "username:s:y"};
        editor.LoadRecord("x", record);
        QTabWidget& pages = editor.Pages();
        // Six pages; the sixth, showing the record's raw lines, stays hidden until
        // SetRecordPageVisible(true).
        QCOMPARE(pages.count(), 6);
        QVERIFY(!pages.isTabVisible(5));
        // The memo joins the record's lines with "\n".
        QCOMPARE(editor.MemoRdpFile->toPlainText(), QStringLiteral("full address:s:x\nusername:s:y"));
        editor.SetRecordPageVisible(true);
        QVERIFY(pages.isTabVisible(5));
    }
};

QTEST_MAIN(TestFrameServer)
#include "tst_frameserver.moc"
