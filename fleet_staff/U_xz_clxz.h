#pragma once
#include "platform/ui/listwindow.h"

#include <QDialog>
#include <QPointer>

class PickTable;

// "车辆资料": picks the plate of a vehicle of the user's branches.
class TF_xz_clxz : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_xz_clxz(QWidget *parent = nullptr);
    void done(int r) override;   // logs the closing

    QString Edita;

    void bbSelectClick();
    void bbshuaxinClick();

    static const PickTable &targets();
    static void pick(const QString &tag, QWidget *parent = nullptr);
};

// "选择司机": picks a driver of 司机档案 of the user's branches, stopped
// drivers too.
class TF_xz_sij : public QDialog, public ListWindowParts {
    Q_OBJECT
public:
    explicit TF_xz_sij(QWidget *parent = nullptr);

    QString Edita;

    void bbSelectClick();
    void bbshuaxinClick();

    static const PickTable &targets();
    static void pick(const QString &tag, QWidget *parent = nullptr);
};

extern QPointer<TF_xz_clxz> F_xz_clxz;
extern QPointer<TF_xz_sij> F_xz_sij;
