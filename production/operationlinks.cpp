/*
 * Gives one shared link set, built at the first call.
 */
#include "production/operationlinks.h"

OperationLinkSet &OperationLinks()
{
    static OperationLinkSet links;
    return links;
}
