#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The Edit Household Name dialog: the household's last and first name. The boxes take any
// length; the household table cuts the names to its field sizes when they are stored.
class TEditHouseholdForm : public QDialog {
    Q_OBJECT
public:
    explicit TEditHouseholdForm(QWidget* parent = nullptr);

    void SetNames(const QString& lastName, const QString& firstName);
    QString LastName() const;
    QString FirstName() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* edLastName = nullptr;
    QLineEdit* edFirstName = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
};
