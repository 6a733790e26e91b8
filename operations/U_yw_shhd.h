#pragma once
#include "operations/U_yw_thqs.h"

// "送货回单": the goods were delivered and the signed receipt came back.
class TF_yw_shhd : public SignOffDialog {
    Q_OBJECT
public:
    explicit TF_yw_shhd(QWidget *parent = nullptr);
    // The waybill list's "回单", as "签收" opens its twin.
    static void open(const QString &waybillNumber);
};

extern QPointer<TF_yw_shhd> F_yw_shhd;
