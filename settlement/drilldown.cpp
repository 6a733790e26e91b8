/*
 * Shows F_cw_khsk and returns its drillDown count, or 0 without a window.
 */
#include "settlement/drilldown.h"
#include "settlement/U_cw_khsk.h"

int DrillIntoCustomerReceipts(const SqlClause &selection)
{
    TF_cw_khsk *w = ShowWorkWindow(F_cw_khsk);
    return w ? w->drillDown(selection) : 0;
}
