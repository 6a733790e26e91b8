#pragma once
#include <QDate>
#include <QLineEdit>
#include <QList>
#include <QObject>

// Date edit holding the text "yyyy-MM-dd" (or empty), with a "today" button.
class DateEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget *parent = nullptr);
    QDate date() const;          // invalid when empty or not a date
    void setDate(const QDate &d);
    bool isEmptyDate() const { return text().trimmed().isEmpty(); }
};

// Enter in one of the widgets moves focus to the next; Enter in the last one
// moves to `after` (usually the save button) or triggers nothing.
class EnterNavigator : public QObject {
    Q_OBJECT
public:
    EnterNavigator(const QList<QWidget *> &order, QWidget *after, QObject *parent);
protected:
    bool eventFilter(QObject *o, QEvent *e) override;
private:
    QList<QWidget *> m_order;
    QWidget *m_after;
};
