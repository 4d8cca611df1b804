#pragma once

#include "shared/model/TSpellChecker.h"

#include <QDialog>
#include <QHash>
#include <QSet>

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The spelling dialog: walks the misspelt words of a text box from its start, each selected
// in the box, with the dictionary's suggestions; Ignore and Ignore All pass over it, Change and
// Change All replace it with the chosen word (an undoable edit of the box).
class TSpellCheckForm : public QDialog {
    Q_OBJECT
public:
    TSpellCheckForm(const TSpellChecker& checker, QPlainTextEdit* editor, QWidget* parent = nullptr);

    // Runs the check: the dialog shows while there are misspelt words, then says the check
    // is complete.
    void Execute();
    // The misspelt word being shown (empty when none).
    QString CurrentWord() const { return m_word; }

    void IgnoreClick();
    void IgnoreAllClick();
    void ChangeClick();
    void ChangeAllClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Moves the dialog off the word being shown, above or below it, when it covers it.
    void keepWordVisible();
    // Moves to the next misspelt word from m_from; false when there is none.
    bool findNext();
    void replaceCurrent(const QString& with);
    void finish();

    const TSpellChecker& m_checker;
    QPlainTextEdit* m_editor;
    int m_from = 0;
    int m_start = -1;
    QString m_word;
    QSet<QString> m_ignored;
    QHash<QString, QString> m_changeAll;
    bool m_finished = false;

    QLineEdit* edNotFound = nullptr;
    QLineEdit* edChangeTo = nullptr;
    QListWidget* lbSuggestions = nullptr;
    QPushButton* btnIgnore = nullptr;
    QPushButton* btnIgnoreAll = nullptr;
    QPushButton* btnChange = nullptr;
    QPushButton* btnChangeAll = nullptr;
    QPushButton* btnClose = nullptr;
};
