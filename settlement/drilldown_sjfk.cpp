#include "settlement/drilldown.h"

// Stands until the driver-payments window exists.
int DrillIntoDriverPayments(const SqlClause &selection)
{
    Q_UNUSED(selection)
    return 0;
}
