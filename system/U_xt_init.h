#pragma once
#include "platform/ui/entrydialog.h"

#include <QList>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QPushButton;

// "数据初始化": empties whole groups of shared tables, whatever branch their
// rows belong to. Which tables a group empties is said by each table's
// description in the schema.
class TF_xt_init : public EntryDialog {
    Q_OBJECT
public:
    explicit TF_xt_init(QWidget *parent = nullptr);

    QList<QCheckBox *> boxes; // CB1..CB8, in the order of the groups
    QPushButton *button1;     // "确定"
    QPushButton *button2;     // "取消"

    QStringList tickedGroups() const;
    // "确定": true when the groups were cleared (the dialog then closes).
    bool button1Click();

    // The deletes of the groups, their counters and one log row, in one
    // transaction; throws the database's error with nothing cleared.
    static void clearGroups(const QStringList &groups);
};

extern QPointer<TF_xt_init> F_xt_init;

// The menu's command: the dialog, modal.
void OpenDataClearing();
