#pragma once

#include <QString>
#include <QVariant>
#include <QtGlobal>

// An exact money amount with four decimals, kept as a whole number of ten-thousandths,
// so that sums and statements never show binary rounding.
class TCurrency {
public:
    constexpr TCurrency() = default;
    static constexpr TCurrency FromUnits(qint64 tenThousandths) {
        TCurrency c;
        c.m_units = tenThousandths;
        return c;
    }
    // Rounds half away from zero to four decimals.
    static TCurrency FromDouble(double amount);
    // "12.5", "-3.1415", "1,234.56" (group separators are ignored). ok=false for anything else.
    static TCurrency FromString(const QString& text, bool* ok = nullptr);

    constexpr qint64 Units() const { return m_units; }
    double ToDouble() const { return static_cast<double>(m_units) / 10000.0; }
    // Fixed decimals, "." as separator: ToString(2) of 12.5 is "12.50".
    QString ToString(int decimals = 2) const;

    constexpr TCurrency operator+(TCurrency o) const { return FromUnits(m_units + o.m_units); }
    constexpr TCurrency operator-(TCurrency o) const { return FromUnits(m_units - o.m_units); }
    TCurrency& operator+=(TCurrency o) {
        m_units += o.m_units;
        return *this;
    }
    TCurrency& operator-=(TCurrency o) {
        m_units -= o.m_units;
        return *this;
    }
    constexpr auto operator<=>(const TCurrency&) const = default;

private:
    qint64 m_units = 0;
};

Q_DECLARE_TYPEINFO(TCurrency, Q_PRIMITIVE_TYPE);
Q_DECLARE_METATYPE(TCurrency)
