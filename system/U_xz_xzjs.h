#pragma once
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class PickTable;
class QAction;

// "角色选择": the role pick list of the user list and the user editor, which
// also adds, changes and deletes roles on the spot.
class TF_xz_xzjs : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_xz_xzjs(QWidget *parent = nullptr);

    QString Edita; // the caller's tag
    QAction *waybill; // "权限", not on the tool bar

    void bbSelectClick();
    void bbAddClick();
    void bbxiugaiClick();
    void bbshanchuClick();
    void waybillClick();

    static const PickTable &targets();
    // Opens the pick list modally for a caller.
    static void pick(const QString &tag, QWidget *parent);
};

extern QPointer<TF_xz_xzjs> F_xz_xzjs;
