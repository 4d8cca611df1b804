/*
 * Tests the spelling check from the bottom up: how a text is cut into words, what the dictionary
 * says about them, and how the dialog leads through the mistakes in an editor. One checker is
 * loaded before the tests and shared by the dictionary and dialog tests, while cutting into words
 * is static and needs none. In the dialog test a modal watcher plays the user, since Execute()
 * does not return until the walk is over.
 */
#include "QvPart.h"
#include "QvTest.h"
#include "QvWindowTest.h"

#include "shared/model/TSpellChecker.h"
#include "shared/ui/TSpellCheckForm.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

// The spelling check of the e-mail text: which words are checked, the American dictionary's
// verdicts and suggestions, and the dialog that walks the misspelt words.
class TestSpelling : public QObject {
    Q_OBJECT

private:
    // Filled in initTestCase() and not in a constructor, so a dictionary that fails to load is
    // reported as a test failure and Qt Test skips the remaining slots.
    std::unique_ptr<TSpellChecker> m_checker;

    // Cuts the words out of the original text by start and length, so a wrong offset shows up as a
    // wrong word.
    static QStringList words(const QString& text) {
        QStringList out;
        for (const TSpellChecker::TWord& w : TSpellChecker::Words(text))
            out << text.mid(w.Start, w.Length);
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        m_checker = std::make_unique<TSpellChecker>(TSpellChecker::DictionaryFolders(QString()));
        QVERIFY2(m_checker->IsLoaded(), qPrintable(m_checker->ErrorString()));
    }

