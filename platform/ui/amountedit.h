#pragma once
#include <QLineEdit>

// A money or quantity field. It keeps the value as typed or computed and only
// formats it for the eye, so a display of two decimals never rounds what is
// stored. valueChanged fires for typing and for setValue alike, which is what
// drives the waybill's chain of recomputation.
class AmountEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit AmountEdit(int decimals = 2, QWidget *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double v);
    // Empty text, value 0.
    void clearValue();
    // Thousands separators and a currency sign for read-only totals.
    void setGrouping(bool on) { m_grouping = on; }
    void setPrefix(const QString &p) { m_prefix = p; }

    // The text the field shows for a value.
    QString format(double v) const;
    static double parse(const QString &text);

signals:
    void valueChanged(double v);

private:
    int m_decimals;
    bool m_grouping = false;
    QString m_prefix;
    double m_value = 0;
};
