#pragma once
#include "customers/U_dw_khsz.h"

// "同行资料": the partner list with the contacts of the current partner.
class TF_dw_thsz : public TF_dw_partylist {
    Q_OBJECT
public:
    TF_dw_thsz();
};

extern QPointer<TF_dw_thsz> F_dw_thsz;