    void wordsToCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("plain") << "Dear friends, see you." << QStringList{"Dear", "friends", "see", "you"};
        // Both the curly and the straight apostrophe belong to a word when inside it, but
        // quotation marks round a word are left off.
        QTest::newRow("apostrophes") << QString::fromUtf8("We don’t know; it's 'quoted'")
                                     << QStringList{"We", QString::fromUtf8("don’t"), "know", "it's",
                                                    "quoted"};
        // An address or link is dropped whole; no piece such as "office" or "news" may be left
        // over for checking.
        QTest::newRow("addresses and links")
            << "Write to office@church.example or see https://church.example/news today"
            << QStringList{"Write", "to", "or", "see", "today"};
        // A word with a digit in it is dropped as a whole, so "12b" leaves no "b" and "7pm" no
        // "pm".
        QTest::newRow("numbers") << "Room 12b at 7pm, Psalm 23" << QStringList{"Room", "at", "Psalm"};
        QTest::newRow("accents") << QString::fromUtf8("café naïve")
                                 << QStringList{QString::fromUtf8("café"), QString::fromUtf8("naïve")};
    }
    void wordsToCheck() {
        QFETCH(QString, text);
        QFETCH(QStringList, words);
        // The class name is needed because the fetched variable "words" hides the helper of the
        // same name.
        QCOMPARE(TestSpelling::words(text), words);
    }

    void dictionary() {
        QVERIFY(m_checker->IsCorrect(QStringLiteral("receive")));
        QVERIFY(m_checker->IsCorrect(QString::fromUtf8("don’t")));
        QVERIFY(!m_checker->IsCorrect(QStringLiteral("recieve")));
        QVERIFY(m_checker->Suggestions(QStringLiteral("recieve")).contains(QStringLiteral("receive")));
        const QString text = QStringLiteral("We recieve the tommorow offering.");
        TSpellChecker::TWord w = m_checker->NextMisspelt(text, 0, {});
        QCOMPARE(text.mid(w.Start, w.Length), QStringLiteral("recieve"));
        // Goes on from the end of the word just found; starting at 0 again would return "recieve"
        // once more.
        w = m_checker->NextMisspelt(text, w.Start + w.Length, {});
        QCOMPARE(text.mid(w.Start, w.Length), QStringLiteral("tommorow"));
        // The last argument lists words to pass over. With both mistakes in it nothing is left,
        // which is reported as an invalid word.
        QVERIFY(!m_checker->NextMisspelt(text, 0, {QStringLiteral("recieve"), QStringLiteral("tommorow")})
                     .IsValid());
        QVERIFY(!TSpellChecker({QStringLiteral("/nonexistent")}).IsLoaded());
    }

    // The dialog as a user drives it: Change with the first suggestion, Ignore, Change All with
    // a typed word, then the end of the check; every change one undoable edit of the text.
    void dialogWalksTheText() {
        QPlainTextEdit editor;
        // Both "teh" and "recieve" occur twice, to tell Change All from a plain Change.
        editor.setPlainText(QStringLiteral("We recieve teh gifts. Thankyou! teh end, recieve."));
        editor.show();
        TSpellCheckForm form(*m_checker, &editor);
        QStringList seen;
        qvtest::TModalWatcher watcher;
        int step = 0;
        watcher.OnDialog = [&](QDialog* d) {
            auto* f = qobject_cast<TSpellCheckForm*>(d);
            // Any dialog other than the spelling form is just dismissed, so the walk is never left
            // waiting.
            if (!f)
                return d->reject();
            seen << f->CurrentWord();
            // The editor's selection must mark the word the dialog is asking about.
            QCOMPARE(editor.textCursor().selectedText(), f->CurrentWord());
            // Each call handles one word, so the case numbers follow the order of the stops in the
            // text.
            switch (step++) {
            case 0: // "recieve": the first suggestion is offered and taken
                QCOMPARE(qvtest::Part<QLineEdit>(f, "edChangeTo")->text(), QStringLiteral("receive"));
                QTest::mouseClick(qvtest::Part<QPushButton>(f, "btnChange"), Qt::LeftButton);
                break;
            case 1: // "teh": changed everywhere to a word typed in
                qvtest::Part<QLineEdit>(f, "edChangeTo")->selectAll();
                QTest::keyClicks(qvtest::Part<QLineEdit>(f, "edChangeTo"), QStringLiteral("the"));
                QTest::mouseClick(qvtest::Part<QPushButton>(f, "btnChangeAll"), Qt::LeftButton);
                break;
            case 2: // "Thankyou": left as it is
                QTest::mouseClick(qvtest::Part<QPushButton>(f, "btnIgnore"), Qt::LeftButton);
                break;
            case 3: // the second "recieve": the suggestion chosen in the list with the keyboard
                qvtest::Part<QListWidget>(f, "lbSuggestions")->setFocus();
                QTest::keyClick(qvtest::Part<QListWidget>(f, "lbSuggestions"), Qt::Key_Home);
                QTest::keyClick(qvtest::Part<QListWidget>(f, "lbSuggestions"), Qt::Key_Return);
                break;
            default:
                d->reject();
            }
        };
        form.Execute();
        // Four stops for five mistakes: Change All took care of the second "teh", while a plain
        // Change left the second "recieve" to be asked about.
        QCOMPARE(seen, (QStringList{"recieve", "teh", "Thankyou", "recieve"}));
        QCOMPARE(editor.toPlainText(), QStringLiteral("We receive the gifts. Thankyou! the end, receive."));
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral("The spelling check is complete.")});
        // One undo takes back just the last replacement, at the end of the text; the earlier ones
        // stay.
        editor.undo();
        QCOMPARE(editor.toPlainText(), QStringLiteral("We receive the gifts. Thankyou! the end, recieve."));

        // A text without mistakes says so at once; Close stops the walk without that message.
        editor.setPlainText(QStringLiteral("All is well."));
        watcher.Texts.clear();
        TSpellCheckForm(*m_checker, &editor).Execute();
        QCOMPARE(watcher.Texts, QStringList{QStringLiteral("The spelling check is complete.")});
        editor.setPlainText(QStringLiteral("Mispeled wurds."));
        watcher.Texts.clear();
        // Replaces the step-by-step handler: Close is pressed at the first word, so no completion
        // message may appear and the text must stay as it was.
        watcher.OnDialog = [&](QDialog* d) {
            if (auto* f = qobject_cast<TSpellCheckForm*>(d))
                QTest::mouseClick(qvtest::Part<QPushButton>(f, "btnClose"), Qt::LeftButton);
        };
        TSpellCheckForm(*m_checker, &editor).Execute();
        QVERIFY(watcher.Texts.isEmpty());
        QCOMPARE(editor.toPlainText(), QStringLiteral("Mispeled wurds."));
    }
};

QV_TEST_MAIN(TestSpelling)
#include "tst_spelling.moc"
