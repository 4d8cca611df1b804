/*
 * Lets the user enter and try out the location of a PostgreSQL database. SetLocation fills the
 * fields and Location reads them back through typed, unless a checkable box is unchecked.
 * TestConnection also goes through typed, hands the result to TQVDataset::TestServer and writes
 * the answer into the label under the button.
 */
#include "core/ui/TServerBox.h"

#include "core/model/TQVDataset.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

TServerBox::TServerBox(bool checkable, QWidget* parent) : QGroupBox(tr("On a PostgreSQL server"), parent) {
    setObjectName(QStringLiteral("gbServer"));
    setCheckable(checkable);
    // Qt checks a group box when it is made checkable, so it is unchecked here to start with no
    // server chosen.
    if (checkable)
        setChecked(false);
    auto* form = new QFormLayout(this);
    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        return e;
    };
    m_host = line("edServerHost");
    m_host->setPlaceholderText(tr("this computer"));
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("edServerPort"));
    // The spin box keeps the port within this range, also for values set by code: SetLocation with
    // port 0 would show 1.
    m_port->setRange(1, 65535);
    m_port->setValue(5432);
    m_database = line("edServerDatabase");
    m_user = line("edServerUser");
    m_password = line("edServerPassword");
    m_password->setEchoMode(QLineEdit::Password);
    m_certificate = line("edServerCertificate");
    m_certificate->setPlaceholderText(tr("needed for a server on another computer"));
    form->addRow(tr("Server"), m_host);
    form->addRow(tr("Port"), m_port);
    form->addRow(tr("Database"), m_database);
    form->addRow(tr("User"), m_user);
    form->addRow(tr("Password"), m_password);
    form->addRow(tr("Server certificate (CA file)"), m_certificate);
    auto* test = new QPushButton(tr("&Test Connection"), this);
    test->setObjectName(QStringLiteral("btnTestConnection"));
    test->setAutoDefault(false); // Enter still means OK after a test
    m_result = new QLabel(this);
    m_result->setObjectName(QStringLiteral("lbConnection"));
    m_result->setWordWrap(true);
    form->addRow(test);
    form->addRow(m_result);
    connect(test, &QPushButton::clicked, this, [this]() { TestConnection(); });
}

// An unchecked box gives a default TServerLocation, although the fields keep their text and show
// it again when the box is checked.
TServerLocation TServerBox::Location() const {
    if (isCheckable() && !isChecked())
        return {};
    return typed();
}

// Reads the fields whatever the state of the check box. Names and paths are trimmed, the password
// is not, since blanks can be part of it.
TServerLocation TServerBox::typed() const {
    TServerLocation l;
    l.Host = m_host->text().trimmed();
    l.Port = m_port->value();
    l.Database = m_database->text().trimmed();
    l.User = m_user->text().trimmed();
    l.Password = m_password->text();
    l.CaCertificate = m_certificate->text().trimmed();
    return l;
}

void TServerBox::SetLocation(const TServerLocation& l) {
    // The check mark follows the location: one that is not set unchecks the box, but its values
    // are still written to the fields.
    if (isCheckable())
        setChecked(l.IsSet());
    m_host->setText(l.Host);
    m_port->setValue(l.Port);
    m_database->setText(l.Database);
    m_user->setText(l.User);
    m_password->setText(l.Password);
    m_certificate->setText(l.CaCertificate);
}

bool TServerBox::TestConnection() {
    const TServerLocation l = typed();
    bool holdsData = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // An empty string means the connection worked; otherwise it is the reason to show. holdsData
    // is looked at only after success.
    const QString refused = TQVDataset::TestServer(l, &holdsData);
    QApplication::restoreOverrideCursor();
    if (!refused.isEmpty())
        m_result->setText(refused);
    else
        m_result->setText(holdsData ? tr("Connected. The database holds a dataset.")
                                    : tr("Connected. The database holds no dataset yet."));
    return refused.isEmpty();
}
