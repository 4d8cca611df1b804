#include "people/model/TFamilyInfo.h"

#include "core/model/TTable.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace {
// The width of the age written before a child's name to sort by. Three digits, so that a
// centenarian still sorts as the oldest.
constexpr int ageDigits = 3;
constexpr int maxAge = 999;

int ageOn(const QDate& birth, const QDate& today) {
    if (!birth.isValid() || !today.isValid())
        return 0;
    // A birth date after today is a typing slip; the child then counts as the youngest.
    const qint64 days = birth.daysTo(today);
    return days <= 0 ? 0 : int(std::min<qint64>(days / 365, maxAge));
}
} // namespace

TFamilyInfo ComposeFamilyInfo(const QVector<TFamilyMember>& members, const QString& householdLastName,
                              const QDate& today) {
    TFamilyInfo info;
    QStringList children;
    for (const TFamilyMember& m : members) {
        if (m.DirectOrder == 1) {
            info.FirstAdult = m.FirstName;
        } else if (m.DirectOrder == 2) {
            info.SecondAdult = m.FirstName;
        } else if (m.DirectOrder >= 3 && m.DirectOrder <= 255) {
            QString entry =
                QStringLiteral("%1").arg(ageOn(m.BirthDate, today), ageDigits, 10, QLatin1Char('0')) +
                m.FirstName;
            // Exact comparison: "smith" in the Smith household is shown. A child without a last
            // name of their own has nothing to add.
            if (!m.LastName.isEmpty() && m.LastName != householdLastName)
                entry += QLatin1Char(' ') + m.LastName;
            children << entry;
        }
    }
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::sort(children.begin(), children.end(),
              [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    // Taken from the last: the oldest first, and of one age in reverse alphabetical order.
    QStringList names;
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        names << it->mid(ageDigits);
    info.ChildNames = names.join(QStringLiteral(", "));
    if (!info.ChildNames.isEmpty())
        info.Children = QLatin1Char('(') + info.ChildNames + QLatin1Char(')');
    info.Adults = info.FirstAdult;
    if (!info.SecondAdult.isEmpty())
        info.Adults = info.FirstAdult.isEmpty() ? info.SecondAdult
                                                : info.FirstAdult + QStringLiteral(" & ") + info.SecondAdult;
    return info;
}

QVector<TFamilyMember> ReadFamilyMembers(TTable& people, qint64 familyId) {
    people.SetRange({familyId}, {familyId});
    const TField& first = people[QStringLiteral("FIRSTNAME")];
    const TField& last = people[QStringLiteral("LASTNAME")];
    const TField& order = people[QStringLiteral("DIRECTORDER")];
    const TField& birth = people[QStringLiteral("BIRTHDATE")];
    QVector<TFamilyMember> members;
    people.DisableControls();
    for (people.First(); !people.Eof(); people.Next())
        members << TFamilyMember{first.AsString(), last.AsString(), order.IsNull() ? 0 : order.AsInteger(),
                                 birth.IsNull() ? QDate() : birth.AsDate()};
    people.EnableControls();
    return members;
}

bool HasFamilyMembers(TTable& people, qint64 familyId) {
    people.SetRange({familyId}, {familyId});
    return !people.Eof();
}

TFamilyInfo ComposeFamilyInfo(TTable& people, qint64 familyId, const QString& householdLastName,
                              const QDate& today) {
    return ComposeFamilyInfo(ReadFamilyMembers(people, familyId), householdLastName, today);
}
