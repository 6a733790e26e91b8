#pragma once
#include <QLineEdit>

#include <optional>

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
    // The amount a text holds: a plain decimal number, a comma only between
    // groups of three digits ("1,234.50"), at most 15 significant digits, so
    // that it is stored as typed. Empty is 0; anything else ("12,3", "1,2,3",
    // "-", 1234567890123456) is no number.
    static std::optional<double> number(const QString &text);
    // The amount, or 0 for a text that is no number.
    static double parse(const QString &text);

    // The text is an amount. A comma typed for the point is let in while
    // typing, so the command that reads the field can refuse it instead of
    // reading another number.
    bool isAcceptable() const { return number(text()).has_value(); }
    // What a command says about a field that fails isAcceptable().
    static QString formatMessage() { return QStringLiteral("金额格式不正确！"); }
    // The first field under root the clerk can type into whose text is no
    // amount; null when there is none. Read-only and hidden fields hold what
    // the program put there.
    static AmountEdit *firstUnacceptable(const QWidget *root);
    // Refuses such a field: the message under title, its tab page brought
    // forward and the focus on it; false then, true when every field holds an amount.
    static bool checkAll(const QWidget *root, const QString &title);

signals:
    void valueChanged(double v);

private:
    int m_decimals;
    bool m_grouping = false;
    QString m_prefix;
    double m_value = 0;
};

// Before a command reads its fields: every amount field holds an amount and
// every date field a whole date (or nothing where that is allowed); the first
// that does not is refused as checkAll does.
bool checkTypedFields(const QWidget *root, const QString &title);

