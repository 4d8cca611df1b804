#pragma once

#include "core/model/TServerLocation.h"

#include <QGroupBox>

class QLabel;
class QLineEdit;
class QSpinBox;

// "On a PostgreSQL server": where a dataset's tables are kept on a database server (host,
// port, database, user, password, the certificate the server's is checked against), with a
// button that tries the connection. Checkable where the user may choose a file instead.
class TServerBox : public QGroupBox {
    Q_OBJECT
public:
    explicit TServerBox(bool checkable, QWidget* parent = nullptr);

    // Not set when the box is unchecked.
    TServerLocation Location() const;
    void SetLocation(const TServerLocation& location);
    // Tries the connection and shows what came of it; true when the program got in.
    bool TestConnection();

private:
    TServerLocation typed() const;

    QLineEdit* m_host;
    QSpinBox* m_port;
    QLineEdit* m_database;
    QLineEdit* m_user;
    QLineEdit* m_password;
    QLineEdit* m_certificate;
    QLabel* m_result;
};
