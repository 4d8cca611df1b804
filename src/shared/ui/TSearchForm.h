#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class TTSBaseEntry2;

// "Search": at most one in the program, in front of the managers. Its requests go to the
// manager that opened it, which looks for the text in every text field of its records.
class TSearchForm : public QDialog {
    Q_OBJECT
public:
    // Focuses the Search window, or makes one for the manager.
    static TSearchForm* ShowFor(TTSBaseEntry2* owner);
    static TSearchForm* Instance();
    TTSBaseEntry2* Owner() const { return m_owner; }
    void SetOnTop(bool onTop);

    QLineEdit* TextEdit() const { return m_text; }
    void FindFirst();
    void FindNext();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit TSearchForm(TTSBaseEntry2* owner);
    QPointer<TTSBaseEntry2> m_owner;
    QLineEdit* m_text;
    QPushButton* m_next;
};
