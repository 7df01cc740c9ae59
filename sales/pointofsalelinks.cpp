#include "sales/pointofsalelinks.h"

PointOfSaleLinkSet &PointOfSaleLinks()
{
    // Filled by static initialisers of other files: built on first use.
    static PointOfSaleLinkSet links;
    return links;
}
