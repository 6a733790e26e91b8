#include "settlement/drilldown.h"

// Stands until the customer-receipts window exists.
int DrillIntoCustomerReceipts(const SqlClause &selection)
{
    Q_UNUSED(selection)
    return 0;
}
