/*
 * Shows F_cw_sjfk and returns appendDrillDown's count, or 0 without a window.
 */
#include "settlement/drilldown.h"
#include "settlement/U_cw_sjfk.h"

int DrillIntoDriverPayments(const SqlClause &selection)
{
    TF_cw_sjfk *w = ShowWorkWindow(F_cw_sjfk);
    return w ? w->appendDrillDown(selection) : 0;
}
